#pragma once
// Holds a scene's window stack; the last window is the front one, the only one shown.
#include <memory>
#include <vector>

#include "app/ui/root_element.h"

namespace app {

class WindowElement;
using WindowPtr = std::shared_ptr<WindowElement>;

class ContainerElement : public RootElement {
 public:
  explicit ContainerElement(const std::string& id);

  std::vector<WindowPtr> mWindows;

  // Pushes: the front window is hidden, the new one becomes the front. Null is logged.
  void LoadWindow(const WindowPtr& window);
  // Pops the upper entry of that name (null: the front window); its node goes at once.
  void UnloadWindow(const WindowPtr& window);
  WindowPtr FrontWindow() const;
  // Open windows, not counting system windows (network error, forced update).
  int GetWindowCount() const;
};

}  // namespace app
