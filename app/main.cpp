// The woodspin executable: opens the window (or the offscreen surface), connects the engine
// to the host library, opens the start-up scene and runs frames.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/dev/autoplayer.h"
#include "app/dev/splash_scene.h"
#include "app/frame/ad_overlay.h"
#include "app/frame/menu/splash_scene.h"
#include "app/host/bridge.h"
#include "app/frame/host_loop.h"
#include "app/frame/lower_room_hooks.h"
#include "app/frame/my_scene.h"
#include "app/host/bridge.h"
#include "app/net/client.h"
#include "app/net/session_hash.h"
#include "app/game/weapon_scenes.h"
#include "app/notices/message_mgr.h"
#include "app/prizes/betting_entry.h"
#include "app/prizes/checkin_entry.h"
#include "app/prizes/prize_hooks.h"
#include "app/prizes/prize_scenes.h"
#include "app/shop/invite_scenes.h"
#include "app/shop/shop_scenes.h"
#include "app/platform/engine.h"

namespace {

struct Options {
  std::string scene = "SplashScene";
  std::string server;
  std::string caFile;
  int autoplayUntil = 0;  // 0: nobody plays but the player
  bool autoplayDouble = false;
  bool listScenes = false;
};

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

bool ParseInt(const std::string& s, int& out) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || v <= 0 || v > 100000000) return false;
  out = static_cast<int>(v);
  return true;
}

// Every option, one line each: what --help prints and what a wrong option shows.
const char* kOptions =
    "usage: woodspin [OPTION]...\n"
    "  --headless                 draw offscreen: no window, no sound device\n"
    "  --frames N                 stop after N frames (headless runs go flat out)\n"
    "  --screenshot FILE          write the last frame as a PNG (with --frames N)\n"
    "  --size WxH                 drawing size in pixels (headless default 1125x2436)\n"
    "  --at MOMENT                take the screenshot before it at GameScene+30, WinWindow, ...\n"
    "  --screenshot-moments DIR   a picture of every scene and window that opens\n"
    "  --seed N                   the run seed every random generator derives from\n"
    "  --record FILE              write every tap, drag, key and back press with its frame\n"
    "  --input FILE               play such a file (or a hand-written one) as the input\n"
    "  --hash                     print the state hash when the run ends\n"
    "  --frame-stats FILE         frames flat out on fixed 1/60 s steps; their timings as JSON in FILE\n"
    "  --list-scenes              print the scenes --scene can open\n"
    "  --scene NAME               the scene to open (see --list-scenes; GameScene: start up, then play from the menu)\n"
    "  --server URL               development builds: the test server to talk to\n"
    "  --ca-file FILE             development builds: also trust the certificates in FILE (a test cluster's)\n"
    "  --autoplay LEVEL           development: play by itself and quit once LEVEL is set up\n"
    "  --autoplay-reward plain|double  which reward the autoplayer takes (default plain)\n"
    "  --help                     show this and exit\n";

int Usage(const std::string& error) {
  std::cerr << "woodspin: " << error << "\n" << kOptions;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
      std::cout << kOptions;
      return 0;
    }
  }
  engine::RunOptions run;
  std::vector<std::string> rest;
  std::string error;
  if (!engine::RunOptions::Parse(argc, argv, run, rest, error)) return Usage(error);
  Options opt;
  for (size_t i = 0; i < rest.size(); ++i) {
    const std::string& a = rest[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= rest.size()) return false;
      out = rest[++i];
      return true;
    };
    std::string v;
    if (a == "--scene") {
      if (!value(opt.scene)) return Usage("--scene needs a name");
    } else if (a == "--list-scenes") {
      opt.listScenes = true;
    } else if (a == "--server") {
      if (!value(opt.server)) return Usage("--server needs a URL");
    } else if (a == "--ca-file") {
      if (!value(opt.caFile)) return Usage("--ca-file needs a PEM file");
    } else if (a == "--autoplay") {
      if (!value(v) || !ParseInt(v, opt.autoplayUntil)) return Usage("--autoplay needs a level number");
    } else if (a == "--autoplay-reward") {
      if (!value(v) || (v != "plain" && v != "double")) return Usage("--autoplay-reward needs plain or double");
      opt.autoplayDouble = v == "double";
    } else {
      return Usage("unknown option " + a);
    }
  }
  app::RegisterPrizeScenes();
  app::RegisterWeaponScenes();
  app::RegisterInviteScenes();
  app::RegisterCheckinWindow();
  app::RegisterBettingSuggestion();
  // The betting scene's lucky-number result goes through the messages' own window.
  app::PrizeHooks::showMessage = [](const app::Message& m) { app::MessageMgr::only().ShowMessageWindow(m); };
  app::RegisterShopScenes();
  app::RegisterMenuScenes();
  const auto& scripts = app::dev::StartScripts();
  if (opt.listScenes) {
    // For scripts/screens.sh: every scene a run can start in, one a line.
    std::set<std::string> names;
    for (const auto& [name, start] : scripts) names.insert(name);
    for (const auto& name : app::RootScene::RegisteredScenes()) names.insert(name);
    for (const auto& name : names) std::cout << name << "\n";
    return 0;
  }
  auto script = scripts.find(opt.scene);
  if (script == scripts.end() && app::RootScene::IsSceneRegistered(opt.scene)) {
    // A scene of the registry: start up as usual, then open it from the menu.
    app::dev::OpenWhenTheMenuShows(opt.scene);
    script = scripts.find(app::SplashScene::kSceneName);
  }
  if (script == scripts.end()) return Usage("no scene named " + opt.scene);
  if (!opt.server.empty() && !app::Client::SetTestBaseOverride(opt.server))
    return Usage("--server is refused: " + opt.server);
  // Reachable means the server is: a loopback server on a machine with no other network too.
  app::Bridge::SetReachabilityTarget(app::Client::BASE());

  if (!opt.caFile.empty()) {
    if (!app::Bridge::IsDebug()) return Usage("--ca-file is for development builds only");
    engine::WebRequest::TrustCertificatesIn(opt.caFile);
  }

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  auto& eng = engine::Engine::Get();
  app::FillLowerRoomHooks();
  engine::Log::Info(std::string("Woodspin ") + WOODSPIN_VERSION + ", assets " + engine::Resources::Root().string());

  // The window (or the offscreen surface) first, so the scenes are built for the real screen.
  auto runner = std::make_unique<engine::Runner>(run);
  if (!runner->Open()) {
    engine::Engine::Shutdown();
    return 1;
  }
  // The host's callbacks arrive once a frame; Escape is the device back button, which the
  // host reports like a phone's; the host's exit request ends the run.
  auto& loop = eng.frameLoop();
  app::ConnectHostToFrameLoop(loop);
  app::MyScene::InstallHostCallbacks();
  // Ads are drawn over the game only with a window to draw them in; headless runs keep the
  // host's setting-driven outcome, so scripted runs stay deterministic. A replayed recording
  // comes from a window: its ads are drawn (and closed by its taps) as they were.
  if (!run.headless || !run.input.empty()) app::AdOverlay::Install(loop);
  app::InstallSessionHash();
  // Ctrl-C and kill end the run like closing the window.
  loop.AddHandler(engine::FrameLoop::Phase::Poll, [&loop] {
    if (gStop) loop.RequestQuit();
  });

  if (opt.autoplayUntil > 0) app::dev::Autoplayer::Install(opt.autoplayUntil, opt.autoplayDouble);

  // The start-up scene: one node carrying the start-up script, which builds everything else.
  // Named after its script, so "GameScene+90" means the game itself, not the sign-in before it.
  const bool signInFirst = opt.scene == "GameScene" || app::dev::OpensFromTheMenu();
  engine::Scene& startup = eng.scenes().CreateScene(signInFirst ? app::SplashScene::kSceneName : opt.scene);
  eng.scenes().SetActiveScene(startup);
  auto scriptNode = engine::Node::Create("Script", startup);
  script->second(*scriptNode);
  scriptNode.reset();

  int rc = runner->Run();
  engine::Log::Info("Woodspin exits after " + std::to_string(loop.frameCount()) + " frames");
  engine::Input::SetBackButtonHandler(nullptr);
  app::AdOverlay::Uninstall();
  runner.reset();  // the window goes before the engine it draws
  engine::Engine::Shutdown();
  return rc;
}
