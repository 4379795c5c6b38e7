/*
 * Plays the knife game scene from the opening of a level to its end, checking the screen, the
 * requests the server received and the shared progress. Tests enter through Open, then either
 * throw with real physics or call Stick and Glance, which run the waiting knife's callbacks
 * directly. Steps, Frames and Seconds move the game on by a set amount, while Until waits for
 * results with no fixed time, such as a reply or a video. Player keeps the level and cast count
 * outside the scene, so they can still be read after it has been left.
 */
#include "app/frame/root_scene.h"
#include "tests/app/game/game_scene_fixture.h"

using namespace app;
using gamescenetest::GameSceneTest;

TEST_F(GameSceneTest, LevelOneStartsWithFourKnivesAndTheFirstRoundSlotBright) {
  // The capture has to exist before Open, because the start line is logged while the scene opens.
  engine::LogCapture log;
  Open(1);
  EXPECT_EQ(log.Count("GameScene start"), 1);
  EXPECT_EQ(game->mLevelWeaponCount, 4);
  ASSERT_EQ(game->weaponsLayout->children.size(), 4u);
  for (auto& e : game->weaponsLayout->children) {
    EXPECT_EQ(e->name(), "Weapon Indicator");
    EXPECT_EQ(Picture(e), "Textures/knife_on");
  }
  // One slot per level of a round: level 1 lights slot 0, level 2 adds slot 1, and level 6 starts
  // again from slot 0. The last slot carries the boss picture.
  ASSERT_EQ(game->levelLayout->children.size(), 5u);
  EXPECT_FLOAT_EQ(Alpha(0), 1);
  for (int i = 1; i < 5; ++i) EXPECT_FLOAT_EQ(Alpha(i), 0.4f) << "slot " << i;
  EXPECT_EQ(Picture(game->levelLayout->children[4]->GetElement("Indicator")), "Textures/boss_level");
  EXPECT_EQ(game->levelText->text->text(), "Level 1");
  EXPECT_EQ(game->castCount->text->text(), "0");
  EXPECT_EQ(game->lastBgName, "Textures/main_bg");
  EXPECT_EQ(game->target->spriteRenderer()->sprite()->name(), "Textures/Targets/0");
  EXPECT_FALSE(game->backButton->active());
  EXPECT_TRUE(game->currency->active());
  EXPECT_FALSE(game->bossLevelBg->active()) << "no banner on a normal level";
  // The first knife slides in over five physics steps to its throwing place.
  ASSERT_TRUE(game->WeaponWaiting());
  Steps(5);
  EXPECT_NEAR(game->weapon->transform().WorldPosition().y, -7, 1e-4);
  EXPECT_FALSE(game->weaponMoveTrigger);
}

TEST_F(GameSceneTest, FourStuckKnivesLeadToLevelTwoAfterTheBreakUpWithoutAServerCall) {
  Open(1);
  Steps(5);
  // Keeping the node pointers lets the test ask destroyed() after the level has let the knives go.
  std::vector<engine::NodePtr> thrown;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE("knife " + std::to_string(i));
    // Taken before the throw, because once a knife sticks game->weapon can already be the next
    // one.
    thrown.push_back(game->weapon->gameObject);
    ASSERT_TRUE(ThrowAndStick());
    EXPECT_EQ(game->castCount->text->text(), std::to_string(i + 1));
    // Icons go dark from the left: after the second knife (i = 1), icons 0 and 1 are off while 2
    // and 3 are still on.
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(Picture(game->weaponsLayout->children[k]), k <= i ? "Textures/knife_off" : "Textures/knife_on");
    // The fourth knife is left out because it clears the level, and the skip then stays locked
    // until the next level starts.
    if (i < 3) {
      EXPECT_FALSE(game->lockSkip) << "a stuck knife frees the skip";
      Steps(50);  // a quarter turn between knives keeps them apart
    }
  }
  // Cleared: level 2 at once, the target breaks up, the next level waits 1.2 + 0.1 s.
  EXPECT_EQ(Player::only().level, 2);
  EXPECT_EQ(game->levelText->text->text(), "Level 2");
  EXPECT_FALSE(game->target->active());
  EXPECT_TRUE(game->lockSkip);
  // The two waits, 1.25 s and then 0.1 s more, fall on either side of the 1.3 s delay.
  Seconds(1.25);
  EXPECT_FALSE(game->target->active()) << "still breaking up";
  EXPECT_EQ(game->mLevelWeaponIndex, 4);
  Seconds(0.1);
  EXPECT_TRUE(game->target->active());
  EXPECT_EQ(game->mLevelWeaponIndex, 0);
  EXPECT_TRUE(game->WeaponWaiting());
  EXPECT_FALSE(game->lockSkip);
  EXPECT_FLOAT_EQ(Alpha(1), 1) << "the second round slot lights up";
  EXPECT_FLOAT_EQ(Alpha(2), 0.4f);
  for (auto& e : game->weaponsLayout->children) EXPECT_EQ(Picture(e), "Textures/knife_on");
  EXPECT_TRUE(peer.Seen().empty()) << "no server call inside a round";
  // Every knife of level 1, the last one too, knocked and went with the old target.
  EXPECT_EQ(PlayedCount("Sounds/wood"), 4);
  for (auto& n : thrown) EXPECT_TRUE(n->destroyed());
  EXPECT_TRUE(game->targetScript->attachWeapons.empty());
}

TEST_F(GameSceneTest, ATapOnTheLowerHalfThrowsOnceAndASecondTapDoesNothing) {
  Open(1);
  Steps(2);  // still sliding in: the throw is taken all the same
  Weapon* knife = game->weaponBehaviour;
  // The screen is 2436 high with its middle at 1218, so y = 1900 is in the lower half and y = 500,
  // used further down, in the upper.
  engine::Input::Tap({562, 1900});
  Frames(1);
  EXPECT_TRUE(knife->isCast);
  EXPECT_TRUE(game->lockSkip);
  // Read after the first throw has taken effect, so a second impulse would show as a jump far
  // above the 1e-3 tolerance.
  float vy = knife->mRigidbody->velocity().y;
  engine::Input::Tap({562, 1900});
  Frames(1);
  EXPECT_NEAR(knife->mRigidbody->velocity().y, vy, 1e-3) << "no second impulse";
  // Taps on the upper half do not throw.
  for (int i = 0; i < 60 && game->weaponBehaviour == knife; ++i) Steps(1);
  // The upper-half check needs a fresh, unthrown knife; the old one would already have isCast set.
  ASSERT_NE(game->weaponBehaviour, knife) << "the knife stuck and a new one came";
  Steps(5);
  engine::Input::Tap({562, 500});
  Frames(1);
  EXPECT_FALSE(game->weaponBehaviour->isCast);
}

TEST_F(GameSceneTest, ClearingLevelFiveReportsTheRoundOnceAndTheWinWindowSetsUpLevelSix) {
  Open(5);
  EXPECT_TRUE(game->bossLevelBg->active()) << "the boss banner is shown";
  EXPECT_FALSE(game->weaponTrigger->button->interactable()) << "no throw until the banner ends";
  EXPECT_EQ(game->lastBgName, "Textures/game_bg_2");
  // Either of two pictures may be chosen for a boss target, so both are accepted.
  EXPECT_TRUE(game->targetSpriteNumber == 3 || game->targetSpriteNumber == 4);
  ASSERT_TRUE(Until([&] { return game->weaponTrigger->button->interactable(); }));
  EXPECT_FALSE(game->bossLevelBg->active());
  EXPECT_EQ(game->mLevelWeaponCount, 5);
  for (int i = 0; i < 5; ++i) Stick();
  EXPECT_EQ(Player::only().level, 6);
  // 1.1 s falls short of the 1.2 s break-up, so no request may have gone out yet.
  Seconds(1.1);
  EXPECT_TRUE(SeenAt("new/game/levelUp").empty()) << "reported after the break-up";
  ASSERT_TRUE(Until([&] { return FrontWindow() == "WinWindow"; }));
  Settle();
  EXPECT_EQ(SeenAt("new/game/levelUp").size(), 1u);
  EXPECT_EQ(game->mRetryTime, 0);
  EXPECT_FALSE(game->lockButtons);
  // Unlike level 2, which starts by itself after the break-up, level 6 starts only when the
  // window's nextCallback runs.
  EXPECT_FALSE(game->target->active()) << "the next level waits for the window";
  auto win = std::dynamic_pointer_cast<WinWindow>(game->container->FrontWindow());
  ASSERT_NE(win, nullptr);
  ASSERT_TRUE(win->nextCallback);
  win->nextCallback();
  EXPECT_TRUE(game->target->active());
  EXPECT_EQ(game->mLevelWeaponCount, 5);
  EXPECT_EQ(game->lastBgName, "Textures/main_bg");
  EXPECT_FLOAT_EQ(Alpha(0), 1);
  EXPECT_FLOAT_EQ(Alpha(1), 0.4f) << "a new round begins";
  // Still one request: starting the next level does not report the round again.
  EXPECT_EQ(SeenAt("new/game/levelUp").size(), 1u);
}

TEST_F(GameSceneTest, AFailedRoundReportIsRetriedThreeSecondsApartAndGivenUpAfterFiveAttempts) {
  // Set before the scene opens, so the very first report already meets the failure.
  Answer("new/game/levelUp", 500, "{}");
  Open(5);
  ASSERT_TRUE(Until([&] { return game->weaponTrigger->button->interactable(); }));
  for (int i = 0; i < 5; ++i) Stick();
  std::vector<double> failedAt;
  // mRetryTime counts failed attempts, so 1 means the first report has been sent and refused.
  ASSERT_TRUE(Until([&] { return game->mRetryTime == 1; }));
  failedAt.push_back(loop().time());
  for (int attempt = 2; attempt <= 4; ++attempt) {
    // Nothing is sent again until 3 seconds of game time have passed.
    Seconds(2.9);
    // At attempt 2 only one request has been sent, and 2.9 s later there must still be only one;
    // the second failure then raises mRetryTime to 2.
    EXPECT_EQ(SeenAt("new/game/levelUp").size(), static_cast<size_t>(attempt - 1));
    ASSERT_TRUE(Until([&] { return game->mRetryTime == attempt; }));
    failedAt.push_back(loop().time());
  }
  for (size_t i = 1; i < failedAt.size(); ++i) EXPECT_GE(failedAt[i] - failedAt[i - 1], 3.0);
  // The fifth failure gives up and leaves for the main menu, without a win window.
  ASSERT_TRUE(nettest::RunFramesUntil([&] { return ActiveScene() == "MainScene"; }, 10000));
  Settle();
  EXPECT_EQ(SeenAt("new/game/levelUp").size(), 5u);
  EXPECT_TRUE(GameScene::didBackFromGameScene);
  // The level moved from 5 to 6 when the last knife stuck, before the report was sent, and the
  // failures do not take it back.
  EXPECT_EQ(Player::only().level, 6) << "the level stays advanced";
  // Longer than the 3 s retry gap, so a retry left pending by the old scene would show up as a
  // sixth request.
  Seconds(4);
  EXPECT_EQ(SeenAt("new/game/levelUp").size(), 5u) << "no attempt after leaving";
}

TEST_F(GameSceneTest, ContinueAfterGameOverKeepsTheLevelsProgress) {
  Open(2);
  Stick();
  Stick();
  Glance();
  EXPECT_FALSE(game->lockSkip);
  // The trigger may still be waiting for the animator or may already have moved it into "Flash";
  // either shows that the miss was signalled.
  EXPECT_TRUE(game->missAni->IsTriggerSet("missTrigger") ||
              game->missAni->GetCurrentStateInfo().IsName("Flash"));
  EXPECT_EQ(FrontWindow(), "") << "the window comes 0.1 s later";
  Seconds(0.15);
  ASSERT_EQ(FrontWindow(), "GameoverWindow");
  auto over = std::dynamic_pointer_cast<GameoverWindow>(game->container->FrontWindow());
  ASSERT_TRUE(over->continueCallback);
  over->continueCallback();
  EXPECT_EQ(FrontWindow(), "");
  EXPECT_EQ(Player::only().level, 2);
  // Only the two stuck knives count; the glancing one adds nothing to the cast count or to the
  // level's index.
  EXPECT_EQ(Player::only().castCount, 2);
  EXPECT_EQ(game->mLevelWeaponIndex, 2);
  EXPECT_EQ(Picture(game->weaponsLayout->children[1]), "Textures/knife_off");
  EXPECT_EQ(Picture(game->weaponsLayout->children[2]), "Textures/knife_on");
  EXPECT_TRUE(game->WeaponWaiting()) << "a new knife";
  // Two knives stuck before the miss and two now make the four this level takes; had the index
  // gone back to 0, level 3 would not be reached.
  Stick();
  Stick();
  EXPECT_EQ(Player::only().level, 3) << "the level is finished with the knives it still needed";
}

TEST_F(GameSceneTest, NoThanksResetsTheRunToLevelOneAndLeaves) {
  Open(3);
  // One stuck knife raises the cast count to 1, so that the reset to 0 below can be seen.
  Stick();
  Glance();
  Seconds(0.15);
  auto over = std::dynamic_pointer_cast<GameoverWindow>(game->container->FrontWindow());
  ASSERT_NE(over, nullptr);
  over->overCallback();
  EXPECT_EQ(Player::only().level, 1);
  EXPECT_EQ(Player::only().castCount, 0);
  EXPECT_TRUE(GameScene::didBackFromGameScene);
  // The progress is already reset at this point, but the change of scene is given two frames to
  // happen.
  Frames(2);
  EXPECT_EQ(ActiveScene(), "MainScene");
}

TEST_F(GameSceneTest, TheBackButtonLeavesAndKeepsTheProgress) {
  Open(3);
  Stick();
  // Leaving this way resets nothing, in contrast to the game-over window's overCallback, which
  // puts the level back to 1 and the cast count to 0.
  game->BackTap();
  Frames(2);
  EXPECT_EQ(ActiveScene(), "MainScene");
  EXPECT_EQ(Player::only().level, 3);
  EXPECT_EQ(Player::only().castCount, 1);
}

TEST_F(GameSceneTest, SkipIsRefusedWhileAKnifeFliesAndWhileASkipIsPending) {
  engine::LogCapture log;
  Open(1);
  Steps(5);
  game->WeaponTap();
  game->SkipTap();
  // A refused tap writes no log line, so the count tells a refused skip from an accepted one.
  EXPECT_EQ(log.Count("Skip button tap"), 0) << "a knife is in flight";
  EXPECT_FALSE(game->lockButtons);
  for (int i = 0; i < 60 && game->lockSkip; ++i) Steps(1);
  ASSERT_FALSE(game->lockSkip) << "the knife stuck";
  game->SkipTap();
  EXPECT_EQ(log.Count("Skip button tap"), 1);
  EXPECT_TRUE(game->lockButtons);
  game->SkipTap();
  EXPECT_EQ(log.Count("Skip button tap"), 1) << "a skip is pending";
  Weapon* skipped = game->weaponBehaviour;
  game->WeaponTap();
  EXPECT_FALSE(skipped->isCast) << "no throw while the skip is pending";
  // Only one of the level's four knives has stuck, so reaching level 2 here is the skip's doing.
  ASSERT_TRUE(Until([&] { return Player::only().level == 2; }));
  EXPECT_FALSE(skipped->mCollider->enabled()) << "the skipped knife touches nothing";
  // 1.4 s outlasts the 1.3 s between clearing a level and starting the next, after which both
  // locks must be open again.
  Seconds(1.4);
  EXPECT_TRUE(game->target->active());
  EXPECT_FALSE(game->lockButtons);
  EXPECT_FALSE(game->lockSkip);
  EXPECT_TRUE(peer.Seen().empty());
}

TEST_F(GameSceneTest, ASkipWithoutAVideoSaysSoAndTheLevelGoesOn) {
  // Replaces the "success" outcome chosen in SetUp, and does so before the scene opens.
  SetAdOutcome("noad");
  engine::LogCapture log;
  Open(1);
  game->SkipTap();
  EXPECT_TRUE(game->lockButtons);
  // The buttons unlocking marks the end of the video attempt, so the checks after it see the
  // settled state: same level, same target and a knife still waiting.
  ASSERT_TRUE(Until([&] { return !game->lockButtons; }));
  EXPECT_EQ(Player::only().level, 1);
  EXPECT_TRUE(game->WeaponWaiting());
  EXPECT_TRUE(game->target->active());
}

TEST_F(GameSceneTest, AGemIsPlacedAtMostOncePerWaitingTime) {
  // The fixture's 1,000,000 keeps gems away; with 1, a gem comes whenever the waiting time allows
  // it.
  GlobalConfig::targetGemRND = 1;
  // The 1.4 s level change below leaves this wait running, while the later clock advance of 21
  // outlasts it.
  GlobalConfig::targetGemCooldown = 20;
  Open(1);
  ASSERT_TRUE(game->hasGems);
  ASSERT_NE(game->gem, nullptr);
  EXPECT_EQ(game->gem->gameObject->parent(), game->target->gameObject.get());
  // False means that the wait is still running and no new gem may be placed.
  EXPECT_FALSE(Cooldown::only().IsCastGemCooldown()) << "the wait starts when it is placed";
  // The next level, right away: no gem, and the old one went with the old level.
  engine::NodePtr first = game->gem->gameObject;
  for (int i = 0; i < 4; ++i) Stick();
  Seconds(1.4);
  EXPECT_TRUE(first->destroyed());
  EXPECT_FALSE(game->hasGems);
  // Once the wait is over, the next level has one again.
  clock->Advance(21);
  for (int i = 0; i < 4; ++i) Stick();
  Seconds(1.4);
  EXPECT_TRUE(game->hasGems);
  // Collecting it credits the server once and plays the shards.
  game->gem->GetComponent<Gem>()->castAction();
  // The scene drops the gem as soon as the callback runs, without waiting for the server; the
  // reward request is waited for separately below.
  EXPECT_FALSE(game->hasGems);
  EXPECT_EQ(game->gem, nullptr);
  EXPECT_TRUE(game->gemParticle && game->gemParticle->isPlaying());
  ASSERT_TRUE(Until([&] { return SeenAt("reward/real_time_reward").size() == 1; }));
}
