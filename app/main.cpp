// The woodspin executable: sets up the engine, opens the start-up scene and runs frames.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "app/dev/splash_scene.h"
#include "app/platform/engine.h"

namespace {

struct Options {
  bool headless = false;
  int frames = -1;  // run until quit
  std::string scene = "SplashScene";
};

volatile std::sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

bool ParseInt(const std::string& s, int& out) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || v < 0 || v > 100000000) return false;
  out = static_cast<int>(v);
  return true;
}

int Usage(const std::string& error) {
  std::cerr << "woodspin: " << error << "\n"
            << "usage: woodspin [--headless] [--frames N] [--scene NAME]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      opt.headless = true;
    } else if (a == "--frames") {
      if (!value(v) || !ParseInt(v, opt.frames)) return Usage("--frames needs a whole number");
    } else if (a == "--scene") {
      if (!value(opt.scene)) return Usage("--scene needs a name");
    } else {
      return Usage("unknown option " + a);
    }
  }
  const auto& scripts = app::dev::StartScripts();
  auto script = scripts.find(opt.scene);
  if (script == scripts.end()) return Usage("no scene named " + opt.scene);

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  auto& eng = engine::Engine::Get();
  engine::Log::Info(std::string("Woodspin ") + WOODSPIN_VERSION + ", assets " + engine::Resources::Root().string());

  // The window, the renderer and the audio device are opened here once they exist; until
  // then every run is headless.

  // The start-up scene: one node carrying the start-up script, which builds everything else.
  engine::Scene& startup = eng.scenes().CreateScene(opt.scene);
  eng.scenes().SetActiveScene(startup);
  auto scriptNode = engine::Node::Create("Script", startup);
  script->second(*scriptNode);
  scriptNode.reset();

  auto& loop = eng.frameLoop();
  for (int n = 0; opt.frames < 0 || n < opt.frames; ++n) {
    if (gStop || loop.quitRequested()) break;
    loop.RunFrame(engine::FrameLoop::kHeadlessFrameTime);
    // Without a frame count, keep to real time instead of spinning.
    if (opt.frames < 0) std::this_thread::sleep_for(std::chrono::microseconds(16667));
  }
  engine::Log::Info("Woodspin exits after " + std::to_string(loop.frameCount()) + " frames");
  engine::Engine::Shutdown();
  return 0;
}
