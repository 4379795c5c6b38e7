/*
 * Drives WebRequest against an HTTP server on another thread of the same process, so status, body
 * and error come from real exchanges. The fixture registers the routes and starts the server
 * before each test; a sent request then moves forward as engine frames run, until it reports done.
 * The last two tests make the frame loop repeatable, where Settle, called between frames,
 * completes the exchanges and a running frame leaves them pending.
 */
#include "engine/net/web_request.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "tests/engine/core/engine_fixture.h"
#include "tests/engine/net/local_http_peer.h"

namespace {

using engine::WebRequest;
using nettest::LocalHttpPeer;
using nettest::RunFramesUntil;

class WebRequestTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Routes go in before Start, because the server thread reads them as soon as it listens.
    peer.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    peer.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hi", "text/plain");
    });
    peer.Get("/refuse", [](const httplib::Request&, httplib::Response& res) {
      res.status = 400;
      res.set_content(R"({"code":"NOPE"})", "application/json");
    });
    peer.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/hello");
    });
    peer.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(600));
      res.set_content("late", "text/plain");
    });
    peer.Start();
  }
  // The engine goes first, so requests still in flight are abandoned before Stop joins the server
  // thread.
  void TearDown() override {
    engine::Engine::Reset();
    peer.Stop();
    EngineTest::TearDown();
  }
  // Sends and waits, so timeouts must be set beforehand. If the wait runs out, the expectation
  // fails but the request is still returned, and the caller's checks then run on an unfinished
  // one.
  std::shared_ptr<WebRequest> Finish(std::shared_ptr<WebRequest> r) {
    r->Send();
    EXPECT_TRUE(RunFramesUntil([&] { return r->done(); }));
    return r;
  }
  LocalHttpPeer peer;
};

TEST_F(WebRequestTest, PostSendsRawBodyWithContentTypeOnly) {
  auto r = Finish(WebRequest::Post(peer.Base() + "echo", R"({"a":1})", "application/json"));
  EXPECT_EQ(r->result(), WebRequest::Result::Success);
  EXPECT_EQ(r->status(), 200);
  EXPECT_EQ(r->body(), R"(application/json|{"a":1})");
  EXPECT_EQ(r->error(), "");
  auto seen = peer.Seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_FALSE(seen[0].headers.count("Expect"));
}

// An HTTP error still counts as a response: 400 keeps its status and body. A refused connection
// has status 0 and no response. The redirect has to be followed, since /moved itself carries
// neither 200 nor "hi".
TEST_F(WebRequestTest, OutcomesOfGets) {
  struct Case {
    std::string url;
    WebRequest::Result result;
    long status;
    std::string body;
  } cases[] = {
      {peer.Base() + "hello", WebRequest::Result::Success, 200, "hi"},
      {peer.Base() + "moved", WebRequest::Result::Success, 200, "hi"},
      {peer.Base() + "refuse", WebRequest::Result::ProtocolError, 400, R"({"code":"NOPE"})"},
      {peer.Base() + "missing", WebRequest::Result::ProtocolError, 404, ""},
      // Nothing listens on port 1.
      {"http://127.0.0.1:1/", WebRequest::Result::ConnectionError, 0, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto r = Finish(WebRequest::Get(c.url));
    EXPECT_EQ(r->result(), c.result);
    EXPECT_EQ(r->status(), c.status);
    EXPECT_EQ(r->body(), c.body);
    EXPECT_EQ(r->hasResponse(), c.status != 0);
    EXPECT_EQ(r->error().empty(), c.result == WebRequest::Result::Success);
  }
}

TEST_F(WebRequestTest, ManyRequestsInFlightAtOnce) {
  std::vector<std::shared_ptr<WebRequest>> rs;
  for (int i = 0; i < 8; ++i) {
    rs.push_back(WebRequest::Get(peer.Base() + "hello"));
    rs.back()->Send();
  }
  EXPECT_TRUE(RunFramesUntil([&] {
    for (auto& r : rs)
      if (!r->done()) return false;
    return true;
  }));
  for (auto& r : rs) EXPECT_EQ(r->body(), "hi");
  // rs still holds the requests here, so it is finishing, not destruction, that takes them out of
  // the count.
  EXPECT_EQ(engine::Engine::Get().Service<engine::WebRequestPool>().runningCount(), 0);
}

TEST_F(WebRequestTest, TimeOutEndsARequestThatNeverAnswers) {
  auto r = WebRequest::Get(peer.Base() + "slow");
  // Only the second value, 150, is below the server's 600 ms delay, so it is the one that has to
  // end the request.
  r->SetTimeoutsForTest(1000, 150);
  Finish(r);
  EXPECT_EQ(r->result(), WebRequest::Result::ConnectionError);
  EXPECT_NE(r->error().find("imeout"), std::string::npos) << r->error();
}

TEST_F(WebRequestTest, DroppingOrResettingAbandonsTheExchange) {
  auto r = WebRequest::Get(peer.Base() + "slow");
  r->Send();
  auto& pool = engine::Engine::Get().Service<engine::WebRequestPool>();
  EXPECT_EQ(pool.runningCount(), 1);
  // No frame runs between the release and the count, so the pool cannot be holding a reference
  // that keeps the request alive.
  r.reset();
  EXPECT_EQ(pool.runningCount(), 0);

  auto kept = WebRequest::Get(peer.Base() + "slow");
  kept->Send();
  // The caller still holds this one, so the reset must finish it with an error instead of leaving
  // it pending.
  engine::Engine::Reset();
  EXPECT_TRUE(kept->done());
  EXPECT_EQ(kept->result(), WebRequest::Result::ConnectionError);
}

TEST_F(WebRequestTest, FileUrlsLoadLocalFilesAndOnlyFromGets) {
  auto file = dataDir / "pic.bin";
  std::filesystem::create_directories(dataDir);
  // The explicit length of 9 keeps the zero byte and the four letters after it. The temporary
  // stream closes at the end of this statement, so the file is complete before it is requested.
  std::ofstream(file, std::ios::binary) << std::string("\x89PNG\0data", 9);
  auto r = Finish(WebRequest::Get("file://" + file.string()));
  EXPECT_EQ(r->result(), WebRequest::Result::Success);
  EXPECT_EQ(r->body(), std::string("\x89PNG\0data", 9));

  auto missing = Finish(WebRequest::Get("file://" + (dataDir / "none").string()));
  EXPECT_EQ(missing->result(), WebRequest::Result::ConnectionError);
  EXPECT_TRUE(missing->body().empty());

  // A server-side address may not reach local files, and POSTs never do.
  auto post = Finish(WebRequest::Post("file://" + file.string(), "x", "text/plain"));
  EXPECT_NE(post->result(), WebRequest::Result::Success);
}

}  // namespace

namespace {

// Sends at frame 2 and notes the first frame (and game time) at which the answer is seen.
struct AskAtTwo : engine::Component {
  std::string url;
  std::shared_ptr<WebRequest> request;
  int64_t seenAt = 0;
  double seenTime = 0;
  void OnUpdate() override {
    auto& loop = engine::FrameLoop::Current();
    if (loop.frameCount() == 2) {
      request = WebRequest::Get(url);
      request->Send();
    }
    // Checked in the same update as the send, so an answer finishing inside frame 2 would be noted
    // as 2 and fail the test below.
    if (request && request->done() && !seenAt) {
      seenAt = loop.frameCount();
      seenTime = loop.time();
    }
  }
};

TEST_F(WebRequestTest, RepeatableFramesSeeEveryAnswerInTheNextFrameHoweverSlowTheServer) {
  struct Case {
    const char* path;
    int64_t frame = 0;
    double time = 0;
  };
  std::vector<Case> cases = {{"hello"}, {"slow"}, {"no-such-page"}};
  for (auto& c : cases) {
    // A new engine restarts the frame count; otherwise frame 2 would not come round again for the
    // second case.
    engine::Engine::Reset();
    auto& loop = engine::Engine::Get().frameLoop();
    loop.SetRepeatable(true);
    auto node = engine::Node::Create("Asker");
    auto* ask = node->AddComponent<AskAtTwo>();
    ask->url = peer.Base() + c.path;
    for (int i = 0; i < 5; ++i) {
      // Sent in frame 2, the request is completed by the Settle before frame 3, even if that means
      // waiting out the 600 ms.
      loop.Settle();
      loop.RunFrame(1.0 / 60);
    }
    ASSERT_TRUE(ask->request && ask->request->done()) << c.path;
    c.frame = ask->seenAt;
    c.time = ask->seenTime;
  }
  for (auto& c : cases) {
    EXPECT_EQ(c.frame, 3) << c.path;
    EXPECT_EQ(c.time, cases[0].time) << c.path;
  }
  // The unknown page matches no route, so no recording handler runs for it; hello and slow make
  // the two.
  EXPECT_GE(peer.Seen().size(), 2u);
}

TEST_F(WebRequestTest, InsideARepeatableFrameAnswersWaitForTheFrameToEnd) {
  auto& loop = engine::Engine::Get().frameLoop();
  loop.SetRepeatable(true);
  auto r = WebRequest::Get(peer.Base() + "hello");
  bool doneInFrame = false;
  struct PollHard : engine::Component {
    std::shared_ptr<WebRequest> r;
    bool* doneInFrame;
    void OnUpdate() override {
      // However long the frame takes, the pool's polling does not finish the exchange.
      for (int i = 0; i < 50 && !r->done(); ++i) {
        engine::Engine::Get().Service<engine::WebRequestPool>().Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      *doneInFrame = *doneInFrame || r->done();
    }
  };
  auto node = engine::Node::Create("Poller");
  auto* p = node->AddComponent<PollHard>();
  p->r = r;
  p->doneInFrame = &doneInFrame;
  r->Send();
  // Calling Settle before this frame would finish the request too early and leave nothing to poll.
  loop.RunFrame(1.0 / 60);
  EXPECT_FALSE(doneInFrame);
  loop.Settle();
  EXPECT_TRUE(r->done());
  EXPECT_EQ(r->body(), "hi");
}

}  // namespace
