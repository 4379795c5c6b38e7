#pragma once
// Runs the frame loop for the app: in a window (portrait, resizable, high-DPI aware; vsync
// or a 60 Hz cap) or headless (fixed 1/60 s frames, nothing drawn except the frame a
// screenshot asks for). Turns SDL events into engine input: mouse and touch into pointers,
// typed text and editing keys for the focused input, Escape into the back button, closing
// the window into a quit request.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Renderer;

struct RunOptions {
  bool headless = false;
  int frames = 0;                      // stop after this many frames (0: until quit)
  std::filesystem::path screenshot;    // write frame `frames` (or 1) to this PNG
  int width = 0, height = 0;           // drawing size in pixels (0: the default)

  // Reads --headless, --frames N, --screenshot FILE and --size WxH from the arguments and
  // leaves the rest (in order) in `rest`. False with a message on a malformed option.
  static bool Parse(int argc, const char* const* argv, RunOptions& out, std::vector<std::string>& rest,
                    std::string& error);
};

class Runner {
 public:
  // The canvas reference size: headless screenshots default to it.
  static constexpr int kReferenceWidth = 1125, kReferenceHeight = 2436;

  explicit Runner(RunOptions options);
  ~Runner();
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Opens the window or the offscreen surface (and, with a window, the sound device) and
  // sets the screen size, so the scenes the app builds next see the real size. False (with a
  // log line) when that fails.
  bool Open();
  // Runs frames until a quit request or the frame count; the exit code for main().
  int Run();

  int framesDrawn() const { return mFramesDrawn; }
  bool screenshotWritten() const { return mScreenshotWritten; }

 private:
  void PumpEvents();
  void DrawFrame();
  Vec2 PointerPixels(float x, float y) const;

  RunOptions mOptions;
  struct Window;
  std::unique_ptr<Window> mWindow;
  std::unique_ptr<Renderer> mRenderer;
  int mFramesDrawn = 0;
  bool mScreenshotWritten = false;
  bool mScreenshotFailed = false;
  int mRenderHandler = 0;
  int64_t mStartFrame = 0;
  uint64_t mNextTick = 0;
};

}  // namespace engine
