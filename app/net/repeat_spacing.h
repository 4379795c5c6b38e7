#pragma once
// The wire names an encrypted request by the second it was made in (its stamp and its key), so
// the same request twice in one second would be the same bytes, and the server refuses the
// second as a replay (a quick second knife purchase, say). A repeat waits for the next second.
#include <cstdint>
#include <map>
#include <string>

namespace app {

class RepeatSpacing {
 public:
  // True when the request `sameness` (its path and plain data) was sent in `second`.
  bool SentIn(const std::string& sameness, int64_t second) const;
  // Remembers that `sameness` goes out in `second`; what went out before it is forgotten.
  void Mark(const std::string& sameness, int64_t second);

  static RepeatSpacing& only();

 private:
  std::map<std::string, int64_t> mSent;
};

}  // namespace app
