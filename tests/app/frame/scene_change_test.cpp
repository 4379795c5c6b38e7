/*
 * Switches scenes and checks what survives the change. SceneA and SceneB each hang a background on
 * the canvas, and SceneB records in gCounters how far building and starting had got. ChangeScene
 * completes the new scene before it returns, while part of the old one stays until the next frame,
 * so the tests check right after the call and again after running frames. The global node crosses
 * over with its audio source and tasks, and muting and delayed destruction are tested on it.
 */
#include "app/frame/global_settings.h"
#include "app/ui/image_element.h"
#include "tests/app/frame/frame_fixture.h"

using namespace app;

namespace {

// Filled by SceneB and read by the tests. It lives as long as the process, so SetUp clears it, or
// a start counted in one test would show in the next.
struct Counters {
  int bStarts = 0;
  bool bBgExistedBeforeStart = false;
  // Starts as true, so that a false proves SceneB's LoadUI ran and found scene() still null.
  bool bSceneSetWhileBuilding = true;
};
Counters gCounters;

class SceneB : public RootScene {
 public:
  void LoadUI() override {
    RootScene::LoadUI();
    gCounters.bSceneSetWhileBuilding = scene() != nullptr;
    bg = std::make_shared<ImageElement>("B Bg");
    bg->SetParent(*canvas);
  }
  void OnStart() override {
    ++gCounters.bStarts;
    gCounters.bBgExistedBeforeStart = bg && !bg->gameObject->destroyed();
  }
  std::shared_ptr<ImageElement> bg;
};

class SceneA : public RootScene {
 public:
  void LoadUI() override {
    RootScene::LoadUI();
    bg = std::make_shared<ImageElement>("A Bg");
    bg->SetParent(*canvas);
  }
  std::shared_ptr<ImageElement> bg;
};

// Adds one for each frame its host lives through. The loop has no end, so the int must outlive the
// task.
engine::Task CountFrames(int* frames) {
  for (;;) {
    co_await engine::NextFrame{};
    ++*frames;
  }
}

class SceneChangeTest : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    gCounters = {};
  }
};

TEST_F(SceneChangeTest, ChangeFromAToBBuildsBAtOnceAndSweepsA) {
  engine::LogCapture log;
  SceneA* a = Start<SceneA>("SceneA");
  EXPECT_EQ(log.Count("Root awake"), 1);
  ASSERT_TRUE(RootScene::HasGlobalObject());
  engine::Node* global = RootScene::globalObject.get();
  int frames = 0;
  RootScene::myBehaviour->StartTask(CountFrames(&frames));
  loop().RunHeadlessFrames(2);
  EXPECT_EQ(frames, 2);

  // Copied before the change, because the checks below read the state of these nodes after A has
  // been swept.
  auto aCanvas = a->canvas->gameObject, aRoot = a->root->gameObject, aContainer = a->container->gameObject;
  auto aEvents = a->eventSystem->gameObject, aCamera = a->mainCamera->gameObject;
  engine::Scene* sceneA = a->scene();
  SceneB* b = a->ChangeScene<SceneB>("SceneB");

  // B is complete before its first frame; `scene` is set once building is over.
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(log.Count("Root awake"), 2);
  EXPECT_FALSE(gCounters.bSceneSetWhileBuilding);
  EXPECT_EQ(b->scene()->name(), "SceneB");
  EXPECT_EQ(scenes().activeScene(), b->scene());
  EXPECT_FALSE(b->bg->gameObject->destroyed());
  EXPECT_EQ(gCounters.bStarts, 0);
  // A's visible parts are gone at once; its input and camera wait, inactive, for the unload.
  EXPECT_TRUE(aCanvas->destroyed());
  EXPECT_TRUE(aRoot->destroyed());
  EXPECT_TRUE(aContainer->destroyed());
  EXPECT_FALSE(aEvents->destroyed());
  EXPECT_FALSE(aEvents->activeSelf());
  EXPECT_FALSE(aCamera->activeSelf());
  EXPECT_TRUE(sceneA->unloadPending());
  // The global node moved to B, with its audio source and its task.
  EXPECT_EQ(global->scene(), b->scene());
  EXPECT_NE(global->GetComponent<engine::AudioSource>(), nullptr);

  // This single frame both starts B and completes the unload of A.
  loop().RunHeadlessFrames(1);
  EXPECT_EQ(gCounters.bStarts, 1);
  EXPECT_TRUE(gCounters.bBgExistedBeforeStart);
  EXPECT_TRUE(aEvents->destroyed());  // unloaded at the end of the next frame
  EXPECT_EQ(scenes().sceneCount(), 1);
  EXPECT_EQ(RootScene::globalObject.get(), global);
  EXPECT_FALSE(global->destroyed());
  loop().RunHeadlessFrames(2);
  // 2 frames before the change and 1 + 2 after it make 5, so the task missed no frame while its
  // node moved.
  EXPECT_EQ(frames, 5);
  EXPECT_EQ(RootScene::GetCurrentSceneScript(), b);
}

TEST_F(SceneChangeTest, TwoChangesKeepOneGlobalNodeAndOneCanvas) {
  SceneA* a = Start<SceneA>("SceneA");
  loop().RunHeadlessFrames(1);
  // No frame runs between the two changes: B is left before its OnStart, and the name SceneA is
  // used again while the first SceneA still waits for its unload.
  SceneB* b = a->ChangeScene<SceneB>("SceneB");
  SceneA* a2 = b->ChangeScene<SceneA>("SceneA");
  EXPECT_EQ(CountNodesNamed("GlobalObject"), 1);
  // Old canvases are destroyed within the call, so this holds before a frame. The old event
  // systems and cameras wait for the unload and are counted after it.
  EXPECT_EQ(CountNodesNamed("Canvas"), 1);
  loop().RunHeadlessFrames(3);
  EXPECT_EQ(CountNodesNamed("GlobalObject"), 1);
  EXPECT_EQ(CountNodesNamed("Event System"), 1);
  EXPECT_EQ(CountNodesNamed("Main Camera"), 1);
  EXPECT_EQ(scenes().sceneCount(), 1);
  EXPECT_EQ(RootScene::GetCurrentSceneScript(), a2);
}

TEST_F(SceneChangeTest, SweepKeepsWhatHangsUnderTheGlobalNode) {
  SceneA* a = Start<SceneA>("SceneA");
  auto toast = engine::Node::Create("Toast");
  toast->SetParent(RootScene::globalObject.get());
  auto stray = engine::Node::Create("Stray");
  auto hidden = engine::Node::Create("Hidden");
  hidden->SetActive(false);
  a->ChangeScene<SceneB>("SceneB");
  EXPECT_FALSE(toast->destroyed());
  EXPECT_TRUE(stray->destroyed());
  EXPECT_FALSE(hidden->destroyed());  // inactive nodes go with their scene
  loop().RunHeadlessFrames(1);
  EXPECT_TRUE(hidden->destroyed());
  EXPECT_FALSE(toast->destroyed());
}

TEST_F(SceneChangeTest, MuteIsStoredAndAppliedToTheAudioSource) {
  EXPECT_FALSE(GlobalSettings::only().mute());
  Start<SceneA>("SceneA");
  EXPECT_FALSE(RootScene::globalAudioSource->mute());
  GlobalSettings::only().SetMute(true);
  EXPECT_EQ(engine::KeyValueStore::Current().GetInt("mute"), 1);
  EXPECT_TRUE(RootScene::globalAudioSource->mute());

  // A restart: a fresh engine reading the same store starts muted.
  engine::Engine::Reset();
  EXPECT_FALSE(RootScene::HasGlobalObject());
  Start<SceneA>("SceneA");
  EXPECT_TRUE(RootScene::globalAudioSource->mute());
  // Only 1 means muted.
  engine::KeyValueStore::Current().SetInt("mute", 2);
  // The 2 went straight into the store, so a false here means that mute() reads the store and not
  // a value kept from SetMute.
  EXPECT_FALSE(GlobalSettings::only().mute());
  GlobalSettings::only().SetMute(false);
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(engine::KeyValueStore::Current().GetInt("mute", -1), 0);
  EXPECT_FALSE(RootScene::globalAudioSource->mute());
  EXPECT_EQ(GlobalSettings::weaponIndex, 0);
  EXPECT_EQ(GlobalSettings::rate, 0);
}

TEST_F(SceneChangeTest, DelayedDestructionRunsOnGameTimeAndDiesWithItsHost) {
  Start<SceneA>("SceneA");
  auto target = engine::Node::Create("Target");
  target->SetParent(RootScene::globalObject.get());
  // At 60 frames a second 0.5 s is 30 frames, so the node must still stand after 29 and be gone
  // after 31.
  RootScene::myBehaviour->DelayDestroy(target, 0.5f);
  loop().RunHeadlessFrames(29);
  EXPECT_FALSE(target->destroyed());
  loop().RunHeadlessFrames(2);
  EXPECT_TRUE(target->destroyed());

  // A host that goes first takes its wait with it.
  auto host = engine::Node::Create("Host");
  auto* mb = host->AddComponent<MyBehaviour>();
  auto other = engine::Node::Create("Other");
  other->SetParent(RootScene::globalObject.get());
  mb->DelayDestroy(other, 0.1f);
  host->DestroyNow();
  // 20 frames are about 0.33 s, well past the 0.1 s wait, so a delay that outlived its host would
  // show here.
  loop().RunHeadlessFrames(20);
  EXPECT_FALSE(other->destroyed());
}

}  // namespace

// A scene above the caller is reached by its registered name; a name nobody registered is
// logged and leaves the current scene as it is.
TEST_F(SceneChangeTest, RegisteredNamesChangeTheSceneAndUnknownNamesChangeNothing) {
  // The name serves as the key for the lookup and also becomes the name of the new scene, as
  // checked at the end.
  RootScene::RegisterScene<SceneB>("RegistryTestB");
  EXPECT_TRUE(RootScene::IsSceneRegistered("RegistryTestB"));
  SceneA* a = Start<SceneA>("SceneA");

  engine::LogCapture log;
  a->ChangeScene("NoSuchScene");
  EXPECT_EQ(log.Count("Scene not found NoSuchScene"), 1);
  loop().RunHeadlessFrames(2);
  ASSERT_NE(RootScene::GetCurrentSceneScript(), nullptr);
  EXPECT_EQ(RootScene::GetCurrentSceneScript(), a);
  EXPECT_EQ(gCounters.bStarts, 0);

  a->ChangeScene("RegistryTestB");
  loop().RunHeadlessFrames(2);
  auto* now = RootScene::GetCurrentSceneScript();
  ASSERT_NE(now, nullptr);
  EXPECT_NE(dynamic_cast<SceneB*>(now), nullptr);
  EXPECT_EQ(now->scene()->name(), "RegistryTestB");
  EXPECT_EQ(gCounters.bStarts, 1);
}
