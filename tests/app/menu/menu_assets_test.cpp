// Every picture and sound the start-up scenes, the menu and its windows name has a source in
// assets/ (a missing one would only log "Not found" and draw nothing).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
// WOODSPIN_SOURCE_DIR has to be defined at compile time as a string, or this file does not build.
const fs::path kAssets = fs::path(WOODSPIN_SOURCE_DIR) / "assets";

// The list is kept by hand: a picture newly named in the app goes unchecked until its name is
// added here too.
TEST(MenuAssetsTest, EveryPictureAndSoundNamedHasASource) {
  const char* pictures[] = {
      "Textures/main_bg", "Textures/loading", "Textures/login_google", "Textures/login_facebook",
      "Textures/MainScene/settings", "Textures/MainScene/play", "Textures/MainScene/weapon",
      "Textures/MainScene/lottery", "Textures/MainScene/offerwall", "Textures/MainScene/betting",
      "Textures/MainScene/invite", "Textures/MainScene/shop", "Textures/MainScene/slot_machine",
      "Textures/Weapons/default", "Textures/settings_label", "Textures/code_copy", "Textures/settings_music_on",
      "Textures/settings_music_off", "Textures/settings_feedback", "Textures/settings_rate",
      "Textures/Buttons/button_submit", "Textures/rate_star_on", "Textures/rate_star_off",
      "Textures/Buttons/button_bg_small_red", "Textures/Buttons/button_bg_small", "Textures/window_close",
      "Textures/offerwall_bg", "Textures/close", "Textures/offerwall_tapjoy", "Textures/offerwall_ironsource",
      "Textures/offerwall_arrow", "Textures/currency_36", "Textures/window_header",
  };
  // The names carry no extension, so "Textures/close" is looked up as assets/Textures/close.svg.
  // EXPECT rather than ASSERT lets one run report each missing picture, with its name printed.
  for (const char* p : pictures) EXPECT_TRUE(fs::exists(kAssets / (std::string(p) + ".svg"))) << p;
  // These three are written with their own extensions, since they are not pictures and the .svg
  // rule above does not fit them.
  EXPECT_TRUE(fs::exists(kAssets / "Sounds/win.wav"));
  EXPECT_TRUE(fs::exists(kAssets / "Animations/Logo/logo_SkeletonData.json"));
  EXPECT_TRUE(fs::exists(kAssets / "Particles/Leaf.json"));
}

}  // namespace
