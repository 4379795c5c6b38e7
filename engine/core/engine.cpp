#include "engine/core/engine.h"

namespace engine {
namespace {
std::unique_ptr<Engine>& Instance() {
  static std::unique_ptr<Engine> e;
  return e;
}
// Stays set while the engine is being torn down, so hooks that run then still reach it.
Engine* gCurrent = nullptr;
}  // namespace

Engine::Engine() { gCurrent = this; }

Engine& Engine::Get() {
  if (!gCurrent) Instance() = std::make_unique<Engine>();
  return *gCurrent;
}

void Engine::Reset() {
  Shutdown();
  Instance() = std::make_unique<Engine>();
}

void Engine::Shutdown() { Instance().reset(); }

Engine::~Engine() {
  // Scenes first: their components may still talk to services (physics bodies, sounds).
  mScenes.UnloadAllNow();
  mFrameLoop.Clear();
  while (!mServices.empty()) mServices.pop_back();
  mFrameLoop.Clear();
  gCurrent = nullptr;
}

}  // namespace engine
