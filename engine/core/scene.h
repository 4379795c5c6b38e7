#pragma once
// Scenes and the list of open scenes. A scene owns its top-level nodes. Unloading is
// asynchronous: a scene asked to unload during frame N goes at the end of frame N + 1.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name) : mName(std::move(name)) {}
  const std::string& name() const { return mName; }
  bool loaded() const { return mLoaded; }
  bool unloadPending() const { return mUnloadAfterFrame >= 0; }
  const std::vector<NodePtr>& rootNodes() const { return mRoots; }

 private:
  friend class Node;
  friend class SceneManager;
  void AddRoot(NodePtr node);
  void RemoveRoot(Node* node);
  std::string mName;
  bool mLoaded = true;
  int64_t mUnloadAfterFrame = -1;
  std::vector<NodePtr> mRoots;
};

class SceneManager {
 public:
  // A new empty scene, added last to the open scenes.
  Scene& CreateScene(const std::string& name);
  Scene* activeScene() const { return mActive; }
  void SetActiveScene(Scene& scene);
  // Open scenes in the order they were created (unloaded ones are gone).
  std::vector<Scene*> openScenes() const;
  int sceneCount() const { return static_cast<int>(mScenes.size()); }
  Scene* SceneAt(int index) const;
  Scene* FindScene(const std::string& name) const;
  // Moves a top-level node (with its subtree) to another scene.
  void MoveNodeToScene(Node& node, Scene& scene);
  void UnloadSceneAsync(Scene& scene);
  // Every node active in the hierarchy, in all open scenes, depth first in child order.
  std::vector<Node*> FindActiveNodes() const;

  // Frame loop and reset only.
  void ProcessUnloads(int64_t frame);
  void UnloadAllNow();

 private:
  void Unload(Scene& scene);
  std::vector<std::shared_ptr<Scene>> mScenes;
  Scene* mActive = nullptr;
};

}  // namespace engine
