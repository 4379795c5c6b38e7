/*
 * Turns pointer, focus and interactable flags into one selection state and shows it on a target
 * graphic. Event handlers and setters change a flag or setting, then call EvaluateAndTransition,
 * which computes the state and passes a new one to DoStateTransition. From there a tint is
 * started, which OnUpdate fades frame by frame, or a sprite is swapped at once. Clearing mApplied
 * makes the next evaluation show the state even if it is the same, which is how changed settings
 * take effect. While the component is inactive nothing is applied; OnEnabled catches up.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/ui/image.h"

namespace engine {
namespace {
// Each channel, alpha included, is capped after scaling: 0.8 with a multiplier of 2 gives 1, not
// 1.6.
Color Scaled(Color c, float m) {
  return {std::clamp(c.r * m, 0.0f, 1.0f), std::clamp(c.g * m, 0.0f, 1.0f), std::clamp(c.b * m, 0.0f, 1.0f),
          std::clamp(c.a * m, 0.0f, 1.0f)};
}
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void ColorTint::SetTint(Color c) {
  if (c == mTint) return;
  mTint = c;
  // The tint reaches the screen through ModifyMesh, so the graphic's mesh has to be built again.
  if (auto* g = node().GetComponent<Graphic>()) g->SetVerticesDirty();
}

void ColorTint::ModifyMesh(UIMesh& mesh) {
  for (auto& v : mesh.vertices) v.color = v.color * mTint;
}

void Selectable::SetTransition(Transition t) {
  if (t == mTransition) return;
  // Leave no trace of the previous kind of transition.
  if (auto* tint = TintOf(targetGraphic())) tint->SetTint({});
  // The old picture is put back just when the image still shows our sprite; one set by other code
  // since then stays.
  if (mAppliedSprite && image() && image()->sprite() == mAppliedSprite) image()->SetSprite(mBaseSprite);
  mAppliedSprite = nullptr;
  mTransition = t;
  mApplied = false;
  EvaluateAndTransition(true);
}

void Selectable::SetColors(const ColorBlock& c) {
  mColors = c;
  mApplied = false;
  EvaluateAndTransition(true);
}

void Selectable::SetSpriteState(const SpriteState& s) {
  mSprites = s;
  mApplied = false;
  EvaluateAndTransition(true);
}

// mTarget is a raw pointer that may outlive its graphic, so it is compared with the components the
// node holds now and returned only on a match, without being dereferenced first.
Graphic* Selectable::targetGraphic() const {
  auto n = mTargetNode.lock();
  if (!n || n->destroyed() || !mTarget) return nullptr;
  for (auto* g : n->GetComponents<Graphic>())
    if (g == mTarget) return g;
  return nullptr;
}

void Selectable::SetTargetGraphic(Graphic* g) {
  if (g == targetGraphic()) return;
  // The old graphic loses its tint while mTarget still points to it; after the assignment below it
  // could no longer be found.
  if (auto* tint = TintOf(targetGraphic())) tint->SetTint({});
  mTarget = g;
  mTargetNode = g ? g->node().shared() : nullptr;
  mBaseSprite = mAppliedSprite = nullptr;
  mApplied = false;
  EvaluateAndTransition(true);
}

Image* Selectable::image() const { return dynamic_cast<Image*>(targetGraphic()); }

void Selectable::SetInteractable(bool i) {
  if (i == mInteractable) return;
  mInteractable = i;
  // Forgetting the press keeps the control from coming back as Pressed when it is made
  // interactable again.
  if (!i) mPointerDown = false;
  EvaluateAndTransition();
}

Color Selectable::currentTint() const {
  if (auto* t = TintOf(targetGraphic())) return t->tint();
  return {};
}

// The order of the tests is the priority. A press dragged off the control shows Selected or
// Normal, and Pressed again when the pointer returns with the press still held.
Selectable::SelectionState Selectable::ComputeState() const {
  if (!mInteractable) return SelectionState::Disabled;
  if (mPointerDown && mPointerInside) return SelectionState::Pressed;
  if (mHasSelection) return SelectionState::Selected;
  if (mPointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
  if (!isActiveAndEnabled()) return;
  SelectionState s = ComputeState();
  if (mApplied && s == mState) return;
  mState = s;
  mApplied = true;
  DoStateTransition(s, instant);
}

void Selectable::SetHasSelection(bool s) {
  mHasSelection = s;
  EvaluateAndTransition();
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
  if (mTransition == Transition::ColorTint) {
    Color c;
    switch (state) {
      case SelectionState::Normal: c = mColors.normalColor; break;
      case SelectionState::Highlighted: c = mColors.highlightedColor; break;
      case SelectionState::Pressed: c = mColors.pressedColor; break;
      case SelectionState::Selected: c = mColors.selectedColor; break;
      case SelectionState::Disabled: c = mColors.disabledColor; break;
    }
    StartTint(Scaled(c, mColors.colorMultiplier), instant);
  } else if (mTransition == Transition::SpriteSwap) {
    SpritePtr s;
    switch (state) {
      // The sprite stays null here, which SwapSprite takes as the image's own picture; a state
      // without a sprite set ends the same way.
      case SelectionState::Normal: break;
      case SelectionState::Highlighted: s = mSprites.highlightedSprite; break;
      case SelectionState::Pressed: s = mSprites.pressedSprite; break;
      case SelectionState::Selected: s = mSprites.selectedSprite; break;
      case SelectionState::Disabled: s = mSprites.disabledSprite; break;
    }
    SwapSprite(s);
  }
}

ColorTint* Selectable::TintOf(Graphic* g) const {
  return g ? g->node().GetComponent<ColorTint>() : nullptr;
}

void Selectable::StartTint(Color target, bool instant) {
  Graphic* g = targetGraphic();
  if (!g) return;
  ColorTint* tint = TintOf(g);
  if (!tint) {
    // The modifier is added on first need, so a graphic whose states have all asked for the
    // default colour gets none.
    if (target == Color{}) return;  // nothing to show yet
    tint = g->node().AddComponent<ColorTint>();
  }
  // Starting from the tint on show, not from the last state's colour, avoids a jump when a fade is
  // interrupted.
  mTintFrom = tint->tint();
  mTintTo = target;
  mFadeElapsed = 0;
  mFadeDuration = instant ? 0 : mColors.fadeDuration;
  if (mFadeDuration <= 0) tint->SetTint(target);
}

void Selectable::SwapSprite(const SpritePtr& target) {
  Image* img = image();
  // Example: the image shows A and the state's sprite is H. The first swap saves A as the base and
  // shows H; back in Normal the image still holds H, so the base stays A and A returns. Had other
  // code set B meanwhile, B would become the base.
  if (!img) return;
  // Someone else set the picture since our last swap: that is the normal picture now.
  if (img->sprite() != mAppliedSprite || !mAppliedSprite) mBaseSprite = img->sprite();
  SpritePtr show = target ? target : mBaseSprite;
  mAppliedSprite = show;
  if (img->sprite() != show) img->SetSprite(show);
}

void Selectable::OnUpdate() {
  if (mFadeDuration <= 0) return;
  ColorTint* tint = TintOf(targetGraphic());
  if (!tint) {
    mFadeDuration = 0;
    return;
  }
  mFadeElapsed += static_cast<float>(Engine::Get().frameLoop().deltaTime());
  // With a fade of 0.1 s, 0.025 s elapsed gives a quarter of the way. The cap stops a long frame
  // from overshooting the target colour.
  float t = std::min(1.0f, mFadeElapsed / mFadeDuration);
  tint->SetTint(Mix(mTintFrom, mTintTo, t));
  if (t >= 1) mFadeDuration = 0;
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  mPointerDown = true;
  mPointerInside = true;  // a press always starts over the control
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData&) {
  // Cleared without asking IsInteractable, so a release that arrives after the control was
  // switched off still ends the press.
  mPointerDown = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  mPointerInside = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  mPointerInside = false;
  EvaluateAndTransition();
}

void Selectable::OnEnabled() {
  mApplied = false;
  EvaluateAndTransition(true);
}

void Selectable::OnDisabled() {
  // The look stays as it is (a switched-off control just stops reacting); the next enable
  // shows the state anew.
  mPointerDown = mPointerInside = mHasSelection = false;
  mApplied = false;
  // A running fade jumps to its end colour rather than stopping halfway; this has to come before
  // the duration is cleared, as that is what marks a fade as running.
  if (auto* tint = TintOf(targetGraphic()); tint && mFadeDuration > 0) tint->SetTint(mTintTo);
  mFadeDuration = 0;
}

}  // namespace engine
