#include "app/frame/host_loop.h"

#include "app/frame/ad_overlay.h"
#include "app/host/bridge.h"

namespace app {

int ConnectHostToFrameLoop(engine::FrameLoop& loop) {
  engine::Input::SetBackButtonHandler([] {
    // Back during an ad closes the ad, as on a phone, and reaches nothing under it.
    if (AdOverlay::Showing()) {
      AdOverlay::CloseEarly();
      return;
    }
    Bridge::PressBackButton();
  });
  return loop.AddHandler(engine::FrameLoop::Phase::Poll, [&loop] {
    Bridge::Pump();
    if (Bridge::ExitRequested()) loop.RequestQuit();
  });
}

}  // namespace app
