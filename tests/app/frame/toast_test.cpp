// Toasts: drawn above windows, surviving a scene change, each on its own timer; error codes.
#include <gtest/gtest.h>

#include "app/frame/toast.h"
#include "app/ui/text_element.h"
#include "tests/app/ui/widget_scene_fixture.h"

using namespace app;

namespace {

class NextScene : public RootScene {};

class ToastTest : public widgettest::WidgetSceneTest {
 protected:
  // The texts of the live toasts, in order.
  std::vector<std::string> Toasts() {
    std::vector<std::string> out;
    // Toasts hang under the global node, so without one there are none to list.
    if (!RootScene::HasGlobalObject()) return out;
    // A toast is a child named Canvas with its text at Bg/Text. The children stand in the order in
    // which the toasts were shown.
    for (auto& c : RootScene::globalObject->children())
      if (c->name() == "Canvas" && !c->destroyed())
        if (auto* t = c->Find("Bg/Text")) out.push_back(t->GetComponent<engine::Text>()->text());
    return out;
  }
};

TEST_F(ToastTest, ShowsAboveWindowsAndGoesAfterItsTime) {
  Toast::ShowToast("Copied", 2);
  // An ASSERT, because the chained lookups below need the toast to be there.
  ASSERT_EQ(Toasts(), std::vector<std::string>{"Copied"});
  auto* canvas = RootScene::globalObject->Find("Canvas")->GetComponent<engine::Canvas>();
  EXPECT_EQ(canvas->renderMode(), engine::RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(canvas->sortingOrder(), 1);
  auto* text = RootScene::globalObject->Find("Canvas/Bg/Text")->GetComponent<engine::Text>();
  EXPECT_EQ(text->fontSize(), 72);
  EXPECT_EQ(text->fontStyle(), engine::FontStyle::Bold);
  Frame(2);
  // The panel wraps the 800-wide text.
  auto* bg = RootScene::globalObject->Find("Canvas/Bg");
  EXPECT_NEAR(bg->rectTransform().size().x, 800, 1);
  EXPECT_GT(bg->rectTransform().size().y, 60);
  Frame(110);  // 1.9 s in all
  EXPECT_EQ(Toasts().size(), 1u);
  // 2 s are 120 frames: the toast is there after 2 + 110 = 112 and gone after 122.
  Frame(10);
  EXPECT_TRUE(Toasts().empty());
}

TEST_F(ToastTest, SurvivesASceneChange) {
  Toast::ShowToast("Sent successfully", 1.5f);
  Frame(30);
  scene->ChangeScene<NextScene>("NextScene");
  // 1.5 s are 90 frames from the first showing. The toast is there at frame 60 and gone at 100; a
  // timer restarted by the change at frame 30 would run to 120.
  Frame(30);
  ASSERT_EQ(scenes().activeScene()->name(), "NextScene");
  EXPECT_EQ(scenes().FindScene("PlainScene"), nullptr);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"Sent successfully"});
  Frame(40);
  EXPECT_TRUE(Toasts().empty());
}

TEST_F(ToastTest, TwoToastsOverlapEachOnItsOwnTimer) {
  Toast::ShowToast("first", 1);
  Frame(30);
  Toast::ShowToast("second", 1);
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"first", "second"}));
  // The first toast ends at frame 60 and the second, shown at 30, at 90. The checks at 62 and 92
  // fall just after each.
  Frame(32);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"second"});
  Frame(30);
  EXPECT_TRUE(Toasts().empty());
}

TEST_F(ToastTest, OnlyKnownErrorCodesShow) {
  Toast::ShowErrCode("", 2);
  Toast::ShowErrCode("SOMETHING.ELSE", 2);
  EXPECT_TRUE(Toasts().empty());
  Toast::ShowErrCode("COINS.ARE.NOT.ENOUGH.TO.PAY", 2);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"Not enough gems"});
  EXPECT_EQ(Toast::ErrCodeLocalization().size(), 1u);
}

}  // namespace
