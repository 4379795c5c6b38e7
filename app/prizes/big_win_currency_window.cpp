/*
 * Shows a won amount with its icon on a picture, under a button as large as the picture, so a tap
 * anywhere on it closes the window. The tap runs tapAction first and then dismisses the window.
 */
#include "app/prizes/big_win_currency_window.h"

#include "app/frame/root_scene.h"
#include "app/prizes/prize_ui.h"
#include "app/ui/layout_element.h"

namespace app {

BigWinCurrencyWindow::BigWinCurrencyWindow(int32_t num) : WindowElement("Big Win Currency Window") {
  picture = std::make_shared<ImageElement>("Big Win", "Textures/SlotMachineScene/big_win_currency");
  picture->SetAnchor({0.5f, 0.5f});
  picture->SetParent(*content);

  auto layout = std::make_shared<LayoutElement>("Currency Layout", LayoutElement::Layout::Horizontal);
  layout->horizontalLayout->spacing = 11;
  layout->horizontalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
  // Fitting the layout to its contents keeps the icon and label centred together however many
  // digits the amount has.
  layout->SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  layout->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
  prizeui::Place(*layout, {0.5f, 0.135f}, {0.5f, 0.5f}, {0, 0});
  layout->SetParent(*picture);
  std::make_shared<ImageElement>("Currency", "Textures/currency_44")->SetParent(*layout);
  count = prizeui::Label("Count", "+" + std::to_string(num), 72, engine::TextAnchor::MiddleLeft,
                         {TextElement::kFitToText, 90}, prizeui::Hex("#AC5D02"));
  count->SetParent(*layout);

  close = std::make_shared<ButtonElement>("Close");
  close->SetSpriteName("");
  close->SetAnchor({0.5f, 0.5f});
  // The size is copied once, so the button won't follow a later resize of the picture.
  close->SetSize(picture->size());
  close->onClick().AddListener([this] { CloseTap(); });
  close->SetParent(*picture);
}

void BigWinCurrencyWindow::CloseTap() {
  engine::Log::Info("Big win close tap");
  // The action is optional, so an empty one is skipped and the window still closes.
  if (tapAction) tapAction();
  RootScene::DismissWindow(std::static_pointer_cast<WindowElement>(shared_from_this()));
}

}  // namespace app
