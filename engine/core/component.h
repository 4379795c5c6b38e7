#pragma once
// Components live on nodes and are owned by them. The frame loop calls their hooks in this
// order (see frame_loop.h for the whole frame):
//   OnCreated   once, when added to an active node (or when its node first becomes active)
//   OnEnabled   each time it becomes active and enabled
//   OnStart     once, before its first OnUpdate (in the first frame it is active)
//   OnUpdate    every frame;  OnFixedUpdate every physics step (50 a second)
//   OnContactEnter / OnTriggerEnter   after the physics step that found the contact
//   OnDisabled  each time it stops being active and enabled
//   OnDestroyed once, when its node is destroyed (only if OnCreated ran)
// Inactive nodes run none of them.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/task.h"

namespace engine {

class Node;
class Component;

// What physics reports to both parties of a contact.
struct Contact2D {
  Node* other = nullptr;           // the other body's node
  Component* otherCollider = nullptr;
  Component* collider = nullptr;   // this side's collider
  Vec2 point;                      // a contact point in world units
  Vec2 normal;                     // from this body towards the other
  Vec2 relativeVelocity;
};

class Component {
 public:
  virtual ~Component();
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Node& node() const { return *mNode; }
  bool enabled() const { return mEnabled; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool destroyed() const { return mDestroyed; }
  // Expires when the component's memory goes (destroyed components wait for the end of the
  // frame): with destroyed(), all a weak reference to a component needs.
  std::weak_ptr<const void> lifetime() const;

  // Starts a step-wise task on this component; it runs at once up to its first wait.
  TaskId StartTask(Task task);
  void StopTask(TaskId id);
  void StopAllTasks();
  int runningTaskCount() const;

  // A component the layout pass acts on (groups, fitters, scroll views): the pass skips
  // subtrees without one.
  virtual bool takesPartInLayout() const { return false; }

  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnContactEnter(const Contact2D&) {}
  virtual void OnTriggerEnter(const Contact2D&) {}
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}

 private:
  friend class Node;
  friend class FrameLoop;
  void StepTasks(double gameTime, int64_t frame);

  struct RunningTask {
    TaskId id;
    Task task;
  };
  Node* mNode = nullptr;
  bool mEnabled = true;
  bool mCreated = false;
  bool mStarted = false;
  bool mEnabledNotified = false;  // OnEnabled ran without a matching OnDisabled
  bool mDestroyed = false;
  std::vector<std::unique_ptr<RunningTask>> mTasks;
  mutable std::shared_ptr<const void> mLifetime;  // made on the first lifetime() call
};

}  // namespace engine
