#include "engine/render/runner.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <charconv>
#include <map>

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/media/audio_output.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input.h"

namespace engine {

struct Runner::Window {
  SDL_Window* window = nullptr;
  bool audio = false;
  std::map<SDL_FingerID, int> fingers;  // touch fingers -> pointer ids 1, 2, ...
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

static bool ParseInt(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool RunOptions::Parse(int argc, const char* const* argv, RunOptions& out, std::vector<std::string>& rest,
                       std::string& error) {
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
      out.screenshot = v;
    } else if (a == "--size") {
      if (!value(v)) return false;
      auto x = v.find('x');
      int w = 0, h = 0;
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w <= 0 ||
          h <= 0 || w > 16384 || h > 16384) {
        error = "--size needs WIDTHxHEIGHT in pixels, not \"" + v + "\"";
        return false;
      }
      out.width = w;
      out.height = h;
    } else {
      rest.push_back(a);
    }
  }
  return true;
}

Runner::Runner(RunOptions options) : mOptions(std::move(options)) {}

Runner::~Runner() {
  if (mRenderHandler) FrameLoop::Current().RemoveHandler(mRenderHandler);
  mRenderer.reset();
  if (mWindow) {
    if (mWindow->audio) AudioOutput::Close();
    SDL_StopTextInput();
    if (mWindow->window) SDL_DestroyWindow(mWindow->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
}

bool Runner::Open() {
  if (mRenderer) return true;
  if (mOptions.headless) {
    int w = mOptions.width > 0 ? mOptions.width : kReferenceWidth;
    int h = mOptions.height > 0 ? mOptions.height : kReferenceHeight;
    mRenderer = Renderer::Offscreen(w, h);
    if (!mRenderer) return false;
  } else {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      Log::Error(std::string("Cannot start the video system: ") + SDL_GetError());
      return false;
    }
    mWindow = std::make_unique<Window>();
    // Portrait at the reference aspect, most of the screen's height by default.
    int w = mOptions.width, h = mOptions.height;
    if (w <= 0 || h <= 0) {
      SDL_Rect usable{0, 0, 1280, 800};
      SDL_GetDisplayUsableBounds(0, &usable);
      h = std::max(480, usable.h * 9 / 10);
      w = h * kReferenceWidth / kReferenceHeight;
    }
    mWindow->window = SDL_CreateWindow("Woodspin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!mWindow->window) {
      Log::Error(std::string("Cannot open the window: ") + SDL_GetError());
      return false;
    }
    SDL_SetWindowMinimumSize(mWindow->window, 200, 300);
    mRenderer = Renderer::ForWindow(mWindow->window);
    if (!mRenderer) return false;
    Vec2 px = mRenderer->OutputSize();
    Log::Info("Window " + std::to_string(w) + "x" + std::to_string(h) + ", drawing " +
              std::to_string(static_cast<int>(px.x)) + "x" + std::to_string(static_cast<int>(px.y)) + " pixels with " +
              mRenderer->name() + (mRenderer->vsync() ? " (vsync)" : " (60 Hz cap)"));
    mWindow->audio = AudioOutput::Open();
    SDL_StartTextInput();
  }
  Screen::SetSize(mRenderer->OutputSize());
  mRenderHandler = FrameLoop::Current().AddHandler(FrameLoop::Phase::Render, [this] { DrawFrame(); });
  return true;
}

void Runner::DrawFrame() {
  int64_t shotFrame = mOptions.frames > 0 ? mOptions.frames : 1;
  bool shot = !mOptions.screenshot.empty() && !mScreenshotWritten && FrameLoop::Current().frameCount() - mStartFrame >= shotFrame;
  // Headless runs pay for rasterising only the frame that is looked at.
  if (mOptions.headless && !shot) return;
  mRenderer->DrawScene();
  ++mFramesDrawn;
  if (shot) {
    auto pixels = mRenderer->ReadPixels();
    mScreenshotWritten = pixels && pixels->SavePng(mOptions.screenshot);
    if (mScreenshotWritten) {
      Log::Info("Screenshot " + mOptions.screenshot.string());
    } else {
      mScreenshotFailed = true;
      mScreenshotWritten = true;  // do not try every frame
    }
  }
  mRenderer->Present();
}

Vec2 Runner::PointerPixels(float x, float y) const {
  // Window coordinates -> drawable pixels (they differ on high-DPI screens).
  int ww = 1, wh = 1;
  SDL_GetWindowSize(mWindow->window, &ww, &wh);
  Vec2 out = mRenderer->OutputSize();
  return {x * out.x / std::max(ww, 1), y * out.y / std::max(wh, 1)};
}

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
  if (!mRenderer && !Open()) return 1;
  FrameLoop& loop = FrameLoop::Current();
  const int64_t start = mStartFrame = loop.frameCount();
  const double frameTime = FrameLoop::kHeadlessFrameTime;
  const Uint64 freq = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  // A headless run with a frame count goes flat out; otherwise frames keep real time.
  const bool paced = !mOptions.headless || mOptions.frames == 0;
  while (!loop.quitRequested()) {
    double dt = frameTime;
    if (mWindow) {
      PumpEvents();
      if (loop.quitRequested()) break;
      Screen::SetSize(mRenderer->OutputSize());
      Uint64 now = SDL_GetPerformanceCounter();
      dt = std::clamp(static_cast<double>(now - last) / freq, 0.0, 0.1);
      if (loop.frameCount() == start) dt = frameTime;
      last = now;
    }
    loop.RunFrame(dt);
    if (mOptions.frames > 0 && loop.frameCount() - start >= mOptions.frames) break;
    if (paced && !(mRenderer->vsync() && mWindow)) {
      // 60 Hz cap: sleep out the rest of this frame's share.
      Uint64 now = SDL_GetPerformanceCounter();
      Uint64 step = static_cast<Uint64>(freq * frameTime);
      if (mNextTick == 0 || now > mNextTick + step) mNextTick = now;  // fell behind: no catching up
      mNextTick += step;
      if (mNextTick > now) SDL_Delay(static_cast<Uint32>((mNextTick - now) * 1000 / freq));
    }
  }
  return mScreenshotFailed ? 1 : 0;
}

}  // namespace engine
