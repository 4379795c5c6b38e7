#pragma once
// The engine context: scenes, the frame loop and per-engine services (physics world,
// renderer, request pool ...). Reset() tears everything down, so every test starts clean.
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/scene.h"

namespace engine {

class Engine {
 public:
  static Engine& Get();
  // Destroys every scene (hooks run), then every service, then starts a fresh context.
  static void Reset();
  // Tears the engine down for good (before the process exits).
  static void Shutdown();
  Engine();

  SceneManager& scenes() { return mScenes; }
  FrameLoop& frameLoop() { return mFrameLoop; }

  // A per-engine service of type T, created on first use (T needs a default constructor)
  // and destroyed with the engine, in reverse order of creation.
  template <class T>
  T& Service() {
    std::type_index key(typeid(T));
    for (auto& s : mServices)
      if (s.first == key) return *static_cast<T*>(s.second.get());
    auto p = std::make_shared<T>();
    T& ref = *p;
    mServices.emplace_back(key, std::move(p));
    return ref;
  }
  template <class T>
  T* ServiceIfAny() {
    std::type_index key(typeid(T));
    for (auto& s : mServices)
      if (s.first == key) return static_cast<T*>(s.second.get());
    return nullptr;
  }

  ~Engine();

 private:
  SceneManager mScenes;
  FrameLoop mFrameLoop;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> mServices;
};

}  // namespace engine
