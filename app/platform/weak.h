#pragma once
// The one way to guard a callback that may outlive its target: a weak reference to a
// component (a scene script, a task host) or an element. get() is the target while it lives
// and null from the moment it is destroyed, so a late answer or a late tap finds nothing
// rather than freed memory.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "app/platform/engine.h"

namespace app {

template <class T>
class Weak {
  static constexpr bool kComponent = std::is_base_of_v<engine::Component, T>;

 public:
  Weak() = default;
  // A component lives until it is destroyed; an element (an object in a shared_ptr owning a
  // node in `gameObject`) while it exists and its node is not destroyed.
  explicit Weak(T* target) : mTarget(target) {
    if (!target) return;
    if constexpr (kComponent)
      mLife = target->lifetime();
    else
      mLife = target->weak_from_this();
  }

  T* get() const {
    if (!mTarget || mLife.expired()) return nullptr;
    if constexpr (kComponent) {
      return mTarget->destroyed() ? nullptr : mTarget;
    } else {
      return mTarget->gameObject && !mTarget->gameObject->destroyed() ? mTarget : nullptr;
    }
  }
  explicit operator bool() const { return get() != nullptr; }

  // `action`, run only while the target lives.
  std::function<void()> Guard(std::function<void()> action) const {
    return [self = *this, action = std::move(action)] {
      if (self && action) action();
    };
  }

 private:
  std::weak_ptr<const void> mLife;
  T* mTarget = nullptr;
};

}  // namespace app
