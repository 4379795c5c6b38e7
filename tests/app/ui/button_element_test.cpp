// The button element family: the click sound rule, sprites and tints, the label, and the
// slot button's pressed look.
#include <gtest/gtest.h>

#include <vector>

#include "app/ui/button_element.h"
#include "tests/app/ui/widget_scene_fixture.h"

using namespace app;

namespace {

// Make puts a button on the scene's canvas and runs a frame before handing it back, so that a tap
// or press at the origin can reach it. Shown reads the colour that is really drawn, which the
// tests need where the button's state tints the picture.
class ButtonElementTest : public widgettest::WidgetSceneTest {
 protected:
  // With no sprite name the setter is skipped altogether, which is not the same as passing it an
  // empty name: that call clears the picture and makes the image transparent.
  template <class B = ButtonElement>
  std::shared_ptr<B> Make(const std::string& sprite = "") {
    auto b = std::make_shared<B>("Button");
    if (!sprite.empty()) b->SetSpriteName(sprite);
    b->SetParent(*scene->canvas);
    Frame();
    return b;
  }
  // Builds the image's mesh and takes the colour of its first vertex. An image that yields no
  // vertices gives a default colour instead of reading past the end.
  static engine::Color Shown(ButtonElement& b) {
    engine::UIMesh m;
    b.image->BuildMesh(m);
    return m.vertices.empty() ? engine::Color{} : m.vertices[0].color;
  }
};

constexpr const char* kPicture = "Textures/Buttons/button_bg_big";

// The sound belongs to each listener, not to the tap: one tap with two listeners plays two clicks.
// The first listener already counts 1 and the second 2, so each sound comes just before its own
// listener.
TEST_F(ButtonElementTest, EveryListenerPlaysTheClickFirstThenRunsInOrder) {
  auto b = Make();
  std::vector<std::string> order;
  b->onClick().AddListener([&] { order.push_back("first after " + std::to_string(Clicks())); });
  b->onClick().AddListener([&] { order.push_back("second after " + std::to_string(Clicks())); });
  Tap({0, 0});
  EXPECT_EQ(order, (std::vector<std::string>{"first after 1", "second after 2"}));
}

// Either mute is enough to silence the click, and neither one stops the listener from running.
TEST_F(ButtonElementTest, MutedButtonOrGlobalMuteRunsTheListenerSilently) {
  struct Case {
    bool buttonMute, globalMute;
    int sounds;
  } cases[] = {{false, false, 1}, {true, false, 0}, {false, true, 0}, {true, true, 0}};
  for (auto& c : cases) {
    auto b = Make();
    int runs = 0;
    b->onClick().AddListener([&] { ++runs; });
    b->SetMute(c.buttonMute);
    GlobalSettings::only().SetMute(c.globalMute);
    // Drops the sounds recorded for the previous case, so that the count below belongs to this tap
    // alone.
    RootScene::globalAudioSource->ClearPlayed();
    Tap({0, 0});
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Clicks(), c.sounds) << c.buttonMute << c.globalMute;
    // The next case puts its button in the same place; removing this one at once keeps it from
    // taking that tap.
    b->gameObject->DestroyNow();
  }
}

TEST_F(ButtonElementTest, NonInteractableShowsTheDisabledTintAndSwitchedOffChangesNothing) {
  auto b = Make(kPicture);
  int runs = 0;
  b->onClick().AddListener([&] { ++runs; });
  b->SetInteractable(false);
  Frame(10);
  Tap({0, 0});
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(Shown(*b), (engine::Color{0.6f, 0.6f, 0.6f, 1}));

  // Made interactable again first, so that what follows depends on SetEnabled alone. Both states
  // ignore taps, but only the non-interactable one darkens the picture to 0.6; a switched off
  // button stays white.
  b->SetInteractable(true);
  Frame(10);
  b->SetEnabled(false);
  Frame(10);
  Tap({0, 0});
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(Shown(*b), (engine::Color{1, 1, 1, 1}));
}

TEST_F(ButtonElementTest, SpriteNameRules) {
  engine::LogCapture log;
  auto b = Make(kPicture);
  auto tex = b->image->sprite()->texture();
  EXPECT_EQ(b->size(), (engine::Vec2{static_cast<float>(tex->width()), static_cast<float>(tex->height())}));
  // Kept to show that neither a missing picture nor an empty name resizes the button, although a
  // picture that is found sets the size to its texture's pixels.
  engine::Vec2 size = b->size();
  b->SetSpriteName("Textures/Buttons/none");
  EXPECT_TRUE(log.Contains("Not found Textures/Buttons/none"));
  EXPECT_NE(b->image->sprite(), nullptr);
  // An empty name is a request to clear: the sprite goes and the image turns fully transparent. A
  // name that is not found, as above, only logs and leaves the old sprite in place.
  b->SetSpriteName("");
  EXPECT_EQ(b->image->sprite(), nullptr);
  EXPECT_EQ(b->image->color(), (engine::Color{0, 0, 0, 0}));
  EXPECT_EQ(b->size(), size);
  // State pictures: a missing one is ignored, a found one switches to sprite swap.
  b->SetPressedSpriteName("Textures/none");
  EXPECT_EQ(b->button->transition(), engine::Selectable::Transition::ColorTint);
  b->SetPressedSpriteName(kPicture);
  EXPECT_EQ(b->button->transition(), engine::Selectable::Transition::SpriteSwap);
}

// Without a sprite the colour goes to the label and the image stays white; with one it goes to the
// image.
TEST_F(ButtonElementTest, SetColorTintsTheImageOnlyWithASprite) {
  auto plain = Make();
  plain->SetColor({1, 0, 0, 1});
  EXPECT_EQ(plain->image->color(), (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(plain->textElement()->text->color(), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(plain->textElement()->name(), "Text");
  EXPECT_EQ(plain->textElement()->text->alignment(), engine::TextAnchor::MiddleCenter);
  auto pictured = Make(kPicture);
  pictured->SetColor({0, 1, 0, 1});
  EXPECT_EQ(pictured->image->color(), (engine::Color{0, 1, 0, 1}));
}

TEST_F(ButtonElementTest, SlotButtonShrinksAndLowersItsChildrenWhilePressed) {
  auto b = Make<SlotButtonElement>();
  auto label = b->textElement();
  EXPECT_EQ(label->GetLocalPosition(), (engine::Vec2{0, 8}));
  Down({0, 0});
  EXPECT_EQ(b->GetLocalScale(), (engine::Vec3{0.9f, 0.9f, 1}));
  EXPECT_EQ(label->GetLocalPosition(), (engine::Vec2{0, 6}));
  Up({0, 0});
  EXPECT_EQ(b->GetLocalScale(), (engine::Vec3{1, 1, 1}));
  EXPECT_EQ(label->GetLocalPosition(), (engine::Vec2{0, 8}));

  engine::LogCapture log;
  // Disabling the button in the middle of a press puts scale and label back at once, without
  // waiting for the release. The Up at the end only finishes the press begun here.
  Down({0, 0});
  b->SetInteractable(false);
  EXPECT_TRUE(log.Contains("Disabled"));
  EXPECT_EQ(b->GetLocalScale(), (engine::Vec3{1, 1, 1}));
  EXPECT_EQ(label->GetLocalPosition(), (engine::Vec2{0, 8}));
  Up({0, 0});
}

TEST_F(ButtonElementTest, SlotButtonSettingsAndTheSecondLabel) {
  auto b = Make<SlotButtonTextElement>();
  ASSERT_TRUE(b->otherTextElement);
  EXPECT_EQ(b->otherTextElement->name(), "Other Text");
  // These are set after the button was built and still take effect, for the press and for the
  // release: the labels go to -8 and come back to 2 instead of the default 8.
  b->doScale = false;
  b->normalY = 2;
  b->pressY = -8;
  Down({0, 0});
  EXPECT_EQ(b->GetLocalScale(), (engine::Vec3{1, 1, 1}));
  EXPECT_EQ(b->otherTextElement->GetLocalPosition(), (engine::Vec2{0, -8}));
  EXPECT_EQ(b->textElement()->GetLocalPosition(), (engine::Vec2{0, -8}));
  Up({0, 0});
  EXPECT_EQ(b->otherTextElement->GetLocalPosition(), (engine::Vec2{0, 2}));
}

}  // namespace
