#pragma once
// Analytics events: each goes to the native host and to the server, fire and forget.
#include <string>
#include <utility>
#include <vector>

namespace app {

class ReportMgr {
 public:
  // Text values in insertion order.
  using EventMap = std::vector<std::pair<std::string, std::string>>;

  class ReportEvent {
   public:
    explicit ReportEvent(std::string code) : eventCode(std::move(code)) {}
    void Post(const EventMap* eventMap = nullptr) const;
    void Post(const EventMap& eventMap) const { Post(&eventMap); }
    const std::string eventCode;
  };

  static const ReportEvent SERVER_NETWORK_ERR;
  static const ReportEvent SHOP_SHOW_CARD_WINDOW;
  static const ReportEvent SHOP_SHOW_GO_BETTING_WINDOW;
  static const ReportEvent SHOP_DISMISS_GO_BETTING_WINDOW;
  static const ReportEvent SHOP_GO_BETTING;
  static const ReportEvent MAIN_SHOW_GO_BETTING_WINDOW;
  static const ReportEvent MAIN_DISMISS_GO_BETTING_WINDOW;
  static const ReportEvent MAIN_GO_BETTING;
};

}  // namespace app
