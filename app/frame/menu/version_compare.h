#pragma once
// Version numbers compared as numbers, component by component ("1.0.10" is above "1.0.9");
// a missing component counts as 0 ("1.2" equals "1.2.0"). A component counts its leading
// digits only ("3-beta" is 3).
#include <string>

namespace app {

// Negative when a < b, 0 when equal, positive when a > b.
int CompareVersions(const std::string& a, const std::string& b);

}  // namespace app
