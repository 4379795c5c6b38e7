#pragma once
// Routes pointer and key input to UI components. A pointer down goes to the topmost graphic
// under the pointer whose raycastTarget is on (across root canvases in drawing order); the
// event then bubbles from that node up to the first component that handles it. A click is a
// down and an up on the same handler. Drags start after a few pixels of movement.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/ui/input.h"

namespace engine {

class Graphic;

struct PointerEventData {
  int pointerId = 0;
  Vec2 position;        // screen pixels, y down
  Vec2 pressPosition;
  Vec2 delta;
  float wheel = 0;
  Node* pressTarget = nullptr;   // node of the handler that took the press
  Graphic* hitGraphic = nullptr;
  bool dragging = false;
};

class PointerDownHandler { public: virtual ~PointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
class PointerUpHandler { public: virtual ~PointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
class PointerClickHandler { public: virtual ~PointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
class PointerEnterHandler { public: virtual ~PointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
class PointerExitHandler { public: virtual ~PointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
class BeginDragHandler { public: virtual ~BeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
class DragHandler { public: virtual ~DragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
class EndDragHandler { public: virtual ~EndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
class ScrollHandler { public: virtual ~ScrollHandler() = default; virtual void OnScroll(PointerEventData&) = 0; };
// The focused (selected) component receives typed text and keys.
class SelectHandler { public: virtual ~SelectHandler() = default; virtual void OnSelect() = 0; virtual void OnDeselect() = 0; };
class TextInputHandler { public: virtual ~TextInputHandler() = default; virtual void OnTextInput(const std::string& utf8) = 0; virtual void OnKey(Key key) = 0; };

class EventSystem : public Component {
 public:
  bool sendNavigationEvents = true;
  // The one live event system (the first active one), or null.
  static EventSystem* Current();
  Node* selected() const;
  void SetSelected(Node* node);  // deselects the previous one

  // Screen pixels -> the topmost raycast-target graphic, or null.
  static Graphic* Raycast(Vec2 screenPixels);
  // Screen pixels -> a point in a node's local rectangle frame (canvas units).
  static Vec2 ScreenToLocal(const Node& node, Vec2 screenPixels);

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  std::weak_ptr<Node> mSelected;
  int mHandler = 0;
};

}  // namespace engine
