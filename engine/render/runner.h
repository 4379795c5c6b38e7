#pragma once
// Runs the frame loop for the app: in a window (portrait, resizable, high-DPI aware; vsync
// or a 60 Hz cap) or headless (fixed 1/60 s frames, nothing drawn except the frames
// screenshots ask for). Turns SDL events into engine input: mouse and touch into pointers,
// typed text and editing keys for the focused input, Escape into the back button, closing
// the window into a quit request.
//
// Headless pictures come from the same renderer as a window's: an OpenGL window on SDL's
// offscreen video driver (Mesa draws without a display). Where the machine has no such GL,
// or WOODSPIN_HEADLESS_RENDERER=software, they come from the software renderer on a surface.
// The renderer is made for the first picture: a headless run that takes none never loads
// the GL driver (most of its memory).
//
// Repeatable runs (headless, seeded, or recording or replaying input) take fixed 1/60 s frames in a
// window too, settle between frames (FrameLoop::Settle: every web request sent in a frame is
// answered before the next frame starts, game time standing still meanwhile) and give the
// device's clock game time, so the same seed, input and command give the same frames however
// fast the server is.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/moments.h"

namespace engine {

class Renderer;
class FrameStats;

struct RunOptions {
  struct Shot {
    std::filesystem::path file;
    MomentSpec at;
    bool required = true;  // the run fails when it is not taken
  };
  bool headless = false;
  int frames = 0;                      // stop after this many frames (0: until quit)
  std::filesystem::path screenshot;    // write frame `frames` (or 1) to this PNG
  std::vector<Shot> shots;             // --screenshot FILE --at MOMENT, each once
  int width = 0, height = 0;           // drawing size in pixels (0: the default)
  std::optional<uint64_t> seed;        // the run seed (else chosen from the clock)
  std::filesystem::path record;        // write every input event here
  std::filesystem::path input;         // play this input file
  bool hash = false;                   // print the state hash when the run ends
  std::filesystem::path momentShots;   // a picture of every named moment (scene, window) here
  static constexpr int kMomentShotDelay = 30;  // frames after the moment: animations settle

  // Benchmarks: frame timings written here on exit; frames run flat out (no vsync, no cap)
  // on fixed 1/60 s steps of game time, so a window run repeats like a headless one.
  std::filesystem::path frameStats;

  // A seed says the run is meant to be repeated: fixed frames, settled requests, game time.
  bool repeatable() const { return headless || seed || !record.empty() || !input.empty(); }

  // Reads --headless, --frames N, --screenshot FILE [--at MOMENT], --size WxH, --seed N,
  // --record FILE, --input FILE, --hash, --screenshot-moments DIR and --frame-stats FILE from the arguments and leaves the rest (in order)
  // in `rest`. False with a message on a malformed option.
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
  // Runs frames until a quit request, the frame count or (headless, with screenshots at
  // moments and no frame count) the last screenshot; the exit code for main().
  int Run();
  // Ends the run: reports screenshots never taken and input never played, prints the state
  // hash if asked. Run() calls it; the exit code (1 when a screenshot is missing).
  int Finish();

  int framesDrawn() const { return mFramesDrawn; }
  bool screenshotWritten() const { return mScreenshotWritten; }

 private:
  void PumpEvents();
  void DrawFrame();
  bool OpenHeadless(int w, int h);
  bool HasRenderer();  // headless: made on first use
  bool ShotsPending() const;
  Vec2 PointerPixels(float x, float y) const;

  RunOptions mOptions;
  struct Window;
  std::unique_ptr<Window> mWindow;
  std::unique_ptr<Renderer> mRenderer;
  bool mOpened = false;
  int mHeadlessWidth = 0, mHeadlessHeight = 0;
  bool mHeadlessFailed = false;
  int mFramesDrawn = 0;
  bool mScreenshotWritten = false;
  bool mScreenshotFailed = false;
  std::vector<RunOptions::Shot> mShots;  // still to take
  size_t mMomentsSeen = 0;
  bool mFinished = false;
  int mRenderHandler = 0;
  int64_t mStartFrame = 0;
  uint64_t mNextTick = 0;
  std::unique_ptr<FrameStats> mStats;
  double mDrawSeconds = 0, mPresentSeconds = 0;  // of the frame being run
};

}  // namespace engine
