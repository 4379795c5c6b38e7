#pragma once
// The desktop host's simulated ads, drawn by the app over everything (windows and toasts
// included): the kind of ad, a countdown and a close button. Watching to the end reports the
// ad as watched; closing it early (the button or the back key) as not watched. Only runs that
// draw a window install it: without a presenter the host's own setting decides every ad.
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "app/host/bridge.h"
#include "app/platform/engine.h"
#include "app/ui/button_element.h"
#include "app/ui/canvas_element.h"
#include "app/ui/text_element.h"

namespace app {

class AdOverlay {
 public:
  static constexpr int kOrder = 100;  // above windows and toasts

  // Makes the app the host's ad presenter and looks for a pending ad once a frame (after
  // the host's callbacks). Again on another loop: moves there.
  static void Install(engine::FrameLoop& loop);
  // Gives the ads back to the host's setting.
  static void Uninstall();
  static bool Showing();
  // Closing before the end: the ad counts as not watched.
  static void CloseEarly();

  // What is on the screen, for tests.
  static std::shared_ptr<CanvasElement> Canvas();
  static std::shared_ptr<TextElement> KindText();
  static std::shared_ptr<TextElement> CountdownText();
  static std::shared_ptr<ButtonElement> CloseButton();

  static std::string KindName(Bridge::AdMode mode);
  static std::string CountdownLine(Bridge::AdMode mode, double remaining);
};

}  // namespace app
