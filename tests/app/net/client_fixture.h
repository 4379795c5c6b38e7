#pragma once
// A fresh engine, a signed-out session and a real HTTP peer on 127.0.0.1 that stands in for
// the game server: it answers by path from a table and keeps every request it saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "app/frame/lower_room_hooks.h"
#include "app/frame/root_scene.h"
#include "app/net/client.h"
#include "app/net/player.h"
#include "app/net/report_mgr.h"
#include "app/net/session_config.h"
#include "app/net/user.h"
#include "app/platform/crypto.h"
#include "app/platform/qvgame.h"
#include "tests/engine/core/engine_fixture.h"
#include <atomic>

#include "tests/engine/net/local_http_peer.h"

namespace apptest {

// A task host of the tests (a window's behaviour).
class HostBehaviour : public engine::Component {};

struct Canned {
  int status = 200;
  std::string body;
};

class ClientTest : public enginetest::EngineTest {
 protected:
  static const common::RsaKey& ServerKey() {
    static common::RsaKey key = *common::RsaKey::Generate(2048);
    return key;
  }

  void SetUp() override {
    EngineTest::SetUp();
    // The host reads its settings from a private folder; this is a development build.
    setenv("XDG_CONFIG_HOME", (dataDir / "config").c_str(), 1);
    setenv("WOODSPIN_HOST_DEBUG", "1", 1);
    qv_reloadSettings();
    clock = std::make_shared<engine::ManualClock>(1'700'000'000, 8 * 3600);
    engine::Clock::Set(clock);
    app::User::only() = app::User::FromStore();
    app::UserConfig::current = {};
    app::GlobalConfig::current = {};
    app::Player::only().maxLevel = 1;
    auto answer = [this](const httplib::Request& req, httplib::Response& res) {
      // A held peer keeps requests waiting (at most a few seconds), so a test can act while
      // they are surely still in flight.
      std::string path = req.path.substr(1);
      for (int i = 0; Held(path) && i < 5000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::lock_guard<std::mutex> lock(mutex);
      auto it = answers.find(path);
      Canned c = it == answers.end() ? Canned{200, "{}"} : it->second;
      res.status = c.status;
      res.set_content(c.body, "application/json");
    };
    peer.Post(".*", answer);
    peer.Get(".*", answer);
    peer.Start();
    // The global node as the first scene makes it: task host and the one audio source.
    globalNode = engine::Node::Create("GlobalObject");
    app::RootScene::globalObject = globalNode;
    host = globalNode->AddComponent<app::MyBehaviour>();
    app::RootScene::myBehaviour = host;
    app::RootScene::globalAudioSource = globalNode->AddComponent<engine::AudioSource>();
    app::FillLowerRoomHooks();
    ASSERT_TRUE(app::Client::SetTestBaseOverride(peer.Base()));
  }

  void TearDown() override {
    // Abandon what is still in flight first: a half-sent request would hold the peer's
    // worker until its read time-out.
    holdAnswers = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      heldPaths.clear();
    }
    engine::Engine::Reset();
    peer.Stop();
    app::Client::ClearTestBaseOverride();
    app::Client::only(nullptr);
    app::RootScene::globalObject.reset();
    app::RootScene::myBehaviour = nullptr;
    app::RootScene::globalAudioSource = nullptr;
    EngineTest::TearDown();
  }

  app::Client& client() { return app::Client::only(host); }

  std::atomic<bool> holdAnswers{false};
  // Paths (no leading "/") whose answers are held the same way.
  void HoldAnswersAt(const std::string& path, bool hold) {
    std::lock_guard<std::mutex> lock(mutex);
    if (hold) heldPaths.insert(path);
    else heldPaths.erase(path);
  }
  bool Held(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex);
    return holdAnswers || heldPaths.count(path) > 0;
  }

  void Answer(const std::string& path, int status, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex);
    answers[path] = {status, body};
  }

  // Gives the session the peer's public key, as a login answer would.
  void KnowServerKey() { app::User::only().publicKey = ServerKey().PublicBase64(); }

  // How often the win sound was played on the global audio source.
  int WinSounds() const {
    const auto& played = app::RootScene::globalAudioSource->played();
    return static_cast<int>(std::count(played.begin(), played.end(), "Sounds/win"));
  }

  // The texts of the toasts on screen.
  std::vector<std::string> Toasts() const {
    std::vector<std::string> out;
    for (auto& c : globalNode->children())
      if (c->name() == "Canvas" && !c->destroyed())
        if (auto* t = c->Find("Bg/Text")) out.push_back(t->GetComponent<engine::Text>()->text());
    return out;
  }

  bool Until(const std::function<bool()>& done) { return nettest::RunFramesUntil(done); }
  // Lets a few more frames pass (for requests that should not come).
  void Settle(int frames = 20) {
    for (int i = 0; i < frames; ++i) {
      loop().RunHeadlessFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Requests the peer saw to `path` (no leading "/").
  std::vector<nettest::SeenRequest> SeenAt(const std::string& path) {
    std::vector<nettest::SeenRequest> out;
    for (auto& r : peer.Seen()) {
      std::string p = r.target.substr(1, r.target.find('?') == std::string::npos ? std::string::npos
                                                                                   : r.target.find('?') - 1);
      if (p == path) out.push_back(r);
    }
    return out;
  }

  // The one request seen at `path`, its body parsed.
  app::Json BodyAt(const std::string& path) {
    auto seen = SeenAt(path);
    EXPECT_EQ(seen.size(), 1u) << path;
    if (seen.empty()) return {};
    auto json = common::ParseJson(seen[0].body);
    EXPECT_TRUE(json) << seen[0].body;
    return json ? *json : app::Json();
  }

  // The operation's own fields inside the encrypted envelope seen at `path`.
  app::Json OpenedAt(const std::string& path) {
    std::string error;
    auto opened = common::OpenEnvelope(BodyAt(path), ServerKey(), &error);
    EXPECT_TRUE(opened) << error;
    return opened ? opened->data : app::Json();
  }

  std::shared_ptr<engine::ManualClock> clock;
  nettest::LocalHttpPeer peer;
  engine::NodePtr globalNode;
  app::MyBehaviour* host = nullptr;
  std::mutex mutex;
  std::map<std::string, Canned> answers;
  std::set<std::string> heldPaths;
};

}  // namespace apptest
