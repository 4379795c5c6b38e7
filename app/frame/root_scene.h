#pragma once
// The base of every scene script. A scene is created empty at run time and its script builds
// the whole element tree when it is created (WillLoadUI -> LoadUI -> DidLoadUI), before the
// scene's first frame. RootScene also owns the scene change, the process-wide global node
// (task host and the one audio source) and the window stack of the current scene.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/container_element.h"
#include "app/platform/engine.h"
#include "app/ui/camera_element.h"
#include "app/ui/canvas_element.h"
#include "app/ui/event_system_element.h"
#include "app/ui/my_behaviour.h"
#include "app/ui/root_element.h"

namespace app {

class RootScene : public engine::Component {
 public:
  // The node "GlobalObject", created once per process by the first scene script.
  static inline engine::NodePtr globalObject;
  static inline engine::AudioSource* globalAudioSource = nullptr;
  static inline MyBehaviour* myBehaviour = nullptr;
  // Run once, right after the global node is made (the scene frame registers the host's
  // back-button and network callbacks here).
  static inline std::function<void()> onGlobalObjectCreated;
  static bool HasGlobalObject() { return globalObject && !globalObject->destroyed(); }

  std::shared_ptr<EventSystemElement> eventSystem;
  std::shared_ptr<CameraElement> mainCamera;
  std::shared_ptr<CanvasElement> canvas;
  std::shared_ptr<RootElement> root;
  std::shared_ptr<ContainerElement> container;

  // Set once the scene is built (a script the engine opened first takes its node's scene).
  engine::Scene* scene() const { return mScene ? mScene : (mBuilt ? node().scene() : nullptr); }

  // Creation hook: logs "Root awake" and builds the scene.
  void OnCreated() final;
  virtual void WillLoadUI();
  // Destroys every active node of the open scenes except scene scripts and the global node
  // (with what hangs under it: toasts survive scene changes).
  virtual void DestroyMultipleComponent();
  virtual void LoadUI();
  virtual void DidLoadUI() {}
  // Before-first-frame hook: derived scenes start their work in OnStart.

  // Creates the scene `id` with a script T, builds it, moves the global node there and
  // unloads the previous scene asynchronously.
  template <class T>
  T* ChangeScene(const std::string& id) {
    engine::Scene& s = LoadScene<T>(id, 0);
    T* script = LoadScene<T>(s);
    MoveGlobalObjectToNewestScene();
    UnloadPreviousScene();
    return script;
  }
  // Steps before building: this scene's input and camera off, the new scene made active.
  template <class T>
  engine::Scene& LoadScene(const std::string& id, int /*mode*/) {
    return BeginSceneChange(id);
  }
  // Builds the script T in an existing scene.
  template <class T>
  T* LoadScene(engine::Scene& s) {
    static_assert(std::is_base_of_v<RootScene, T>);
    auto script = engine::Node::Create("Script", s);
    T* t = script->AddComponent<T>();
    t->mScene = &s;
    return t;
  }

  // The scene registry: scenes stored with the build by name, filled at start-up, so a room
  // changes to a scene above it by name alone ("MainScene"); ChangeScene<T> serves scenes
  // below. Registering a name again replaces its builder.
  using SceneBuilder = std::function<void(RootScene& from)>;
  static void RegisterScene(const std::string& sceneName, SceneBuilder build);
  // The usual builder: ChangeScene<T>(sceneName).
  template <class T>
  static void RegisterScene(const std::string& sceneName) {
    RegisterScene(sceneName, [sceneName](RootScene& from) { from.ChangeScene<T>(sceneName); });
  }
  static bool IsSceneRegistered(const std::string& sceneName);
  // Every registered name, in the order registered.
  static std::vector<std::string> RegisteredScenes();
  // A name nobody registered logs "Scene not found" and changes nothing.
  void ChangeScene(const std::string& sceneName);
  void ChangeScene(int sceneBuildIndex);
  void LoadScene(const std::string& sceneName);
  void LoadScene(int sceneBuildIndex);
  void UnloadScene(const std::string& sceneName);
  void UnloadScene(int sceneBuildIndex);
  void UnloadScene(engine::Scene& s);

  // The first root node of the active scene carrying a scene script, or null.
  static RootScene* GetCurrentSceneScript();
  // True once another scene has become the active one: this one is unloading.
  bool IsClosing() const;
  static void ShowWindow(const WindowPtr& window);
  static void DismissWindow(const WindowPtr& window);
  void LoadWindow(const WindowPtr& window);
  void UnloadWindow(const WindowPtr& window);
  MyBehaviour* GetMyBehaviour() const { return myBehaviour; }

 protected:
  engine::Scene* mScene = nullptr;

 private:
  bool mBuilt = false;
  engine::Scene& BeginSceneChange(const std::string& id);
  void MoveGlobalObjectToNewestScene();
  void UnloadPreviousScene();
};

}  // namespace app
