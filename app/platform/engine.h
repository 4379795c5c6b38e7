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
#include "engine/media/audio_source.h"
#include "engine/media/sprite.h"
#include "engine/media/sprite_renderer.h"
#include "engine/physics/box_collider2d.h"
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/ui/mask.h"
// Animator controllers come with the animation module; code that drives them builds once it
// is there.
#if __has_include("engine/anim/animator.h")
#include "engine/anim/animator.h"
#define WOODSPIN_ENGINE_HAS_ANIMATOR 1
#endif
