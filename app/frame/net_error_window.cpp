/*
 * Builds a panel with a message above a picture that starts turning at construction. It derives
 * from WindowElement directly and so has no title or close button from the standard frame.
 */
#include "app/frame/net_error_window.h"

#include "app/ui/root_animation.h"

namespace app {

NetErrorWindow::NetErrorWindow() : WindowElement(kId) {
  bulletin = std::make_shared<RadiusImageElement>("Bulletin");
  bulletin->SetSize({900, 531});
  bulletin->SetRadius(24);
  bulletin->SetColor(engine::Color::FromRgb255(0, 39, 52));
  bulletin->SetParent(*content);

  desc = std::make_shared<TextElement>("Desc");
  // Spans the middle two thirds of the panel, 600 of its 900 width; the 0 in the size adds nothing
  // to that.
  desc->SetAnchor({0.16666667f, 0.71468925f}, {0.8333333f, 0.71468925f});
  desc->SetSize({0, 160});
  desc->SetAlignment(engine::TextAnchor::MiddleCenter);
  desc->SetFontSize(48);
  desc->SetFontStyle(engine::FontStyle::Bold);
  desc->SetText("Net-error, the network is reconnecting...");
  desc->SetParent(*bulletin);

  activity = std::make_shared<ImageElement>("Activity", "Textures/network_activity");
  activity->SetAnchor({0.5f, 0.3375706f});
  activity->SetParent(*bulletin);
  // The axis is z, so the picture turns in the plane of the screen.
  activity->AddComponent<Rotate>(engine::Vec3{0, 0, 1})->StartAnimation();
}

}  // namespace app
