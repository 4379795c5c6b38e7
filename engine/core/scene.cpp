/*
 * Keeps the list of open scenes and moves nodes between them. Scenes share ownership of their root
 * nodes, while callers get plain references and pointers that last until the scene is unloaded.
 * UnloadSceneAsync() only notes the frame; ProcessUnloads() later picks the scenes that are due
 * and passes them to Unload(), which destroys the nodes before the scene leaves the list.
 */
#include "engine/core/scene.h"

#include <algorithm>
#include <functional>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/moments.h"

namespace engine {

void Scene::AddRoot(NodePtr node) { mRoots.push_back(std::move(node)); }

void Scene::RemoveRoot(Node* node) {
  mRoots.erase(std::remove_if(mRoots.begin(), mRoots.end(), [node](auto& p) { return p.get() == node; }),
               mRoots.end());
}

Scene& SceneManager::CreateScene(const std::string& name) {
  // Scenes are held by pointer, so references handed out earlier stay valid when the vector grows.
  mScenes.push_back(std::make_shared<Scene>(name));
  return *mScenes.back();
}

void SceneManager::SetActiveScene(Scene& scene) {
  if (!scene.loaded() || mActive == &scene) return;
  mActive = &scene;
  Moments::Get().Mark(scene.name());
}

std::vector<Scene*> SceneManager::openScenes() const {
  std::vector<Scene*> out;
  for (auto& s : mScenes) out.push_back(s.get());
  return out;
}

Scene* SceneManager::SceneAt(int index) const {
  if (index < 0 || index >= static_cast<int>(mScenes.size())) return nullptr;
  return mScenes[index].get();
}

Scene* SceneManager::FindScene(const std::string& name) const {
  for (auto& s : mScenes)
    if (s->name() == name) return s.get();
  return nullptr;
}

void SceneManager::MoveNodeToScene(Node& node, Scene& scene) {
  if (node.parent() || node.scene() == &scene || node.destroyed()) return;
  // Holds the node alive between leaving the old scene's list and joining the new one.
  NodePtr self = node.shared();
  if (node.scene()) node.scene()->RemoveRoot(&node);
  scene.AddRoot(self);
  node.SetSceneRecursive(&scene);
}

void SceneManager::UnloadSceneAsync(Scene& scene) {
  // A repeated request is ignored, so it cannot push the unload back.
  if (!scene.loaded() || scene.unloadPending()) return;
  // Asked during frame N (or before the first frame, N = 0): gone at the end of frame N + 1.
  scene.mUnloadAfterFrame = FrameLoop::Current().frameCount();
}

std::vector<Node*> SceneManager::FindActiveNodes() const {
  std::vector<Node*> out;
  std::function<void(Node*)> walk = [&](Node* n) {
    // An inactive node hides its whole subtree, whatever the children's own flags say.
    if (!n->activeSelf()) return;
    out.push_back(n);
    for (auto& c : n->children()) walk(c.get());
  };
  for (auto& s : mScenes)
    for (auto& r : s->rootNodes()) walk(r.get());
  return out;
}

void SceneManager::Unload(Scene& scene) {
  // Walks a copy, so the loop and the nodes stay valid even if mRoots changes during destruction.
  auto roots = scene.mRoots;
  for (auto& r : roots) r->DestroyNow();
  scene.mRoots.clear();
  scene.mLoaded = false;
  std::shared_ptr<Scene> keep;
  auto it = std::find_if(mScenes.begin(), mScenes.end(), [&](auto& p) { return p.get() == &scene; });
  if (it != mScenes.end()) {
    keep = *it;
    mScenes.erase(it);
  }
  // The latest created scene still open takes over.
  if (mActive == &scene) mActive = mScenes.empty() ? nullptr : mScenes.back().get();
  // The Scene object itself goes with `keep`; nodes hold only raw pointers to it and every
  // node of it is destroyed above.
}

void SceneManager::ProcessUnloads(int64_t frame) {
  // Collected first because Unload() erases from mScenes, which would break a loop over it. A
  // scene asked to go in frame 7 fails 7 > 7 and is due at 8.
  std::vector<Scene*> due;
  for (auto& s : mScenes)
    if (s->unloadPending() && frame > s->mUnloadAfterFrame) due.push_back(s.get());
  for (Scene* s : due) Unload(*s);
}

void SceneManager::UnloadAllNow() {
  while (!mScenes.empty()) Unload(*mScenes.back());
}

}  // namespace engine
