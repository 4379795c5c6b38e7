// The development start path: a failed sign-in says so and offers another try.
#include "app/dev/dev_start_scene.h"
#include "tests/app/game/game_scene_fixture.h"

using gamescenetest::GameSceneTest;

namespace {

// The sign-in is answered with a 500, so the scene has to stay where it is, show the failure and
// send a second request only once the screen is tapped.
TEST_F(GameSceneTest, AFailedSignInOffersAnotherTryWithATap) {
  Answer("login", 500, "{}");
  engine::LogCapture log;
  engine::Scene& s = scenes().CreateScene("DevStartScene");
  scenes().SetActiveScene(s);
  auto* start = engine::Node::Create("Script", s)->AddComponent<app::dev::DevStartScene>();
  ASSERT_TRUE(Until([&] { return start->status->text->text().find("Sign-in failed") != std::string::npos; }));
  // Exactly one request before the tap, so the count of two awaited below can only come from the
  // retry.
  EXPECT_EQ(SeenAt("login").size(), 1u);
  ASSERT_NE(start->tapArea, nullptr);
  EXPECT_EQ(ActiveScene(), "DevStartScene");
  engine::Input::Tap({562, 1218});
  Frames(1);
  EXPECT_EQ(log.Count("Retry button tap"), 1);
  ASSERT_TRUE(Until([&] { return SeenAt("login").size() == 2; }));
  ASSERT_TRUE(Until([&] { return start->tapArea->active(); }));
  EXPECT_FALSE(app::dev::DevStartScene::signedIn);
}

}  // namespace
