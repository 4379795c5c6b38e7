#pragma once
// The app's side of the native host: every host function under its own name, answers
// copied into std::string, one-shot answers handed to the latest caller only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace app {

class Bridge {
 public:
  enum class LoginWith : int32_t { Guest = 0, Google = 1, Facebook = 2, Apple = 3 };
  enum class AdMode : int32_t { Banner = 0, RewardVideo = 1, InterstitialVideo = 2, Offerwall = 3 };
  enum class AdStatus : int32_t { Success = 0, Failure = 1, NoAd = 2 };
  enum class NetworkStatus : int32_t { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

  // Texts from the host are copied; a null text from the host arrives as "".
  using LoginCallback = std::function<void(bool success, const std::string& msg)>;
  using ShowAdCallback = std::function<void(bool success, AdStatus status, const std::string& msg)>;
  using ShareTextCallback = std::function<void(bool success)>;
  using NetworkStatusCallback = std::function<void(NetworkStatus status)>;
  using BackButtonCallback = std::function<void()>;

  static Bridge& only();

  // Properties.
  static std::string AppName();
  static std::string Version();
  static std::string BundleVersion();

  // Device facts.
  static bool IsDebug();
  static std::string GetUDID();
  static std::string GetIMSI();
  static std::string GetCountryCode();
  static std::string GetLocation();
  static bool IsRoot();
  static bool IsVPN();
  static bool IsVirtual();
  static bool IsFringeScreen();
  static std::string PlatformInstall();  // the host's "_platform_install"

  // Requests answered once, on the main thread during Pump. A newer request of the same kind
  // replaces a pending one, whose callback is then never called.
  static void Login(LoginWith with, LoginCallback callback);
  static void ShowAd(AdMode mode, const std::string& adUnit, ShowAdCallback callback);
  static void ShareText(const std::string& text, const std::string& link,
                        ShareTextCallback callback);

  // Effects.
  static bool CanShowAd(AdMode mode);
  static void HideBanner();
  static void SetAdUserId(const std::string& userId);
  static void CopyText(const std::string& text);
  static void OpenUrl(const std::string& url);
  static void Report(const std::string& eventCode, const std::string& content);
  static void GoRate();
  static void GoApplicationMarket();
  static void GoSetting();
  static void Vibrate(float seconds);
  static void Exit();
  static void Printe(const std::string& text);  // the host's qv_print

  // Standing callbacks, called on every reachability change and every back press.
  static void SetNetworkStatusDidUpdateCallback(NetworkStatusCallback callback);
  // The server the app talks to: the network counts as reachable when it is (loopback too).
  static void SetReachabilityTarget(const std::string& baseUrl);
  static void SetBackButtonDidTapCallback(BackButtonCallback callback);

  // Desktop: delivers the host's pending callbacks; the frame loop calls it once a frame.
  static void Pump();
  // Desktop: the back key was pressed (the app forwards Escape here).
  static void PressBackButton();
  // Desktop: the host was asked to end the app; the main loop stops when this is true.
  static bool ExitRequested();

  // Desktop: drawing ads over the game. With a presenter, each ad waits until FinishAd says
  // whether it was watched to the end; without one, the host's setting decides.
  struct AdRequest {
    int32_t id;
    AdMode mode;
    std::string adUnit;
    float seconds;  // countdown before closing counts as watched
  };
  static void SetAdPresenter(bool present);
  static std::optional<AdRequest> PendingAd();
  static bool FinishAd(int32_t id, bool watched);

 private:
  Bridge() = default;

  static LoginCallback mLoginCallback;
  static ShowAdCallback mShowAdCallback;
  static ShareTextCallback mShareTextCallback;
  static NetworkStatusCallback mNetworkStatusUpdateCallback;
  static BackButtonCallback mBackButtonDidTapCallback;

  static void OnLoginCallback(int32_t success, const char* msg);
  static void OnShowAdCallback(int32_t success, int32_t status, const char* msg);
  static void OnShareTextCallback(int32_t success);
  static void OnNetworkStatusDidUpdateCallback(int32_t status);
  static void OnBackButtonDidTapCallback();
};

}  // namespace app
