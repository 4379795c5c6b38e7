#include "app/net/report_mgr.h"

#include "app/host/bridge.h"
#include "app/net/client.h"
#include "app/net/net_hooks.h"

namespace app {

const ReportMgr::ReportEvent ReportMgr::SERVER_NETWORK_ERR("SERVER_NETWORK_ERR");
const ReportMgr::ReportEvent ReportMgr::SHOP_SHOW_CARD_WINDOW("SHOP_SHOW_CARD_WINDOW");
const ReportMgr::ReportEvent ReportMgr::SHOP_SHOW_GO_BETTING_WINDOW("SHOP_SHOW_GO_BETTING_WINDOW");
const ReportMgr::ReportEvent ReportMgr::SHOP_DISMISS_GO_BETTING_WINDOW("SHOP_DISMISS_GO_BETTING_WINDOW");
const ReportMgr::ReportEvent ReportMgr::SHOP_GO_BETTING("SHOW_GO_BETTING");
const ReportMgr::ReportEvent ReportMgr::MAIN_SHOW_GO_BETTING_WINDOW("MAIN_SHOW_GO_BETTING_WINDOW");
const ReportMgr::ReportEvent ReportMgr::MAIN_DISMISS_GO_BETTING_WINDOW("MAIN_DISMISS_GO_BETTING_WINDOW");
const ReportMgr::ReportEvent ReportMgr::MAIN_GO_BETTING("MAIN_GO_BETTING");

void ReportMgr::ReportEvent::Post(const EventMap* eventMap) const {
  std::string content;
  if (eventMap && !eventMap->empty()) {
    Json object = Json::object();
    for (const auto& [key, value] : *eventMap) object[key] = value;
    content = CompactJson(object);
  }
  Bridge::Report(eventCode, content);
  // Reports ride on the global task host, which outlives every screen.
  // Before the first scene made the global node there is no host: nothing is sent then.
  Client::only(NetHooks::TaskHost()).Report(eventCode, content, nullptr);
}

}  // namespace app
