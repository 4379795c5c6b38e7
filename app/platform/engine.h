#pragma once
// The app's one way into the engine. App code includes this header, never engine/ directly.
#include "engine/core/clock.h"
#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/frame_loop.h"
#include "engine/core/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/task.h"
