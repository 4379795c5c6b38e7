/*
 * Shows an invitation whose title and reports depend on where it was opened from. Accepting closes
 * the window, posts the report and then runs the opener's action; closing it posts a refusal and
 * runs no action.
 */
#include "app/frame/go_betting_window.h"

#include "app/frame/root_scene.h"
#include "app/net/report_mgr.h"
#include "app/ui/default.h"

namespace app {

GoBettingWindow::GoBettingWindow(From from)
    : MyWindowElement("Go Betting Window", from == From::Shop ? "Insufficient gems" : "Gems Radiders"), mFrom(from) {
  bulletin->SetSize({1005, 314});

  desc = std::make_shared<TextElement>("Desc");
  desc->SetAnchor({0, 0}, {1, 1});
  desc->SetEdgeInsets(60, 0, 60, 0);
  desc->SetAlignment(engine::TextAnchor::MiddleCenter);
  desc->SetFontSize(48);
  desc->SetFontStyle(engine::FontStyle::Bold);
  desc->SetColor(Default::mainTextColor);
  desc->SetText("Click the button to earn more gems");
  desc->SetParent(*bulletin);

  moreButton = AddLayoutButton("More Button", "Textures/Buttons/button_bg_small", "MORE", [this] { MoreTap(); });
}

void GoBettingWindow::MoreTap() {
  engine::Log::Info("More button tap");
  // The action usually changes the scene: leave this scene's stack first, and hold the
  // action, as the window that owns it goes.
  auto self = std::static_pointer_cast<WindowElement>(shared_from_this());
  std::function<void()> action = okAction;
  // self keeps this object alive past the dismissal, so mFrom can still be read for the report.
  RootScene::DismissWindow(self);
  (mFrom == From::Shop ? ReportMgr::SHOP_GO_BETTING : ReportMgr::MAIN_GO_BETTING).Post();
  // The opener may have set no action; the tap then only closes and reports.
  if (action) action();
}

void GoBettingWindow::CloseTap() {
  MyWindowElement::CloseTap();
  (mFrom == From::Shop ? ReportMgr::SHOP_DISMISS_GO_BETTING_WINDOW : ReportMgr::MAIN_DISMISS_GO_BETTING_WINDOW).Post();
}

}  // namespace app
