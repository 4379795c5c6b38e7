/*
 * Builds a screen of sample widgets in LoadUI, section by section from top to bottom, with anchors
 * given as fractions of the canvas height. OnStart then animates the logo that LoadUI made. The
 * list is the one part that grows: rows counts what has been added so far, and both AddRows and
 * the load-more action work from it. Most other widgets are local to their builder and live on
 * through their parent; members are kept for those that later code reaches again.
 */
#include "app/dev/gallery_scene.h"

#include <cstdio>

#include "app/frame/toast.h"
#include "app/ui/button_element.h"
#include "app/ui/default.h"
#include "app/ui/image_element.h"
#include "app/ui/input_field_element.h"
#include "app/ui/particle_element.h"
#include "app/ui/radius_image_element.h"
#include "app/ui/root_animation.h"

namespace app::dev {
namespace {

// Makes a bold, centred line of text under parent. The box is 1000 wide and 1.4 times the font
// size high, so size 40 gives a height of 56, which leaves room for parts of letters above and
// below the line.
std::shared_ptr<TextElement> Label(RootElement& parent, const std::string& text, engine::Vec2 anchor, engine::Vec2 pos,
                                   int size = 40, engine::Color color = {1, 1, 1, 1}) {
  auto t = std::make_shared<TextElement>("Label");
  t->SetAnchor(anchor);
  t->SetSize({1000, size * 1.4f});
  t->SetLocalPosition(pos);
  t->SetAlignment(engine::TextAnchor::MiddleCenter);
  t->SetFontSize(size);
  t->SetFontStyle(engine::FontStyle::Bold);
  t->SetColor(color);
  t->SetText(text);
  t->SetParent(parent);
  return t;
}

}  // namespace

void GalleryScene::LoadUI() {
  RootScene::LoadUI();
  auto bg = std::make_shared<ImageElement>("Bg", "Textures/main_bg");
  bg->SetContentMode(ContentModeBehaviour::ContentMode::AspectFill);
  bg->SetParent(*canvas);

  auto leaves = std::make_shared<ParticleElement>("UI Particle");
  leaves->SetAnchor({0, 1}, {1, 1});
  leaves->SetEdgeInsets(0, 0, 0, 0);
  leaves->SetLocalPosition(engine::Vec2{0, 700});
  leaves->SetParticleScale(0.5f);
  leaves->SetParticleName("Particles/Leaf");
  // Hung under the background rather than the canvas, so the leaves belong to the picture and move
  // with it.
  leaves->SetParent(*bg);

  logo = std::make_shared<SkeletonElement>("Logo");
  logo->SetAnchor({0.5f, 0.84f});
  logo->SetLocalScale({12, 12, 1});
  logo->SetParent(*canvas);
  logo->SetPath("Animations/Logo/logo");

  BuildButtons();
  BuildPanels();
  BuildList();
  BuildInputs();
}

void GalleryScene::OnStart() {
  // The first animation plays without looping; "idle" is queued behind it and loops from then on.
  logo->SetAnimation(false, 0);
  logo->AddAnimation("idle", true, 0, 0);
}

void GalleryScene::BuildButtons() {
  Label(*canvas, "Buttons", {0.5f, 0.8f}, {0, 0}, 44);
  auto play = std::make_shared<ButtonElement>("Play");
  play->SetAnchor({0.5f, 0.75f});
  play->SetSpriteName("Textures/Buttons/button_bg_big");
  play->SetScale(0.6f);
  play->SetLocalPosition(engine::Vec2{-260, 0});
  play->textElement()->SetText("Play");
  play->textElement()->SetFontSize(56);
  play->textElement()->SetFontStyle(engine::FontStyle::Bold);
  play->onClick().AddListener([] {
    engine::Log::Info("Play button tap");
    Toast::ShowToast("Play tapped", 2);
  });
  play->SetParent(*canvas);

  // The pill's own loop and a pop on every tap come from an animator controller.
  auto* anim = play->AddComponent<engine::Animator>();
  anim->LoadController("Animations/Dev/pulse");
  // A second listener on the same click event: a tap runs both the toast above and this trigger.
  // The animator sits on the button itself, so the pointer is used only by a listener of the
  // element that holds it.
  play->onClick().AddListener([anim] { anim->SetTrigger("Pop"); });

  auto slot = std::make_shared<SlotButtonElement>("Spin");
  slot->SetAnchor({0.5f, 0.75f});
  slot->SetSpriteName("Textures/Buttons/button_update");
  slot->SetScale(0.6f);
  slot->SetLocalPosition(engine::Vec2{260, 0});
  slot->textElement()->SetText("Spin");
  slot->textElement()->SetFontSize(56);
  slot->textElement()->SetFontStyle(engine::FontStyle::Bold);
  slot->onClick().AddListener([] { engine::Log::Info("Spin button tap"); });
  slot->SetParent(*canvas);

  auto off = std::make_shared<ButtonElement>("Disabled");
  off->SetAnchor({0.5f, 0.69f});
  off->SetSpriteName("Textures/Buttons/button_bg_big");
  off->SetScale(0.6f);
  off->SetLocalPosition(engine::Vec2{-260, 0});
  off->textElement()->SetText("Disabled");
  off->textElement()->SetFontSize(48);
  // Shows the disabled look. It has no click listener, as taps are not meant to reach it.
  off->SetInteractable(false);
  off->SetParent(*canvas);

  auto toast = std::make_shared<ButtonElement>("Toast");
  toast->SetAnchor({0.5f, 0.69f});
  toast->SetSpriteName("Textures/Buttons/button_update");
  toast->SetScale(0.6f);
  toast->SetLocalPosition(engine::Vec2{260, 0});
  toast->textElement()->SetText("Show toast");
  toast->textElement()->SetFontSize(44);
  toast->textElement()->SetFontStyle(engine::FontStyle::Bold);
  toast->onClick().AddListener([] { Toast::ShowToast("Copied", 2); });
  toast->SetParent(*canvas);
}

void GalleryScene::BuildPanels() {
  auto panel = std::make_shared<RadiusImageElement>("Panel");
  panel->SetAnchor({0.5f, 0.615f});
  panel->SetSize({1005, 170});
  panel->SetRadius(24);
  panel->SetColor(Default::windowBgColor);
  panel->SetParent(*canvas);

  for (int i = 0; i < 4; ++i) {
    auto d = std::make_shared<DigitElement>(i);
    d->SetAnchor({0, 0.5f});
    d->SetSize({100, 130});
    // Tiles are 115 apart, with 40 more before the third, which splits them into two pairs: x is
    // 80, 195, 350 and 465. At a width of 100 that leaves 15 between the tiles of a pair and 55
    // between the pairs.
    d->SetLocalPosition(engine::Vec2{80.0f + i * 115 + (i >= 2 ? 40 : 0), 0});
    d->SetRadius(18);
    d->SetColor(Default::mainTextColor);
    // Gives the digits 1, 4, 7 and 0; the remainder keeps the value a single digit, as 3 * 3 + 1
    // is 10.
    d->SetDigit((i * 3 + 1) % 10);
    d->SetParent(*panel);
  }
  auto pill = std::make_shared<RadiusImageElement>("Pill");
  pill->SetAnchor({1, 0.5f});
  pill->SetSize({260, 90});
  pill->SetLocalPosition(engine::Vec2{-320, 0});
  pill->SetRadius(96);
  pill->SetColor(Default::currencyTextColor);
  pill->SetParent(*panel);
  Label(*pill, "1,280", {0.5f, 0.5f}, {0, 0}, 44);

  auto tab = std::make_shared<RadiusImageElement>("Tab");
  tab->SetAnchor({1, 0.5f});
  tab->SetSize({120, 120});
  tab->SetLocalPosition(engine::Vec2{-110, 0});
  tab->SetRadius(30);
  tab->SetTriangleNum(20);
  // Only two opposite corners are named here, to show a panel that is rounded in part.
  tab->SetRectCorner(RadiusImage::TopLeft | RadiusImage::BottomRight);
  tab->SetColor(Default::mainTextErrorColor);
  tab->SetParent(*panel);

  auto loading = std::make_shared<ImageElement>("Loading", "Textures/loading");
  loading->SetAnchor({1, 0.5f});
  loading->SetScale(0.6f);
  loading->LayoutSubViews();
  loading->SetLocalPosition(engine::Vec2{-110, 0});
  loading->SetColor(Default::mainTextColor);
  loading->SetParent(*tab);
  // Replaces the right-edge anchor and offset set above. With tab as its parent by now, the loader
  // sits in the middle of it.
  loading->SetAnchor({0.5f, 0.5f});
  loading->SetLocalPosition(engine::Vec2{0, 0});
  auto* spin = loading->AddComponent<Rotate>();
  spin->SetAngleDelta({0, 0, -4});
  spin->StartAnimation();
}

// Appends count rows below those already there. The loop advances rows together with i, so
// numbering, colours and positions carry on from the previous call.
void GalleryScene::AddRows(int count) {
  for (int i = 0; i < count; ++i, ++rows) {
    auto row = std::make_shared<RadiusImageElement>("Row");
    row->SetAnchor({0, 1}, {1, 1});
    row->SetPivot({0.5f, 1});
    // The anchors stretch the row across the content, so -40 means 40 narrower than it; with the
    // pivot in the middle that is a margin of 20 on each side.
    row->SetSize({-40, 110});
    // Rows are 110 high and 130 apart, which leaves gaps of 20. The pivot is at the top edge, so
    // this is where the row begins: the first at -20, the thirteenth (rows = 12) at -1580.
    row->SetLocalPosition(engine::Vec2{0, -20.0f - rows * 130});
    row->SetRadius(18);
    row->SetColor(rows % 2 ? engine::Color{1, 1, 1, 1} : Default::windowBgColor);
    row->SetParent(*list->content);
    Label(*row, "Row " + std::to_string(rows + 1), {0.5f, 0.5f}, {0, 0}, 40, Default::mainTextColor);
  }
  // The content must grow with the rows, since its height sets how far the list scrolls: 12 rows
  // need 1580 and 22 rows 2880. The 20 is the margin above the first row.
  list->content->SetSize({0, 20.0f + rows * 130});
}

// Stands in for a slow request: waits 0.8 seconds, adds ten rows, then reports. done comes last,
// so the list hears of the end of loading only when the new rows and the content height are in
// place. It is taken by value because the task outlives the call that starts it.
engine::Task GalleryScene::LoadMoreLater(std::function<void()> done) {
  co_await engine::WaitSeconds{0.8f};
  AddRows(10);
  Toast::ShowToast("Loaded 10 more", 1.5f);
  done();
}

void GalleryScene::BuildList() {
  auto frame = std::make_shared<RadiusImageElement>("List Frame");
  frame->SetAnchor({0.5f, 0.43f});
  frame->SetSize({1005, 660});
  frame->SetRadius(24);
  frame->SetColor({0.0f, 0.0f, 0.0f, 0.25f});
  frame->SetParent(*canvas);

  list = std::make_shared<ScrollViewElement>("List");
  list->SetAnchor({0, 0}, {1, 1});
  list->SetEdgeInsets(10, 10, 10, 10);
  list->SetHorizontal(false);
  list->SetParent(*frame);
  // Needs list to be set already, as the rows go into its content. Twelve rows take 1580 units,
  // more than the frame's 660, so there is something to scroll from the start.
  AddRows(12);
  list->SetLoadMoreAction([this](std::function<void()> done) {
    // From 12 rows, loads of ten give 22, 32, 42, 52 and 62, so the sixth pull adds nothing. done
    // is called here too, because the list waits for it to end its loading state.
    if (rows >= 60) {
      done();
      return;
    }
    // The task runs on the scene's behaviour, as it uses this after the wait.
    GetMyBehaviour()->StartTask(LoadMoreLater(std::move(done)));
  });
  // Nothing newer exists to fetch, so the pull at the top is answered at once.
  list->SetLoadNewAction([](std::function<void()> done) {
    Toast::ShowToast("Up to date", 1.5f);
    done();
  });
  Label(*canvas, "Pull the list past its end to load more", {0.5f, 0.285f}, {0, 0}, 34);
}

void GalleryScene::BuildInputs() {
  slider = std::make_shared<SliderElement>("Slider");
  slider->SetAnchor({0.5f, 0.245f});
  slider->SetSize({872, 12});
  slider->SetRadius(6);
  slider->SetMin(400);
  slider->SetMax(2000);
  slider->SetBgColor({1, 1, 1, 0.5f});
  slider->SetIndicatorColor(Default::currencyTextColor);
  slider->SetIndicatorSpriteName("Textures/knife_on");
  slider->SetParent(*canvas);
  // Starts with the slider's minimum as its text, since the listener below writes only when the
  // value changes. It is created before that listener, which uses it.
  sliderValue = Label(*canvas, "400", {0.5f, 0.215f}, {0, 0}, 40, Default::currencyTextColor);
  slider->onValueChanged().AddListener([this](float v) {
    char buf[32];
    // Shows the value rounded to a whole number. The range ends at 2000, so four digits fit the
    // buffer with ease.
    std::snprintf(buf, sizeof buf, "%.0f", v);
    sliderValue->SetText(buf);
  });

  auto email = std::make_shared<InputFieldElement>("E-mail");
  email->SetAnchor({0.5f, 0.16f});
  email->SetSize({900, 130});
  email->SetRadius(24);
  email->SetBgColor(Default::textBgColor);
  email->SetOutlineColor(Default::textBgBorderColor);
  email->SetOutLine({4, -4});
  email->SetFontSize(48);
  email->SetAlignment(engine::TextAnchor::MiddleLeft);
  email->SetInnerEdgeInsets(30, 0, 30, 0);
  email->SetTextColor(Default::mainTextColor);
  email->SetPlaceholderColor(Default::mainPlaceholderColor);
  email->SetPlaceholder("Your e-mail");
  email->SetContentType(engine::InputField::ContentType::EmailAddress);
  email->SetParent(*canvas);

  auto code = std::make_shared<InputFieldElement>("Code");
  code->SetAnchor({0.5f, 0.09f});
  code->SetSize({900, 130});
  code->SetRadius(24);
  code->SetBgColor(Default::textBgColor);
  code->SetFontSize(48);
  code->SetAlignment(engine::TextAnchor::MiddleCenter);
  code->SetInnerEdgeInsets(30, 0, 30, 0);
  code->SetTextColor(Default::mainTextColor);
  code->SetPlaceholderColor(Default::mainPlaceholderColor);
  code->SetPlaceholder("Invitation code (digits)");
  code->SetContentType(engine::InputField::ContentType::IntegerNumber);
  code->SetText("20261223");
  code->onEndEdit().AddListener([](const std::string& s) {
    // Leaving the field empty shows no toast.
    if (!s.empty()) Toast::ShowToast("Code " + s, 1.5f);
  });
  code->SetParent(*canvas);
}

}  // namespace app::dev
