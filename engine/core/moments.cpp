/*
 * Turns moment texts into MomentSpec values and resolves those to frame numbers. Mark records the
 * loop's current frame count under a name, and FrameOf later adds the wanted offset to the chosen
 * mark, or to the run start when the spec has no name.
 */
#include "engine/core/moments.h"

#include <charconv>

#include "engine/core/engine.h"

namespace engine {
namespace {
bool ParseCount(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be used up, so "12a" fails; from_chars accepts a minus sign, hence the
  // range check.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0;
}
}  // namespace

bool MomentSpec::Parse(const std::string& text, MomentSpec& out, std::string& error) {
  out = {};
  int64_t n = 0;
  if (ParseCount(text, n)) {
    if (n == 0) {
      error = "frame numbers count from 1";
      return false;
    }
    out.offset = n;
    return true;
  }
  std::string rest = text;
  // The offset is cut off before the mark number because it comes last: "Boss#2+30" gives offset
  // 30, then occurrence 2, then the name "Boss".
  if (auto plus = rest.rfind('+'); plus != std::string::npos) {
    if (!ParseCount(rest.substr(plus + 1), out.offset)) {
      error = "\"" + text + "\": the frames after + must be a whole number";
      return false;
    }
    rest.resize(plus);
  }
  if (auto hash = rest.rfind('#'); hash != std::string::npos) {
    int64_t k = 0;
    if (!ParseCount(rest.substr(hash + 1), k) || k < 1 || k > 1'000'000) {
      error = "\"" + text + "\": the mark after # counts from 1";
      return false;
    }
    out.occurrence = static_cast<int>(k);
    rest.resize(hash);
  }
  if (rest.empty()) {
    error = "\"" + text + "\" names no moment";
    return false;
  }
  out.name = rest;
  return true;
}

std::string MomentSpec::ToString() const {
  if (name.empty()) return std::to_string(offset);
  std::string s = name;
  // Defaults are left out, so "Boss#1+0" comes back as "Boss".
  if (occurrence != 1) s += "#" + std::to_string(occurrence);
  if (offset) s += "+" + std::to_string(offset);
  return s;
}

Moments& Moments::Get() { return Engine::Get().Service<Moments>(); }

void Moments::Mark(const std::string& name) {
  auto& marks = mMarks[name];
  if (marks.empty()) mOrder.push_back(name);
  marks.push_back(Engine::Get().frameLoop().frameCount());
}

std::optional<int64_t> Moments::FrameOf(const MomentSpec& spec) const {
  if (spec.name.empty()) return mRunStart + spec.offset;
  auto it = mMarks.find(spec.name);
  if (it == mMarks.end() || static_cast<int>(it->second.size()) < spec.occurrence) return std::nullopt;
  // Occurrences count from 1: with marks at 40 and 95, "Boss#2+30" falls on frame 125.
  return it->second[spec.occurrence - 1] + spec.offset;
}

}  // namespace engine
