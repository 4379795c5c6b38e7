#include "engine/ui/input.h"

#include <map>

#include "engine/core/engine.h"
#include "engine/core/frame_loop.h"

namespace engine {

// Implemented by the event system: routes one frame's events.
void DispatchInputEvents(std::vector<InputEvent> events);

namespace {
// Events wait here until the Input phase of the next frame, which drains them whether or
// not an event system exists (so the queue never grows without bound and the back button
// works on every screen).
struct InputQueue {
  // The handler lives as long as the engine's frame loop, which goes with this queue.
  InputQueue() {
    FrameLoop::Current().AddHandler(FrameLoop::Phase::Input, [] {
      auto events = Input::Drain();
      auto* q = Engine::Get().ServiceIfAny<InputQueue>();
      if (q) {
        auto filters = q->filters;  // copy: a filter may remove itself
        for (auto& [id, f] : filters) f(events);
      }
      DispatchInputEvents(std::move(events));
    });
  }
  std::vector<InputEvent> events;
  std::map<int, Input::FrameFilter> filters;
  int nextFilter = 1;
};

std::function<void()>& BackButtonHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

void Input::Push(const InputEvent& e) { Engine::Get().Service<InputQueue>().events.push_back(e); }

std::vector<InputEvent> Input::Drain() {
  auto* q = Engine::Get().ServiceIfAny<InputQueue>();
  if (!q) return {};
  std::vector<InputEvent> out;
  out.swap(q->events);
  return out;
}

int Input::AddFrameFilter(FrameFilter filter) {
  auto& q = Engine::Get().Service<InputQueue>();
  int id = q.nextFilter++;
  q.filters[id] = std::move(filter);
  return id;
}

void Input::RemoveFrameFilter(int id) {
  if (auto* q = Engine::Get().ServiceIfAny<InputQueue>()) q->filters.erase(id);
}

void Input::PointerDown(Vec2 px, int id) { Push({InputEvent::Kind::PointerDown, id, px}); }
void Input::PointerMove(Vec2 px, int id) { Push({InputEvent::Kind::PointerMove, id, px}); }
void Input::PointerUp(Vec2 px, int id) { Push({InputEvent::Kind::PointerUp, id, px}); }
void Input::Tap(Vec2 px, int id) {
  PointerDown(px, id);
  PointerUp(px, id);
}

void Input::SetBackButtonHandler(std::function<void()> handler) { BackButtonHandler() = std::move(handler); }

void Input::PressBackButton() {
  auto handler = BackButtonHandler();  // copy: the handler may replace itself
  if (handler) handler();
}

}  // namespace engine
