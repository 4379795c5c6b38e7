/*
 * Passes the app's calls to the C functions of the host and turns its answers back into C++ types.
 * A plain function pointer can't carry a std::function, so a caller's callback waits in a static
 * slot while the host gets a static member such as OnShowAdCallback to call. Login, ad and share
 * slots are emptied when answered; the network and back-button slots stay filled for later events.
 * The slots are shared by the whole app and have no lock, so requests and answers must run on one
 * thread.
 */
#include "app/host/bridge.h"

#include "app/platform/engine.h"
#include "app/platform/qvgame.h"

namespace app {
namespace {

// Building a std::string from a null pointer is undefined, so null is swapped for an empty text
// first.
std::string Copy(const char* text) { return text ? text : ""; }

void ForwardLog(int32_t level, const char* text) {
  engine::Log::Write(level == QV_LOG_ERROR ? engine::LogLevel::Error : engine::LogLevel::Info,
                     Copy(text));
}

// The host's log goes to the engine's log from the start.
[[maybe_unused]] const bool kLogAttached = (qv_setLogHandler(ForwardLog), true);

}  // namespace

Bridge::LoginCallback Bridge::mLoginCallback;
Bridge::ShowAdCallback Bridge::mShowAdCallback;
Bridge::ShareTextCallback Bridge::mShareTextCallback;
Bridge::NetworkStatusCallback Bridge::mNetworkStatusUpdateCallback;
Bridge::BackButtonCallback Bridge::mBackButtonDidTapCallback;

Bridge& Bridge::only() {
  static Bridge bridge;
  return bridge;
}

std::string Bridge::AppName() { return Copy(qv_getAppName()); }
std::string Bridge::Version() { return Copy(qv_getVersion()); }
std::string Bridge::BundleVersion() { return Copy(qv_getBundleVersion()); }

// Host flags are integers; a nonzero value counts as true.
bool Bridge::IsDebug() { return qv_isDebug() != 0; }
std::string Bridge::GetUDID() { return Copy(qv_getUDID()); }
std::string Bridge::GetIMSI() { return Copy(qv_getIMSI()); }
std::string Bridge::GetCountryCode() { return Copy(qv_getCountryCode()); }
std::string Bridge::GetLocation() { return Copy(qv_getLocation()); }
bool Bridge::IsRoot() { return qv_isRoot() != 0; }
bool Bridge::IsVPN() { return qv_isVPN() != 0; }
bool Bridge::IsVirtual() { return qv_isVirtual() != 0; }
bool Bridge::IsFringeScreen() { return qv_isFringeScreen() != 0; }
std::string Bridge::PlatformInstall() { return Copy(_platform_install()); }

void Bridge::Login(LoginWith with, LoginCallback callback) {
  // The slot is filled before the host is called, so an answer arriving within that call would
  // already find it. ShowAd and ShareText keep the same order.
  mLoginCallback = std::move(callback);
  qv_login(static_cast<int32_t>(with), &Bridge::OnLoginCallback);
}

void Bridge::ShowAd(AdMode mode, const std::string& adUnit, ShowAdCallback callback) {
  mShowAdCallback = std::move(callback);
  qv_showAd(static_cast<int32_t>(mode), adUnit.c_str(), &Bridge::OnShowAdCallback);
}

void Bridge::ShareText(const std::string& text, const std::string& link,
                       ShareTextCallback callback) {
  mShareTextCallback = std::move(callback);
  qv_shareText(text.c_str(), link.c_str(), &Bridge::OnShareTextCallback);
}

bool Bridge::CanShowAd(AdMode mode) { return qv_canShowAd(static_cast<int32_t>(mode)) != 0; }
void Bridge::HideBanner() { qv_hideBanner(); }
void Bridge::SetAdUserId(const std::string& userId) { qv_setAdUserId(userId.c_str()); }
void Bridge::CopyText(const std::string& text) { qv_copyText(text.c_str()); }
void Bridge::OpenUrl(const std::string& url) { qv_openUrl(url.c_str()); }
void Bridge::Report(const std::string& eventCode, const std::string& content) {
  qv_report(eventCode.c_str(), content.c_str());
}
void Bridge::GoRate() { qv_goRate(); }
void Bridge::GoApplicationMarket() { qv_goApplicationMarket(); }
void Bridge::GoSetting() { qv_goSetting(); }
void Bridge::Vibrate(float seconds) { qv_vibrate(seconds); }
void Bridge::Exit() { qv_exit(); }
void Bridge::Printe(const std::string& text) { qv_print(text.c_str()); }

void Bridge::SetNetworkStatusDidUpdateCallback(NetworkStatusCallback callback) {
  // An empty callback stops the listening: the host can still call the static member, which tests
  // the slot first.
  mNetworkStatusUpdateCallback = std::move(callback);
  qv_networkStatusDidUpdateCallback(&Bridge::OnNetworkStatusDidUpdateCallback);
}

void Bridge::SetReachabilityTarget(const std::string& baseUrl) { qv_setReachabilityTarget(baseUrl.c_str()); }

void Bridge::SetBackButtonDidTapCallback(BackButtonCallback callback) {
  mBackButtonDidTapCallback = std::move(callback);
  qv_backButtonDidTapCallback(&Bridge::OnBackButtonDidTapCallback);
}

void Bridge::Pump() { qv_pump(); }

void Bridge::PressBackButton() { qv_pressBackButton(); }
bool Bridge::ExitRequested() { return qv_exitRequested() != 0; }

void Bridge::SetAdPresenter(bool present) { qv_setAdPresenter(present ? 1 : 0); }

std::optional<Bridge::AdRequest> Bridge::PendingAd() {
  qv_ad_request request{};
  if (!qv_pendingAd(&request)) return std::nullopt;
  // The text is copied so the result doesn't depend on the host's pointer; FinishAd takes the id
  // to name this ad.
  return AdRequest{request.id, static_cast<AdMode>(request.mode), Copy(request.adUnit),
                   request.seconds};
}

bool Bridge::FinishAd(int32_t id, bool watched) { return qv_finishAd(id, watched ? 1 : 0) != 0; }

// The slot is emptied before the call, so a callback that asks again keeps its new request.
void Bridge::OnLoginCallback(int32_t success, const char* msg) {
  LoginCallback callback = std::move(mLoginCallback);
  // A moved-from std::function has an unspecified state, so this assignment is what surely empties
  // the slot.
  mLoginCallback = nullptr;
  if (callback) callback(success != 0, Copy(msg));
}

void Bridge::OnShowAdCallback(int32_t success, int32_t status, const char* msg) {
  ShowAdCallback callback = std::move(mShowAdCallback);
  mShowAdCallback = nullptr;
  // AdStatus runs from 0 to 2. An answer of status 3 with success 1 becomes Failure with success
  // false, so a caller that looks at success alone takes its failure path.
  if (status < 0 || status > static_cast<int32_t>(AdStatus::NoAd)) {
    engine::Log::Error("Host ad answer with unknown status " + std::to_string(status));
    status = static_cast<int32_t>(AdStatus::Failure);
    success = 0;
  }
  if (callback) callback(success != 0, static_cast<AdStatus>(status), Copy(msg));
}

void Bridge::OnShareTextCallback(int32_t success) {
  ShareTextCallback callback = std::move(mShareTextCallback);
  mShareTextCallback = nullptr;
  if (callback) callback(success != 0);
}

void Bridge::OnNetworkStatusDidUpdateCallback(int32_t status) {
  // No request waits for this report, so an unknown status can be dropped; the listener keeps the
  // last one it was told.
  if (status < 0 || status > static_cast<int32_t>(NetworkStatus::ReachableViaWWAN)) {
    engine::Log::Error("Host reported unknown network status " + std::to_string(status));
    return;
  }
  // Called in place rather than moved out, so the slot is still filled for the next change.
  if (mNetworkStatusUpdateCallback) {
    mNetworkStatusUpdateCallback(static_cast<NetworkStatus>(status));
  }
}

void Bridge::OnBackButtonDidTapCallback() {
  if (mBackButtonDidTapCallback) mBackButtonDidTapCallback();
}

}  // namespace app
