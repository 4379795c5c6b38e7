/*
 * Turns JSON values into compact text and back, reporting bad input through an empty result
 * instead of an exception.
 */
#include "common/json_text.h"

namespace common {

std::string CompactJson(const Json& value) {
  return value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
}

std::optional<Json> ParseJson(std::string_view text) {
  Json value = Json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

std::optional<Json> ParseJsonLimited(std::string_view text, std::size_t maxDepth, bool* tooDeep) {
  bool deep = false;
  // The callback sees every container as it opens; refusing it keeps the deep part unbuilt.
  auto limit = [&](int depth, Json::parse_event_t event, Json&) {
    // `depth` is 0 for the outermost container, hence the + 1. With maxDepth 2, {"a":[[1]]} is
    // refused at the inner array: 2 + 1 > 2.
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        static_cast<std::size_t>(depth) + 1 > maxDepth) {
      deep = true;
      return false;
    }
    return !deep;
  };
  Json value = Json::parse(text.begin(), text.end(), limit, false);
  // Written on success too, so the caller's flag never keeps an old value.
  if (tooDeep) *tooDeep = deep;
  if (deep || value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace common
