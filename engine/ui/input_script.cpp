/*
 * Converts between timed input events and a line-based text format, in both directions. Parsing
 * yields a flat list of lines, with each drag expanded into a press, moves and a release. The
 * player hooks a frame filter that swaps the window's events for the lines now due, while the
 * recorder hooks one that writes the events it sees as text the parser reads back. Each lives in
 * its own static slot, at most one at a time, and its filter holds a raw pointer to it, so the
 * filter has to go before the object does.
 */
#include "engine/ui/input_script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen_space.h"

namespace engine {
namespace {

// Parsing and formatting share this table, so a recorded key name reads back as the same key. The
// error text for a bad key in Parse lists the names by hand and has to change along with it.
constexpr std::pair<Key, const char*> kKeys[] = {
    {Key::Backspace, "Backspace"}, {Key::Delete, "Delete"}, {Key::Enter, "Enter"}, {Key::Escape, "Escape"},
    {Key::Left, "Left"},           {Key::Right, "Right"},   {Key::Home, "Home"},   {Key::End, "End"},
    {Key::Tab, "Tab"}};

const char* KeyName(Key k) {
  for (auto& [key, name] : kKeys)
    if (key == k) return name;
  return nullptr;
}

// The whole string must be one finite number: "12px" fails because text is left over, and "inf" or
// "nan" fails the last test. `out` may already be changed when this returns false.
bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

bool ParseId(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0 && out < 64;
}

// Stripping '\r' matters because Load reads in binary mode, which leaves CRLF line ends in the
// text.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Canvas units <-> pixels: the canvas spans the screen's width.
float PixelsPerUnit() {
  Vec2 screen = Screen::Size();
  // A screen 2250 pixels wide gives 2, so canvas x 562.5 lands on pixel 1125. The same factor
  // serves y, and a screen without width falls back to 1.
  return screen.x > 0 ? screen.x / InputScript::kCanvasWidth : 1.0f;
}

std::string Number(float v) {
  // Nine significant digits bring a float back exactly.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  return buf;
}

// Depth first, parents before children. An inactive node ends the search of its whole subtree, so
// a match below a root is active all the way up.
Node* FindIn(Node& n, const std::string& name) {
  if (!n.activeSelf()) return nullptr;
  if (n.name() == name) return &n;
  for (auto& k : n.children())
    if (Node* f = FindIn(*k, name)) return f;
  return nullptr;
}

std::unique_ptr<InputPlayer>& PlayerSlot() {
  static std::unique_ptr<InputPlayer> p;
  return p;
}
std::unique_ptr<InputRecorder>& RecorderSlot() {
  static std::unique_ptr<InputRecorder> r;
  return r;
}

}  // namespace

bool InputScript::Parse(const std::string& text, InputScript& out, std::string& error) {
  // Clears the result of an earlier parse. On failure `out` still holds the lines read before the
  // bad one.
  out = {};
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines count too, so the number in an error matches the file.
    ++number;
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    std::istringstream words(line);
    std::string when, action;
    words >> when >> action;
    // A size line has no moment, so its width has already been read into `action`. It may stand
    // anywhere, and a later one replaces an earlier one.
    if (when == "size") {
      std::string hs;
      words >> hs;
      auto wr = std::from_chars(action.data(), action.data() + action.size(), out.width);
      auto hr = std::from_chars(hs.data(), hs.data() + hs.size(), out.height);
      if (wr.ec != std::errc() || hr.ec != std::errc() || wr.ptr != action.data() + action.size() ||
          hr.ptr != hs.data() + hs.size() || out.width <= 0 || out.height <= 0 || out.width > 16384 ||
          out.height > 16384)
        return fail("size needs WIDTH HEIGHT in pixels");
      continue;
    }
    InputScriptLine l;
    l.lineNumber = number;
    std::string why;
    if (!MomentSpec::Parse(when, l.when, why)) return fail(why);
    std::string rest;
    // Keeps the rest of the line whole, since node paths and JSON strings may contain spaces;
    // `args` is the same text split into words.
    std::getline(words, rest);
    rest = Trim(rest);
    std::vector<std::string> args;
    {
      std::istringstream a(rest);
      std::string w;
      while (a >> w) args.push_back(w);
    }
    auto point = [&](size_t at, Vec2& p) {
      return args.size() > at + 1 && ParseFloat(args[at], p.x) && ParseFloat(args[at + 1], p.y);
    };
    using A = InputScriptLine::Action;
    if (action == "down" || action == "move" || action == "up") {
      l.action = action == "down" ? A::Down : action == "move" ? A::Move : A::Up;
      if (args.size() != 3 || !ParseId(args[0], l.pointerId) || !point(1, l.position))
        return fail(action + " needs POINTER X Y");
    } else if (action == "tap") {
      l.action = A::Tap;
      // Exactly two numbers make a point, and anything else is a path: "562 1800" is a position,
      // "Weapon Trigger" a node name.
      if (args.size() == 2 && point(0, l.position)) {
      } else if (!rest.empty()) {
        l.path = rest;
      } else {
        return fail("tap needs X Y or a node path");
      }
    } else if (action == "drag") {
      Vec2 from, to;
      float frames = 0;
      if (args.size() != 5 || !point(0, from) || !point(2, to) || !ParseFloat(args[4], frames) || frames < 1 ||
          frames > 600 || frames != std::floor(frames))
        return fail("drag needs X Y X2 Y2 FRAMES (1 to 600)");
      const int n = static_cast<int>(frames);
      l.action = A::Down;
      l.position = from;
      out.lines.push_back(l);
      // A drag at offset 5 from y 1600 to 900 over 20 frames presses at 5, moves 35 units up per
      // frame from 6 to 25, and releases at 25. The last move and the release share a frame and a
      // point.
      for (int i = 1; i <= n; ++i) {
        InputScriptLine m = l;
        m.when.offset += i;
        m.action = A::Move;
        float t = static_cast<float>(i) / n;
        m.position = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        out.lines.push_back(m);
      }
      l.when.offset += n;
      l.action = A::Up;
      l.position = to;
    } else if (action == "wheel") {
      l.action = A::Wheel;
      if (args.size() != 3 || !point(0, l.position) || !ParseFloat(args[2], l.wheel))
        return fail("wheel needs X Y STEPS");
    } else if (action == "key" || action == "back") {
      l.action = A::Key;
      if (action == "back") {
        if (!args.empty()) return fail("back takes nothing");
        l.key = Key::Escape;
      } else {
        // With no argument, several, or an unknown name, the key stays None and the line is
        // refused. Names are case-sensitive.
        for (auto& [key, name] : kKeys)
          if (args.size() == 1 && args[0] == name) l.key = key;
        if (l.key == Key::None) return fail("key needs one of Backspace Delete Enter Escape Left Right Home End Tab");
      }
    } else if (action == "text" || action == "paste") {
      l.action = action == "text" ? A::Text : A::Paste;
      // With exceptions turned off, bad JSON comes back as a discarded value, which is not a
      // string and so reaches the same error.
      auto v = nlohmann::json::parse(rest, nullptr, false);
      if (!v.is_string()) return fail(action + " needs a JSON string, such as \"abc\"");
      l.text = v.get<std::string>();
    } else {
      return fail("unknown action \"" + action + "\"");
    }
    // For a drag this adds only the release, as its press and moves are already in the list.
    out.lines.push_back(l);
  }
  return true;
}

bool InputScript::Load(const std::filesystem::path& file, InputScript& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (!Parse(text.str(), out, error)) {
    error = file.string() + ", " + error;
    return false;
  }
  return true;
}

// Scales pixels back to canvas units by width alone, so on a 2250 pixel screen each coordinate is
// halved. A key without a name in the table gives an empty string, meaning there is nothing to
// write.
std::string InputScript::Format(int64_t frame, const InputEvent& e, Vec2 screenPixels) {
  const float k = screenPixels.x > 0 ? kCanvasWidth / screenPixels.x : 1.0f;
  std::string at = std::to_string(frame) + " ";
  auto pos = [&] { return Number(e.position.x * k) + " " + Number(e.position.y * k); };
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::PointerDown: return at + "down " + std::to_string(e.pointerId) + " " + pos();
    case K::PointerMove: return at + "move " + std::to_string(e.pointerId) + " " + pos();
    case K::PointerUp: return at + "up " + std::to_string(e.pointerId) + " " + pos();
    case K::Wheel: return at + "wheel " + pos() + " " + Number(e.wheel);
    case K::KeyDown:
      if (e.key == Key::Escape) return at + "back";
      if (const char* name = KeyName(e.key)) return at + "key " + name;
      return "";
    // The JSON form escapes quotes and line breaks, so any typed text stays on one line of the
    // script.
    case K::Text: return at + "text " + nlohmann::json(e.text).dump();
    case K::Paste: return at + "paste " + nlohmann::json(e.text).dump();
  }
  return "";
}

// "GameScene/Canvas/Win Window/Get Button" splits into scene "GameScene", root "Canvas" and the
// remainder for Find. If scenes or roots share a name, the search goes on until one leads to an
// active node.
Node* InputScript::FindNode(const std::string& path) {
  auto& scenes = Engine::Get().scenes();
  if (path.find('/') == std::string::npos) {
    for (Scene* s : scenes.openScenes())
      for (auto& r : s->rootNodes())
        if (Node* n = FindIn(*r, path)) return n;
    return nullptr;
  }
  const std::string head = path.substr(0, path.find('/')), tail = path.substr(path.find('/') + 1);
  for (Scene* s : scenes.openScenes()) {
    if (s->name() != head) continue;
    const std::string root = tail.substr(0, tail.find('/'));
    for (auto& r : s->rootNodes()) {
      if (r->name() != root) continue;
      Node* n = tail.find('/') == std::string::npos ? r.get() : r->Find(tail.substr(tail.find('/') + 1));
      if (n && n->activeInHierarchy()) return n;
    }
  }
  return nullptr;
}

// A node with a rect gives the middle of its box on the screen, and fails if that box is empty;
// one without gives its projected origin.
bool InputScript::NodeCentre(const Node& node, Vec2& pixels) {
  Mat4 m;
  if (!ScreenSpace::NodeToScreen(node, m)) return false;
  if (const RectTransform* r = node.rectTransformIfAny()) {
    PixelRect box = ScreenSpace::RectOnScreen(m, r->rect());
    if (box.empty()) return false;
    pixels = {(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
    return true;
  }
  return ScreenSpace::Project(m, {0, 0}, pixels);
}

void InputPlayer::Install(InputScript script) {
  Uninstall();
  PlayerSlot().reset(new InputPlayer(std::move(script)));
  InputPlayer* p = PlayerSlot().get();
  p->mFilter = Input::AddFrameFilter([p](std::vector<InputEvent>& events) { p->OnFrame(events); });
}

void InputPlayer::Uninstall() {
  if (auto& p = PlayerSlot()) {
    // Goes first, as the filter's lambda still points at the player that the reset destroys.
    Input::RemoveFrameFilter(p->mFilter);
    p.reset();
  }
}

InputPlayer* InputPlayer::Current() { return PlayerSlot().get(); }

void InputPlayer::OnFrame(std::vector<InputEvent>& events) {
  // The window's own pointer and keys would make the replay another run.
  events.clear();
  const int64_t frame = FrameLoop::Current().frameCount();
  const float ppu = PixelsPerUnit();
  using A = InputScriptLine::Action;
  using K = InputEvent::Kind;
  while (!finished()) {
    const InputScriptLine& l = mScript.lines[mNext];
    auto due = Moments::Get().FrameOf(l.when);
    // Stopping here, not skipping ahead, keeps the script's order: a line due at frame 10 below
    // one due at 12 plays at 12. A moment with no frame yet holds back everything after it.
    if (!due || *due > frame) break;
    // Advances before the node lookup, so a tap whose node is missing is logged once and dropped,
    // not tried again every frame.
    ++mNext;
    Vec2 px{l.position.x * ppu, l.position.y * ppu};
    // Paths are looked up when the tap plays, so they can name nodes that did not exist when the
    // script was parsed.
    if (l.action == A::Tap && !l.path.empty()) {
      Node* n = InputScript::FindNode(l.path);
      if (!n || !InputScript::NodeCentre(*n, px)) {
        Log::Error("Input line " + std::to_string(l.lineNumber) + ": no node \"" + l.path + "\" on the screen to tap");
        continue;
      }
    }
    InputEvent e{K::PointerDown, l.pointerId, px};
    switch (l.action) {
      case A::Tap:
        // The press goes in here and the release through the shared push below, both in this frame
        // at the same point.
        events.push_back(e);
        e.kind = K::PointerUp;
        break;
      case A::Down: break;
      case A::Move: e.kind = K::PointerMove; break;
      case A::Up: e.kind = K::PointerUp; break;
      case A::Wheel:
        e.kind = K::Wheel;
        e.wheel = l.wheel;
        break;
      case A::Key:
        e.kind = K::KeyDown;
        e.key = l.key;
        break;
      case A::Text:
      case A::Paste:
        e.kind = l.action == A::Text ? K::Text : K::Paste;
        e.text = l.text;
        break;
    }
    events.push_back(e);
  }
}

bool InputRecorder::Install(const std::filesystem::path& file, std::string& error) {
  // The previous recorder ends even if the new file cannot be opened, so a failed install leaves
  // none running.
  Uninstall();
  std::unique_ptr<InputRecorder> r(new InputRecorder());
  r->mOut.open(file, std::ios::binary | std::ios::trunc);
  if (!r->mOut) {
    error = "cannot write " + file.string();
    return false;
  }
  // Measured once, so positions are scaled by the same size the header line states.
  r->mSize = Screen::Size();
  r->mOut << "# woodspin input 1\n"
          << "size " << static_cast<int>(r->mSize.x) << " " << static_cast<int>(r->mSize.y) << "\n";
  r->mOut.flush();
  RecorderSlot() = std::move(r);
  InputRecorder* p = RecorderSlot().get();
  p->mFilter = Input::AddFrameFilter([p](std::vector<InputEvent>& events) { p->OnFrame(events); });
  return true;
}

void InputRecorder::Uninstall() {
  if (auto& r = RecorderSlot()) {
    Input::RemoveFrameFilter(r->mFilter);
    r->mOut.flush();
    r.reset();
  }
}

InputRecorder* InputRecorder::Current() { return RecorderSlot().get(); }

void InputRecorder::OnFrame(const std::vector<InputEvent>& events) {
  if (events.empty()) return;
  // Frames are written relative to the start of the run: count 112 with a run start of 100 is
  // written as 12.
  const int64_t frame = FrameLoop::Current().frameCount() - Moments::Get().runStart();
  for (const auto& e : events) {
    std::string line = InputScript::Format(frame, e, mSize);
    // Events the format cannot express are left out of the file and of the written count.
    if (line.empty()) continue;
    mOut << line << "\n";
    ++mWritten;
  }
  mOut.flush();
}

}  // namespace engine
