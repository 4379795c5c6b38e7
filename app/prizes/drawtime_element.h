#pragma once
// The countdown to a lucky-number draw as HH:MM:SS in six digit tiles, refreshed every tenth
// frame; when the draw time has passed it stops and runs countdownAction once.
#include <array>
#include <functional>
#include <memory>

#include "app/platform/engine.h"
#include "app/ui/layout_element.h"
#include "app/ui/radius_image_element.h"
#include "app/ui/root_element.h"

namespace app {

class DrawtimeBehaviour : public engine::Component {
 public:
  bool mStart = false;
  std::function<void()> mUpdateCallback;
  int64_t mFilter = 0;  // frames counted while running

  void SetUpdateEvent(std::function<void()> callback) { mUpdateCallback = std::move(callback); }
  void StartUpdate() { mStart = true; }
  void StopUpdate() { mStart = false; }
  void OnUpdate() override;
};

class DrawtimeElement : public RootElement {
 public:
  explicit DrawtimeElement(const std::string& id);

  std::shared_ptr<LayoutElement> layout;
  std::array<std::shared_ptr<DigitElement>, 6> digitElements;
  int64_t mDrawtime = 0;
  DrawtimeBehaviour* behaviour = nullptr;
  std::function<void()> countdownAction;

  // Runs the countdown only while the draw time is still ahead.
  void SetDrawtime(int64_t drawtime);
  void UpdateDigits();
};

}  // namespace app
