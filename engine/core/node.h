#pragma once
// A scene object: name, own active flag, parent, ordered children, transform, an optional
// rectangle transform and components. Top-level nodes belong to a scene.
//
// Ownership: a scene owns its top-level nodes, a node its children and components. Node
// handles (NodePtr) keep the object alive, so a destroyed node is a detached, inert object,
// never freed memory: destroyed() says so, and it is no longer in any scene.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/rect_transform.h"

namespace engine {

class Scene;
class Node;
using NodePtr = std::shared_ptr<Node>;

class Node : public std::enable_shared_from_this<Node> {
 public:
  // A new top-level node of the active scene (one is created if none exists).
  static NodePtr Create(const std::string& name);
  static NodePtr Create(const std::string& name, Scene& scene);
  ~Node();

  uint64_t id() const { return mId; }
  const std::string& name() const { return mName; }
  void SetName(const std::string& name) { mName = name; }

  bool activeSelf() const { return mActive; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Node* parent() const { return mParent; }
  Scene* scene() const { return mScene; }
  const std::vector<NodePtr>& children() const { return mChildren; }
  int childCount() const { return static_cast<int>(mChildren.size()); }
  Node* child(int index) const { return mChildren.at(index).get(); }
  NodePtr shared() { return shared_from_this(); }
  // Direct child by name, or a slash path of names ("Content/Title").
  Node* Find(const std::string& path) const;
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  bool IsChildOf(const Node& ancestor) const;  // true for the node itself too

  // Makes this node the last child of `parent` (nullptr: a top-level node of its scene).
  // Local settings are kept: local position, rotation, scale and the rectangle fields.
  void SetParent(Node* parent);

  // Transform. With a rectangle transform the local x, y follow from the rectangle fields.
  Vec3 localPosition() const;
  void SetLocalPosition(Vec3 p);
  Vec3 localEulerAngles() const { return mEuler; }
  void SetLocalEulerAngles(Vec3 e);
  Vec3 localScale() const { return mScale; }
  void SetLocalScale(Vec3 s);
  // Both kept until this node or one above it moves (a rectangle change counts: children's
  // rectangles and positions follow their parent's), so a frame reads each once at most.
  Mat4 LocalMatrix() const;
  Mat4 WorldMatrix() const;
  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 p);
  float WorldRotationZ() const;  // sum of z angles up the tree (2-D use)
  void SetWorldRotationZ(float degrees);
  Vec3 LossyScale() const;
  uint64_t transformRevision() const { return mTransformRevision; }
  // Transform changes of every node so far (rectangle changes included): equal counts mean
  // no node moved in between.
  static uint64_t transformChangeCount() { return sTransformChanges; }
  // Counts a change that moves nothing but needs another layout round (a row back in view).
  static void NoteLayoutChange() { ++sTransformChanges; }

  // Set by a scroll view on rows that lie wholly outside its clipped viewport: such a subtree
  // is neither laid out nor drawn, though it stays active and its components run. A node
  // given a new parent is no longer culled.
  bool culled() const { return mCulled; }
  void SetCulled(bool culled) { mCulled = culled; }
  // Components taking part in layout on this node and below it (destroyed ones not counted).
  int layoutComponentsInSubtree() const { return mLayoutInSubtree; }

  bool hasRectTransform() const { return static_cast<bool>(mRect); }
  RectTransform& rectTransform();  // added on first use
  RectTransform* rectTransformIfAny() const { return mRect.get(); }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Adopt(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    const auto& hits = Lookup<T>();
    return hits.empty() ? nullptr : static_cast<T*>(hits.front());
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    const auto& hits = Lookup<T>();
    std::vector<T*> out;
    out.reserve(hits.size());
    for (void* h : hits) out.push_back(static_cast<T*>(h));
    return out;
  }
  // This node or the nearest ancestor with a T.
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->mParent)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  // This node or the first descendant (depth first) with a T.
  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& c : mChildren)
      if (auto* t = c->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }
  void DestroyComponent(Component* c);

  // Destroys the node and its subtree now: hooks run, it leaves its parent or scene.
  void DestroyNow();
  // Queues the node for destruction at the end of the current frame.
  void DestroyAtFrameEnd();
  bool destroyed() const { return mDestroyed; }

  // Keeps an owner object (the element that built this node) alive as long as the node.
  void Attach(std::shared_ptr<void> owner) { mAttachments.push_back(std::move(owner)); }

  // Called by the scene code only.
  void SetSceneRecursive(Scene* scene);

 private:
  friend class Scene;
  friend class RectTransform;
  explicit Node(std::string name);
  void Adopt(std::unique_ptr<Component> c);
  // Look-ups by type are remembered until the node's components change, so a frame's many
  // GetComponent calls cost a scan of a short list, not a dynamic_cast per component.
  struct LookupEntry {
    const std::type_info* type;
    std::vector<void*> hits;  // the components that are a T, in order, as T*
  };
  template <class T>
  const std::vector<void*>& Lookup() const {
    // By address: comparing type_info objects compares their names. Should one type have two
    // type_info objects (across shared libraries), it gets two entries, both right.
    const std::type_info& type = typeid(T);
    for (auto& e : mLookup)
      if (e.type == &type) return e.hits;
    LookupEntry e{&type, {}};
    for (auto& c : mComponents)
      if (!c->destroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) e.hits.push_back(t);
    mLookup.push_back(std::move(e));
    return mLookup.back().hits;
  }
  void ForgetLookups() { mLookup.clear(); }
  void TouchTransform();
  // Marks the cached matrices of this node and its subtree stale. A stale node's subtree is
  // stale too, so the walk stops at the first node already marked.
  void ForgetMatrices();
  void RefreshMatrices() const;
  void NotifyActivation(bool nowActive);  // subtree hooks when activeInHierarchy flips
  void MarkDestroyed();
  void DetachFromParentOrScene();
  void AddLayoutCount(int delta);  // up the parent chain from this node

  uint64_t mId;
  std::string mName;
  bool mActive = true;
  bool mDestroyed = false;
  bool mCulled = false;
  int mLayoutInSubtree = 0;
  Node* mParent = nullptr;
  Scene* mScene = nullptr;
  std::vector<NodePtr> mChildren;
  Vec3 mPosition;  // for nodes without a rectangle transform
  float mRectZ = 0;
  Vec3 mEuler;
  Vec3 mScale{1, 1, 1};
  uint64_t mTransformRevision = 1;
  std::unique_ptr<RectTransform> mRect;
  std::vector<std::unique_ptr<Component>> mComponents;
  std::vector<std::shared_ptr<void>> mAttachments;
  mutable std::vector<LookupEntry> mLookup;
  mutable Mat4 mLocalMatrix, mWorldMatrix;
  mutable bool mMatricesStale = true;
  static inline uint64_t sTransformChanges = 0;
};

}  // namespace engine
