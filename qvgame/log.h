// The library's log: lines go to the app's handler or, without one, to standard error.
#pragma once

#include <string>

#include "qvgame/qvgame.h"

namespace qvgame {

void SetLogHandler(qv_log_handler handler);
void LogInfo(const std::string& text);
void LogError(const std::string& text);

}  // namespace qvgame
