#pragma once
// The day a daily rule counts in, fixed per account. An account's day follows the midnights of
// its zone; a new zone asked for at sign-in takes effect at the start of the account's next
// day, and the day that is running then lasts until the new zone's first midnight at least 24
// hours later. So a day never repeats and never lasts less than 24 hours: switching zones
// back and forth gains no claim.

#include <cstdint>
#include <optional>

namespace server::economy {

struct DayRule {
  int tz = 0;                         // whole hours east of UTC
  std::int64_t shift = 0;             // account day = local day in tz + shift ...
  std::optional<std::int64_t> floor;  // ... but never below this
  std::optional<int> pendingTz;       // a zone asked for
  std::int64_t pendingAt = 0;         // UTC seconds from which it counts
};

// The rule as it stands at `now` (a pending zone that is due is taken over).
DayRule SettledRule(const DayRule& rule, std::int64_t now);

// The account's day number at `now`.
std::int64_t AccountDay(const DayRule& rule, std::int64_t now);

// The rule after the player signed in with zone `tz` at `now`: the same zone cancels a
// pending change; another one becomes pending from the account's next day.
DayRule AskForZone(const DayRule& rule, int tz, std::int64_t now);

}  // namespace server::economy
