// The exported functions. All state sits behind one lock; callbacks are queued and run by
// qv_pump outside it, so a callback may call back into the library.
#include "qvgame/qvgame.h"

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "qvgame/device.h"
#include "qvgame/identity.h"
#include "qvgame/links.h"
#include "qvgame/log.h"
#include "qvgame/providers_client.h"
#include "qvgame/settings.h"

#ifndef QVGAME_VERSION
// Used when the build defines no version of its own.
#define QVGAME_VERSION "0.0.0"
#endif
#ifndef QVGAME_BUNDLE_VERSION
#define QVGAME_BUNDLE_VERSION "0"
#endif

namespace qvgame {
namespace {

// Paces both the check for a changed settings file and the network probe in qv_pump; probeNow
// skips the wait.
constexpr auto kProbeInterval = std::chrono::seconds(2);

// Requests that answer once; a newer one drops the queued answer of the older.
enum class Kind { Login, Ad, Share, Event };

// A callback waiting for qv_pump. run executes after the lock is released, so it must own the
// texts it passes on or take the lock itself to read State.
struct Call {
  Kind kind;
  std::function<void()> run;
};

struct PendingAd {
  int32_t id;
  int32_t mode;
  std::string adUnit;
  qv_show_ad_callback callback;
  float seconds;
};

// The whole state of the library. The mutex is recursive because log lines are written with it
// held, and the app's log handler may call an exported function from there on the same thread.
struct State {
  std::recursive_mutex mutex;
  bool loaded = false;
  std::string configDir;
  std::string settingsPath;
  Settings settings;
  // Modification time and size of the settings file when it was last read; empty when there was no
  // file.
  std::optional<std::pair<timespec, off_t>> settingsStamp;

  std::vector<Call> calls;
  std::optional<PendingAd> ad;
  int32_t nextAdId = 1;
  // True when the app shows ads itself and ends them with qv_finishAd; otherwise qv_pump ends them
  // with the outcome from the settings.
  bool adPresenter = false;
  std::string adUserId;
  std::string clipboard;

  qv_network_status_callback networkCallback = nullptr;
  std::string reachabilityTarget;
  // Goes back to -1 when a callback is set, so the new callback hears the current status even if
  // it has not changed.
  int32_t reportedStatus = -1;
  bool probeNow = true;
  std::chrono::steady_clock::time_point lastProbe{};

  qv_back_button_callback backCallback = nullptr;
  // exitRequested stays set for qv_exitRequested to poll, while exitToDeliver is cleared by the
  // next pump so that one request calls the handler once.
  bool exitRequested = false;
  bool exitToDeliver = false;
  qv_exit_handler exitHandler = nullptr;

  // Texts handed out.
  std::string udid, country, clipboardOut, settingsPathOut;
};

State& S() {
  static State state;
  return state;
}

using Lock = std::lock_guard<std::recursive_mutex>;

std::optional<std::pair<timespec, off_t>> Stamp(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return std::make_pair(st.st_mtim, st.st_size);
}

bool SameStamp(const std::optional<std::pair<timespec, off_t>>& a,
               const std::optional<std::pair<timespec, off_t>>& b) {
  // Two missing files are the same and one missing file is a change, so creating or deleting the
  // settings file is noticed too.
  if (!a || !b) return !a && !b;
  return a->first.tv_sec == b->first.tv_sec && a->first.tv_nsec == b->first.tv_nsec &&
         a->second == b->second;
}

void Reload(State& s) {
  s.configDir = ConfigDir();
  s.settingsPath = s.configDir + "/host.json";
  // The stamp is taken before the file is read: a write that lands in between then differs from
  // the stamp and is picked up by a later pump. The other order could miss it.
  s.settingsStamp = Stamp(s.settingsPath);
  s.settings = LoadSettings(s.settingsPath);
  s.loaded = true;
  s.probeNow = true;
}

// For functions that need the settings; the first such call reads them. Functions that use S()
// directly do not cause the file to be read.
State& Loaded() {
  State& s = S();
  if (!s.loaded) Reload(s);
  return s;
}

// Call with the lock held. Events are all kept in order, so two back presses run twice, while two
// ad answers queued before a pump leave only the later one.
void Enqueue(State& s, Kind kind, std::function<void()> run) {
  if (kind != Kind::Event) {
    std::erase_if(s.calls, [kind](const Call& c) { return c.kind == kind; });
  }
  s.calls.push_back({kind, std::move(run)});
}

std::string Text(const char* text) { return text ? text : ""; }

// These names are the keys in identity.json and part of the request path at the providers service,
// so changing one separates users from their stored identity. An unknown value gives null, which
// the caller must test for.
const char* ProviderName(int32_t with) {
  switch (with) {
    case QV_LOGIN_GUEST: return "guest";
    case QV_LOGIN_GOOGLE: return "google";
    case QV_LOGIN_FACEBOOK: return "facebook";
    case QV_LOGIN_APPLE: return "apple";
    default: return nullptr;
  }
}

const char* AdName(int32_t mode) {
  switch (mode) {
    case QV_AD_BANNER: return "banner";
    case QV_AD_REWARD_VIDEO: return "rewarded video";
    case QV_AD_INTERSTITIAL_VIDEO: return "interstitial video";
    case QV_AD_OFFERWALL: return "offer wall";
    default: return "unknown ad";
  }
}

// Passed to the app as the seconds field of qv_pendingAd; nothing in the library measures it.
float AdSeconds(int32_t mode) { return mode == QV_AD_REWARD_VIDEO ? 10.0f : 5.0f; }

void AnswerAd(State& s, qv_show_ad_callback callback, int32_t success, int32_t status,
              std::string msg) {
  if (!callback) return;
  // The closure owns msg, so the pointer the callback receives is good only until the callback
  // returns.
  Enqueue(s, Kind::Ad, [=, msg = std::move(msg)] { callback(success, status, msg.c_str()); });
}

// Ends the pending ad with outcome; a watched rewarded video answers the ad network's signed
// proof (the network also tells the game server about the view).
void EndAd(State& s, AdOutcome outcome, const char* failure) {
  // s.ad must be set. It is emptied before anything is logged or answered, so a second qv_finishAd
  // with the same id finds no ad and returns 0.
  PendingAd ad = std::move(*s.ad);
  s.ad.reset();
  switch (outcome) {
    case AdOutcome::Success: {
      std::string msg;
      if (ad.mode == QV_AD_REWARD_VIDEO) {
        std::string error;
        // Without a proof a rewarded video is answered as a failure even though it was watched;
        // the other kinds succeed with an empty message.
        if (!FetchAdProof(s.settings.providersUrl, s.adUserId, ad.adUnit, &msg, &error)) {
          LogError("No proof for the rewarded video: " + error);
          AnswerAd(s, ad.callback, 0, QV_AD_FAILURE, "no proof");
          return;
        }
      }
      LogInfo(std::string("Ad watched: ") + AdName(ad.mode));
      AnswerAd(s, ad.callback, 1, QV_AD_SUCCESS, std::move(msg));
      return;
    }
    case AdOutcome::Failure:
      LogInfo(std::string("Ad failed: ") + AdName(ad.mode) + " (" + failure + ")");
      AnswerAd(s, ad.callback, 0, QV_AD_FAILURE, failure);
      return;
    case AdOutcome::NoAd:
      LogInfo(std::string("No ad to show: ") + AdName(ad.mode));
      AnswerAd(s, ad.callback, 0, QV_AD_NO_AD, "no ad available");
      return;
  }
}

void SetClipboard(State& s, const std::string& text) {
  // The library's own copy serves qv_getClipboardText when SDL video is not running, as SDL's
  // clipboard needs that subsystem.
  s.clipboard = text;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_SetClipboardText(text.c_str());
}

// Opens one of the pages named in the settings.
void OpenSettingUrl(std::string Settings::*page, const char* what) {
  State& s = Loaded();
  std::string url;
  {
    Lock lock(s.mutex);
    // page selects which member of Settings to read; the text is copied so that the lock is free
    // again before the opener is started.
    url = s.settings.*page;
  }
  if (url.empty()) {
    LogError(std::string("No page set for ") + what);
    return;
  }
  OpenWebUrl(url);
}

}  // namespace
}  // namespace qvgame

using namespace qvgame;

extern "C" {

int32_t qv_isDebug(void) {
  State& s = Loaded();
  Lock lock(s.mutex);
  return s.settings.debug ? 1 : 0;
}

const char* qv_getAppName(void) { return "Woodspin"; }
const char* qv_getVersion(void) { return QVGAME_VERSION; }
const char* qv_getBundleVersion(void) { return QVGAME_BUNDLE_VERSION; }

const char* qv_getUDID(void) {
  State& s = S();
  Lock lock(s.mutex);
  // Worked out once and then left unchanged, so the returned pointer stays good across later
  // calls.
  if (s.udid.empty()) s.udid = DeviceId();
  return s.udid.c_str();
}

const char* qv_getIMSI(void) { return ""; }

const char* qv_getCountryCode(void) {
  State& s = S();
  Lock lock(s.mutex);
  // Looked up afresh on each call, which overwrites the text an earlier pointer refers to.
  s.country = CountryCode();
  return s.country.c_str();
}

const char* qv_getLocation(void) { return ""; }
int32_t qv_isRoot(void) { return geteuid() == 0 ? 1 : 0; }
int32_t qv_isVPN(void) { return VpnUp() ? 1 : 0; }
int32_t qv_isVirtual(void) { return UnderHypervisor() ? 1 : 0; }
int32_t qv_isFringeScreen(void) { return 0; }
const char* _platform_install(void) { return "desktop"; }

void qv_login(int32_t with, qv_login_callback callback) {
  State& s = Loaded();
  Lock lock(s.mutex);
  auto answer = [&](int32_t success, std::string msg) {
    // Done here as well as in Enqueue, so that a sign-in without a callback also drops the older
    // answer.
    std::erase_if(s.calls, [](const Call& c) { return c.kind == Kind::Login; });
    if (callback) {
      Enqueue(s, Kind::Login, [=, msg = std::move(msg)] { callback(success, msg.c_str()); });
    }
  };
  const char* provider = ProviderName(with);
  if (!provider) {
    LogError("Sign-in with unknown provider " + std::to_string(with));
    answer(0, "unknown sign-in provider");
    return;
  }
  // The guest signs in from the local identity file alone and so works offline.
  if (with != QV_LOGIN_GUEST && s.settings.offline) {
    LogError(std::string("Sign-in with ") + provider + " failed: offline");
    answer(0, "offline");
    return;
  }
  std::string token, error;
  // For the guest this token is the answer itself; for the other providers it is the credential
  // they are asked to vouch for.
  if (!IdentityToken(s.configDir, provider, &token, &error)) {
    LogError(std::string("Sign-in with ") + provider + " failed: " + error);
    answer(0, error);
    return;
  }
  const std::string name = s.settings.profileName.empty() ? ProfileName() : s.settings.profileName;
  // A provider vouches for the local credential with a signed identity token; the guest is
  // its device and needs none.
  if (with != QV_LOGIN_GUEST) {
    // Moved out so that token can receive the provider's signed token; the app then gets that one
    // as accessToken and not the local credential.
    std::string credential = std::move(token);
    if (!FetchIdentityToken(s.settings.providersUrl, provider, credential, name, &token, &error)) {
      LogError(std::string("Sign-in with ") + provider + " failed: " + error);
      // The log holds the detailed reason, while the app gets a short fixed text.
      answer(0, "sign-in provider unavailable");
      return;
    }
  }
  nlohmann::ordered_json msg;
  msg["name"] = name;
  msg["avatar"] = "";
  msg["email"] = "";
  msg["accessToken"] = token;
  LogInfo(std::string("Signed in with ") + provider + " as " + name);
  answer(1, msg.dump());
}

// Only starts an ad. It ends later through qv_finishAd or qv_pump, or here when another call
// replaces it, in which case its callback is not run.
void qv_showAd(int32_t mode, const char* adUnit, qv_show_ad_callback callback) {
  State& s = Loaded();
  Lock lock(s.mutex);
  // The newer ad replaces one that has not ended, and the answer of one that has.
  if (s.ad) LogInfo(std::string("Ad replaced: ") + AdName(s.ad->mode));
  s.ad.reset();
  std::erase_if(s.calls, [](const Call& c) { return c.kind == Kind::Ad; });
  if (mode == QV_AD_BANNER) {
    LogInfo("No banners on the desktop");
    AnswerAd(s, callback, 0, QV_AD_NO_AD, "no banners on the desktop");
    return;
  }
  if (mode != QV_AD_REWARD_VIDEO && mode != QV_AD_INTERSTITIAL_VIDEO && mode != QV_AD_OFFERWALL) {
    LogError("Unknown ad mode " + std::to_string(mode));
    AnswerAd(s, callback, 0, QV_AD_FAILURE, "unknown ad mode");
    return;
  }
  if (s.settings.offline) {
    LogInfo(std::string("No ad while offline: ") + AdName(mode));
    AnswerAd(s, callback, 0, QV_AD_NO_AD, "offline");
    return;
  }
  // Each ad gets a new id, so a late finish cannot end its successor: once ad 2 has replaced ad 1,
  // qv_finishAd(1, 1) returns 0.
  s.ad = PendingAd{s.nextAdId++, mode, Text(adUnit), callback, AdSeconds(mode)};
  LogInfo(std::string("Show ad: ") + AdName(mode) + (s.ad->adUnit.empty() ? "" : " " + s.ad->adUnit));
}

int32_t qv_canShowAd(int32_t mode) {
  State& s = Loaded();
  Lock lock(s.mutex);
  const bool known =
      mode == QV_AD_REWARD_VIDEO || mode == QV_AD_INTERSTITIAL_VIDEO || mode == QV_AD_OFFERWALL;
  // With a presenter the app decides how the ad ends, so a configured outcome of NoAd matters only
  // without one.
  return known && !s.settings.offline &&
                 (s.adPresenter || s.settings.adOutcome != AdOutcome::NoAd)
             ? 1
             : 0;
}

void qv_hideBanner(void) { LogInfo("Hide banner"); }

void qv_setAdUserId(const char* userId) {
  State& s = S();
  Lock lock(s.mutex);
  // Read when a rewarded video ends, not when it starts, so a change made during the ad applies to
  // its proof.
  s.adUserId = Text(userId);
  LogInfo("Ad user id " + s.adUserId);
}

void qv_setAdPresenter(int32_t present) {
  State& s = S();
  Lock lock(s.mutex);
  s.adPresenter = present != 0;
}

int32_t qv_pendingAd(qv_ad_request* request) {
  State& s = S();
  Lock lock(s.mutex);
  if (!s.ad) return 0;
  // The adUnit pointer refers to the pending ad's own text and is good only until that ad ends or
  // is replaced. A null request just asks whether there is an ad.
  if (request) *request = {s.ad->id, s.ad->mode, s.ad->adUnit.c_str(), s.ad->seconds};
  return 1;
}

int32_t qv_finishAd(int32_t id, int32_t watched) {
  State& s = Loaded();
  Lock lock(s.mutex);
  if (!s.ad || s.ad->id != id) return 0;
  // Queues the answer, which the callback receives on a later pump. Any non-zero watched counts as
  // seen to the end.
  EndAd(s, watched ? AdOutcome::Success : AdOutcome::Failure, "closed early");
  return 1;
}

void qv_shareText(const char* text, const char* link, qv_share_text_callback callback) {
  State& s = Loaded();
  Lock lock(s.mutex);
  std::string shared = Text(text);
  const std::string url = Text(link);
  // A space goes between text and link only when both are there; a link alone is shared as it is.
  if (!url.empty()) shared += shared.empty() ? url : " " + url;
  SetClipboard(s, shared);
  LogInfo("Share: " + shared);
  // Clears an older share answer even when this call brings no callback.
  std::erase_if(s.calls, [](const Call& c) { return c.kind == Kind::Share; });
  if (callback) Enqueue(s, Kind::Share, [callback] { callback(1); });
}

void qv_copyText(const char* text) {
  State& s = S();
  Lock lock(s.mutex);
  SetClipboard(s, Text(text));
}

const char* qv_getClipboardText(void) {
  State& s = S();
  Lock lock(s.mutex);
  s.clipboardOut = s.clipboard;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_HasClipboardText()) {
    // SDL allocates this text, so it is copied and released with SDL_free. A null result leaves
    // the library's own copy as the answer.
    if (char* text = SDL_GetClipboardText()) {
      s.clipboardOut = text;
      SDL_free(text);
    }
  }
  return s.clipboardOut.c_str();
}

// A null url becomes empty text, which OpenWebUrl refuses and logs.
void qv_openUrl(const char* url) { OpenWebUrl(Text(url)); }

void qv_goRate(void) { OpenSettingUrl(&Settings::rateUrl, "rating"); }
void qv_goApplicationMarket(void) { OpenSettingUrl(&Settings::storeUrl, "the store"); }

void qv_goSetting(void) {
  State& s = Loaded();
  Lock lock(s.mutex);
  // Nothing is opened here; the path is only written to the log.
  LogInfo("Host settings: " + s.settingsPath);
}

void qv_report(const char* eventCode, const char* content) {
  const std::string text = Text(content);
  LogInfo("Report " + Text(eventCode) + (text.empty() ? "" : " " + text));
}

void qv_vibrate(float seconds) {
  char line[64];
  std::snprintf(line, sizeof line, "Vibrate %.2f s", static_cast<double>(seconds));
  LogInfo(line);
}

void qv_print(const char* text) { LogInfo(Text(text)); }

void qv_exit(void) {
  State& s = S();
  Lock lock(s.mutex);
  LogInfo("Exit requested");
  s.exitRequested = true;
  s.exitToDeliver = true;
}

int32_t qv_exitRequested(void) {
  State& s = S();
  Lock lock(s.mutex);
  return s.exitRequested ? 1 : 0;
}

void qv_setExitHandler(qv_exit_handler handler) {
  State& s = S();
  Lock lock(s.mutex);
  s.exitHandler = handler;
}

void qv_networkStatusDidUpdateCallback(qv_network_status_callback callback) {
  State& s = S();
  Lock lock(s.mutex);
  s.networkCallback = callback;
  s.reportedStatus = -1;
  // Makes the next pump probe at once, so the new callback does not wait out the interval.
  s.probeNow = true;
}

void qv_backButtonDidTapCallback(qv_back_button_callback callback) {
  State& s = S();
  Lock lock(s.mutex);
  s.backCallback = callback;
}

void qv_pressBackButton(void) {
  State& s = S();
  Lock lock(s.mutex);
  // The callback is looked up when the press is delivered.
  Enqueue(s, Kind::Event, [&s] {
    qv_back_button_callback callback;
    {
      // Taken only to copy the pointer and released before the call, so the app's callback runs
      // without this lock. Capturing s by reference holds because the state is a static object.
      Lock inner(s.mutex);
      callback = s.backCallback;
    }
    if (callback) callback();
  });
}

void qv_setReachabilityTarget(const char* url) {
  State& s = S();
  Lock lock(s.mutex);
  // An empty target makes the probe go by the interfaces alone.
  s.reachabilityTarget = Text(url);
  s.probeNow = true;
}

// One round of the library's work: collect ended openers, check settings and network when due, end
// an ad that has no presenter, queue the exit, then run what is queued. Callbacks are called from
// here, so the app must call it regularly, on the thread where it wants them.
void qv_pump(void) {
  State& s = Loaded();
  std::vector<Call> calls;
  {
    Lock lock(s.mutex);
    ReapOpeners();
    const auto now = std::chrono::steady_clock::now();
    if (s.probeNow || now - s.lastProbe >= kProbeInterval) {
      s.probeNow = false;
      s.lastProbe = now;
      // Comes before the network probe so that a changed offline setting shows in the status of
      // this same round.
      if (auto stamp = Stamp(s.settingsPath); !SameStamp(stamp, s.settingsStamp)) {
        s.settingsStamp = stamp;
        s.settings = LoadSettings(s.settingsPath);
        LogInfo("Host settings read again from " + s.settingsPath);
      }
      const int32_t status = s.settings.offline ? QV_NOT_REACHABLE : ProbeReachabilityOf(s.reachabilityTarget);
      // The status is recorded only when a callback is there to hear it, so a change is not lost
      // while none is set.
      if (s.networkCallback && status != s.reportedStatus) {
        s.reportedStatus = status;
        Enqueue(s, Kind::Event, [callback = s.networkCallback, status] { callback(status); });
      }
    }
    // Without a presenter the ad ends on the first pump after it was shown, with no wait for its
    // seconds.
    if (s.ad && !s.adPresenter) EndAd(s, s.settings.adOutcome, "the ad failed");
    if (s.exitToDeliver) {
      s.exitToDeliver = false;
      if (s.exitHandler) Enqueue(s, Kind::Event, [handler = s.exitHandler] { handler(); });
    }
    // Taking the whole queue lets callbacks add calls while these run; the new ones wait for the
    // next pump, and a new request no longer removes an answer already taken.
    calls.swap(s.calls);
  }
  for (Call& call : calls) call.run();
}

void qv_reloadSettings(void) {
  State& s = S();
  Lock lock(s.mutex);
  // Reads the file even if its stamp is unchanged, works out the folder again and makes the next
  // pump probe.
  Reload(s);
}

const char* qv_getSettingsPath(void) {
  State& s = Loaded();
  Lock lock(s.mutex);
  // Copied to its own string so that a later Reload, which assigns settingsPath, does not disturb
  // the pointer handed out.
  s.settingsPathOut = s.settingsPath;
  return s.settingsPathOut.c_str();
}

void qv_setLogHandler(qv_log_handler handler) { SetLogHandler(handler); }

}  // extern "C"
