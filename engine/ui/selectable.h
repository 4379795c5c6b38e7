#pragma once
// The base of every control that reacts to the pointer (buttons, sliders, scroll bars, input
// fields). It tracks whether the pointer is over it, pressing it, or whether it has the
// focus, and shows that state on a target graphic: a colour tint that fades over
// colors.fadeDuration, or a sprite swap. Subclasses that want to animate themselves override
// DoStateTransition, which runs on every state change.
#include <memory>

#include "engine/core/component.h"
#include "engine/media/sprite.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine {

class Image;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
  Color pressedColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
  Color selectedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
  Color disabledColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
};

struct SpriteState {
  SpritePtr highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
};

// Multiplies every vertex colour of the graphic on its node by `tint`. Selectables put one
// on their target graphic, so a tint never overwrites the colour the graphic was given.
class ColorTint : public MeshModifier {
 public:
  Color tint() const { return mTint; }
  void SetTint(Color c);
  void ModifyMesh(UIMesh& mesh) override;

 private:
  Color mTint;
};

class Selectable : public Component,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
 public:
  enum class Transition { None, ColorTint, SpriteSwap };
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  Transition transition() const { return mTransition; }
  void SetTransition(Transition t);
  const ColorBlock& colors() const { return mColors; }
  void SetColors(const ColorBlock& c);
  const SpriteState& spriteState() const { return mSprites; }
  void SetSpriteState(const SpriteState& s);

  // The graphic that shows the state (and, usually, takes the taps); null when gone.
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* g);
  Image* image() const;

  bool interactable() const { return mInteractable; }
  void SetInteractable(bool i);
  // Interactable, enabled and on an active node.
  bool IsInteractable() const { return mInteractable && isActiveAndEnabled(); }

  SelectionState currentSelectionState() const { return mState; }
  bool isPointerInside() const { return mPointerInside; }
  bool isPointerDown() const { return mPointerDown; }
  bool hasSelection() const { return mHasSelection; }
  // The tint currently shown (it fades towards the state's colour).
  Color currentTint() const;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnUpdate() override;

 protected:
  // Applies the look of `state` (tint or sprite); `instant` skips the fade.
  virtual void DoStateTransition(SelectionState state, bool instant);
  // Recomputes the state from the pointer and focus flags and applies it when it changed.
  void EvaluateAndTransition(bool instant = false);
  void SetHasSelection(bool s);

 private:
  SelectionState ComputeState() const;
  void StartTint(Color target, bool instant);
  void SwapSprite(const SpritePtr& target);
  ColorTint* TintOf(Graphic* g) const;

  Transition mTransition = Transition::ColorTint;
  ColorBlock mColors;
  SpriteState mSprites;
  std::weak_ptr<Node> mTargetNode;
  Graphic* mTarget = nullptr;  // valid while mTargetNode lives and still holds it
  bool mInteractable = true;
  bool mPointerInside = false, mPointerDown = false, mHasSelection = false;
  SelectionState mState = SelectionState::Normal;
  bool mApplied = false;  // a state has been shown since the last enable
  // Fading tint.
  Color mTintFrom, mTintTo;
  float mFadeElapsed = 0, mFadeDuration = 0;
  // Sprite swap: the sprite the image had before we swapped, and what we put there.
  SpritePtr mBaseSprite, mAppliedSprite;
};

}  // namespace engine
