/*
 * Implements the element base as a thin layer over one scene node. Parenting records the element
 * in the parent's list, makes the node hold the element and then links the nodes; removal undoes
 * the list entry and the link at once but leaves destruction to the end of the frame. Transform,
 * behaviour and size fitter are looked up on first use and cached as raw pointers, which relies on
 * gameObject staying the same node.
 */
#include "app/ui/root_element.h"

#include <algorithm>

#include "app/ui/my_behaviour.h"

namespace app {

// InstantiateObject is virtual, but a call from this constructor runs the base version even when a
// derived class overrides it.
RootElement::RootElement(const std::string& id) { InstantiateObject(id); }

RootElement::~RootElement() = default;

void RootElement::InstantiateObject(const std::string& id) { gameObject = engine::Node::Create(id); }

void RootElement::KeepAliveWithNode() {
  if (mKeptByNode) return;
  // Only elements made with make_shared can be kept; a stack element is its owner's business.
  if (auto self = weak_from_this().lock()) {
    // From here the element and its node hold each other; the flag keeps a repeated SetParent from
    // attaching the element twice.
    gameObject->Attach(self);
    mKeptByNode = true;
  }
}

void RootElement::SetParent(RootElement& parent, bool /*worldPositionStays*/) {
  if (auto self = weak_from_this().lock()) parent.children.push_back(self);
  KeepAliveWithNode();
  gameObject->SetParent(parent.gameObject.get());
}

namespace {
// Detaches a node from its parent, leaving it where it was in the world.
void DetachKeepingPlace(engine::Node& n) {
  // The world position must be read while the parent still counts. Without a parent, local and
  // world position are the same, so it can be written back as local. Rotation and scale are not
  // carried over.
  engine::Vec3 world = n.WorldPosition();
  n.SetParent(nullptr);
  n.SetLocalPosition(world);
}

void EraseFirst(std::vector<ElementPtr>& list, const RootElement* e) {
  auto it = std::find_if(list.begin(), list.end(), [e](const ElementPtr& p) { return p.get() == e; });
  if (it != list.end()) list.erase(it);
}
}  // namespace

void RootElement::RemoveChild(RootElement& child) {
  // Keep the child alive until its node is queued: erasing may drop the last reference.
  ElementPtr keep = child.weak_from_this().lock();
  EraseFirst(children, &child);
  // Unlinking takes the child out of this tree immediately, although its node lives until the
  // frame ends.
  DetachKeepingPlace(*child.gameObject);
  GetMyBehaviour()->ToDestroy(child);
}

void RootElement::RemoveFromParent(RootElement& parent) {
  // Erasing from the parent's list may drop the last outside reference to this very object, so one
  // is held until the function returns. It is null for an element not owned by a shared_ptr.
  ElementPtr keep = weak_from_this().lock();
  EraseFirst(parent.children, this);
  DetachKeepingPlace(*gameObject);
  parent.GetMyBehaviour()->ToDestroy(*this);
}

void RootElement::RemoveAllChildren() {
  // RemoveChild erases from children, which would invalidate a loop running over the list itself.
  auto copy = children;
  for (auto& c : copy) RemoveChild(*c);
}

void RootElement::SetScale(float s) {
  // Stored first, so that an override of LayoutSubViews reads the new value through scale().
  m_scale = s;
  LayoutSubViews();
}

engine::Node& RootElement::transform() {
  if (!mTransform) mTransform = gameObject.get();
  return *mTransform;
}

engine::RectTransform& RootElement::rectTransform() {
  if (!mRectTransform) mRectTransform = &gameObject->rectTransform();
  return *mRectTransform;
}

void RootElement::SetActive(bool active) { gameObject->SetActive(active); }
bool RootElement::active() const { return gameObject->activeSelf(); }

void RootElement::SetAnchor(engine::Vec2 anchor) { SetAnchor(anchor, anchor); }
void RootElement::SetAnchor(engine::Vec2 min, engine::Vec2 max) {
  rectTransform().SetAnchorMin(min);
  rectTransform().SetAnchorMax(max);
}
void RootElement::SetPivot(engine::Vec2 pivot) { rectTransform().SetPivot(pivot); }
// The size delta is relative to the anchors: with stretched anchors it is the difference from the
// span between them, so size() can be 0 for an element that is wide on screen.
void RootElement::SetSize(engine::Vec2 s) { rectTransform().SetSizeDelta(s); }
engine::Vec2 RootElement::size() { return rectTransform().sizeDelta(); }

void RootElement::SetLocalPosition(engine::Vec2 p) { SetLocalPosition(engine::Vec3{p.x, p.y, 0}); }
void RootElement::SetLocalPosition(engine::Vec3 p) { transform().SetLocalPosition(p); }
engine::Vec2 RootElement::GetLocalPosition() { return transform().localPosition().xy(); }
engine::Vec2 RootElement::GetGlobalPosition() { return transform().WorldPosition().xy(); }

void RootElement::SetOffsetMin(engine::Vec2 v) { rectTransform().SetOffsetMin(v); }
void RootElement::SetOffsetMax(engine::Vec2 v) { rectTransform().SetOffsetMax(v); }
// Insets are positive towards the inside, while offsets grow to the right and up, hence the two
// negations. Insets of 10, 20, 30, 40 give a minimum of (10, 20) and a maximum of (-30, -40).
void RootElement::SetEdgeInsets(float left, float bottom, float right, float top) {
  SetOffsetMin({left, bottom});
  SetOffsetMax({-right, -top});
}

void RootElement::SetLocalEulerAngles(engine::Vec3 a) { transform().SetLocalEulerAngles(a); }
engine::Vec3 RootElement::localEulerAngles() { return transform().localEulerAngles(); }
void RootElement::SetLocalScale(engine::Vec3 s) { transform().SetLocalScale(s); }
engine::Vec3 RootElement::GetLocalScale() { return transform().localScale(); }

ElementPtr RootElement::GetElement(const std::string& id) const {
  for (auto& c : children)
    if (c->gameObject->name() == id) return c;
  return nullptr;
}

MyBehaviour* RootElement::GetMyBehaviour() {
  if (!mb) {
    // A behaviour already on the node is reused; one is added only when there is none.
    mb = gameObject->GetComponent<MyBehaviour>();
    if (!mb) mb = gameObject->AddComponent<MyBehaviour>();
  }
  return mb;
}

engine::ContentSizeFitter* RootElement::contentSizeFitter() {
  if (!mContentSizeFitter) {
    mContentSizeFitter = gameObject->GetComponent<engine::ContentSizeFitter>();
    if (!mContentSizeFitter) mContentSizeFitter = gameObject->AddComponent<engine::ContentSizeFitter>();
  }
  return mContentSizeFitter;
}

// Setting either fit adds the fitter to the node if it has none yet.
void RootElement::SetHorizontalFit(engine::ContentSizeFitter::FitMode m) { contentSizeFitter()->horizontalFit = m; }
void RootElement::SetVerticalFit(engine::ContentSizeFitter::FitMode m) { contentSizeFitter()->verticalFit = m; }

}  // namespace app
