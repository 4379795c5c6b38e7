#include "server/http/http_server.h"

#include "server/api_error.h"
#include "server/economy/accounts.h"
#include "server/log.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace server::http {
namespace {

std::string ErrorBody(const std::string& code) {
  common::Json body = common::Json::object();
  body["code"] = code;
  return common::CompactJson(body);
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

HttpServer::HttpServer(const Settings& settings, store::Store& store, const common::RsaKey& key, const Clock& clock)
    : mSettings(settings),
      mStore(store),
      mClock(clock),
      mReader(settings, key),
      mOperations(Operations(key.PublicBase64())),
      mServer(std::make_unique<httplib::Server>()) {
  const int threads = settings.httpThreads;
  // Each keep-alive connection holds a worker, so the pool is the connection limit.
  mServer->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  mServer->set_tcp_nodelay(true);  // small answers must not wait for delayed ACKs
  mServer->set_keep_alive_max_count(10000);
  mServer->set_keep_alive_timeout(5);
  mServer->set_payload_max_length(64 * 1024);
  mServer->set_read_timeout(10, 0);
  mServer->set_write_timeout(10, 0);

  for (const Operation& op : mOperations) {
    auto handler = [this, &op](const httplib::Request& req, httplib::Response& res) {
      auto start = std::chrono::steady_clock::now();
      Answer answer = Handle(op, req.target, req.body);
      res.status = answer.status;
      res.set_content(answer.body, "application/json");
      if (RequestLogging()) {
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        char line[512];
        std::snprintf(line, sizeof line, "%s /%s %d %.1fms%s%s", req.method.c_str(), op.path.c_str(), answer.status, ms,
                      answer.code.empty() ? "" : " ", answer.code.c_str());
        LogLine(line);
      }
    };
    if (op.form == Form::SignedGet) {
      mServer->Get("/" + op.path, handler);
    } else {
      mServer->Post("/" + op.path, handler);
    }
  }
  mServer->set_error_handler([](const httplib::Request& req, httplib::Response& res) {
    if (res.status == 404) res.set_content(ErrorBody(codes::kNotFound), "application/json");
    if (RequestLogging()) LogLine(req.method + " " + req.path + " " + std::to_string(res.status));
  });
}

HttpServer::~HttpServer() { Stop(); }

HttpServer::Answer HttpServer::Handle(const Operation& op, const std::string& target, const std::string& body) {
  Answer answer;
  try {
    const std::int64_t now = mClock.Now();
    Call call = op.form == Form::SignedGet   ? mReader.ReadSignedGet(target, now)
                : op.form == Form::PlainPost ? mReader.ReadPlainPost(body, now)
                                             : mReader.ReadEncryptedPost(body, now);
    common::Json result;
    mStore.Transact([&](store::Transaction& tx) {
      economy::Context ctx{tx, mSettings, now};
      CheckCaller(ctx, op, call);
      result = op.run(ctx, call);
    });
    answer.body = common::CompactJson(result);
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

int HttpServer::Start(const std::string& address, int port) {
  int bound = port;
  if (port == 0) {
    bound = mServer->bind_to_any_port(address);
  } else if (!mServer->bind_to_port(address, port)) {
    bound = -1;
  }
  if (bound <= 0) throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port));
  mThread = std::thread([this] { mServer->listen_after_bind(); });
  // Connections queue on the bound socket already; wait only so Stop() cannot race the start.
  for (int i = 0; i < 2000 && !mServer->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return bound;
}

void HttpServer::Stop() {
  if (mServer) mServer->stop();
  if (mThread.joinable()) mThread.join();
}

}  // namespace server::http
