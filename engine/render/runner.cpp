/*
 * Carries a run from command-line options to an exit code, in a window or without a display. The
 * options become a list of wanted pictures, Open prepares the screen, clock, input and render
 * handler, and Run then repeats event pumping, settling and one loop frame until a stop condition
 * holds. Run does not call DrawFrame itself: the loop does so in its render phase, and the two
 * share the shot list, the renderer and the frame's timings. Finish turns what went wrong into the
 * exit code, and the destructor undoes Open in dependency order.
 */
#include "engine/render/runner.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/state_hash.h"
#include "engine/media/audio_output.h"
#include "engine/physics/physics_world.h"
#include "engine/render/driver_allocations.h"
#include "engine/render/frame_stats.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input.h"
#include "engine/ui/input_script.h"

namespace engine {

// Made for a visible window and for the hidden OpenGL one; the software renderer works without it,
// so mWindow can be null while mRenderer is set.
struct Runner::Window {
  SDL_Window* window = nullptr;
  bool offscreen = false;  // on SDL's offscreen driver, for headless pictures
  bool audio = false;
  std::map<SDL_FingerID, int> fingers;  // touch fingers -> pointer ids 1, 2, ...
  // Gives a finger the lowest pointer id no other finger holds. With 1 and 2 in use, lifting the
  // first lets the next touch have 1 again, not 3. Only a touch-down may add an entry; a move or
  // lift of an unknown finger yields -1, which PumpEvents ignores.
  int FingerId(SDL_FingerID f, bool add) {
    if (auto it = fingers.find(f); it != fingers.end()) return it->second;
    if (!add) return -1;
    int id = 1;
    for (bool taken = true; taken; ++id) {
      taken = false;
      for (auto& [k, v] : fingers) taken = taken || v == id;
      if (!taken) break;
    }
    fingers[f] = id;
    return id;
  }
};

// The end-pointer check makes the whole text count: 60 passes, while 60fps, an empty text and a
// number too big for int fail. A leading minus parses, so callers check the sign themselves.
static bool ParseInt(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool RunOptions::Parse(int argc, const char* const* argv, RunOptions& out, std::vector<std::string>& rest,
                       std::string& error) {
  // Shots are gathered apart and placed after the loop, because one without a moment falls on the
  // last frame and --frames may come later on the command line.
  std::vector<std::pair<std::filesystem::path, std::optional<MomentSpec>>> shots;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      out.headless = true;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ParseInt(v, out.frames) || out.frames <= 0) {
        error = "--frames needs a positive frame count, not \"" + v + "\"";
        return false;
      }
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--screenshot needs a file name";
        return false;
      }
      shots.emplace_back(v, std::nullopt);
    } else if (a == "--at") {
      if (!value(v)) return false;
      if (shots.empty() || shots.back().second) {
        error = "--at names the moment of the --screenshot before it";
        return false;
      }
      MomentSpec m;
      std::string why;
      if (!MomentSpec::Parse(v, m, why)) {
        error = "--at needs a moment such as GameScene+30: " + why;
        return false;
      }
      shots.back().second = m;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      uint64_t seed = 0;
      auto r = std::from_chars(v.data(), v.data() + v.size(), seed);
      if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size()) {
        error = "--seed needs a whole number, not \"" + v + "\"";
        return false;
      }
      out.seed = seed;
    } else if (a == "--record" || a == "--input") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = a + " needs a file name";
        return false;
      }
      (a == "--record" ? out.record : out.input) = v;
    } else if (a == "--hash") {
      out.hash = true;
    } else if (a == "--screenshot-moments") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--screenshot-moments needs a folder";
        return false;
      }
      out.momentShots = v;
    } else if (a == "--size") {
      if (!value(v)) return false;
      // Both sides of the first x must be whole numbers from 1 to 16384. 1125x2436 splits into
      // 1125 and 2436; in 10x20x30 the second half is 20x30, which ParseInt rejects.
      auto x = v.find('x');
      int w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w <= 0 ||
          h <= 0 || w > 16384 || h > 16384) {
        error = "--size needs WIDTHxHEIGHT in pixels, not \"" + v + "\"";
        return false;
      }
      out.width = w;
      out.height = h;
    } else if (a == "--frame-stats") {
      if (!value(v)) return false;
      if (v.empty()) {
        error = "--frame-stats needs a file name";
        return false;
      }
      out.frameStats = v;
    } else {
      rest.push_back(a);
    }
  }
  if (!out.record.empty() && out.record == out.input) {
    error = "--record and --input name the same file";
    return false;
  }
  // The first screenshot without a moment becomes out.screenshot, later ones become shots for the
  // same frame. With --frames 60 and files a.png and b.png, a.png goes to screenshot and b.png
  // gets a spec with 60; with no frame count it gets 1.
  for (auto& [file, at] : shots) {
    if (at)
      out.shots.push_back({file, *at});
    else if (out.screenshot.empty())
      out.screenshot = file;
    else
      out.shots.push_back({file, MomentSpec{"", 1, out.frames > 0 ? out.frames : 1}});
  }
  return true;
}

Runner::Runner(RunOptions options) : mOptions(std::move(options)) {
  // Joins the plain screenshot to the shots with moments, so DrawFrame and Finish handle one list.
  // The frame rule must match the one in Parse.
  if (!mOptions.screenshot.empty())
    mShots.push_back({mOptions.screenshot, MomentSpec{"", 1, mOptions.frames > 0 ? mOptions.frames : 1}});
  for (auto& s : mOptions.shots) mShots.push_back(s);
  if (!mOptions.frameStats.empty()) mStats = std::make_unique<FrameStats>();
}

Runner::~Runner() {
  // The handler captures this, so it goes first; a later frame of the loop would otherwise call
  // into a destroyed runner.
  if (mRenderHandler) FrameLoop::Current().RemoveHandler(mRenderHandler);
  InputPlayer::Uninstall();
  InputRecorder::Uninstall();
  if (mOptions.repeatable() && mOpened) {
    FrameLoop::Current().SetRepeatable(false);
    Clock::SetDevice(nullptr);
  }
  // The renderer draws into the window and so goes before it, and the window before the video
  // subsystem. The driver hint is dropped last, so a later video start in this process chooses its
  // driver afresh.
  mRenderer.reset();
  if (mWindow) {
    if (mWindow->audio) AudioOutput::Close();
    if (!mWindow->offscreen) SDL_StopTextInput();
    if (mWindow->window) SDL_DestroyWindow(mWindow->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (mWindow->offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
}

// Keeps the hidden OpenGL window only if its renderer is accelerated and its output is exactly w
// by h. Otherwise what was set up is undone and the software renderer takes over. After a success
// the offscreen hint stays in force until the destructor resets it.
bool Runner::OpenHeadless(int w, int h) {
  const char* choice = std::getenv("WOODSPIN_HEADLESS_RENDERER");
  if (!(choice && std::string(choice) == "software")) {
    // A hidden OpenGL window on the offscreen driver: the window's renderer path, no display.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    DriverAllocations driver;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
      mWindow = std::make_unique<Window>();
      mWindow->offscreen = true;
      mWindow->window = SDL_CreateWindow("Woodspin", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
      if (mWindow->window) mRenderer = Renderer::ForWindow(mWindow->window, false, true);
      if (mRenderer && mRenderer->accelerated() && mRenderer->OutputSize() == Vec2{static_cast<float>(w), static_cast<float>(h)}) {
        Log::Info("Headless drawing with " + mRenderer->name());
        return true;
      }
      Log::Info(std::string("Headless drawing falls back to the software renderer: ") +
                (mWindow->window ? "no OpenGL renderer offscreen" : SDL_GetError()));
      mRenderer.reset();
      if (mWindow->window) SDL_DestroyWindow(mWindow->window);
      mWindow.reset();
      SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    } else {
      Log::Info(std::string("Headless drawing falls back to the software renderer: ") + SDL_GetError());
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  mRenderer = Renderer::Offscreen(w, h);
  return static_cast<bool>(mRenderer);
}

// In a window the renderer was made by Open, so this creates one only when headless. A failed try
// is remembered: it is logged once and not repeated for further pictures.
bool Runner::HasRenderer() {
  if (mRenderer) return true;
  if (!mOptions.headless || mHeadlessFailed) return false;
  mHeadlessFailed = !OpenHeadless(mHeadlessWidth, mHeadlessHeight);
  if (mHeadlessFailed) Log::Error("Cannot draw headless: no renderer");
  return !mHeadlessFailed;
}

bool Runner::Open() {
  if (mOpened) return true;
  // The script is loaded before anything else is set up, because the size stored in it can decide
  // the window or headless size below.
  InputScript script;
  if (!mOptions.input.empty()) {
    std::string error;
    if (!InputScript::Load(mOptions.input, script, error)) {
      Log::Error("Cannot play the input: " + error);
      return false;
    }
    // A recording plays on the screen it was made on unless told otherwise.
    if (mOptions.width <= 0 && script.width > 0) {
      mOptions.width = script.width;
      mOptions.height = script.height;
    }
  }
  if (mOptions.seed) RandomGenerator::SetRunSeed(*mOptions.seed);
  Log::Info("Run seed " + std::to_string(RandomGenerator::RunSeed()));
  if (mOptions.headless) {
    mHeadlessWidth = mOptions.width > 0 ? mOptions.width : kReferenceWidth;
    mHeadlessHeight = mOptions.height > 0 ? mOptions.height : kReferenceHeight;
    Screen::SetSize({static_cast<float>(mHeadlessWidth), static_cast<float>(mHeadlessHeight)});
  } else {
    DriverAllocations driver;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      Log::Error(std::string("Cannot start the video system: ") + SDL_GetError());
      return false;
    }
    mWindow = std::make_unique<Window>();
    // Portrait at the reference aspect, most of the screen's height by default.
    int w = mOptions.width, h = mOptions.height;
    // The 1280x800 rectangle stands in when SDL cannot tell the display's bounds. It gives h = 800
    // * 9 / 10 = 720 and w = 720 * 1125 / 2436 = 332, rounded down; dividing first would make the
    // integer ratio 0.
    if (w <= 0 || h <= 0) {
      SDL_Rect usable{0, 0, 1280, 800};
      SDL_GetDisplayUsableBounds(0, &usable);
      h = std::max(480, usable.h * 9 / 10);
      w = h * kReferenceWidth / kReferenceHeight;
    }
    // A recording keeps one size: positions are written for it.
    const Uint32 resizable = mOptions.record.empty() ? SDL_WINDOW_RESIZABLE : 0;
    mWindow->window = SDL_CreateWindow("Woodspin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                       resizable | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!mWindow->window) {
      Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
      return false;
    }
    SDL_SetWindowMinimumSize(mWindow->window, 200, 300);
    // Fixed frames of a repeatable run keep the 60 Hz cap: vsync would follow the display.
    // Benchmarks run flat out: neither.
    mRenderer = Renderer::ForWindow(mWindow->window, !mOptions.repeatable() && !mStats);
    if (!mRenderer) return false;
    Vec2 px = mRenderer->OutputSize();
    Log::Info("Window " + std::to_string(w) + "x" + std::to_string(h) + ", drawing " +
              std::to_string(static_cast<int>(px.x)) + "x" + std::to_string(static_cast<int>(px.y)) + " pixels with " +
              mRenderer->name() + (mRenderer->vsync() ? " (vsync)" : " (60 Hz cap)"));
    mWindow->audio = AudioOutput::Open();
    SDL_StartTextInput();
    Screen::SetSize(mRenderer->OutputSize());
  }
  mOpened = true;
  FrameLoop& loop = FrameLoop::Current();
  Moments::Get().SetRunStart(loop.frameCount());
  if (mOptions.repeatable()) {
    loop.SetRepeatable(true);
    // Subtracting the loop's time gives the wall-clock moment at which that time was zero. With
    // the wall at 1000000 ms and loop.time() at 2.5 s, the clock is given 997500.
    Clock::SetDevice(std::make_shared<GameTimeClock>(Clock::Wall().UnixMillis() -
                                                     static_cast<int64_t>(loop.time() * 1000)));
  }
  if (!mOptions.input.empty()) InputPlayer::Install(std::move(script));
  if (!mOptions.record.empty()) {
    std::string error;
    if (!InputRecorder::Install(mOptions.record, error)) {
      Log::Error("Cannot record the input: " + error);
      return false;
    }
  }
  StateHash::SetPart("physics", [](StateHasher& h) {
    if (auto* world = Engine::Get().ServiceIfAny<PhysicsWorld>()) h.Add(world->StateHash());
  });
  mRenderHandler = loop.AddHandler(FrameLoop::Phase::Render, [this] { DrawFrame(); });
  return true;
}

// An emptied file name marks a shot as taken. Pictures from --screenshot-moments are not required,
// so they do not keep a run going.
bool Runner::ShotsPending() const {
  for (auto& s : mShots)
    if (!s.file.empty() && s.required) return true;
  return false;
}

void Runner::DrawFrame() {
  const int64_t frame = FrameLoop::Current().frameCount();
  if (!mOptions.momentShots.empty()) {
    // Each newly named moment gets its picture a little later, once it has settled.
    const auto& names = Moments::Get().names();
    // mMomentsSeen persists between frames, so each name is queued once. Characters other than
    // letters, digits and hyphens become underscores to make a plain file name: "Level 1/boss"
    // gives Level_1_boss.png.
    for (; mMomentsSeen < names.size(); ++mMomentsSeen) {
      std::string file;
      for (char c : names[mMomentsSeen]) file += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
      mShots.push_back({mOptions.momentShots / (file + ".png"), MomentSpec{names[mMomentsSeen], 1, RunOptions::kMomentShotDelay},
                        false});
    }
  }
  std::vector<std::filesystem::path> due;
  for (auto& s : mShots) {
    if (s.file.empty()) continue;
    auto at = Moments::Get().FrameOf(s.at);
    // Due on or after its frame, not just on it, so a shot whose exact frame has gone by is still
    // taken at the next call.
    if (at && frame >= *at) {
      due.push_back(s.file);
      s.file.clear();  // taken once, whether or not it can be saved
    }
  }
  // Headless runs pay for rasterising only the frames that are looked at.
  if (mOptions.headless && due.empty()) return;
  if (!HasRenderer()) {
    mScreenshotFailed = true;
    return;
  }
  std::optional<DriverAllocations> driver;
  if (mRenderer->accelerated()) driver.emplace();
  // The renderer's build time is taken out of the draw time: 6 ms of drawing with a 2 ms build
  // adds 4 ms to mDrawSeconds. Reading pixels and saving PNGs falls between t1 and t2 and enters
  // neither figure, so Run counts it as other work.
  const Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 t0 = SDL_GetPerformanceCounter();
  mRenderer->DrawScene();
  Uint64 t1 = SDL_GetPerformanceCounter();
  ++mFramesDrawn;
  if (!due.empty()) {
    // One read serves all files due on this frame. It comes before Present because a back buffer
    // need not keep its contents afterwards.
    auto pixels = mRenderer->ReadPixels();
    for (auto& file : due) {
      if (pixels && pixels->SavePng(file)) {
        mScreenshotWritten = true;
        Log::Info("Screenshot " + file.string() + " at frame " + std::to_string(frame - Moments::Get().runStart()));
      } else {
        mScreenshotFailed = true;
      }
    }
  }
  Uint64 t2 = SDL_GetPerformanceCounter();
  mRenderer->Present();
  mDrawSeconds += static_cast<double>(t1 - t0) / freq - mRenderer->lastBuildSeconds();
  mPresentSeconds += static_cast<double>(SDL_GetPerformanceCounter() - t2) / freq;
}

Vec2 Runner::PointerPixels(float x, float y) const {
  // Window coordinates -> drawable pixels (they differ on high-DPI screens).
  int ww = 1, wh = 1;
  // A window 400 wide with 800 pixels of output turns x = 100 into 200. The floor of 1 avoids
  // dividing by zero if SDL reports an empty window.
  SDL_GetWindowSize(mWindow->window, &ww, &wh);
  Vec2 out = mRenderer->OutputSize();
  return {x * out.x / std::max(ww, 1), y * out.y / std::max(wh, 1)};
}

// Covers only keys that edit or navigate. Others give None, which PumpEvents drops, since typed
// characters arrive as SDL_TEXTINPUT.
static Key KeyFor(SDL_Keycode k) {
  switch (k) {
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_TAB: return Key::Tab;
    default: return Key::None;
  }
}

void Runner::PumpEvents() {
  SDL_Event e;
  Vec2 out = mRenderer->OutputSize();
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: FrameLoop::Current().RequestQuit(); break;
      // Touch screens also send mouse events; the finger events already carry them.
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        if (e.type == SDL_MOUSEBUTTONDOWN)
          Input::PointerDown(PointerPixels(e.button.x, e.button.y));
        else
          Input::PointerUp(PointerPixels(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) Input::PointerMove(PointerPixels(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        InputEvent w{InputEvent::Kind::Wheel, 0, PointerPixels(mx, my)};
        w.wheel = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
        Input::Push(w);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int id = mWindow->FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        // SDL gives touch positions as fractions of the window, so x = 0.5 on 1125 pixels is
        // 562.5.
        Vec2 p{e.tfinger.x * out.x, e.tfinger.y * out.y};
        if (e.type == SDL_FINGERDOWN) Input::PointerDown(p, id);
        if (e.type == SDL_FINGERMOTION) Input::PointerMove(p, id);
        if (e.type == SDL_FINGERUP) {
          Input::PointerUp(p, id);
          mWindow->fingers.erase(e.tfinger.fingerId);
        }
        break;
      }
      case SDL_TEXTINPUT: Input::Push({InputEvent::Kind::Text, 0, {}, 0, e.text.text}); break;
      case SDL_KEYDOWN: {
        SDL_Keycode k = e.key.keysym.sym;
        if (k == SDLK_v && (e.key.keysym.mod & KMOD_CTRL)) {
          if (char* clip = SDL_GetClipboardText()) {
            Input::Push({InputEvent::Kind::Paste, 0, {}, 0, clip});
            SDL_free(clip);
          }
          break;
        }
        Key key = KeyFor(k);
        // The back button is one press, not a held key's repeats.
        if (key == Key::None || (key == Key::Escape && e.key.repeat)) break;
        InputEvent ev{InputEvent::Kind::KeyDown};
        ev.key = key;
        Input::Push(ev);
        break;
      }
      default: break;
    }
  }
}

int Runner::Run() {
  if (!mOpened && !Open()) return 1;
  FrameLoop& loop = FrameLoop::Current();
  const int64_t start = mStartFrame = loop.frameCount();
  const double frameTime = FrameLoop::kHeadlessFrameTime;
  const Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  // A headless run with a frame count, or with screenshots to take at moments, goes flat out;
  // otherwise frames keep real time.
  const bool untilShots = mOptions.headless && mOptions.frames == 0 && ShotsPending();
  const bool paced = (!mOptions.headless || (mOptions.frames == 0 && !untilShots)) && !mStats;
  const bool window = mWindow && !mWindow->offscreen;
  while (!loop.quitRequested()) {
    double dt = frameTime;
    if (window) {
      PumpEvents();
      if (loop.quitRequested()) break;
      Screen::SetSize(mRenderer->OutputSize());
      Uint64 now = SDL_GetPerformanceCounter();
      // After a 3 s stall the game moves on by only 0.1 s. The first frame has no earlier one to
      // measure from, and repeatable or benchmarked runs must not depend on real time, so these
      // take the fixed step.
      dt = std::clamp(static_cast<double>(now - last) / freq, 0.0, 0.1);
      if (loop.frameCount() == start || mOptions.repeatable() || mStats) dt = frameTime;
      last = now;
    }
    // Settling comes before frameStart, so the time it takes stays out of the frame statistics.
    if (mOptions.repeatable()) loop.Settle();
    Uint64 frameStart = SDL_GetPerformanceCounter();
    // DrawFrame adds to these and may return without drawing, so they start from zero each frame.
    mDrawSeconds = mPresentSeconds = 0;
    loop.RunFrame(dt);
    // A repeatable run's deliberate waits (game time standing still) are not the frame's work.
    const double waited = loop.TakeWaitedSeconds();
    if (mStats) {
      // If a frame measures 20 ms with 5 ms waited, 4 ms drawing and 1 ms presenting, total is 15
      // ms and the remaining work 10 ms.
      double total = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq - waited;
      mStats->Add({total, total - mDrawSeconds - mPresentSeconds, mDrawSeconds, mPresentSeconds, waited});
    }
    if (mOptions.frames > 0 && loop.frameCount() - start >= mOptions.frames) break;
    if (untilShots && !ShotsPending()) break;
    if (paced && !(mWindow && mRenderer && mRenderer->vsync())) {
      // 60 Hz cap: sleep out the rest of this frame's share.
      Uint64 now = SDL_GetPerformanceCounter();
      Uint64 step = static_cast<Uint64>(freq * frameTime);
      // mNextTick is a schedule kept between frames, so the rounding of single sleeps does not add
      // up. With freq 1000000 and a 1/60 s frame, step is 16666: from tick 1000000 at now 1010000
      // the next tick is 1016666 and the sleep 6 ms. At now 1020000 the schedule restarts from
      // now. The comparison before the sleep keeps the unsigned difference from wrapping.
      if (mNextTick == 0 || now > mNextTick + step) mNextTick = now;  // fell behind: no catching up
      mNextTick += step;
      if (mNextTick > now) SDL_Delay(static_cast<Uint32>((mNextTick - now) * 1000 / freq));
    }
  }
  return Finish();
}

int Runner::Finish() {
  // A second call repeats the exit code without logging or writing again. mScreenshotFailed also
  // carries a failed statistics file, while input that did not play is logged but leaves the code
  // as it is.
  if (mFinished) return mScreenshotFailed ? 1 : 0;
  mFinished = true;
  if (mStats && !mStats->Write(mOptions.frameStats)) {
    Log::Error("Cannot write " + mOptions.frameStats.string());
    mScreenshotFailed = true;
  }
  for (auto& s : mShots) {
    if (s.file.empty() || !s.required) continue;
    Log::Error("Screenshot " + s.file.string() + " was not taken: the run ended before " + s.at.ToString());
    mScreenshotFailed = true;
  }
  if (auto* player = InputPlayer::Current(); player && player->waiting())
    Log::Error("Input line " + std::to_string(player->waiting()->lineNumber) + " did not play: the run ended before " +
               player->waiting()->when.ToString());
  if (mOptions.hash) {
    std::string line = "State hash " + StateHash::Compute().ToString();
    Log::Info(line);
    std::cout << line << std::endl;
    if (const char* dump = std::getenv("WOODSPIN_HASH_DUMP"); dump && *dump) {
      // Appended, so the runs to compare can share one file.
      std::ofstream out(dump, std::ios::binary | std::ios::app);
      out << "# " << line << "\n" << StateHash::DumpScenes();
    }
  }
  return mScreenshotFailed ? 1 : 0;
}

}  // namespace engine
