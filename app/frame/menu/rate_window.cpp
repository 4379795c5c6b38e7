/*
 * Lays five star buttons in the panel and redraws them from one number: the stored rating at
 * opening, then the star tapped, which is saved as well.
 */
#include "app/frame/menu/rate_window.h"

#include "app/frame/global_settings.h"
#include "app/host/bridge.h"

namespace app {

RateWindow::RateWindow() : MyWindowElement(kId, "Rate for US") {
  bulletin->SetSize({1005, 486});

  starsLayout = std::make_shared<LayoutElement>("Starts", LayoutElement::Layout::Horizontal);
  starsLayout->SetAnchor({0, 0}, {1, 1});
  starsLayout->SetOffsetMin({60, 60});
  starsLayout->SetOffsetMax({-60, -173});
  starsLayout->horizontalLayout->spacing = 36;
  starsLayout->horizontalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
  starsLayout->SetParent(*bulletin);

  for (int i = 1; i <= 5; ++i) {
    auto star = std::make_shared<ButtonElement>("Star");
    // Captures i by value, so each star keeps its own number from 1 to 5.
    star->onClick().AddListener([this, i] { StarTap(i); });
    star->SetParent(*starsLayout);
    stars.push_back(star);
  }
  // Runs after the loop because ShowStars paints only the buttons already in stars.
  ShowStars(GlobalSettings::rate);
}

void RateWindow::ShowStars(int count) {
  // A count of 3 lights stars[0] to stars[2]; 0 lights none.
  for (int i = 1; i <= static_cast<int>(stars.size()); ++i)
    stars[i - 1]->SetSpriteName(i <= count ? "Textures/rate_star_on" : "Textures/rate_star_off");
}

void RateWindow::StarTap(int n) {
  engine::Log::Info("Star_" + std::to_string(n) + " button tap");
  GlobalSettings::rate = n;
  ShowStars(n);
  if (n > 2) Bridge::GoRate();
}

}  // namespace app
