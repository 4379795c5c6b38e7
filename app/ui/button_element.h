#pragma once
// Every tappable control: an image with a StateButton on the same node, an optional centred
// label, and a click event whose listeners play the click sound first.
#include <functional>
#include <memory>
#include <string>

#include "app/platform/engine.h"
#include "app/ui/root_element.h"
#include "app/ui/text_element.h"

namespace app {

class ButtonElement;

// The button component of the toolkit: passes every state change on to its element.
class StateButton : public engine::Button {
 public:
  enum class State { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };
  ButtonElement* buttonElement = nullptr;  // cleared when the element goes

 protected:
  void DoStateTransition(SelectionState state, bool instant) override;
};

class ButtonElement : public RootElement {
 public:
  // Reports the element's taps; each listener plays "Sounds/click" before it runs.
  class MyButtonClickEvent {
   public:
    explicit MyButtonClickEvent(ButtonElement* element) : mElement(element) {}
    void AddListener(std::function<void()> call);

   private:
    ButtonElement* mElement;
  };

  explicit ButtonElement(const std::string& id);
  ~ButtonElement() override;

  engine::Image* image = nullptr;
  StateButton* button = nullptr;

  // No name: no sprite, fully transparent, size unchanged. A missing sprite is logged and
  // changes nothing. Otherwise the sprite, the size of its texture x scale, and the
  // disabled tint (0.6, 0.6, 0.6, 1).
  void SetSpriteName(const std::string& spriteName);
  // State sprites: a missing one is ignored; a found one switches the button to sprite swap.
  void SetPressedSpriteName(const std::string& pSpriteName);
  void SetHighlightedSpriteName(const std::string& hlSpriteName);
  void SetDisabledSpriteName(const std::string& dsSpriteName);
  // The image's colour (only with a sprite), then the label's.
  void SetColor(engine::Color color);
  void SetEnabled(bool e);
  void SetInteractable(bool interactable);
  std::shared_ptr<TextElement> textElement();
  MyButtonClickEvent& onClick();
  MyButtonClickEvent& MyOnClick() { return onClick(); }
  bool mute() const { return mMute; }
  void SetMute(bool m) { mMute = m; }
  void LayoutSubViews() override;
  // Called on every state change of the button; nothing here.
  virtual void DoStateTransition(StateButton::State state) { (void)state; }

 protected:
  std::unique_ptr<MyButtonClickEvent> mMyOnClick;
  bool mMute = false;
  std::shared_ptr<TextElement> mTextElement;

 private:
  void SetStateSprite(const std::string& path, engine::SpritePtr engine::SpriteState::*slot);
};

// A button that animates itself through DoStateTransition overrides.
class StateButtonElement : public ButtonElement {
 public:
  explicit StateButtonElement(const std::string& id) : ButtonElement(id) {}
  void DoStateTransition(StateButton::State) override {}
};

// Shrinks while pressed and moves its child elements down.
class SlotButtonElement : public StateButtonElement {
 public:
  explicit SlotButtonElement(const std::string& id);
  bool doScale = true;
  bool doOffset = true;
  float normalY = 8;
  float pressY = 6;
  void DoStateTransition(StateButton::State state) override;
};

class SlotButtonTextElement : public SlotButtonElement {
 public:
  explicit SlotButtonTextElement(const std::string& id);
  std::shared_ptr<TextElement> otherTextElement;
};

}  // namespace app
