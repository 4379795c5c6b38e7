/*
 * Runs the winners ticker. StartRoll fetches the entries, RollRedeems stores them and PlayRoll
 * sets up a single label with a RollTextBehaviour that moves it. That behaviour calls back into
 * the element at the end of each pass, and the callback advances rollIndex and changes the label's
 * text, so one label serves the whole loop.
 */
#include "app/shop/roll_element.h"

#include "app/frame/root_scene.h"
#include "app/net/client.h"
#include "app/ui/my_behaviour.h"
#include "app/platform/weak.h"
#include "app/shop/roll_list_window.h"
#include "app/shop/shop_ui.h"

namespace app {

void RollTextBehaviour::OnUpdate() {
  engine::Node& text = node();
  engine::Vec3 p = text.localPosition();
  p.x -= 1;
  text.SetLocalPosition(p);
  const float textWidth = text.rectTransform().size().x;
  // The limit counts the text's own width, so long entries leave completely. With a roll 700 wide
  // and a text of 300 it is -1400, passed after 1901 frames from the restart at 500.
  if (p.x < -(rollWidth + textWidth + 400)) {
    // Runs before the jump back, so the text is swapped while it is still out of sight.
    if (nextAction) nextAction();
    text.SetLocalPosition(engine::Vec3{500, 0, 0});
  }
}

RollElement::RollElement(const std::string& id) : ImageElement(id, "Textures/roll_bg") {
  auto speaker = std::make_shared<ImageElement>("Speaker", "Textures/roll_loadspeaker");
  shopui::Place(*speaker, {0, 0.5f}, {0, 0.5f}, {60, 0});
  speaker->SetRaycastTarget(false);
  speaker->SetParent(*this);

  roll = std::make_shared<RootElement>("Roll");
  roll->SetAnchor({0.12f, 0}, {0.815f, 1});
  roll->SetEdgeInsets(0, 0, 0, 0);
  // Clips the moving label to this area; without it the text would run over the speaker and the
  // button.
  roll->AddComponent<engine::RectMask2D>();
  roll->SetParent(*this);

  more = std::make_shared<ButtonElement>("More");
  more->SetSpriteName("Textures/roll_more");
  shopui::Place(*more, {1, 0.5f}, {1, 0.5f}, {-60, -5});
  more->onClick().AddListener([this] { MoreTap(); });
  more->SetParent(*this);
}

std::string RollElement::EntryText(const Redeem& redeem) {
  return redeem.name.value_or("") + " had redeemed " + shopui::Money(redeem.symbol, redeem.count);
}

void RollElement::StartRoll() {
  // The request runs on the scene's behaviour, not on this element, so the answer may come after
  // the element has gone.
  Weak<RollElement> alive(this);
  Client::only(RootScene::myBehaviour).RollList(1, 100, [alive](bool ok, std::optional<std::vector<Redeem>> list) {
    if (auto* self = alive.get(); self && ok && list) self->RollRedeems(*list);
  });
}

void RollElement::RollRedeems(const std::vector<Redeem>& redeems) {
  // An empty list leaves a running ticker alone and keeps PlayRoll from dividing by a size of
  // zero.
  if (redeems.empty()) return;
  rollItems = redeems;
  rollIndex = 0;
  PlayRoll();
}

void RollElement::PlayRoll() {
  const std::string text = EntryText(rollItems[rollIndex % rollItems.size()]);
  if (!rollText) {
    rollText = shopui::Label("Roll Text", text, 48, engine::TextAnchor::MiddleLeft,
                             engine::Color::FromRgb255(215, 241, 255));
    rollText->text->SetFontStyle(engine::FontStyle::Normal);
    rollText->SetAnchor({1, 0.5f});
    rollText->SetPivot({0, 0.5f});
    rollText->SetFitSize({TextElement::kFitToText, 120});
    rollText->SetParent(*roll);
  } else {
    rollText->SetText(text);
  }
  rollText->SetLocalPosition(engine::Vec2{200, 0});
  auto* mover = rollText->GetComponent<RollTextBehaviour>();
  // A later PlayRoll reuses the mover; a second one on the same label would double its speed.
  if (!mover) mover = rollText->AddComponent<RollTextBehaviour>();
  // Measured once here, so a later change of the area's width counts only after the next PlayRoll.
  mover->rollWidth = roll->rectTransform().size().x;
  Weak<RollElement> alive(this);
  mover->nextAction = [alive] {
    RollElement* self = alive.get();
    if (!self || self->rollItems.empty()) return;
    // Wraps at the end: with three entries, index 2 is followed by 0, and a single entry repeats
    // itself.
    self->rollIndex = (self->rollIndex + 1) % static_cast<int32_t>(self->rollItems.size());
    self->rollText->SetText(EntryText(self->rollItems[self->rollIndex]));
  };
}

void RollElement::MoreTap() {
  engine::Log::Info("More button tap");
  RootScene::ShowWindow(std::make_shared<RollListWindow>());
}

}  // namespace app
