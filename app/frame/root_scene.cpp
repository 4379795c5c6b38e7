/*
 * Runs a scene script's life: it builds the base UI in fixed steps, sets up the global node if
 * there is none, and opens and closes scenes and windows. Scenes are stored as builders under a
 * name. A load or change looks up the builder, runs it, and unloads older scenes only if it added
 * one. The static window calls go to the script of the active scene, which hands the window to its
 * own container.
 */
#include "app/frame/root_scene.h"

#include <vector>

#include "app/frame/global_settings.h"
#include "app/frame/lower_room_hooks.h"
#include "app/frame/window_element.h"

namespace app {
namespace {
struct StoredScene {
  std::string name;
  RootScene::SceneBuilder build;
};
// Created on first use, so a scene can be registered at any point of start-up. The position in the
// list is also the scene's index, which follows the order of registration.
std::vector<StoredScene>& StoredScenes() {
  static std::vector<StoredScene> list;
  return list;
}
engine::SceneManager& Scenes() { return engine::Engine::Get().scenes(); }
}  // namespace

void RootScene::OnCreated() {
  engine::Log::Info("Root awake");
  // The order matters: the global object comes first, then the base UI, then what a derived scene
  // adds on the finished canvas. mBuilt turns true only after all three.
  WillLoadUI();
  LoadUI();
  DidLoadUI();
  mBuilt = true;
}

void RootScene::WillLoadUI() {
  // An existing global object is kept, so the audio source, the hooks and the callback below are
  // not set up again for each scene.
  if (HasGlobalObject()) return;
  globalObject = engine::Node::Create("GlobalObject");
  myBehaviour = globalObject->AddComponent<MyBehaviour>();
  globalAudioSource = globalObject->AddComponent<engine::AudioSource>();
  globalAudioSource->SetMute(GlobalSettings::only().mute());
  FillLowerRoomHooks();
  // Runs last, when the node, its audio source and the lower room hooks are already in place.
  if (onGlobalObjectCreated) onGlobalObjectCreated();
}

void RootScene::DestroyMultipleComponent() {
  for (engine::Node* n : Scenes().FindActiveNodes()) {
    // Destroying a node can take its children with it, so later entries of the list may already be
    // destroyed. Nodes that carry a scene script are spared, or the script running this would go
    // too.
    if (n->destroyed() || n->GetComponent<RootScene>()) continue;
    if (HasGlobalObject() && n->IsChildOf(*globalObject)) continue;
    n->DestroyNow();
  }
}

void RootScene::LoadUI() {
  // Must come before the new elements are made, because the sweep would destroy them as well.
  DestroyMultipleComponent();
  eventSystem = std::make_shared<EventSystemElement>("Event System");
  mainCamera = std::make_shared<CameraElement>("Main Camera");
  canvas = std::make_shared<CanvasElement>("Canvas");
  canvas->SetCamera(*mainCamera);
  root = std::make_shared<RootElement>("Root");
  container = std::make_shared<ContainerElement>("Container");
}

engine::Scene& RootScene::BeginSceneChange(const std::string& id) {
  // The old scene's input and camera go off before the new scene becomes active, so the two scenes
  // do not both handle input or draw.
  if (eventSystem) eventSystem->SetActive(false);
  if (mainCamera) mainCamera->SetActive(false);
  engine::Scene& s = Scenes().CreateScene(id);
  Scenes().SetActiveScene(s);
  return s;
}

void RootScene::MoveGlobalObjectToNewestScene() {
  if (!HasGlobalObject()) return;
  auto open = Scenes().openScenes();
  // Moves the node into the scene opened last, so that unloading the older scene does not take it
  // along.
  if (!open.empty()) Scenes().MoveNodeToScene(*globalObject, *open.back());
}

void RootScene::UnloadPreviousScene() {
  int count = Scenes().sceneCount();
  // The newest scene is last, so the one before it is at count - 2: with three open, index 1 goes
  // and index 0 stays.
  if (engine::Scene* prev = Scenes().SceneAt(count - 2)) Scenes().UnloadSceneAsync(*prev);
}

void RootScene::RegisterScene(const std::string& sceneName, SceneBuilder build) {
  for (auto& s : StoredScenes())
    if (s.name == sceneName) {
      // Registering a known name replaces its builder in place, so the scene keeps its index and
      // no duplicate appears.
      s.build = std::move(build);
      return;
    }
  StoredScenes().push_back({sceneName, std::move(build)});
}

std::vector<std::string> RootScene::RegisteredScenes() {
  std::vector<std::string> names;
  for (auto& s : StoredScenes()) names.push_back(s.name);
  return names;
}

bool RootScene::IsSceneRegistered(const std::string& sceneName) {
  for (auto& s : StoredScenes())
    if (s.name == sceneName) return true;
  return false;
}

namespace {
// The result points into the registry's vector, so it must not be kept across a registration,
// which can move the entries. An unknown name is logged and gives null.
const StoredScene* FindStored(const std::string& name) {
  for (auto& s : StoredScenes())
    if (s.name == name) return &s;
  engine::Log::Error("Scene not found " + name + ": no scene is registered by that name");
  return nullptr;
}
const StoredScene* FindStored(int index) {
  if (index >= 0 && index < static_cast<int>(StoredScenes().size())) return &StoredScenes()[index];
  engine::Log::Error("Scene not found " + std::to_string(index));
  return nullptr;
}
// Builds a stored scene; true when it added a scene.
bool BuildStored(const StoredScene* s, RootScene& from) {
  if (!s) return false;
  // The count tells whether the builder really opened a scene. If not, the callers unload nothing
  // and the current scene stays.
  int before = Scenes().sceneCount();
  s->build(from);
  return Scenes().sceneCount() > before;
}
void UnloadAllButNewest() {
  auto open = Scenes().openScenes();
  // Written as i + 1 < size because size - 1 would wrap on an empty list.
  for (size_t i = 0; i + 1 < open.size(); ++i) Scenes().UnloadSceneAsync(*open[i]);
}
}  // namespace

void RootScene::LoadScene(const std::string& sceneName) {
  // Loading leaves only the newest scene open, while ChangeScene below unloads just the one before
  // it.
  if (BuildStored(FindStored(sceneName), *this)) UnloadAllButNewest();
}

void RootScene::LoadScene(int sceneBuildIndex) {
  if (BuildStored(FindStored(sceneBuildIndex), *this)) UnloadAllButNewest();
}

void RootScene::ChangeScene(const std::string& sceneName) {
  if (BuildStored(FindStored(sceneName), *this)) UnloadPreviousScene();
}

void RootScene::ChangeScene(int sceneBuildIndex) {
  if (BuildStored(FindStored(sceneBuildIndex), *this)) UnloadPreviousScene();
}

void RootScene::UnloadScene(const std::string& sceneName) {
  if (engine::Scene* s = Scenes().FindScene(sceneName)) Scenes().UnloadSceneAsync(*s);
}

void RootScene::UnloadScene(int sceneBuildIndex) {
  if (const StoredScene* s = FindStored(sceneBuildIndex)) UnloadScene(s->name);
}

void RootScene::UnloadScene(engine::Scene& s) { Scenes().UnloadSceneAsync(s); }

RootScene* RootScene::GetCurrentSceneScript() {
  engine::Scene* active = Scenes().activeScene();
  if (!active) return nullptr;
  // Looks at root nodes only and returns the first script found, so a scene's script has to sit on
  // a root node.
  for (auto& n : active->rootNodes())
    if (auto* s = n->GetComponent<RootScene>()) return s;
  return nullptr;
}

// A script whose scene is no longer the active one counts as closing; one with no scene does not.
bool RootScene::IsClosing() const { return scene() && scene() != Scenes().activeScene(); }

void RootScene::ShowWindow(const WindowPtr& window) {
  // With no active scene script the window is simply not shown.
  if (auto* s = GetCurrentSceneScript()) s->LoadWindow(window);
}

void RootScene::DismissWindow(const WindowPtr& window) {
  if (auto* s = GetCurrentSceneScript()) s->UnloadWindow(window);
}

void RootScene::LoadWindow(const WindowPtr& window) {
  if (!container) return;
  // A scene already left (it unloads asynchronously) may still get a late answer that opens a
  // window. Its nodes were made in the scene now showing: they go at once, or they would
  // linger there unparented, and the window hung on the dying canvas would never be freed.
  if (IsClosing()) {
    engine::Log::Info("Window " + (window ? window->name() : std::string("(none)")) + " not opened: " +
                      scene()->name() + " is closing");
    if (window && window->gameObject) window->gameObject->DestroyNow();
    return;
  }
  container->LoadWindow(window);
}

void RootScene::UnloadWindow(const WindowPtr& window) {
  // The container exists only once LoadUI has run; before that there is nothing to close.
  if (container) container->UnloadWindow(window);
}

}  // namespace app
