#include "server/http/http_server.h"

#include "server/api_error.h"
#include "server/economy/accounts.h"
#include "server/economy/replay_guard.h"
#include "server/http/monitor_listener.h"
#include "server/log.h"
#include "server/monitor/request_id.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string_view>

namespace server::http {
namespace {

std::string ErrorBody(const std::string& code) {
  common::Json body = common::Json::object();
  body["code"] = code;
  return common::CompactJson(body);
}

HttpResponse ErrorResponse(int status, const char* code) {
  HttpResponse response;
  response.status = status;
  response.body = ErrorBody(code);
  return response;
}

void CheckCaller(economy::Context& ctx, const Operation& op, const Call& call) {
  bool needsUser = op.caller == Caller::User || (op.caller == Caller::AnyoneOrUser && call.uid != 0);
  if (!needsUser) return;
  // GETs carry no device id: the user must exist. POSTs must come from a device that signed in.
  if (op.form == Form::SignedGet) {
    economy::RequireUser(ctx, call.uid);
  } else {
    economy::RequireDevice(ctx, call.uid, call.udid);
  }
}

}  // namespace

TransportOptions TransportOptionsFrom(const Settings& settings, monitor::Metrics* metrics) {
  TransportOptions options;
  // A store across the network keeps a worker waiting for every round trip: more workers keep
  // the cores busy meanwhile.
  options.workers = settings.httpThreads > 0        ? settings.httpThreads
                    : settings.storePostgres.empty() ? WorkerCount(0)
                                                     : 4 * WorkerCount(0);
  options.idleTimeout = std::chrono::milliseconds(settings.http.idleTimeoutMs);
  options.headerTimeout = std::chrono::milliseconds(settings.http.headerTimeoutMs);
  options.bodyTimeout = std::chrono::milliseconds(settings.http.bodyTimeoutMs);
  options.writeTimeout = std::chrono::milliseconds(settings.http.writeTimeoutMs);
  options.maxConnections = settings.http.maxConnections;
  options.maxBodyBytes = 64 * 1024;
  // What the transport refuses (broken, too large, too slow) never reached a route.
  options.refusal = [metrics](int status) {
    const char* code = status >= 500 ? codes::kInternal : codes::kBadRequest;
    if (metrics) {
      metrics->RequestStarted();
      metrics->RequestFinished("unknown", status, code, 0);
    }
    return ErrorResponse(status, code);
  };
  // A stop gives slow requests a little less than the whole bound, so it still ends cleanly.
  options.drainTimeout = std::chrono::milliseconds(std::max(500, settings.stopTimeoutSeconds * 1000 - 1000));
  return options;
}

HttpServer::HttpServer(const Settings& settings, store::Store& store, const common::RsaKey& key, const Clock& clock,
                       monitor::Monitor& monitor)
    : mSettings(settings),
      mStore(store),
      mClock(clock),
      mMonitor(monitor),
      mReader(settings, key),
      mOperations(Operations(key.PublicBase64())) {
  for (const Operation& op : mOperations) {
    mRouter.AddAsync(op.form == Form::SignedGet ? "GET" : "POST", "/" + op.path,
                     [this, &op](const HttpRequest& request, const Respond& respond) {
                       mMonitor.GetMetrics().RequestStarted();
                       Handle(op, request, [this, &op, &request, respond](std::function<Answer()> make) {
                         respond([this, &op, &request, make = std::move(make)] {
                           return Finish(request, op.path, make());
                         });
                       });
                     });
  }
  mRouter.notFound = [this](const HttpRequest& request) {
    mMonitor.GetMetrics().RequestStarted();
    Answer answer;
    answer.status = 404;
    answer.code = codes::kNotFound;
    answer.body = ErrorBody(codes::kNotFound);
    return Finish(request, "unknown", std::move(answer));
  };
  const bool metricsHere = settings.metricsListen.empty();
  for (const char* path : {"/healthz", "/readyz", "/metrics"}) {
    if (std::string_view(path) == "/metrics" && !metricsHere) continue;
    mRouter.Add("GET", path, [this, metricsHere](const HttpRequest& request) {
      return MonitorResponse(*mMonitor.Route(request.method, request.Path(), metricsHere));
    });
  }
}

HttpResponse HttpServer::Finish(const HttpRequest& request, const std::string& operation, Answer answer) {
  std::string id = monitor::RequestId(request.Header("x-request-id"));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - request.received).count();
  mMonitor.GetMetrics().RequestFinished(operation, answer.status, answer.code, seconds);
  if (RequestLogging()) {
    LogRequest({id, request.method, request.Path(), answer.status, seconds * 1000, answer.code});
  }
  HttpResponse response;
  response.status = answer.status;
  response.body = std::move(answer.body);
  response.headers.emplace_back(monitor::kRequestIdHeader, std::move(id));
  return response;
}

HttpServer::~HttpServer() { Stop(); }

std::string HttpServer::ClientAddress(const HttpRequest& request) const {
  const auto& proxies = mSettings.limits.trustedProxies;
  const std::string forwardedFor(request.Header("x-forwarded-for"));
  if (forwardedFor.empty() || std::find(proxies.begin(), proxies.end(), request.remoteAddress) == proxies.end()) {
    return request.remoteAddress;
  }
  // Our proxy appends the address it saw; what comes before it the client may have made up.
  std::string last = forwardedFor.substr(forwardedFor.rfind(',') + 1);
  last.erase(0, last.find_first_not_of(" \t"));
  last.erase(last.find_last_not_of(" \t") + 1);
  return last.empty() || last.size() > 64 ? request.remoteAddress : last;
}

HttpServer::Answer HttpServer::Refused(const Operation& op, const std::exception_ptr& error) {
  Answer answer;
  try {
    std::rethrow_exception(error);
  } catch (const ApiError& e) {
    answer.status = e.Status();
    answer.code = e.Code();
    answer.body = ErrorBody(e.Code());
  } catch (const std::exception& e) {
    answer.status = 500;
    answer.code = codes::kInternal;
    answer.body = ErrorBody(codes::kInternal);
    LogLine(std::string("error in /") + op.path + ": " + e.what());
  }
  return answer;
}

void HttpServer::Handle(const Operation& op, const HttpRequest& request, const AnswerLater& answer) {
  // What the transaction reads and makes, kept until the answer is made (maybe on another thread).
  struct Exchange {
    Call call;
    common::Json result;
  };
  auto exchange = std::make_shared<Exchange>();
  const bool read = op.form == Form::SignedGet;
  const char* kind = read ? "get:" : op.event ? "event:" : "write:";
  std::int64_t now = 0;
  try {
    now = mClock.Now();
    const Limits& limits = mSettings.limits;
    // Per address first, before any signature or RSA work is spent on the request.
    const int perAddress = read       ? limits.getsPerMinutePerAddress
                           : op.event ? limits.eventsPerMinutePerAddress
                                      : limits.writesPerMinutePerAddress;
    if (!mRates.Allow(kind + ClientAddress(request), perAddress, 60, now)) Refuse(codes::kRateLimited, 429);

    exchange->call = read                          ? mReader.ReadSignedGet(request.target, now)
                     : op.form == Form::PlainPost      ? mReader.ReadPlainPost(request.body, now)
                     : op.form == Form::ProviderNotice ? mReader.ReadNotice(request.body)
                                                       : mReader.ReadEncryptedPost(op.path, request.body, now);
  } catch (...) {
    answer([this, &op, error = std::current_exception()] { return Refused(op, error); });
    return;
  }
  auto run = [this, &op, exchange, read, kind, now](store::Transaction& tx) {
    const Call& call = exchange->call;
    economy::Context ctx{tx, mSettings, now};
    if (!call.replayDigest.empty() && !economy::RememberOnce(tx, call.replayDigest, call.replayKeyTime, now)) {
      Refuse(codes::kReplayed);
    }
    CheckCaller(ctx, op, call);
    // Per player only once the request is known to come from that player's device.
    if (!read && call.uid > 0) {
      const Limits& limits = mSettings.limits;
      const int perPlayer = op.event ? limits.eventsPerMinutePerPlayer : limits.writesPerMinutePerPlayer;
      if (!mRates.Allow(std::string(kind) + "uid:" + std::to_string(call.uid), perPlayer, 60, now)) {
        Refuse(codes::kRateLimited, 429);
      }
    }
    exchange->result = op.run(ctx, call);
  };
  // The answer is made by a worker, not by whoever committed the transaction.
  auto made = [this, &op, exchange](const std::exception_ptr& error) {
    if (error) return Refused(op, error);
    Answer ok;
    try {
      ok.body = common::CompactJson(exchange->result);
    } catch (...) {
      return Refused(op, std::current_exception());
    }
    return ok;
  };
  if (read) {
    std::exception_ptr error;
    try {
      store::ReadOrWrite(mStore, run);
    } catch (...) {
      error = std::current_exception();
    }
    answer([made, error] { return made(error); });
    return;
  }
  // A write waits for its group's commit without holding its worker: the worker goes on with
  // other requests (their RSA) meanwhile. It is handed to the store off the connection's strand,
  // since the worker may stay to lead the commits of many others.
  mTransport->Defer([this, run = std::move(run), answer, made]() mutable {
    try {
      mStore.TransactThen(std::move(run),
                          [answer, made](std::exception_ptr error) { answer([made, error] { return made(error); }); });
    } catch (...) {  // not taken (out of memory): answered here, once
      answer([made, error = std::current_exception()] { return made(error); });
    }
  });
}

int HttpServer::Start(const std::string& address, int port) {
  mTransport = std::make_unique<Transport>(
      TransportOptionsFrom(mSettings, &mMonitor.GetMetrics()),
      [this](const HttpRequest& request, const Respond& respond) { mRouter.Dispatch(request, respond); });
  return mTransport->Start(address, port);
}

void HttpServer::Stop() {
  if (mTransport) mTransport->Stop();
}

int HttpServer::Connections() const { return mTransport ? mTransport->Connections() : 0; }

}  // namespace server::http
