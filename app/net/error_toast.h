#pragma once
// Shows the localised toast of a server error code (unknown codes and none show nothing).
#include <optional>
#include <string>

namespace app {

void ShowServerErrorToast(const std::optional<std::string>& code, float seconds);

}  // namespace app
