/*
 * Joins a toolkit button, its image and an optional label into one element. The toolkit reports
 * state changes to StateButton, which translates them and passes them to the element through a raw
 * back pointer; subclasses animate by overriding DoStateTransition there. Taps take another path,
 * through the click event, which wraps each listener with the mute check and the sound. The label
 * and the click event are made on first use.
 */
#include "app/ui/button_element.h"

#include "app/platform/weak.h"
#include "app/ui/ui_context.h"

namespace app {

void StateButton::DoStateTransition(SelectionState state, bool instant) {
  engine::Button::DoStateTransition(state, instant);
  // Null until the element's constructor has set it, and again once its destructor has cleared it.
  if (!buttonElement) return;
  State s = State::Disabled;
  switch (state) {
    case SelectionState::Normal: s = State::Normal; break;
    case SelectionState::Highlighted: s = State::Highlighted; break;
    case SelectionState::Pressed: s = State::Pressed; break;
    case SelectionState::Selected: s = State::Selected; break;
    // Disabled and any state not listed above end up as Disabled.
    default: s = State::Disabled; break;
  }
  buttonElement->DoStateTransition(s);
}

void ButtonElement::MyButtonClickEvent::AddListener(std::function<void()> call) {
  // The node can outlive an unparented element: the listener reads it only while it lives.
  Weak<ButtonElement> element(mElement);
  mElement->button->onClick().AddListener([element, call = std::move(call)] {
    auto* e = element.get();
    // Read at the moment of the tap, so SetMute also affects listeners added earlier. Once the
    // element is gone it counts as not muted, and the call still runs.
    bool muted = e && e->mute();
    if (!muted)
      if (auto* source = UiContext::SoundSource()) source->PlayOneShot("Sounds/click");
    if (call) call();
  });
}

ButtonElement::ButtonElement(const std::string& id) : RootElement(id) {
  image = AddComponent<engine::Image>();
  button = AddComponent<StateButton>();
  button->SetTargetGraphic(image);
  // The link that lets state changes reach this element; the destructor has to undo it.
  button->buttonElement = this;
}

// The node may live on with its button, which would then call into a dead element. Only links that
// point to this element are cleared.
ButtonElement::~ButtonElement() {
  if (gameObject && !gameObject->destroyed())
    for (auto* b : gameObject->GetComponents<StateButton>())
      if (b->buttonElement == this) b->buttonElement = nullptr;
}

void ButtonElement::SetSpriteName(const std::string& spriteName) {
  if (spriteName.empty()) {
    image->SetSprite(nullptr);
    image->SetColor({0, 0, 0, 0});
    return;
  }
  auto sprite = engine::Sprite::Load(spriteName);
  if (!sprite || !sprite->texture()) {
    engine::Log::Error("Not found " + spriteName);
    return;
  }
  image->SetSprite(sprite);
  // A 100 x 40 texture with a scale() of 3 gives 300 x 120.
  SetSize({sprite->texture()->width() * scale(), sprite->texture()->height() * scale()});
  // The colour set is copied, changed in one entry and written back, so the other state colours
  // stay as they were.
  auto colors = button->colors();
  colors.disabledColor = {0.6f, 0.6f, 0.6f, 1};
  button->SetColors(colors);
}

// The member pointer picks which state's sprite to replace. The whole set is read and written
// back, so setting the pressed sprite keeps a disabled sprite set before.
void ButtonElement::SetStateSprite(const std::string& path, engine::SpritePtr engine::SpriteState::*slot) {
  auto sprite = engine::Sprite::Load(path);
  if (!sprite) return;
  auto state = button->spriteState();
  state.*slot = sprite;
  button->SetSpriteState(state);
  button->SetTransition(engine::Selectable::Transition::SpriteSwap);
}

void ButtonElement::SetPressedSpriteName(const std::string& p) { SetStateSprite(p, &engine::SpriteState::pressedSprite); }
void ButtonElement::SetHighlightedSpriteName(const std::string& p) {
  SetStateSprite(p, &engine::SpriteState::highlightedSprite);
}
void ButtonElement::SetDisabledSpriteName(const std::string& p) { SetStateSprite(p, &engine::SpriteState::disabledSprite); }

void ButtonElement::SetColor(engine::Color color) {
  if (image->sprite()) image->SetColor(color);
  // Makes the label if there is none yet, so colouring a plain button also gives it a text child.
  textElement()->SetColor(color);
}

void ButtonElement::SetEnabled(bool e) { button->SetEnabled(e); }
void ButtonElement::SetInteractable(bool interactable) { button->SetInteractable(interactable); }

std::shared_ptr<TextElement> ButtonElement::textElement() {
  if (!mTextElement) {
    mTextElement = std::make_shared<TextElement>("Text");
    mTextElement->SetAlignment(engine::TextAnchor::MiddleCenter);
    mTextElement->SetAnchor({0, 0}, {1, 1});
    mTextElement->SetEdgeInsets(0, 0, 0, 0);
    mTextElement->SetParent(*this);
  }
  return mTextElement;
}

ButtonElement::MyButtonClickEvent& ButtonElement::onClick() {
  if (!mMyOnClick) mMyOnClick = std::make_unique<MyButtonClickEvent>(this);
  return *mMyOnClick;
}

// Brings the size back to texture x scale, replacing a size set by hand. Without a sprite the size
// is kept.
void ButtonElement::LayoutSubViews() {
  const auto& sprite = image->sprite();
  if (sprite && sprite->texture()) SetSize({sprite->texture()->width() * scale(), sprite->texture()->height() * scale()});
}

SlotButtonElement::SlotButtonElement(const std::string& id) : StateButtonElement(id) {
  // Matches the default normalY, so the label already sits at its resting height before the first
  // state change.
  textElement()->SetLocalPosition(engine::Vec2{0, 8});
}

void SlotButtonElement::DoStateTransition(StateButton::State state) {
  bool pressed = state == StateButton::State::Pressed;
  if (state == StateButton::State::Disabled) engine::Log::Info("Disabled");
  if (doScale) SetLocalScale(pressed ? engine::Vec3{0.9f, 0.9f, 1} : engine::Vec3{1, 1, 1});
  // Every child gets the same position, x 0 included, so an offset of its own is lost. By default
  // the height goes from 8 to 6 while pressed and back to 8 in any other state.
  if (doOffset)
    for (auto& c : children) c->SetLocalPosition(engine::Vec2{0, pressed ? pressY : normalY});
}

SlotButtonTextElement::SlotButtonTextElement(const std::string& id) : SlotButtonElement(id) {
  otherTextElement = std::make_shared<TextElement>("Other Text");
  otherTextElement->SetParent(*this);
}

}  // namespace app
