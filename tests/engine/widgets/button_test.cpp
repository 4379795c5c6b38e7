// Buttons through real frames: press, release, drag-off, the state tints and their fade,
// sprite swap, and the transition hook.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "tests/engine/widgets/widget_fixture.h"

using namespace engine;

namespace {

using State = Selectable::SelectionState;

// Records each transition after the base class has handled it, so tests can check the order of
// states as well as the last one.
struct RecordingButton : Button {
  std::vector<State> states;
  void DoStateTransition(SelectionState s, bool instant) override {
    Button::DoStateTransition(s, instant);
    states.push_back(s);
  }
};

class ButtonTest : public enginetest::WidgetTest {
 protected:
  // The canvas owns the node through its parent, which is why plain pointers are enough here. The
  // closing frame lets the new button settle before a test sends input.
  void SetUp() override {
    WidgetTest::SetUp();
    node = Place(nullptr, "Button", {0, 0}, {300, 120});
    image = node->AddComponent<Image>();
    button = node->AddComponent<RecordingButton>();
    button->SetTargetGraphic(image);
    button->onClick().AddListener([this] { ++clicks; });
    Frame();
  }
  Color Tint() const { return button->currentTint(); }
  Node* node = nullptr;
  Image* image = nullptr;
  RecordingButton* button = nullptr;
  int clicks = 0;
};

void ExpectColor(Color a, Color b) {
  EXPECT_NEAR(a.r, b.r, 1e-3);
  EXPECT_NEAR(a.g, b.g, 1e-3);
  EXPECT_NEAR(a.b, b.b, 1e-3);
  EXPECT_NEAR(a.a, b.a, 1e-3);
}

// The button is 120 high around the centre, so y = 400 is well outside it. The first case moves a
// little between press and release and must still click.
TEST_F(ButtonTest, ClicksOnlyWhenPressAndReleaseAreBothOnIt) {
  struct Case {
    const char* what;
    Vec2 down, up;
    int clicks;
  } cases[] = {
      {"tap on it", {0, 0}, {10, 5}, 1},
      {"released outside", {0, 0}, {0, 400}, 0},
      {"pressed outside", {0, 400}, {0, 0}, 0},
  };
  for (auto& c : cases) {
    clicks = 0;
    Down(c.down);
    Up(c.up);
    EXPECT_EQ(clicks, c.clicks) << c.what;
  }
}

TEST_F(ButtonTest, NonInteractableOrSwitchedOffButtonsIgnoreTaps) {
  button->SetInteractable(false);
  Tap({0, 0});
  EXPECT_EQ(clicks, 0);
  button->SetInteractable(true);
  // Interactable is on again here, so only the enabled flag can be blocking the tap.
  button->SetEnabled(false);
  Tap({0, 0});
  EXPECT_EQ(clicks, 0);
  button->SetEnabled(true);
  Tap({0, 0});
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, StatesTintTheImageAndFadeOverATenthOfASecond) {
  ColorBlock c;
  ExpectColor(Tint(), c.normalColor);
  Down({0, 0});
  EXPECT_EQ(button->currentSelectionState(), State::Pressed);
  // 0.1 s is six frames at 60 a second: part of the way after three, there after six.
  Frame(2);
  EXPECT_GT(Tint().r, c.pressedColor.r + 0.01f);
  EXPECT_LT(Tint().r, 1 - 0.01f);
  Frame(3);
  ExpectColor(Tint(), c.pressedColor);
  Up({0, 0});
  Frame(6);
  // A lifted finger leaves the button: back to normal.
  EXPECT_EQ(button->currentSelectionState(), State::Normal);
  ExpectColor(Tint(), c.normalColor);

  button->SetInteractable(false);
  // SetInteractable runs no frame itself, so all of the fade has to happen here; seven frames
  // leave one to spare.
  Frame(7);
  ExpectColor(Tint(), c.disabledColor);
  EXPECT_EQ(button->states.back(), State::Disabled);
}

TEST_F(ButtonTest, TintMultipliesTheImageColourInTheMesh) {
  image->SetColor({1, 0.5f, 0, 1});
  Down({0, 0});
  Frame(6);
  UIMesh mesh;
  image->BuildMesh(mesh);
  ASSERT_FALSE(mesh.vertices.empty());
  ColorBlock c;
  // Each channel is the image colour times the tint: green is half the pressed green, and blue
  // stays 0 whatever the tint.
  ExpectColor(mesh.vertices[0].color, Color{c.pressedColor.r, 0.5f * c.pressedColor.g, 0, 1});
  // The graphic's own colour is untouched.
  ExpectColor(image->color(), {1, 0.5f, 0, 1});
}

TEST_F(ButtonTest, SwitchingOffKeepsTheLook) {
  button->SetInteractable(false);
  Frame(7);
  // Disabling the component must not bring the normal tint back. The frames after it give an
  // unwanted fade time to show.
  button->SetEnabled(false);
  Frame(7);
  ExpectColor(Tint(), ColorBlock{}.disabledColor);
}

TEST_F(ButtonTest, SpriteSwapShowsTheStateSpriteAndRestoresTheNormalOne) {
  // 4 x 4 pixels of four bytes make the 64. Both sprites share the texture, so the checks compare
  // sprite pointers.
  auto tex = Texture::FromRgba(4, 4, std::vector<uint8_t>(64, 255));
  auto normal = std::make_shared<Sprite>(tex, Rect{0, 0, 4, 4});
  auto pressed = std::make_shared<Sprite>(tex, Rect{0, 0, 2, 2});
  image->SetSprite(normal);
  SpriteState ss;
  ss.pressedSprite = pressed;
  button->SetSpriteState(ss);
  button->SetTransition(Selectable::Transition::SpriteSwap);
  Down({0, 0});
  // Sprites swap without a fade: the one frame run by Down is enough.
  EXPECT_EQ(image->sprite(), pressed);
  Up({0, 0});
  EXPECT_EQ(image->sprite(), normal);
  // No disabled sprite: the normal one stays.
  button->SetInteractable(false);
  EXPECT_EQ(image->sprite(), normal);
}

TEST_F(ButtonTest, TheHookSeesEveryStateChangeOnce) {
  // Drops whatever was recorded during set-up.
  button->states.clear();
  Down({0, 0});
  Up({0, 0});
  button->SetInteractable(false);
  button->SetInteractable(true);
  // A finger also passes over the button (highlighted) as it lands and lifts.
  std::vector<State> seen;
  for (State s : button->states)
    if (s != State::Highlighted) seen.push_back(s);
  EXPECT_EQ(seen, (std::vector<State>{State::Pressed, State::Normal, State::Disabled, State::Normal}));
  // Compares neighbours in the unfiltered list, so a repeated highlighted state fails too.
  for (size_t i = 1; i < button->states.size(); ++i) EXPECT_NE(button->states[i], button->states[i - 1]);
}

TEST_F(ButtonTest, ADragTakenByAListUnderTheButtonCancelsTheClick) {
  // The button is a row of a list: dragging it scrolls the list and does not click.
  auto* list = Place(nullptr, "List", {0, 0}, {600, 600});
  list->AddComponent<Graphic>();
  auto* scroll = list->AddComponent<ScrollRect>();
  auto* content = Place(list, "Content", {0, 0}, {600, 1200});
  scroll->SetContent(content);
  node->SetParent(content);
  // The button now sits at the centre of the content, so the content's anchored position is also
  // the button's position on the canvas. The drag and the tap below both rely on that.
  node->rectTransform().SetAnchoredPosition({0, 0});
  Frame();
  Vec2 at = {0, content->rectTransform().anchoredPosition().y};
  Drag(at, at + Vec2{0, 200});
  EXPECT_EQ(clicks, 0);
  EXPECT_NE(button->currentSelectionState(), State::Pressed);
  // Ends the movement left over from the drag. Otherwise the list could slide on between reading
  // the position and tapping it.
  scroll->StopMovement();
  Frame();
  Tap({0, content->rectTransform().anchoredPosition().y});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
