/*
 * Keeps the open windows in a vector whose last entry is the front one. Loading hides the old
 * front and appends; unloading removes one entry and shows whatever is then last.
 */
#include "app/frame/container_element.h"

#include "app/frame/window_element.h"
#include "app/ui/my_behaviour.h"

namespace app {

ContainerElement::ContainerElement(const std::string& id) : RootElement(id) {}

void ContainerElement::LoadWindow(const WindowPtr& window) {
  if (!window) {
    engine::Log::Error("Window is null");
    return;
  }
  if (!mWindows.empty()) mWindows.back()->SetActive(false);
  mWindows.push_back(window);
  window->KeepAliveWithNode();
  window->gameObject->SetParent(gameObject.get());
  window->SetActive(true);
  // A named moment, so screenshots and input scripts can say "WinWindow+20".
  engine::Moments::Get().Mark(window->gameObject->name());
}

void ContainerElement::UnloadWindow(const WindowPtr& window) {
  if (mWindows.empty()) {
    engine::Log::Error("Windows is empty");
    return;
  }
  if (window) {
    // The search runs to the end without stopping, so the highest match wins: with A, B, A open,
    // unloading A picks index 2.
    int found = -1;
    for (size_t i = 0; i < mWindows.size(); ++i)
      if (mWindows[i]->name() == window->name()) {
        mWindows[i]->SetActive(false);
        found = static_cast<int>(i);
      }
    if (found >= 0) {
      // Holds the window past the erase, so it can still be handed over for destruction.
      WindowPtr gone = mWindows[found];
      mWindows.erase(mWindows.begin() + found);
      GetMyBehaviour()->ToDestroyImmediate(gone);
    }
  } else {
    WindowPtr gone = mWindows.back();
    gone->SetActive(false);
    mWindows.pop_back();
    GetMyBehaviour()->ToDestroyImmediate(gone);
  }
  // Also runs when no name matched, which leaves the stack as it was.
  if (!mWindows.empty()) mWindows.back()->SetActive(true);
}

WindowPtr ContainerElement::FrontWindow() const { return mWindows.empty() ? nullptr : mWindows.back(); }

int ContainerElement::GetWindowCount() const {
  int n = 0;
  for (auto& w : mWindows)
    if (!w->IsSystemWindow()) ++n;
  return n;
}

}  // namespace app
