#pragma once
// The base of every element: a plain object that owns one scene node, sets its rectangle,
// places it in the tree and removes it. Elements are made with std::make_shared; once
// parented (or pushed as a window) the node keeps its element alive, so an element lives as
// long as its node. Callbacks that may outlive an element hold a weak_ptr to it.
#include <memory>
#include <string>
#include <vector>

#include "app/platform/engine.h"

namespace app {

class MyBehaviour;
class RootElement;
using ElementPtr = std::shared_ptr<RootElement>;

class RootElement : public std::enable_shared_from_this<RootElement> {
 public:
  explicit RootElement(const std::string& id);
  virtual ~RootElement();
  RootElement(const RootElement&) = delete;
  RootElement& operator=(const RootElement&) = delete;

  // The element's node and the elements parented to it, in the order of their SetParent.
  engine::NodePtr gameObject;
  std::vector<ElementPtr> children;

  virtual void InstantiateObject(const std::string& id);
  // Appends this element to parent.children and makes its node the parent node's last
  // child; local settings always stay (the flag is kept for callers, and ignored).
  virtual void SetParent(RootElement& parent, bool worldPositionStays = false);
  virtual void RemoveFromParent(RootElement& parent);
  virtual void RemoveChild(RootElement& child);
  // Recomputes sizes that depend on scale(); nothing in the base.
  virtual void LayoutSubViews() {}
  virtual void RemoveAllChildren();
  // Shorthands for callers holding shared pointers.
  void SetParent(const ElementPtr& parent, bool worldPositionStays = false) { SetParent(*parent, worldPositionStays); }
  void RemoveFromParent(const ElementPtr& parent) { RemoveFromParent(*parent); }
  void RemoveChild(const ElementPtr& child) { RemoveChild(*child); }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return gameObject->AddComponent<T>(std::forward<Args>(args)...);
  }
  template <class T>
  T* GetComponent() const {
    return gameObject->GetComponent<T>();
  }

  float scale() const { return m_scale; }
  void SetScale(float s);

  engine::Node& transform();
  engine::RectTransform& rectTransform();

  void SetActive(bool active);
  bool active() const;
  void SetAnchor(engine::Vec2 anchor);
  void SetAnchor(engine::Vec2 min, engine::Vec2 max);
  void SetPivot(engine::Vec2 pivot);
  void SetSize(engine::Vec2 s);
  engine::Vec2 size();
  void SetLocalPosition(engine::Vec2 localPos);
  void SetLocalPosition(engine::Vec3 localPos);
  engine::Vec2 GetLocalPosition();
  engine::Vec2 GetGlobalPosition();
  void SetOffsetMin(engine::Vec2 offsetMin);
  void SetOffsetMax(engine::Vec2 offsetMax);
  void SetEdgeInsets(float left, float bottom, float right, float top);
  void SetLocalEulerAngles(engine::Vec3 angles);
  engine::Vec3 localEulerAngles();
  void SetLocalScale(engine::Vec3 scale);
  engine::Vec3 GetLocalScale();
  const std::string& name() const { return gameObject->name(); }

  // The first direct child (in list order) whose node has this name, or null.
  ElementPtr GetElement(const std::string& id) const;
  MyBehaviour* GetMyBehaviour();
  engine::ContentSizeFitter* contentSizeFitter();
  void SetHorizontalFit(engine::ContentSizeFitter::FitMode fitMode);
  void SetVerticalFit(engine::ContentSizeFitter::FitMode fitMode);

  // Makes the node hold this element (done when it is parented or pushed).
  void KeepAliveWithNode();

 protected:
  float m_scale = 1;
  engine::Node* mTransform = nullptr;
  engine::RectTransform* mRectTransform = nullptr;
  MyBehaviour* mb = nullptr;
  engine::ContentSizeFitter* mContentSizeFitter = nullptr;

 private:
  bool mKeptByNode = false;
};

}  // namespace app
