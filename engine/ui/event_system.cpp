#include "engine/ui/event_system.h"

#include <algorithm>
#include <map>

#include "engine/core/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen_space.h"

namespace engine {
namespace {

// Movement (in screen pixels) after which a press becomes a drag.
constexpr float kDragThreshold = 10;

struct PointerState {
  bool down = false;
  bool dragging = false;
  bool eligibleForClick = false;
  Vec2 pressPosition, lastPosition;
  std::weak_ptr<Node> press, drag, hover;
  Graphic* hitGraphic = nullptr;  // only read while dispatching the event that set it
};

struct EventSystems {
  std::vector<EventSystem*> live;  // enabled event systems, in the order they came up
  std::map<int, PointerState> pointers;
};

EventSystems& State() { return Engine::Get().Service<EventSystems>(); }

Node* Alive(const std::weak_ptr<Node>& w) {
  auto n = w.lock();
  return n && !n->destroyed() && n->activeInHierarchy() ? n.get() : nullptr;
}

// The first node from `from` upwards with an active component implementing I.
template <class I>
Node* FindHandler(Node* from) {
  for (Node* n = from; n; n = n->parent())
    for (auto& c : n->components())
      if (!c->destroyed() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return n;
  return nullptr;
}

// Calls `f` on every active component of `node` implementing I. Handlers may change the
// tree (pop a window, destroy the node); the node stays alive and buried components stay
// valid until the end of the frame, and each is checked before its call.
template <class I, class F>
void Send(Node* node, F f) {
  if (!node) return;
  NodePtr keep = node->shared();
  std::vector<Component*> targets;
  for (auto& c : node->components())
    if (dynamic_cast<I*>(c.get())) targets.push_back(c.get());
  for (Component* c : targets)
    if (!c->destroyed() && c->isActiveAndEnabled()) f(*dynamic_cast<I*>(c));
}

PointerEventData MakeData(int id, const PointerState& st, Vec2 pos, Vec2 delta) {
  PointerEventData d;
  d.pointerId = id;
  d.position = pos;
  d.pressPosition = st.pressPosition;
  d.delta = delta;
  d.pressTarget = Alive(st.press);
  d.hitGraphic = st.hitGraphic;
  d.dragging = st.dragging;
  return d;
}

void UpdateHover(int id, PointerState& st, Node* now, Vec2 pos) {
  auto old = st.hover.lock();
  if (old && old->destroyed()) old.reset();
  if (old.get() == now) return;
  st.hover = now ? now->shared() : nullptr;
  Node* common = nullptr;
  if (old && now)
    for (Node* a = now; a; a = a->parent())
      if (old->IsChildOf(*a)) {
        common = a;
        break;
      }
  auto data = MakeData(id, st, pos, {});
  for (Node* n = old.get(); n && n != common; n = n->parent())
    Send<PointerExitHandler>(n, [&](PointerExitHandler& h) { h.OnPointerExit(data); });
  for (Node* n = now; n && n != common; n = n->parent())
    Send<PointerEnterHandler>(n, [&](PointerEnterHandler& h) { h.OnPointerEnter(data); });
}

Node* HitNode(Vec2 pos, PointerState& st) {
  st.hitGraphic = EventSystem::Raycast(pos);
  return st.hitGraphic ? &st.hitGraphic->node() : nullptr;
}

void PointerDown(EventSystem& es, int id, Vec2 pos) {
  auto& st = State().pointers[id];
  Node* hit = HitNode(pos, st);
  UpdateHover(id, st, hit, pos);
  st.down = true;
  st.dragging = false;
  st.eligibleForClick = true;
  st.pressPosition = st.lastPosition = pos;
  // Pressing anything else takes the focus away from the selected input.
  Node* select = FindHandler<SelectHandler>(hit);
  es.SetSelected(select);
  Node* press = FindHandler<PointerDownHandler>(hit);
  Node* click = FindHandler<PointerClickHandler>(hit);
  st.press = press ? press->shared() : click ? click->shared() : nullptr;
  Node* drag = FindHandler<DragHandler>(hit);
  st.drag = drag ? drag->shared() : nullptr;
  auto data = MakeData(id, st, pos, {});
  Send<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.OnPointerDown(data); });
}

void PointerMove(int id, Vec2 pos) {
  auto& st = State().pointers[id];
  Vec2 delta = pos - st.lastPosition;
  st.lastPosition = pos;
  Node* hit = HitNode(pos, st);
  UpdateHover(id, st, hit, pos);
  if (!st.down) return;
  Node* drag = Alive(st.drag);
  if (!drag) return;
  if (!st.dragging && (pos - st.pressPosition).Length() >= kDragThreshold) {
    st.dragging = true;
    auto data = MakeData(id, st, pos, delta);
    Send<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(data); });
    // A drag taken by something else (a list under a button) cancels the press.
    if (Node* press = Alive(st.press); press && press != drag) {
      st.eligibleForClick = false;
      auto up = MakeData(id, st, pos, delta);
      Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(up); });
      st.press.reset();
    }
  }
  if (st.dragging) {
    auto data = MakeData(id, st, pos, delta);
    Send<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(data); });
  }
}

void PointerUp(int id, Vec2 pos) {
  auto& st = State().pointers[id];
  if (!st.down) return;
  Vec2 delta = pos - st.lastPosition;
  st.lastPosition = pos;
  Node* hit = HitNode(pos, st);
  auto data = MakeData(id, st, pos, delta);
  Node* press = Alive(st.press);
  Send<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
  // A click is a press and a release on the same handler.
  if (press && st.eligibleForClick && FindHandler<PointerClickHandler>(hit) == press)
    Send<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(data); });
  if (st.dragging)
    if (Node* drag = Alive(st.drag))
      Send<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(data); });
  st.down = st.dragging = st.eligibleForClick = false;
  st.press.reset();
  st.drag.reset();
  // A finger that lifts leaves; the mouse (pointer 0) stays where it is.
  UpdateHover(id, st, id == 0 ? hit : nullptr, pos);
}

void Wheel(int id, Vec2 pos, float steps) {
  auto& st = State().pointers[id];
  Node* hit = HitNode(pos, st);
  auto data = MakeData(id, st, pos, {});
  data.wheel = steps;
  Send<ScrollHandler>(FindHandler<ScrollHandler>(hit), [&](ScrollHandler& h) { h.OnScroll(data); });
}

}  // namespace

void DispatchInputEvents(std::vector<InputEvent> events) {
  for (size_t i = 0; i < events.size(); ++i) {
    const InputEvent& e = events[i];
    // A mouse sends many moves a frame; only the last of a run matters (drag deltas are
    // measured from the previous position, so nothing is lost).
    if (e.kind == InputEvent::Kind::PointerMove && i + 1 < events.size() &&
        events[i + 1].kind == InputEvent::Kind::PointerMove && events[i + 1].pointerId == e.pointerId)
      continue;
    if (e.kind == InputEvent::Kind::KeyDown && e.key == Key::Escape) {
      Input::PressBackButton();
      continue;
    }
    EventSystem* es = EventSystem::Current();
    if (!es) continue;  // nothing listens on this screen
    switch (e.kind) {
      case InputEvent::Kind::PointerDown: PointerDown(*es, e.pointerId, e.position); break;
      case InputEvent::Kind::PointerMove: PointerMove(e.pointerId, e.position); break;
      case InputEvent::Kind::PointerUp: PointerUp(e.pointerId, e.position); break;
      case InputEvent::Kind::Wheel: Wheel(e.pointerId, e.position, e.wheel); break;
      case InputEvent::Kind::Text:
      case InputEvent::Kind::Paste:
        if (e.text.empty()) break;
        Send<TextInputHandler>(es->selected(), [&](TextInputHandler& h) { h.OnTextInput(e.text); });
        break;
      case InputEvent::Kind::KeyDown:
        Send<TextInputHandler>(es->selected(), [&](TextInputHandler& h) { h.OnKey(e.key); });
        break;
    }
  }
}

EventSystem* EventSystem::Current() {
  auto* st = Engine::Get().ServiceIfAny<EventSystems>();
  if (!st) return nullptr;
  for (auto* es : st->live)
    if (!es->destroyed() && es->isActiveAndEnabled()) return es;
  return nullptr;
}

Node* EventSystem::selected() const {
  auto n = mSelected.lock();
  return n && !n->destroyed() ? n.get() : nullptr;
}

void EventSystem::SetSelected(Node* node) {
  Node* old = selected();
  if (old == node) return;
  mSelected = node ? node->shared() : nullptr;
  if (old) Send<SelectHandler>(old, [](SelectHandler& h) { h.OnDeselect(); });
  if (node) Send<SelectHandler>(node, [](SelectHandler& h) { h.OnSelect(); });
}

void EventSystem::OnEnabled() {
  auto& live = State().live;
  if (std::find(live.begin(), live.end(), this) == live.end()) live.push_back(this);
}

void EventSystem::OnDisabled() {
  auto& live = State().live;
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Graphic* EventSystem::Raycast(Vec2 px) {
  auto canvases = ScreenSpace::CanvasesInDrawOrder();
  // The topmost graphic: the last one drawn of the last canvas that has any under the point.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Graphic* best = nullptr;
    ScreenSpace::VisitCanvas(**it, [&](Node& n, const Mat4& m, const ScreenClip& clip) {
      if (clip.hidesEverything() || !clip.Contains(px)) return false;
      for (auto* g : n.GetComponents<Graphic>()) {
        if (!g->enabled() || !g->raycastTarget()) continue;
        Vec2 local;
        if (ScreenSpace::Unproject(m, px, local) && g->HitTest(local)) best = g;
      }
      return true;
    });
    if (best) return best;
  }
  return nullptr;
}

Vec2 EventSystem::ScreenToLocal(const Node& node, Vec2 screenPixels) {
  Mat4 m;
  Vec2 local = screenPixels;
  if (ScreenSpace::NodeToScreen(node, m)) ScreenSpace::Unproject(m, screenPixels, local);
  return local;
}

}  // namespace engine
