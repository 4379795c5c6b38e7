// The woodspin executable: sets up the engine, opens the start-up scene and runs frames.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/dev/splash_scene.h"
#include "app/frame/ad_overlay.h"
#include "app/frame/host_loop.h"
#include "app/frame/my_scene.h"
#include "app/platform/engine.h"

namespace {

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

int Usage(const std::string& error) {
  std::cerr << "woodspin: " << error << "\n"
            << "usage: woodspin [--headless] [--frames N] [--screenshot FILE] [--size WxH] [--scene NAME]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  engine::RunOptions run;
  std::vector<std::string> rest;
  std::string error;
  if (!engine::RunOptions::Parse(argc, argv, run, rest, error)) return Usage(error);
  std::string sceneName = "SplashScene";
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == "--scene" && i + 1 < rest.size()) {
      sceneName = rest[++i];
    } else if (rest[i] == "--scene") {
      return Usage("--scene needs a name");
    } else {
      return Usage("unknown option " + rest[i]);
    }
  }
  const auto& scripts = app::dev::StartScripts();
  auto script = scripts.find(sceneName);
  if (script == scripts.end()) return Usage("no scene named " + sceneName);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  auto& eng = engine::Engine::Get();
  engine::Log::Info(std::string("Woodspin ") + WOODSPIN_VERSION + ", assets " + engine::Resources::Root().string());

  // The window (or the offscreen surface) first, so the scenes are built for the real screen.
  auto runner = std::make_unique<engine::Runner>(run);
  if (!runner->Open()) {
    engine::Engine::Shutdown();
    return 1;
  }
  // The host's callbacks arrive once a frame; Escape is the device back button, which the
  // host reports like a phone's; the host's exit request ends the run.
  app::ConnectHostToFrameLoop(eng.frameLoop());
  app::MyScene::InstallHostCallbacks();
  // Ads are drawn over the game only with a window to draw them in; headless runs keep the
  // host's setting-driven outcome, so scripted runs stay deterministic.
  if (!run.headless) app::AdOverlay::Install(eng.frameLoop());
  // Ctrl-C and kill end the run like closing the window.
  eng.frameLoop().AddHandler(engine::FrameLoop::Phase::Poll, [] {
    if (gStop) engine::FrameLoop::Current().RequestQuit();
  });

  // The start-up scene: one node carrying the start-up script, which builds everything else.
  engine::Scene& startup = eng.scenes().CreateScene(sceneName);
  eng.scenes().SetActiveScene(startup);
  auto scriptNode = engine::Node::Create("Script", startup);
  script->second(*scriptNode);
  scriptNode.reset();

  auto& loop = eng.frameLoop();
  int code = runner->Run();
  engine::Log::Info("Woodspin exits after " + std::to_string(loop.frameCount()) + " frames");
  engine::Input::SetBackButtonHandler(nullptr);
  app::AdOverlay::Uninstall();
  runner.reset();  // the window goes before the engine it draws
  engine::Engine::Shutdown();
  return code;
}
