#pragma once
// The providers' log: one line at a time on standard error, with the UTC time. No keys or
// tokens are ever passed here.

#include <string>

namespace providers {

void LogLine(const std::string& line);

}  // namespace providers
