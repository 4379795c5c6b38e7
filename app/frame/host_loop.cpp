#include "app/frame/host_loop.h"

#include "app/host/bridge.h"

namespace app {

int ConnectHostToFrameLoop(engine::FrameLoop& loop) {
  engine::Input::SetBackButtonHandler([] { Bridge::PressBackButton(); });
  return loop.AddHandler(engine::FrameLoop::Phase::Poll, [&loop] {
    Bridge::Pump();
    if (Bridge::ExitRequested()) loop.RequestQuit();
  });
}

}  // namespace app
