#include "app/net/error_toast.h"

#if __has_include("app/frame/toast.h")
#include "app/frame/toast.h"
#define WOODSPIN_HAS_TOAST 1
#endif

#include "app/platform/engine.h"

namespace app {

void ShowServerErrorToast(const std::optional<std::string>& code, float seconds) {
  if (!code) return;
#if defined(WOODSPIN_HAS_TOAST)
  Toast::ShowErrCode(*code, seconds);
#else
  // Toasts are not part of this build yet: keep the code visible in the log.
  engine::Log::Info("Server error code " + *code + " (" + std::to_string(seconds) + " s)");
#endif
}

}  // namespace app
