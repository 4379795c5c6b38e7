// Sliders, input fields, procedural rotation, the logo skeleton and the leaf particles.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/ui/input_field_element.h"
#include "app/ui/particle_element.h"
#include "app/ui/root_animation.h"
#include "app/ui/skeleton_element.h"
#include "app/ui/slider_element.h"
#include "tests/app/ui/widget_scene_fixture.h"

using namespace app;

namespace {

class WidgetElementsTest : public widgettest::WidgetSceneTest {};

TEST_F(WidgetElementsTest, SliderReportsValuesMappedOntoItsRange) {
  auto s = std::make_shared<SliderElement>("Slider");
  s->SetSize({872, 12});
  s->SetParent(*scene->canvas);
  std::vector<float> got;
  s->onValueChanged().AddListener([&](float v) { got.push_back(v); });
  EXPECT_FLOAT_EQ(s->min(), 100);
  EXPECT_FLOAT_EQ(s->max(), 1000);
  s->SetMin(400);
  s->SetMax(2000);
  // Listeners get the mapped value: 400 + 0.25 * (2000 - 400) = 800, then 400 for 0. The list
  // holds just these two, so changing the range reports nothing. The inner slider keeps working
  // from 0 to 1.
  s->slider->SetValue(0.25f);
  s->slider->SetValue(0);
  EXPECT_EQ(got, (std::vector<float>{800, 400}));
  // The fill runs from the left edge to the value.
  s->slider->SetValue(0.5f);
  EXPECT_FLOAT_EQ(s->fill->rectTransform().anchorMax().x, 0.5f);
  EXPECT_FLOAT_EQ(s->handle->rectTransform().anchorMin().x, 0.5f);
  // The tap falls inside the slider, which reaches 436 units to each side of its middle, and would
  // move the value close to 0; disabled, it keeps 0.5.
  s->SetEnabled(false);
  Frame();
  engine::Input::Tap(Px({-400, 0}), 1);
  Frame();
  EXPECT_FLOAT_EQ(s->slider->value(), 0.5f);
}

TEST_F(WidgetElementsTest, SliderIndicatorPicture) {
  engine::LogCapture log;
  auto s = std::make_shared<SliderElement>("Slider");
  s->SetSize({872, 12});
  // A picture that cannot be found turns the handle fully transparent and logs the path; setting
  // one that exists must bring the opacity back.
  s->SetIndicatorSpriteName("Textures/none");
  EXPECT_EQ(s->handle->image->color(), (engine::Color{1, 1, 1, 0}));
  EXPECT_TRUE(log.Contains("Not found Textures/none"));
  s->SetIndicatorSpriteName("Textures/loading");
  auto tex = s->handle->image->sprite()->texture();
  EXPECT_EQ(s->handle->image->color(), (engine::Color{1, 1, 1, 1}));
  // The handle's height is held relative to the slider's 12 units. A picture 60 high, for example,
  // gives 60 - 12 = 48, and the layout adds the 12 again, so the handle shows at the picture's own
  // height.
  EXPECT_FLOAT_EQ(s->handle->size().y, tex->height() - 12.0f);
  s->SetParent(*scene->canvas);
  Frame();
  EXPECT_FLOAT_EQ(s->handle->rectTransform().rect().height, static_cast<float>(tex->height()));
}

TEST_F(WidgetElementsTest, InputFieldTextsAndTyping) {
  auto f = std::make_shared<InputFieldElement>("Code");
  f->SetSize({600, 120});
  f->SetParent(*scene->canvas);
  f->SetPlaceholder("Invitation code");
  f->SetContentType(engine::InputField::ContentType::IntegerNumber);
  EXPECT_FALSE(f->text->text->supportRichText());
  EXPECT_EQ(f->text->rectTransform().offsetMin(), (engine::Vec2{15, 0}));
  EXPECT_EQ(f->text->rectTransform().offsetMax(), (engine::Vec2{0, -15}));
  std::string ended;
  f->onEndEdit().AddListener([&](const std::string& s) { ended = s; });
  Frame();
  // The tap gives the field focus, which it needs to receive the text event. The integer type then
  // drops the letters, so 12ab34 becomes 1234.
  Tap({0, 0});
  engine::Input::Push({engine::InputEvent::Kind::Text, 0, {}, 0, "12ab34"});
  Frame();
  EXPECT_EQ(f->text->text->text(), "1234");
  // This point is 800 units above the centre, well outside a field 120 high; losing focus this way
  // is what raises the end-of-edit event.
  Tap({0, 800});
  EXPECT_EQ(ended, "1234");
  f->SetOutlineColor({1, 0, 0, 1});
  f->SetOutLine({2, -2});
  EXPECT_FALSE(f->GetOutline()->useGraphicAlpha());
  EXPECT_EQ(f->GetOutline()->effectDistance(), (engine::Vec2{2, -2}));
}

TEST_F(WidgetElementsTest, RotateTurnsOneStepAFrameAndStopRestoresTheOrigin) {
  auto n = engine::Node::Create("Loading");
  n->SetLocalEulerAngles({0, 0, 30});
  auto* r = n->AddComponent<Rotate>();
  r->SetAngleDelta({0, 0, 1});
  r->StartAnimation();
  // One degree a frame from 30 gives 40. The 5 paused frames add nothing and the 5 resumed ones
  // lead to 45, so a pause keeps the angle while a stop returns to 30.
  Frame(10);
  EXPECT_NEAR(n->localEulerAngles().z, 40, 1e-3);
  r->PauseAnimation();
  Frame(5);
  r->ResumeAnimation();
  Frame(5);
  EXPECT_NEAR(n->localEulerAngles().z, 45, 1e-3);
  r->StopAnimation();
  EXPECT_NEAR(n->localEulerAngles().z, 30, 1e-3);
  r->ResumeAnimation();  // stopped: stays still
  Frame(5);
  EXPECT_NEAR(n->localEulerAngles().z, 30, 1e-3);
  n->SetLocalEulerAngles({0, 0, 90});
  r->StartAnimation();  // the first origin stays
  Frame(2);
  r->StopAnimation();
  EXPECT_NEAR(n->localEulerAngles().z, 30, 1e-3);
}

TEST_F(WidgetElementsTest, LogoSkeletonPlaysItsFirstAnimationOnce) {
  auto logo = std::make_shared<SkeletonElement>("Logo");
  logo->SetAnchor({0.5f, 0.55f});
  logo->SetLocalScale({30, 30, 1});
  logo->SetParent(*scene->canvas);
  logo->SetPath("Animations/Logo/logo");
  ASSERT_TRUE(logo->mSkeletonGraphic->skeletonData());
  ASSERT_TRUE(logo->mSkeletonGraphic->atlas());
  EXPECT_TRUE(logo->ContainsAnimation("intro"));
  EXPECT_FALSE(logo->ContainsAnimation("Intro"));
  // Called without a name, this picks the skeleton's first animation, so it needs the data that
  // SetPath loaded. The arguments are the loop flag and the track.
  logo->SetAnimation(false, 0);
  EXPECT_EQ(logo->ani().GetCurrent(0)->animation->name, "intro");
  EXPECT_FALSE(logo->ani().GetCurrent(0)->loop);
  Frame(150);
  EXPECT_TRUE(logo->ani().GetCurrent(0)->complete());
  engine::UIMesh mesh;
  logo->mSkeletonGraphic->BuildMesh(mesh);
  EXPECT_EQ(mesh.vertices.size(), 12u);  // disc, knife and title
  EXPECT_THROW(logo->SetAnimation("", true, 0), std::invalid_argument);
  // An unknown name throws and leaves nothing queued: after the idle call below, the track's queue
  // holds one entry, not two.
  EXPECT_THROW(logo->AddAnimation("missing", true, 0, 0), std::invalid_argument);
  logo->AddAnimation("idle", true, 0, 0);
  EXPECT_EQ(logo->ani().queuedCount(0), 1);
}

TEST_F(WidgetElementsTest, LeafParticlesDrawOnTheCanvas) {
  auto bg = std::make_shared<RootElement>("Bg");
  bg->SetSize({1125, 2436});
  bg->SetParent(*scene->canvas);
  auto leaves = std::make_shared<ParticleElement>("UI Particle");
  leaves->SetAnchor({0, 1}, {1, 1});
  leaves->SetEdgeInsets(0, 0, 0, 0);
  leaves->SetLocalPosition(engine::Vec2{0, 700});
  leaves->SetParticleScale(0.5f);
  leaves->SetParticleName("Particles/Leaf");
  leaves->SetParent(*bg);
  ASSERT_TRUE(leaves->template_->instance);
  EXPECT_EQ(leaves->template_->instance->name(), "Particle");
  ASSERT_EQ(leaves->uiParticle->particleSystems().size(), 1u);
  Frame(2);
  auto* ps = leaves->uiParticle->particleSystems()[0];
  EXPECT_GT(ps->particleCount(), 5);  // prewarmed: leaves are already falling
  engine::UIMesh mesh;
  leaves->uiParticle->BuildMesh(mesh);
  // Each living leaf is a quad of 4 vertices. No frame may run between building the mesh and
  // reading the count, or leaves that appear or vanish in it would break the match.
  EXPECT_EQ(mesh.vertices.size(), 4u * ps->particleCount());
  EXPECT_TRUE(leaves->uiParticle->mainTexture());
}

}  // namespace
