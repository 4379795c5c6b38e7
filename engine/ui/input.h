#pragma once
// Raw input of this frame, in screen pixels (y down from the top edge), queued by the
// platform layer (SDL events, or tests) and consumed by the event system in the Input phase.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class Key { None, Backspace, Delete, Enter, Escape, Left, Right, Home, End, Tab };

struct InputEvent {
  enum class Kind { PointerDown, PointerMove, PointerUp, Wheel, Text, KeyDown, Paste };
  Kind kind;
  int pointerId = 0;
  Vec2 position;      // pixels
  float wheel = 0;    // wheel steps, positive away from the user
  std::string text;   // Text / Paste
  Key key = Key::None;
};

class Input {
 public:
  static void Push(const InputEvent& e);
  // Takes this frame's events (the event system calls it once a frame).
  static std::vector<InputEvent> Drain();

  // Convenience for tests and scripted runs: a tap is a down and an up at one point.
  static void PointerDown(Vec2 px, int id = 0);
  static void PointerMove(Vec2 px, int id = 0);
  static void PointerUp(Vec2 px, int id = 0);
  static void Tap(Vec2 px, int id = 0);

  // Filters see each frame's events before they are dispatched, in the order they were
  // added, and may change them (an input script adds its events, a recorder writes them).
  // They live as long as the engine.
  using FrameFilter = std::function<void(std::vector<InputEvent>& events)>;
  static int AddFrameFilter(FrameFilter filter);
  static void RemoveFrameFilter(int id);

  // The device back button (Escape on the desktop). The engine knows nothing of what it
  // means: the app sets the handler (once per process) and routes it to its host bridge.
  static void SetBackButtonHandler(std::function<void()> handler);
  static void PressBackButton();  // calls the handler now, if any
};

}  // namespace engine
