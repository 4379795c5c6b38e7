#pragma once
// Connects the native host to the frame loop: the host's pending callbacks are delivered
// once a frame in the Poll phase, the back key (Escape) goes to the host as its back
// button (unless an ad is on the screen: then it closes the ad), and the host's exit request
// ends the loop.
#include "app/platform/engine.h"

namespace app {

// Returns the Poll handler's id on that loop.
int ConnectHostToFrameLoop(engine::FrameLoop& loop);

}  // namespace app
