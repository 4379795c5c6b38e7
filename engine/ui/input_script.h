#pragma once
// Recorded input, and input scripts written by hand: one text format for both, played
// through the real input path (the events go into the frame's queue like the window's).
//
//   # woodspin input 1
//   size 1125 2436                  the screen in pixels the run had (optional)
//   12 down 0 562.5 1800            frame 12: pointer 0 pressed at canvas (562.5, 1800)
//   12 move 0 570 1790
//   13 up 0 570 1790
//   GameScene+30 tap 562 1800       30 frames after the game scene opened: down and up
//   GameScene+40 tap Weapon Trigger the centre of the first active node of that name
//   WinWindow+20 tap GameScene/Canvas/Win Window/Get Button   a node by its path
//   MainScene+5 drag 560 1600 560 900 20   press, move over 20 frames, release
//   200 wheel 560 1200 -3           wheel steps at a point
//   210 key Enter                   Backspace Delete Enter Escape Left Right Home End Tab
//   220 back                        the device back button (Escape)
//   230 text "Hello"                typed text (JSON string); paste "..." pastes
//
// Positions are canvas units: the screen is 1125 units wide, y down from the top edge, so a
// script plays the same on any pixel size of the same shape. The first field says when: a
// frame of the run (counting from 1) or a named moment (see Moments: "Name", "Name+N",
// "Name#K+N"). Lines play in order: a line never plays before the one above it, and lines
// due in the same frame play in that frame, top to bottom. '#' starts a comment line.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/moments.h"
#include "engine/ui/input.h"

namespace engine {

class Node;

struct InputScriptLine {
  enum class Action { Down, Move, Up, Tap, Wheel, Key, Text, Paste };
  MomentSpec when;
  Action action = Action::Tap;
  int pointerId = 0;
  Vec2 position;        // canvas units, when no path is given
  std::string path;     // Tap: the node to tap
  float wheel = 0;
  Key key = Key::None;
  std::string text;
  int lineNumber = 0;
};

class InputScript {
 public:
  // The canvas is this many units wide.
  static constexpr float kCanvasWidth = 1125;

  static bool Parse(const std::string& text, InputScript& out, std::string& error);
  static bool Load(const std::filesystem::path& file, InputScript& out, std::string& error);

  std::vector<InputScriptLine> lines;
  int width = 0, height = 0;  // the `size` line, 0 when absent

  // One line of the format for a frame's event (what the recorder writes).
  static std::string Format(int64_t frame, const InputEvent& e, Vec2 screenPixels);
  // The node a path names (see above), active in hierarchy; null when there is none.
  static Node* FindNode(const std::string& path);
  // The centre of a node on the screen, in pixels.
  static bool NodeCentre(const Node& node, Vec2& pixels);
};

// Plays a script: installed once, it adds the due lines' events to each frame's input and
// drops what the window sends meanwhile, so a replay is the recording and nothing else.
class InputPlayer {
 public:
  static void Install(InputScript script);
  static void Uninstall();
  static InputPlayer* Current();

  bool finished() const { return mNext >= mScript.lines.size(); }
  // The line that waits, for the report at the end of a run.
  const InputScriptLine* waiting() const { return finished() ? nullptr : &mScript.lines[mNext]; }

 private:
  explicit InputPlayer(InputScript script) : mScript(std::move(script)) {}
  void OnFrame(std::vector<InputEvent>& events);
  InputScript mScript;
  size_t mNext = 0;
  int mFilter = 0;
};

// Writes every event of every frame to a file, flushed each frame so a crash keeps it.
class InputRecorder {
 public:
  static bool Install(const std::filesystem::path& file, std::string& error);
  static void Uninstall();
  static InputRecorder* Current();
  int64_t eventsWritten() const { return mWritten; }

 private:
  void OnFrame(const std::vector<InputEvent>& events);
  std::ofstream mOut;
  int64_t mWritten = 0;
  int mFilter = 0;
  Vec2 mSize;
};

}  // namespace engine
