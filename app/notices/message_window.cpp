/*
 * Builds a message panel with scrolling text, an OK button and, for a positive rewardCount, a
 * reward row. The constructor starts with the smallest height; MessageWindowBehaviour then calls
 * resizeAction on its updates until that returns true, and FitToText applies the measured text
 * height. OkTap runs okCallback before dismissing the window.
 */
#include "app/notices/message_window.h"

#include "app/frame/root_scene.h"
#include "app/ui/default.h"
#include "app/ui/image_element.h"

namespace app {

MessageWindow::MessageWindow(const Message& message) : MyWindowElement(kId, message.title.value_or("")) {
  rewarded = message.rewardCount > 0;
  bulletin->SetSize({kWidth, BulletinHeightFor(0, rewarded)});

  scrollView = std::make_shared<ScrollViewElement>("Scroll View");
  scrollView->SetHorizontal(false);
  scrollView->SetVertical(true);
  scrollView->SetMovementType(engine::ScrollRect::MovementType::Clamped);
  scrollView->SetAnchor({0, 0}, {1, 1});
  // 260 and 60 differ by the 200 that BulletinHeightFor adds for a reward, so change them
  // together. The smallest panel then leaves the text the same room: 500 - 60 - 180 = 260, or 700
  // - 260 - 180 = 260.
  scrollView->SetEdgeInsets(0, rewarded ? 260.0f : 60.0f, 0, 180);
  scrollView->SetParent(*bulletin);

  desc = std::make_shared<TextElement>("Desc");
  desc->SetAnchor({0.5f, 1});
  desc->SetPivot({0.5f, 1});
  desc->SetFontSize(48);
  desc->SetFontStyle(engine::FontStyle::Bold);
  desc->SetColor(Default::mainTextColor);
  desc->SetAlignment(message.source.value_or("") == "/lucky_number_reward/winner" ? engine::TextAnchor::UpperLeft
                                                                                   : engine::TextAnchor::UpperCenter);
  // The width is fixed and the height follows the wrapped text; resizeAction reads that height
  // later.
  desc->SetFitSize({885, TextElement::kFitToText});
  desc->SetText(message.content.value_or(""));
  desc->SetParent(*scrollView->content);

  if (rewarded) {
    currencyLayout = std::make_shared<LayoutElement>("CurrencyLayout", LayoutElement::Layout::Horizontal);
    currencyLayout->SetAnchor({0, 0}, {1, 0});
    currencyLayout->SetPivot({0.5f, 0});
    currencyLayout->SetSize({0, 130});
    currencyLayout->SetLocalPosition(engine::Vec2{0, 80});
    currencyLayout->horizontalLayout->spacing = 18;
    currencyLayout->horizontalLayout->childAlignment = engine::TextAnchor::MiddleCenter;
    currencyLayout->SetParent(*bulletin);

    auto currency = std::make_shared<ImageElement>("Currency", "Textures/currency_36");
    currency->SetParent(*currencyLayout);
    auto count = std::make_shared<TextElement>("Count");
    count->SetFontSize(72);
    count->SetFontStyle(engine::FontStyle::Bold);
    count->SetColor(Default::currencyTextColor);
    count->SetAlignment(engine::TextAnchor::MiddleLeft);
    count->SetFitSize({TextElement::kFitToText, 100});
    count->SetText("x" + std::to_string(message.rewardCount));
    count->SetParent(*currencyLayout);
  }

  ok = std::make_shared<ButtonElement>("OK");
  ok->SetSpriteName("Textures/Buttons/button_bg_small");
  ok->textElement()->SetText("OK");
  ok->textElement()->SetFontSize(84);
  ok->textElement()->SetFontStyle(engine::FontStyle::Bold);
  ok->onClick().AddListener([this] { OkTap(); });
  ok->SetParent(*layout);

  // The behaviour lives on this window's node, which keeps the window alive.
  auto* behaviour = AddComponent<MessageWindowBehaviour>();
  behaviour->resizeAction = [this] {
    float h = desc->size().y;
    // An empty text measures 0 and keeps the smallest panel.
    if (h <= 0 && !desc->text->text().empty()) return false;
    FitToText(h);
    return true;
  };
}

float MessageWindow::BulletinHeightFor(float textHeight, bool rewarded) {
  // The reward row's inset (260 instead of 60) would leave a rewarded text 60 units: one line.
  const float rewardRow = rewarded ? 200.0f : 0.0f;
  // The steps meet without a jump: 200 + 300 = 500 and 700 + 300 = 1000. A rewarded text of 400
  // gives 400 + 300 + 200 = 900; above 700 the panel stops growing and the text scrolls.
  if (textHeight > 700) return 1000 + rewardRow;
  if (textHeight > 200) return textHeight + 300 + rewardRow;
  return 500 + rewardRow;
}

void MessageWindow::FitToText(float textHeight) {
  bulletin->SetSize({kWidth, BulletinHeightFor(textHeight, rewarded)});
  engine::Vec2 contentSize = scrollView->content->size();
  // The content gets the full text height even when the panel is capped, so the end of a long text
  // can be scrolled to.
  scrollView->content->SetSize({contentSize.x, textHeight});
}

void MessageWindow::OkTap() {
  engine::Log::Info("Ok button tap");
  // The callback may show the next message; this window goes either way.
  auto self = std::static_pointer_cast<WindowElement>(shared_from_this());
  // `self` holds a reference until this method returns, so the window outlives whatever the
  // callback or the dismissal releases.
  if (okCallback) okCallback();
  RootScene::DismissWindow(self);
}

void MessageWindowBehaviour::OnUpdate() {
  // Once the resize has succeeded, later updates stop here and the panel keeps its size.
  if (didResize || !resizeAction) return;
  didResize = resizeAction();
}

}  // namespace app
