#include "server/economy/account_day.h"

#include "server/economy/context.h"

#include <algorithm>

namespace server::economy {
namespace {

constexpr std::int64_t kDay = 86400;

// The first midnight of zone `tz` at or after `t`, in UTC seconds.
std::int64_t MidnightFrom(std::int64_t t, int tz) {
  return (LocalDay(t - 1, tz) + 1) * kDay - std::int64_t{tz} * 3600;
}

std::int64_t DayOf(const DayRule& rule, std::int64_t now) {
  std::int64_t day = LocalDay(now, rule.tz) + rule.shift;
  return rule.floor ? std::max(*rule.floor, day) : day;
}

}  // namespace

DayRule SettledRule(const DayRule& rule, std::int64_t now) {
  if (!rule.pendingTz || now < rule.pendingAt) return rule;
  // The day that starts at pendingAt runs on until the new zone's first midnight a full day
  // later; from then on the days are the new zone's.
  const std::int64_t day = DayOf(rule, rule.pendingAt);
  const int tz = *rule.pendingTz;
  const std::int64_t end = MidnightFrom(rule.pendingAt + kDay, tz);
  DayRule settled;
  settled.tz = tz;
  settled.shift = day + 1 - LocalDay(end, tz);
  settled.floor = day;
  return settled;
}

std::int64_t AccountDay(const DayRule& rule, std::int64_t now) { return DayOf(SettledRule(rule, now), now); }

DayRule AskForZone(const DayRule& rule, int tz, std::int64_t now) {
  DayRule next = SettledRule(rule, now);
  if (tz == next.tz) {
    next.pendingTz.reset();
    return next;
  }
  if (!next.pendingTz) {
    // The start of the account's next day: the first midnight of its zone where the day moves.
    const std::int64_t today = DayOf(next, now);
    std::int64_t at = MidnightFrom(now + 1, next.tz);
    while (DayOf(next, at) <= today) at += kDay;
    next.pendingAt = at;
  }
  next.pendingTz = tz;
  return next;
}

}  // namespace server::economy
