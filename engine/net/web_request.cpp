/*
 * Runs HTTP and file transfers on one curl multi handle. Send sets up an easy handle, enters it in
 * the pool's running map and polls once; after that the frame loop drives Advance, which matches
 * finished handles to their requests and ends them through Finish. The map holds plain pointers,
 * so a request has to leave it before it dies, which its destructor sees to.
 */
#include "engine/net/web_request.h"

#include <curl/curl.h>

#include <map>
#include <mutex>

#include "engine/core/engine.h"
#include "engine/core/frame_loop.h"

namespace engine {

struct WebRequestPool::State {
  CURLM* multi = nullptr;
  std::map<CURL*, WebRequest*> running;
};

namespace {

std::mutex gTrustMutex;
std::string gTrustedPemFile;

// Returns a copy made under the lock, so Send can use the path while another thread replaces it.
std::string TrustedPemFile() {
  std::lock_guard<std::mutex> lock(gTrustMutex);
  return gTrustedPemFile;
}
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsFileUrl(const std::string& url) { return url.rfind("file:///", 0) == 0; }
}  // namespace

WebRequest::WebRequest(std::string method, std::string url)
    : mMethod(std::move(method)), mUrl(std::move(url)) {}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
  std::shared_ptr<WebRequest> r(new WebRequest("POST", std::move(url)));
  r->mUpload = std::move(body);
  r->mContentType = std::move(contentType);
  return r;
}

void WebRequest::TrustCertificatesIn(std::string pemFile) {
  std::lock_guard<std::mutex> lock(gTrustMutex);
  gTrustedPemFile = std::move(pemFile);
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::shared_ptr<WebRequest>(new WebRequest("GET", std::move(url)));
}

// Curl calls this for each piece of the body while Advance performs transfers. Returning anything
// but the full byte count would make curl abort with a write error.
size_t WebRequest::OnData(char* data, size_t size, size_t count, void* self) {
  auto* r = static_cast<WebRequest*>(self);
  r->mBody.append(data, size * count);
  r->mHasResponse = true;
  return size * count;
}

void WebRequest::Send() {
  if (mSent) return;
  mSent = true;
  GlobalInit();
  auto& pool = Engine::Get().Service<WebRequestPool>();
  CURL* easy = curl_easy_init();
  if (!easy) {
    Finish(Result::ConnectionError, 0, "Cannot create the request");
    return;
  }
  mEasy = easy;
  curl_easy_setopt(easy, CURLOPT_URL, mUrl.c_str());
  // Curl keeps this pointer and the one for OnData, so both stay valid because Finish cleans up
  // the handle before the request goes away.
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, mErrorBuffer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (std::string pem = TrustedPemFile(); !pem.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, pem.c_str());
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, mConnectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, mTotalTimeoutMs);
  // Local files only for GETs that name one; a server can never redirect to a file.
  bool file = mMethod == "GET" && IsFileUrl(mUrl);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, file ? "file" : "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  if (mMethod == "POST") {
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, ("Content-Type: " + mContentType).c_str());
    headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
    // Curl does not copy the header list, so it is kept here until Finish has cleaned up the
    // handle.
    mHeaders = headers;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(mUpload.size()));
    // The body is not copied either: mUpload must stay unchanged while the exchange runs. The
    // explicit size lets it contain zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, mUpload.data());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  auto& state = *pool.mState;
  if (curl_multi_add_handle(state.multi, easy) != CURLM_OK) {
    Finish(Result::ConnectionError, 0, "Cannot start the request");
    return;
  }
  // Registered before the poll below, since Advance drops results whose handle is not in the map.
  // That poll can already finish the request.
  state.running[easy] = this;
  mPool = pool.mState;
  // Get the connection going now rather than a frame later.
  pool.Poll();
}

// Ends the exchange from any stage. An empty mPool means the handle never joined the multi handle,
// so only the easy handle and headers are freed. Curl wants a handle removed from the multi before
// its cleanup.
void WebRequest::Finish(Result result, long status, std::string error) {
  if (auto state = std::static_pointer_cast<WebRequestPool::State>(mPool.lock())) {
    state->running.erase(static_cast<CURL*>(mEasy));
    curl_multi_remove_handle(state->multi, static_cast<CURL*>(mEasy));
  }
  mPool.reset();
  if (mEasy) curl_easy_cleanup(static_cast<CURL*>(mEasy));
  mEasy = nullptr;
  if (mHeaders) curl_slist_free_all(static_cast<curl_slist*>(mHeaders));
  mHeaders = nullptr;
  mResult = result;
  mStatus = status;
  mError = std::move(error);
}

WebRequest::~WebRequest() {
  if (!done() && mEasy) Finish(Result::ConnectionError, 0, "Request abandoned");
}

WebRequestPool::WebRequestPool() : mState(std::make_shared<State>()) {
  GlobalInit();
  mState->multi = curl_multi_init();
  mHandler = Engine::Get().frameLoop().AddHandler(FrameLoop::Phase::Poll, [this] { Poll(); });
  mSettleHandler = Engine::Get().frameLoop().AddHandler(FrameLoop::Phase::Settle, [this] { WaitForAll(); });
}

// Each Finish erases its own map entry, which is what ends the loop, and detaches its handle
// before the multi handle is cleaned up.
WebRequestPool::~WebRequestPool() {
  // The frame loop outlives its services; the handler must not outlive the pool.
  Engine::Get().frameLoop().RemoveHandler(mHandler);
  Engine::Get().frameLoop().RemoveHandler(mSettleHandler);
  while (!mState->running.empty()) {
    WebRequest* r = mState->running.begin()->second;
    r->Finish(WebRequest::Result::ConnectionError, 0, "Request abandoned");
  }
  curl_multi_cleanup(mState->multi);
  mState->multi = nullptr;
}

int WebRequestPool::runningCount() const { return static_cast<int>(mState->running.size()); }

void WebRequestPool::Poll() {
  const FrameLoop& loop = Engine::Get().frameLoop();
  if (loop.repeatable() && loop.inFrame()) return;
  Advance();
}

// Sleeps in curl for at most 100 ms between steps, waking early on socket activity. The inner
// check avoids a pointless wait once the last request has finished.
void WebRequestPool::WaitForAll() {
  while (!mState->running.empty()) {
    Advance();
    if (mState->running.empty()) break;
    int fds = 0;
    curl_multi_wait(mState->multi, nullptr, 0, 100, &fds);
  }
}

void WebRequestPool::Advance() {
  if (mState->running.empty()) return;
  int still = 0;
  curl_multi_perform(mState->multi, &still);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(mState->multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    // Handle and result are copied out first, because the message is no longer valid once Finish
    // removes the handle. The status is read before Finish for the same reason.
    CURL* easy = msg->easy_handle;
    CURLcode code = msg->data.result;
    auto it = mState->running.find(easy);
    if (it == mState->running.end()) continue;
    WebRequest* r = it->second;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // Counts an answer without a body, such as a 204, as a response; OnData never runs for those.
    if (status > 0) r->mHasResponse = true;
    // Curl reports a 404 as a completed transfer, so the status decides: 404 becomes ProtocolError
    // with "HTTP/1.1 404", while a file load with status 0 is a Success.
    if (code == CURLE_OK) {
      if (status >= 400)
        r->Finish(WebRequest::Result::ProtocolError, status, "HTTP/1.1 " + std::to_string(status));
      else
        r->Finish(WebRequest::Result::Success, status, "");
      continue;
    }
    std::string text = curl_easy_strerror(code);
    // Adds curl's detailed message to the generic one unless it is empty or says the same.
    if (r->mErrorBuffer[0] && text != r->mErrorBuffer) text += ": " + std::string(r->mErrorBuffer);
    bool dataError = code == CURLE_WRITE_ERROR || code == CURLE_BAD_CONTENT_ENCODING;
    r->Finish(dataError ? WebRequest::Result::DataProcessingError : WebRequest::Result::ConnectionError,
              status, text);
  }
}

}  // namespace engine
