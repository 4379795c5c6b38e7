#include "server/http/transport.h"

#include <boost/asio/defer.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace server::http {
namespace {

namespace beast = boost::beast;
namespace bhttp = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using SteadyClock = std::chrono::steady_clock;

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

int WorkerCount(int requested) {
  if (requested > 0) return requested;
  // The cores this process may run on (it may be pinned to fewer than the machine has).
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

struct Transport::Impl {
  Impl(TransportOptions o, HttpHandler h) : options(std::move(o)), handler(std::move(h)) {}
  Impl(TransportOptions o, AsyncHttpHandler h) : options(std::move(o)), asyncHandler(std::move(h)) {}

  HttpResponse Refusal(int status) const {
    if (options.refusal) return options.refusal(status);
    HttpResponse response;
    response.status = status;
    return response;
  }

  void Accept();

  // Sessions waiting for a request register a way to be closed when the server stops.
  std::uint64_t AddIdleCloser(std::function<void()> closer) {
    std::lock_guard<std::mutex> lock(closersMutex);
    closers.emplace(++lastCloser, std::move(closer));
    return lastCloser;
  }
  void RemoveIdleCloser(std::uint64_t id) {
    std::lock_guard<std::mutex> lock(closersMutex);
    closers.erase(id);
  }
  void CloseIdle() {
    // Called outside the lock: a closer may drop the last hold on its session, whose
    // destructor removes its closer.
    std::vector<std::function<void()>> toCall;
    {
      std::lock_guard<std::mutex> lock(closersMutex);
      for (auto& [id, closer] : closers) toCall.push_back(closer);
    }
    for (auto& closer : toCall) closer();
  }

  TransportOptions options;
  std::atomic<bool> stopping{false};
  std::mutex closersMutex;
  std::map<std::uint64_t, std::function<void()>> closers;
  std::uint64_t lastCloser = 0;
  HttpHandler handler;            // answers at once, on the connection's strand
  AsyncHttpHandler asyncHandler;  // or this one, off the strand, now or later
  // Ways to answer that handlers still hold: Stop waits for them, since each one posts to ioc.
  std::atomic<int> answersOwed{0};
  std::atomic<int> connections{0};
  std::atomic<int> inFlight{0};  // requests read whole and not yet answered
  // Declared last: destroyed first, with every session it still holds.
  net::io_context ioc;
  std::optional<tcp::acceptor> acceptor;
  std::optional<net::steady_timer> acceptRetry;
  std::vector<std::thread> threads;
};

namespace {

// The session whose asynchronous handler this thread is running, while it runs.
thread_local const void* tHandling = nullptr;

// One connection: idle wait, header, body, handler, answer, and again while it keeps alive.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket&& socket, Transport::Impl& owner) : mStream(std::move(socket)), mOwner(owner) {
    ++mOwner.connections;
    beast::error_code ec;
    tcp::endpoint peer = mStream.socket().remote_endpoint(ec);
    if (!ec) {
      mRemoteAddress = peer.address().to_string();
      mRemotePort = peer.port();
    }
  }
  ~Session() {
    if (mCloser) mOwner.RemoveIdleCloser(mCloser);
    --mOwner.connections;
  }

  void Start() {
    mCloser = mOwner.AddIdleCloser([weak = weak_from_this()] {
      if (auto self = weak.lock()) net::post(self->mStream.get_executor(), [self] { self->CloseIfIdle(); });
    });
    net::dispatch(mStream.get_executor(), [self = shared_from_this()] { self->WaitForRequest(); });
  }

 private:
  void WaitForRequest() {
    if (mBuffer.size() > 0) return ReadHeader();  // a pipelined request is already here
    if (mOwner.stopping) return Close();
    mIdle = true;
    mStream.expires_after(mOwner.options.idleTimeout);
    mStream.async_read_some(mBuffer.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
      self->mIdle = false;
      // Closed by a stop while these bytes were on their way: they are never handled.
      if (ec || self->mClosed) return self->Close();
      self->mBuffer.commit(n);
      self->ReadHeader();
    });
  }

  // Stopping: a connection between requests is closed; one with a request under way finishes it.
  void CloseIfIdle() {
    if (mIdle) Close();
  }

  void ReadHeader() {
    mFirstByte = SteadyClock::now();
    mParser.emplace();
    mParser->header_limit(static_cast<std::uint32_t>(mOwner.options.maxHeaderBytes));
    mParser->body_limit(mOwner.options.maxBodyBytes);
    mStream.expires_after(mOwner.options.headerTimeout);
    bhttp::async_read_header(mStream, mBuffer, *mParser, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->Failed(ec);
      const auto& req = self->mParser->get();
      if (beast::iequals(req[bhttp::field::expect], "100-continue")) return self->Continue();
      self->ReadBody();
    });
  }

  // The client waits for a go-ahead before it sends the body (libcurl does for larger POSTs).
  void Continue() {
    mContinue.emplace(bhttp::status::continue_, mParser->get().version());
    mStream.expires_after(mOwner.options.writeTimeout);
    bhttp::async_write(mStream, *mContinue, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->Close();
      self->ReadBody();
    });
  }

  void ReadBody() {
    if (mParser->is_done()) return Handle();
    mStream.expires_after(mOwner.options.bodyTimeout);
    bhttp::async_read(mStream, mBuffer, *mParser, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec) return self->Failed(ec);
      self->Handle();
    });
  }

  void Failed(beast::error_code ec) {
    if (ec == bhttp::error::end_of_stream || ec == net::error::eof || ec == beast::error::timeout ||
        ec == net::error::operation_aborted || ec == net::error::connection_reset) {
      return Close();  // gone, or too slow: nothing to answer
    }
    if (ec == bhttp::error::header_limit) return Answer(mOwner.Refusal(431), false, 11);
    if (ec == bhttp::error::body_limit) return Answer(mOwner.Refusal(413), false, 11);
    Answer(mOwner.Refusal(400), false, 11);
  }

  void Handle() {
    if (mClosed) return;  // a request read from the buffer after the socket was closed
    ++mOwner.inFlight;
    mCounted = true;
    auto& req = mParser->get();
    mRequest = HttpRequest();
    mRequest.method = std::string(req.method_string());
    mRequest.target = std::string(req.target());
    mRequest.body = std::move(req.body());
    mRequest.headers.reserve(8);
    for (const auto& field : req) mRequest.headers.emplace_back(Lower(field.name_string()), std::string(field.value()));
    mRequest.remoteAddress = mRemoteAddress;
    mRequest.remotePort = mRemotePort;
    mRequest.firstByte = mFirstByte;
    mRequest.received = SteadyClock::now();
    const bool keepAlive = req.keep_alive();
    const unsigned version = req.version();
    if (!mOwner.asyncHandler) {
      HttpResponse response;
      try {
        response = mOwner.handler(mRequest);
      } catch (...) {
        response = mOwner.Refusal(500);
      }
      return Answer(response, keepAlive, version);
    }
    HandleAsync(keepAlive, version);
  }

  void HandleAsync(bool keepAlive, unsigned version) {
    // Held until the last copy of `respond` is gone, answered or not: the workers keep running
    // for it (no socket of this connection waits on anything meanwhile) and Stop waits for it.
    struct Owed {
      explicit Owed(Transport::Impl& o) : owner(o), work(net::make_work_guard(o.ioc)) { ++owner.answersOwed; }
      ~Owed() { --owner.answersOwed; }
      Transport::Impl& owner;
      net::executor_work_guard<net::io_context::executor_type> work;
      std::atomic<bool> answered{false};
    };
    auto owed = std::make_shared<Owed>(mOwner);
    Respond respond = [self = shared_from_this(), keepAlive, version, owed](std::function<HttpResponse()> make) {
      if (owed->answered.exchange(true)) return;  // once
      auto send = [self, keepAlive, version, make = std::move(make)] {
        HttpResponse response;
        try {
          response = make();
        } catch (...) {
          response = self->mOwner.Refusal(500);
        }
        self->Answer(response, keepAlive, version);
      };
      // An answer made while its handler runs is sent at once (this is the connection's
      // strand); one from another thread (a group's commit) goes to any free worker.
      if (tHandling == self.get()) {
        send();
      } else {
        net::post(self->mStream.get_executor(), std::move(send));
      }
    };
    tHandling = this;
    try {
      mOwner.asyncHandler(mRequest, respond);
    } catch (...) {
      respond([&owner = mOwner] { return owner.Refusal(500); });
    }
    tHandling = nullptr;
  }

  void Answer(const HttpResponse& answer, bool keepAlive, unsigned version) {
    keepAlive = keepAlive && !mOwner.stopping;
    mResponse.emplace(static_cast<bhttp::status>(answer.status), version);
    mResponse->set(bhttp::field::content_type, answer.contentType);
    for (const auto& [name, value] : answer.headers) mResponse->set(name, value);
    mResponse->body() = answer.body;
    mResponse->keep_alive(keepAlive);
    mResponse->prepare_payload();
    mStream.expires_after(mOwner.options.writeTimeout);
    bhttp::async_write(mStream, *mResponse, [self = shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
      self->Done();
      if (ec || !keepAlive) return self->Close();
      self->mResponse.reset();
      self->WaitForRequest();
    });
  }

  void Done() {
    if (mCounted) --mOwner.inFlight;
    mCounted = false;
  }

  void Close() {
    mClosed = true;
    Done();
    beast::error_code ec;
    mStream.socket().shutdown(tcp::socket::shutdown_send, ec);
    mStream.socket().close(ec);
  }

  beast::tcp_stream mStream;
  Transport::Impl& mOwner;
  beast::flat_buffer mBuffer;
  std::optional<bhttp::request_parser<bhttp::string_body>> mParser;
  std::optional<bhttp::response<bhttp::string_body>> mResponse;
  std::optional<bhttp::response<bhttp::empty_body>> mContinue;
  HttpRequest mRequest;  // the one being handled, until its answer is made
  std::string mRemoteAddress;
  int mRemotePort = 0;
  SteadyClock::time_point mFirstByte;
  bool mCounted = false;
  bool mIdle = false;  // waiting for the first byte of a request
  bool mClosed = false;
  std::uint64_t mCloser = 0;
};

}  // namespace

void Transport::Impl::Accept() {
  acceptor->async_accept(net::make_strand(ioc), [this](beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted || !acceptor->is_open()) return;
    if (ec) {
      // Out of descriptors or similar: wait a little instead of spinning on the error.
      acceptRetry->expires_after(std::chrono::milliseconds(50));
      acceptRetry->async_wait([this](beast::error_code waitError) {
        if (!waitError) Accept();
      });
      return;
    }
    if (connections.load() >= options.maxConnections) {
      beast::error_code ignored;
      socket.close(ignored);
    } else {
      beast::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);  // small answers must not wait for delayed ACKs
      std::make_shared<Session>(std::move(socket), *this)->Start();
    }
    Accept();
  });
}

Transport::Transport(TransportOptions options, HttpHandler handler)
    : mImpl(std::make_unique<Impl>(std::move(options), std::move(handler))) {}

Transport::Transport(TransportOptions options, AsyncHttpHandler handler)
    : mImpl(std::make_unique<Impl>(std::move(options), std::move(handler))) {}

Transport::~Transport() { Stop(); }

int Transport::Start(const std::string& address, int port) {
  Impl& impl = *mImpl;
  try {
    tcp::endpoint endpoint(net::ip::make_address(address), static_cast<unsigned short>(port));
    // The acceptor on a strand of its own: re-arming an accept and a stop's close never race.
    impl.acceptor.emplace(net::make_strand(impl.ioc));
    impl.acceptor->open(endpoint.protocol());
    impl.acceptor->set_option(net::socket_base::reuse_address(true));
    impl.acceptor->bind(endpoint);
    impl.acceptor->listen(net::socket_base::max_listen_connections);
  } catch (const std::exception& e) {
    impl.acceptor.reset();
    throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port) + ": " + e.what());
  }
  const int bound = impl.acceptor->local_endpoint().port();
  impl.acceptRetry.emplace(impl.acceptor->get_executor());
  impl.Accept();
  const int workers = WorkerCount(impl.options.workers);
  for (int i = 0; i < workers; ++i) impl.threads.emplace_back([&impl] { impl.ioc.run(); });
  return bound;
}

void Transport::Stop() {
  Impl& impl = *mImpl;
  if (impl.threads.empty()) return;
  // No new connections, idle ones closed; what is being read or handled is answered before the
  // workers stop, within the drain timeout.
  impl.stopping = true;
  net::post(impl.acceptor->get_executor(), [&impl] {
    beast::error_code ignored;
    if (impl.acceptor) impl.acceptor->close(ignored);
    if (impl.acceptRetry) impl.acceptRetry->cancel();
  });
  impl.CloseIdle();
  const auto deadline = SteadyClock::now() + impl.options.drainTimeout;
  while ((impl.connections.load() > 0 || impl.inFlight.load() > 0) && SteadyClock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  impl.ioc.stop();
  for (auto& t : impl.threads) t.join();
  impl.threads.clear();
  // An answer still owed would be posted to ioc after it is gone: wait for whoever holds it
  // (a store transaction under way), as joining waits for a handler that runs.
  while (impl.answersOwed.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

int Transport::Connections() const { return mImpl->connections.load(); }

void Transport::Defer(std::function<void()> task) { net::defer(mImpl->ioc, std::move(task)); }

}  // namespace server::http
