/*
 * Keeps the scene tree consistent while nodes are created, moved, switched on or off and
 * destroyed. Changes that can flip a node's effective activity compare activeInHierarchy before
 * and after, and NotifyActivation then runs the component hooks down the subtree. Transform
 * setters mark cached matrices stale, and the next read rebuilds them from the parent down.
 * Destruction runs hooks first, then detaches, and finally hands the components and nodes to the
 * frame loop.
 */
#include "engine/core/node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/frame_loop.h"
#include "engine/core/scene.h"

namespace engine {

static uint64_t NextNodeId() {
  static uint64_t next = 1;
  return next++;
}

Node::Node(std::string name) : mId(NextNodeId()), mName(std::move(name)) {}
Node::~Node() = default;

NodePtr Node::Create(const std::string& name) {
  auto& scenes = Engine::Get().scenes();
  Scene* s = scenes.activeScene();
  if (!s) {
    s = &scenes.CreateScene("Untitled");
    scenes.SetActiveScene(*s);
  }
  return Create(name, *s);
}

NodePtr Node::Create(const std::string& name, Scene& scene) {
  // The constructor is private, which rules out std::make_shared.
  NodePtr n(new Node(name));
  n->mScene = &scene;
  scene.AddRoot(n);
  return n;
}

bool Node::activeInHierarchy() const {
  if (mDestroyed) return false;
  for (const Node* n = this; n; n = n->mParent)
    if (!n->mActive) return false;
  return true;
}

void Node::SetActive(bool active) {
  if (mActive == active || mDestroyed) return;
  bool before = activeInHierarchy();
  mActive = active;
  bool after = activeInHierarchy();
  // Under an inactive ancestor both values are false, so only the flag changes and no hook runs.
  if (before != after) NotifyActivation(after);
}

void Node::NotifyActivation(bool nowActive) {
  // Components first on this node, then the children that are active on their own.
  // Copies: a hook may add components or children.
  std::vector<Component*> comps;
  for (auto& c : mComponents) comps.push_back(c.get());
  for (Component* c : comps) {
    if (c->mDestroyed || mDestroyed) continue;
    if (nowActive) {
      // A component added to an inactive node gets OnCreated here, on its first activation, and
      // never again.
      if (!c->mCreated) {
        c->mCreated = true;
        c->OnCreated();
      }
      // OnCreated may have switched the node off, so its activity is checked again before
      // OnEnabled.
      if (c->mEnabled && !c->mEnabledNotified && activeInHierarchy()) {
        c->mEnabledNotified = true;
        c->OnEnabled();
      }
    } else if (c->mEnabledNotified) {
      // Only components that were told they are enabled are told the opposite, which keeps the two
      // hooks paired. The flag is cleared first so that a nested call cannot repeat OnDisabled.
      c->mEnabledNotified = false;
      c->StopAllTasks();
      c->OnDisabled();
    }
  }
  auto kids = mChildren;
  for (auto& k : kids)
    if (k->mActive && !k->mDestroyed && k->mParent == this) k->NotifyActivation(nowActive);
}

void Node::Adopt(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->mNode = this;
  // The component joins the list before its hooks run, so OnCreated can already find it through
  // GetComponent.
  mComponents.push_back(std::move(c));
  ForgetLookups();
  if (raw->takesPartInLayout()) AddLayoutCount(1);
  if (activeInHierarchy()) {
    raw->mCreated = true;
    raw->OnCreated();
    if (raw->mEnabled && !raw->mDestroyed && raw->isActiveAndEnabled() && !raw->mEnabledNotified) {
      raw->mEnabledNotified = true;
      raw->OnEnabled();
    }
  }
}

void Node::DestroyComponent(Component* c) {
  auto it = std::find_if(mComponents.begin(), mComponents.end(),
                         [c](auto& p) { return p.get() == c; });
  if (it == mComponents.end() || c->mDestroyed) return;
  if (c->mEnabledNotified) {
    c->mEnabledNotified = false;
    c->OnDisabled();
  }
  // Set before OnDestroyed, and with the look-ups cleared, so that lookups made in the hook no
  // longer return this component.
  c->mDestroyed = true;
  ForgetLookups();
  if (c->takesPartInLayout()) AddLayoutCount(-1);
  c->StopAllTasks();
  if (c->mCreated) c->OnDestroyed();
  // The hooks may have added or removed components, which invalidates the earlier iterator.
  it = std::find_if(mComponents.begin(), mComponents.end(), [c](auto& p) { return p.get() == c; });
  auto owned = std::move(*it);
  mComponents.erase(std::find_if(mComponents.begin(), mComponents.end(),
                                 [](auto& p) { return p == nullptr; }));
  FrameLoop::Current().Bury(std::move(owned));
}

Node* Node::Find(const std::string& path) const {
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (auto& c : mChildren)
    if (c->mName == head) {
      if (slash == std::string::npos) return c.get();
      // A failed branch does not end the search: with two children named "Content",
      // "Content/Title" tries the second if the first has no "Title".
      if (Node* deeper = c->Find(path.substr(slash + 1))) return deeper;
    }
  return nullptr;
}

int Node::siblingIndex() const {
  const auto& list = mParent ? mParent->mChildren : (mScene ? mScene->mRoots : mChildren);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::SetSiblingIndex(int index) {
  auto* list = mParent ? &mParent->mChildren : (mScene ? &mScene->mRoots : nullptr);
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [this](auto& p) { return p.get() == this; });
  if (it == list->end()) return;
  NodePtr self = *it;
  list->erase(it);
  // The index refers to the list without this node: moving A to 2 in [A, B, C] leaves [B, C], then
  // gives [B, C, A]. SetAsLastSibling relies on the clamp.
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, self);
  if (mParent) mParent->TouchTransform();
}

bool Node::IsChildOf(const Node& ancestor) const {
  for (const Node* n = this; n; n = n->mParent)
    if (n == &ancestor) return true;
  return false;
}

void Node::DetachFromParentOrScene() {
  NodePtr self = shared_from_this();
  if (mParent) {
    auto& list = mParent->mChildren;
    list.erase(std::remove(list.begin(), list.end(), self), list.end());
    // Ancestors hold totals for their whole subtree, so this node's total is taken off while
    // mParent still leads to them.
    if (mLayoutInSubtree) mParent->AddLayoutCount(-mLayoutInSubtree);
    mParent->TouchTransform();
    mParent = nullptr;
    ForgetMatrices();
  } else if (mScene) {
    mScene->RemoveRoot(this);
  }
}

void Node::SetParent(Node* parent) {
  // Refuses a parent inside this node's own subtree, which would make a cycle and leave the upward
  // walks without an end.
  if (mDestroyed || parent == this || (parent && parent->IsChildOf(*this))) return;
  bool before = activeInHierarchy();
  NodePtr self = shared_from_this();
  DetachFromParentOrScene();
  mCulled = false;
  if (parent) {
    mParent = parent;
    parent->mChildren.push_back(self);
    if (mLayoutInSubtree) parent->AddLayoutCount(mLayoutInSubtree);
    parent->TouchTransform();
    if (parent->mScene != mScene) SetSceneRecursive(parent->mScene);
  } else if (mScene) {
    mScene->AddRoot(self);
  }
  // The parent's walk stops early if the parent was already stale, so the moved node has to mark
  // its own subtree.
  TouchTransform();
  bool after = activeInHierarchy();
  if (before != after) NotifyActivation(after);
}

void Node::SetSceneRecursive(Scene* scene) {
  mScene = scene;
  for (auto& c : mChildren) c->SetSceneRecursive(scene);
}

void Node::AddLayoutCount(int delta) {
  for (Node* n = this; n; n = n->mParent) n->mLayoutInSubtree += delta;
}

void Node::TouchTransform() {
  ++mTransformRevision;
  ++sTransformChanges;
  ForgetMatrices();
}

void Node::ForgetMatrices() {
  if (mMatricesStale) return;
  mMatricesStale = true;
  for (auto& c : mChildren) c->ForgetMatrices();
}

void Node::RefreshMatrices() const {
  mLocalMatrix = Mat4::TRS(localPosition(), mEuler, mScale);
  // Reading the parent's world matrix refreshes stale ancestors first, so a fresh node never sits
  // below a stale one. ForgetMatrices needs this to stop early.
  mWorldMatrix = mParent ? mParent->WorldMatrix() * mLocalMatrix : mLocalMatrix;
  mMatricesStale = false;
}

Vec3 Node::localPosition() const {
  if (!mRect) return mPosition;
  Vec2 p = mRect->AnchorReference() + mRect->anchoredPosition();
  return {p.x, p.y, mRectZ};
}

void Node::SetLocalPosition(Vec3 p) {
  if (!mRect) {
    mPosition = p;
    TouchTransform();
    return;
  }
  mRectZ = p.z;
  Vec2 ref = mRect->AnchorReference();
  // The inverse of localPosition: with the anchor reference at (100, 50), a local position of
  // (130, 40) is stored as (30, -10).
  mRect->SetAnchoredPosition({p.x - ref.x, p.y - ref.y});
  TouchTransform();
}

void Node::SetLocalEulerAngles(Vec3 e) {
  mEuler = e;
  TouchTransform();
}

void Node::SetLocalScale(Vec3 s) {
  mScale = s;
  TouchTransform();
}

Mat4 Node::LocalMatrix() const {
  if (mMatricesStale) RefreshMatrices();
  return mLocalMatrix;
}

Mat4 Node::WorldMatrix() const {
  if (mMatricesStale) RefreshMatrices();
  return mWorldMatrix;
}

Vec3 Node::WorldPosition() const { return WorldMatrix().TransformPoint({0, 0, 0}); }

void Node::SetWorldPosition(Vec3 p) {
  if (!mParent) {
    SetLocalPosition(p);
    return;
  }
  // Brings the point into the parent's space: under an unrotated parent at x = 10 with scale 2,
  // world x = 14 becomes local x = 2.
  SetLocalPosition(mParent->WorldMatrix().Inverse().TransformPoint(p));
}

float Node::WorldRotationZ() const {
  float z = 0;
  for (const Node* n = this; n; n = n->mParent) z += n->mEuler.z;
  return z;
}

void Node::SetWorldRotationZ(float degrees) {
  float parentZ = mParent ? mParent->WorldRotationZ() : 0;
  // Sets only this node's share of the sum: under ancestors totalling 30, a target of 90 stores
  // 60.
  SetLocalEulerAngles({mEuler.x, mEuler.y, degrees - parentZ});
}

// Multiplies the scales axis by axis and ignores rotation, so it is not exact below a rotated node
// with uneven scale.
Vec3 Node::LossyScale() const {
  Vec3 s = mScale;
  for (const Node* n = mParent; n; n = n->mParent)
    s = {s.x * n->mScale.x, s.y * n->mScale.y, s.z * n->mScale.z};
  return s;
}

RectTransform& Node::rectTransform() {
  if (!mRect) {
    // Keep the node where it is: its current x, y become the anchored position.
    Vec3 p = mPosition;
    mRect = std::make_unique<RectTransform>(*this);
    mRectZ = p.z;
    Vec2 ref = mRect->AnchorReference();
    mRect->SetAnchoredPosition({p.x - ref.x, p.y - ref.y});
    ForgetMatrices();  // the position is now read from the rectangle
  }
  return *mRect;
}

void Node::MarkDestroyed() {
  mDestroyed = true;
  mScene = nullptr;  // a destroyed node belongs to no scene (its scene may be gone)
  for (auto& c : mChildren) c->MarkDestroyed();
}

void Node::DestroyNow() {
  if (mDestroyed) return;
  NodePtr self = shared_from_this();
  if (activeInHierarchy()) NotifyActivation(false);
  // Destroyed hooks, children first; hooks still see the tree intact.
  std::vector<Node*> order;
  // Lists children before their parent: A with children B and C gives B, C, A.
  std::function<void(Node*)> collect = [&](Node* n) {
    for (auto& c : n->mChildren) collect(c.get());
    order.push_back(n);
  };
  collect(this);
  for (Node* n : order)
    for (auto& c : n->mComponents)
      if (!c->mDestroyed) {
        c->mDestroyed = true;
        n->ForgetLookups();
        c->StopAllTasks();
        if (c->mCreated) c->OnDestroyed();
      }
  // Must come before MarkDestroyed, which clears the mScene a top-level node needs to leave its
  // scene.
  DetachFromParentOrScene();
  MarkDestroyed();
  auto& loop = FrameLoop::Current();
  for (Node* n : order) {
    for (auto& c : n->mComponents) loop.Bury(std::move(c));
    n->mComponents.clear();
    n->ForgetLookups();
    for (auto& a : n->mAttachments) loop.Bury(std::move(a));
    n->mAttachments.clear();
  }
  loop.Bury(self);
}

void Node::DestroyAtFrameEnd() {
  // The node stays active and in its scene until the loop gets to it.
  if (!mDestroyed) FrameLoop::Current().QueueDestroy(shared_from_this());
}

}  // namespace engine
