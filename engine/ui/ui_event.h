#pragma once
// A list of listeners called in the order they were added (button clicks, value changes).
// Listeners added while the event runs are called from the next Invoke on.
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;
  void AddListener(Listener l) { mListeners.push_back(std::move(l)); }
  void RemoveAllListeners() { mListeners.clear(); }
  int listenerCount() const { return static_cast<int>(mListeners.size()); }
  void Invoke(Args... args) {
    // A copy: a listener may clear the event or destroy what holds it.
    auto listeners = mListeners;
    for (auto& l : listeners)
      if (l) l(args...);
  }

 private:
  std::vector<Listener> mListeners;
};

}  // namespace engine
