#pragma once
// Web requests on libcurl's multi interface, advanced once a frame in the Poll phase on the
// main thread: POST with a raw body and content type, GET (also of "file:///" URLs, which is
// how cached pictures are read back). Certificates are verified, redirects followed (to
// http/https only), and every exchange has a time-out: 10 s to connect, 30 s in all, so a
// request never hangs forever.
//
// A request belongs to whoever holds its shared pointer; dropping the last one abandons the
// exchange at once. Requests still running when the engine is reset end as connection errors.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class WebRequestPool;

class WebRequest {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

  static constexpr long kConnectTimeoutMs = 10'000;
  static constexpr long kTotalTimeoutMs = 30'000;

  static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType);
  static std::shared_ptr<WebRequest> Get(std::string url);

  // Development: HTTPS peers are checked against the certificates in this PEM file as well as
  // the system's (a test cluster's own certificate). Empty: the system's only.
  static void TrustCertificatesIn(std::string pemFile);

  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;
  ~WebRequest();

  // Starts the exchange. Calling it again has no effect.
  void Send();

  bool done() const { return mResult != Result::InProgress; }
  Result result() const { return mResult; }
  bool succeeded() const { return mResult == Result::Success; }
  // HTTP status of the answer; 0 when no answer arrived (and for "file:///" loads).
  long status() const { return mStatus; }
  // What went wrong, "" on success.
  const std::string& error() const { return mError; }
  // The answer's body (also of a failed exchange, when the server sent one).
  const std::string& body() const { return mBody; }
  // True when a response (status line or file data) arrived, as opposed to no answer at all.
  bool hasResponse() const { return mHasResponse; }
  const std::string& url() const { return mUrl; }
  const std::string& method() const { return mMethod; }

  // The shape of a time-out, for the pool's tests: overrides both limits for this request.
  void SetTimeoutsForTest(long connectMs, long totalMs) {
    mConnectTimeoutMs = connectMs;
    mTotalTimeoutMs = totalMs;
  }

 private:
  friend class WebRequestPool;
  WebRequest(std::string method, std::string url);
  void Finish(Result result, long status, std::string error);
  static size_t OnData(char* data, size_t size, size_t count, void* self);

  std::string mMethod, mUrl, mUpload, mContentType;
  std::string mBody, mError;
  Result mResult = Result::InProgress;
  long mStatus = 0;
  bool mHasResponse = false;
  bool mSent = false;
  long mConnectTimeoutMs = kConnectTimeoutMs, mTotalTimeoutMs = kTotalTimeoutMs;
  void* mEasy = nullptr;     // CURL*
  void* mHeaders = nullptr;  // curl_slist*
  char mErrorBuffer[256] = {};
  std::weak_ptr<void> mPool;  // the pool's state while the exchange runs
};

// The per-engine pool (Engine::Get().Service<WebRequestPool>()): owns the multi handle and
// polls it in the frame loop's Poll phase.
class WebRequestPool {
 public:
  WebRequestPool();
  ~WebRequestPool();
  WebRequestPool(const WebRequestPool&) = delete;
  WebRequestPool& operator=(const WebRequestPool&) = delete;

  // Advances every running exchange without blocking; finished ones get their results.
  // Inside a frame of a repeatable run it does nothing: answers are taken between frames.
  void Poll();
  // Blocks until no exchange is running (each ends by its answer or its time-out): the
  // pool's Settle handler in repeatable runs.
  void WaitForAll();
  int runningCount() const;

 private:
  friend class WebRequest;
  struct State;
  std::shared_ptr<State> mState;
  void Advance();
  int mHandler = 0, mSettleHandler = 0;
};

}  // namespace engine
