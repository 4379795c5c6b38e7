// The event-driven transport on its own: slow and idle clients are cut off by their timeouts
// and cost no worker, oversized or broken requests are refused, keep-alive and pipelining
// and the 100-continue handshake work, and handlers see the peer's address and headers.

#include "server/http/router.h"
#include "server/http/transport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using server::http::HttpRequest;
using server::http::HttpResponse;
using server::http::Transport;
using server::http::TransportOptions;

// A raw TCP connection to the transport, for clients that misbehave on purpose.
class RawClient {
 public:
  explicit RawClient(int port) {
    mFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(mFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      close(mFd);
      mFd = -1;
    }
  }
  ~RawClient() {
    if (mFd >= 0) close(mFd);
  }
  bool Connected() const { return mFd >= 0; }
  bool Send(const std::string& text) { return send(mFd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size()); }

  // Reads until `until` appears in what arrived, the peer closes, or `wait` passes.
  std::string Read(std::chrono::milliseconds wait, const std::string& until = "") {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < deadline) {
      if (!until.empty() && mReceived.find(until) != std::string::npos) break;
      pollfd p{mFd, POLLIN, 0};
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      if (poll(&p, 1, std::max(left, 1)) <= 0) continue;
      char buffer[4096];
      ssize_t n = recv(mFd, buffer, sizeof buffer, 0);
      if (n <= 0) {
        mClosed = true;
        break;
      }
      mReceived.append(buffer, static_cast<std::size_t>(n));
    }
    return mReceived;
  }
  bool Closed() const { return mClosed; }

 private:
  int mFd = -1;
  std::string mReceived;
  bool mClosed = false;
};

std::string Get(const std::string& path, const std::string& extra = "") {
  return "GET " + path + " HTTP/1.1\r\nHost: x\r\n" + extra + "\r\n";
}

class TransportTest : public ::testing::Test {
 protected:
  void Start(TransportOptions options) {
    router.Add("GET", "/echo", [](const HttpRequest& r) {
      HttpResponse response;
      response.body = r.remoteAddress + "|" + std::string(r.Header("x-probe")) + "|" + r.target;
      return response;
    });
    router.Add("POST", "/size", [](const HttpRequest& r) {
      HttpResponse response;
      response.body = std::to_string(r.body.size());
      return response;
    });
    transport = std::make_unique<Transport>(options, [this](const HttpRequest& r) { return router.Handle(r); });
    port = transport->Start("127.0.0.1", 0);
  }
  void TearDown() override {
    if (transport) transport->Stop();
  }

  server::http::Router router;
  std::unique_ptr<Transport> transport;
  int port = 0;
};

TEST_F(TransportTest, IdleAndSlowClientsNeitherHoldWorkersNorStayForever) {
  TransportOptions options;
  options.workers = 2;
  options.idleTimeout = 1500ms;
  options.headerTimeout = 600ms;
  Start(options);
  // Far more idle and dribbling connections than workers.
  std::vector<std::unique_ptr<RawClient>> idle, slow;
  for (int i = 0; i < 300; ++i) idle.push_back(std::make_unique<RawClient>(port));
  for (int i = 0; i < 50; ++i) {
    slow.push_back(std::make_unique<RawClient>(port));
    slow.back()->Send("G");
  }
  RawClient player(port);
  ASSERT_TRUE(player.Send(Get("/echo", "X-Probe: player\r\n")));
  EXPECT_NE(player.Read(3s, "player|/echo").find("127.0.0.1|player|/echo"), std::string::npos);

  // A client sending its header a byte at a time is cut off at the header timeout, even
  // though it never stops sending.
  RawClient dribbler(port);
  const std::string request = Get("/echo");
  const auto start = std::chrono::steady_clock::now();
  for (char c : request) {
    if (!dribbler.Send(std::string(1, c))) break;
    if (!dribbler.Read(100ms).empty() || dribbler.Closed()) break;
  }
  dribbler.Read(1s);
  EXPECT_TRUE(dribbler.Closed());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_EQ(dribbler.Read(0ms).find("HTTP/1.1 200"), std::string::npos);

  // The idle ones are closed at the idle timeout.
  EXPECT_TRUE(idle.front()->Read(4s).empty());
  EXPECT_TRUE(idle.front()->Closed());
}

TEST_F(TransportTest, RefusesWhatItCannotReadAndKeepsWhatItCan) {
  TransportOptions options;
  options.workers = 2;
  options.maxBodyBytes = 1000;
  options.maxHeaderBytes = 2000;
  options.refusal = [](int status) {
    HttpResponse r;
    r.status = status;
    r.body = "refused " + std::to_string(status);
    return r;
  };
  Start(options);
  struct Case {
    std::string name, request, expected;
  };
  const std::vector<Case> cases = {
      {"body over the limit", "POST /size HTTP/1.1\r\nHost: x\r\nContent-Length: 5000\r\n\r\n", "refused 413"},
      {"header over the limit", Get("/echo", "X-Big: " + std::string(3000, 'a') + "\r\n"), "refused 431"},
      {"not HTTP", "HELLO THERE\r\n\r\n", "refused 400"},
      {"unknown path", Get("/nothing"), "HTTP/1.1 404"},
      {"body within the limit", "POST /size HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc", "\r\n\r\n3"},
  };
  for (const Case& c : cases) {
    RawClient client(port);
    ASSERT_TRUE(client.Send(c.request)) << c.name;
    EXPECT_NE(client.Read(3s, c.expected).find(c.expected), std::string::npos) << c.name;
  }

  // Two pipelined requests on one connection are answered in order.
  RawClient pipelined(port);
  pipelined.Send(Get("/echo?n=1") + Get("/echo?n=2"));
  std::string both = pipelined.Read(3s, "/echo?n=2");
  ASSERT_NE(both.find("/echo?n=2"), std::string::npos);
  EXPECT_LT(both.find("/echo?n=1"), both.find("/echo?n=2"));

  // A client that waits for "100 Continue" gets it, then its answer.
  RawClient careful(port);
  careful.Send("POST /size HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n");
  EXPECT_NE(careful.Read(3s, "100 Continue").find("HTTP/1.1 100 Continue"), std::string::npos);
  careful.Send("abcd");
  EXPECT_NE(careful.Read(3s, "\r\n\r\n4").find("\r\n\r\n4"), std::string::npos);
}

TEST_F(TransportTest, StopFinishesTheRequestBeingHandled) {
  TransportOptions options;
  options.workers = 2;
  router.Add("GET", "/slow", [](const HttpRequest&) {
    std::this_thread::sleep_for(300ms);
    HttpResponse r;
    r.body = "finished";
    return r;
  });
  Start(options);
  RawClient client(port);
  client.Send(Get("/slow"));
  std::this_thread::sleep_for(100ms);
  transport->Stop();
  EXPECT_NE(client.Read(2s, "finished").find("finished"), std::string::npos);
  RawClient late(port);
  EXPECT_TRUE(!late.Connected() || !late.Send(Get("/echo")) || late.Read(300ms).empty());
}

// An asynchronous handler hands its answer to another thread: the one worker serves other
// requests meanwhile, the late answer is sent when it comes, and a stop waits for it.
TEST(AsyncTransportTest, AnAnswerGivenLaterElsewhereHoldsNoWorkerAndIsSent) {
  TransportOptions options;
  options.workers = 1;
  std::promise<void> nowAnswered;
  std::shared_future<void> nowSeen = nowAnswered.get_future().share();
  std::vector<std::thread> answerers;
  Transport transport(options, [&](const HttpRequest& r, server::http::Respond respond) {
    const std::string path(r.Path());
    auto answer = [path] {
      HttpResponse response;
      response.body = "answered " + path;
      return response;
    };
    if (path == "/now") return respond(answer);
    answerers.emplace_back([respond, answer, nowSeen, path] {
      if (path == "/later") nowSeen.wait();  // answered only once /now was, on the one worker
      std::this_thread::sleep_for(300ms);
      respond(answer);
    });
  });
  const int port = transport.Start("127.0.0.1", 0);
  RawClient later(port), now(port), stopped(port);
  ASSERT_TRUE(later.Send(Get("/later")));
  std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(now.Send(Get("/now")));
  EXPECT_NE(now.Read(5s, "answered /now").find("answered /now"), std::string::npos);
  nowAnswered.set_value();
  EXPECT_NE(later.Read(5s, "answered /later").find("answered /later"), std::string::npos);

  ASSERT_TRUE(stopped.Send(Get("/while-stopping")));
  std::this_thread::sleep_for(100ms);
  transport.Stop();
  EXPECT_NE(stopped.Read(2s, "answered").find("answered /while-stopping"), std::string::npos);
  for (auto& t : answerers) t.join();
}

}  // namespace
