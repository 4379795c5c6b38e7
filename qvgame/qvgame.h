/* libqvgame: the native host of the game on a Linux desktop.
 *
 * Plain C functions: sign-in, simulated advertisements, sharing, clipboard, links, device
 * facts, the back button and network reachability.
 *
 * Conventions
 * - Booleans and enumerations are 32-bit integers; texts are NUL-terminated UTF-8.
 * - Texts passed in need only be valid during the call. Texts handed out are owned by the
 *   library, never null, and stay valid until the next call of the same function (or, inside
 *   a callback, until the callback returns): copy them.
 * - Callbacks are only ever called from inside qv_pump(), on the thread that calls it (the
 *   game's main thread). No function calls a callback directly, and the library starts no
 *   threads. The app calls qv_pump() once a frame.
 * - A request that answers once (qv_login, qv_showAd, qv_shareText) answers exactly once; a
 *   newer request of the same kind replaces a pending one, whose answer is then never given.
 * - The only exception to "callbacks only in qv_pump" is the log handler, which is called
 *   synchronously by the function that logs.
 *
 * Settings live in $XDG_CONFIG_HOME/woodspin/host.json (~/.config/woodspin/host.json when
 * XDG_CONFIG_HOME is not set), all optional:
 *   "debug"        bool    test server and debug logging (default: true in development builds)
 *   "profileName"  text    name given at sign-in (default "": the OS account's name)
 *   "adOutcome"    text    "success", "failure" or "noad": how ads end when no window draws
 *                          them (default "success")
 *   "offline"      bool    simulate a device without network (default false)
 *   "providersUrl" text    the providers service (ad network, sign-in providers), which
 *                          signs ad proofs and identity tokens (default http://127.0.0.1:8650/);
 *                          the host holds no key of its own
 *   "rateUrl", "storeUrl"  http(s) pages opened by qv_goRate / qv_goApplicationMarket
 * Each can be overridden by an environment variable WOODSPIN_HOST_<NAME> (DEBUG,
 * PROFILE_NAME, AD_OUTCOME, OFFLINE, PROVIDERS_URL, RATE_URL, STORE_URL). The file is read
 * again when it changes (checked with the reachability probe, every 2 seconds).
 */
#ifndef QVGAME_QVGAME_H
#define QVGAME_QVGAME_H

#include <stdint.h>

#if defined(__GNUC__)
#define QV_API __attribute__((visibility("default")))
#else
#define QV_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Sign-in providers (the `with` of qv_login). */
enum { QV_LOGIN_GUEST = 0, QV_LOGIN_GOOGLE = 1, QV_LOGIN_FACEBOOK = 2, QV_LOGIN_APPLE = 3 };
/* Ad kinds (the `mode` of qv_showAd). */
enum { QV_AD_BANNER = 0, QV_AD_REWARD_VIDEO = 1, QV_AD_INTERSTITIAL_VIDEO = 2, QV_AD_OFFERWALL = 3 };
/* How an ad ended (the `status` of the ad callback). */
enum { QV_AD_SUCCESS = 0, QV_AD_FAILURE = 1, QV_AD_NO_AD = 2 };
/* Reachability. */
enum { QV_NOT_REACHABLE = 0, QV_REACHABLE_VIA_WIFI = 1, QV_REACHABLE_VIA_WWAN = 2 };
/* Log levels of the log handler. */
enum { QV_LOG_INFO = 0, QV_LOG_ERROR = 1 };

typedef void (*qv_login_callback)(int32_t success, const char* msg);
typedef void (*qv_show_ad_callback)(int32_t success, int32_t status, const char* msg);
typedef void (*qv_share_text_callback)(int32_t success);
typedef void (*qv_network_status_callback)(int32_t status);
typedef void (*qv_back_button_callback)(void);
typedef void (*qv_exit_handler)(void);
typedef void (*qv_log_handler)(int32_t level, const char* text);

/* ---- Device facts ---- */
QV_API int32_t qv_isDebug(void);
QV_API const char* qv_getAppName(void);       /* "Woodspin" */
QV_API const char* qv_getVersion(void);       /* the build's version, e.g. "1.0.0" */
QV_API const char* qv_getBundleVersion(void); /* the build number, e.g. "10000" */
/* A stable id of this user on this machine: a hash of the machine id and the account. */
QV_API const char* qv_getUDID(void);
QV_API const char* qv_getIMSI(void);          /* always "": a desktop has no SIM */
QV_API const char* qv_getCountryCode(void);   /* from LC_ALL / LANG: en_US -> "US"; else "" */
QV_API const char* qv_getLocation(void);      /* "": no location service on the desktop */
QV_API int32_t qv_isRoot(void);               /* running as root */
QV_API int32_t qv_isVPN(void);                /* a tun, wg or ppp interface is up */
QV_API int32_t qv_isVirtual(void);            /* running under a hypervisor */
QV_API int32_t qv_isFringeScreen(void);       /* always 0: desktop windows have no notch */
/* How the game was installed: "desktop". */
QV_API const char* _platform_install(void);

/* ---- Sign-in ----
 * Answers (1, JSON {"name","avatar","email","accessToken"}) or (0, reason). Each provider has
 * its own local identity, created on first sign-in and kept in the config folder. */
QV_API void qv_login(int32_t with, qv_login_callback callback);

/* ---- Advertisements ----
 * Answers (success, status, msg) when the ad ends. After a watched rewarded video msg is a
 * signed JSON proof {"network","adUnit","transactionId","timestamp","signature"}; otherwise
 * msg is "" on success or a short reason on failure. */
QV_API void qv_showAd(int32_t mode, const char* adUnit, qv_show_ad_callback callback);
QV_API int32_t qv_canShowAd(int32_t mode);
QV_API void qv_hideBanner(void);
QV_API void qv_setAdUserId(const char* userId);

/* Drawing ads (desktop only). An app that can draw ads over its window says so with
 * qv_setAdPresenter(1); ads then wait until it reports how they ended. Without a presenter
 * (headless runs) the "adOutcome" setting ends each ad at the next qv_pump. */
typedef struct qv_ad_request {
  int32_t id;         /* identifies the ad for qv_finishAd */
  int32_t mode;       /* QV_AD_* */
  const char* adUnit; /* valid until the ad ends */
  float seconds;      /* how long it must be watched before closing counts as watched */
} qv_ad_request;
QV_API void qv_setAdPresenter(int32_t present);
/* 1 and fills *request while an ad waits to be drawn and ended; 0 when there is none. */
QV_API int32_t qv_pendingAd(qv_ad_request* request);
/* Ends the pending ad: watched = 1 when it ran to the end, 0 when closed early (a failure).
 * Returns 0 when id is not the pending ad (already ended or replaced). */
QV_API int32_t qv_finishAd(int32_t id, int32_t watched);

/* ---- Sharing, clipboard, links ---- */
/* Copies text (and the link after it) to the clipboard and logs it; answers (1). */
QV_API void qv_shareText(const char* text, const char* link, qv_share_text_callback callback);
/* The system clipboard when SDL video is initialised, else an in-process one. */
QV_API void qv_copyText(const char* text);
QV_API const char* qv_getClipboardText(void);
/* Opens an http:// or https:// URL with xdg-open (the program can be replaced with the
 * environment variable WOODSPIN_URL_OPENER). Anything else is refused and logged. */
QV_API void qv_openUrl(const char* url);
QV_API void qv_goRate(void);
QV_API void qv_goApplicationMarket(void);
QV_API void qv_goSetting(void); /* logs where the settings file is */

/* ---- Effects ---- */
QV_API void qv_report(const char* eventCode, const char* content); /* analytics: logged */
QV_API void qv_vibrate(float seconds);                              /* logged */
QV_API void qv_print(const char* text);                             /* logged */
/* Asks the app to end: sets the flag read by qv_exitRequested and calls the exit handler,
 * if any, at the next qv_pump. Never ends the process by itself. */
QV_API void qv_exit(void);
QV_API int32_t qv_exitRequested(void);
QV_API void qv_setExitHandler(qv_exit_handler handler);

/* ---- Host events ----
 * The network callback gets the current status at the first qv_pump after registration, then
 * each change (probed every 2 seconds). The back-button callback gets each press reported
 * with qv_pressBackButton (the desktop's back key is the app's Escape). Null unregisters. */
QV_API void qv_networkStatusDidUpdateCallback(qv_network_status_callback callback);
/* The server the game talks to (its base URL). Reachability then means a route to it exists:
 * a server on loopback is reachable on a machine whose only interface is loopback. For an
 * address or "localhost" the kernel is asked for the route (nothing is sent); a host name
 * goes by the interfaces that are up, as without a server. Null or "" forgets it. */
QV_API void qv_setReachabilityTarget(const char* url);
QV_API void qv_backButtonDidTapCallback(qv_back_button_callback callback);
QV_API void qv_pressBackButton(void);

/* ---- Main loop ---- */
/* Delivers every pending callback. Call once a frame from the main thread. */
QV_API void qv_pump(void);

/* ---- Settings and logging ---- */
/* Reads the config folder and host.json again (after the environment changed). */
QV_API void qv_reloadSettings(void);
QV_API const char* qv_getSettingsPath(void);
/* Where log lines go; null restores the default (standard error). */
QV_API void qv_setLogHandler(qv_log_handler handler);

#ifdef __cplusplus
}
#endif

#endif /* QVGAME_QVGAME_H */
