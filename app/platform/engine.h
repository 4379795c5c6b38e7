#pragma once
// The app's one way into the engine: the engine headers the app uses, each once. App code
// includes this header (or a sibling here), never engine/ directly; what the engine keeps to
// itself (the physics world the colliders report to, the renderer behind the runner, outline
// tracing) stays out.

// Core: nodes and components, scenes, the frame loop and its tasks, time, logs, storage.
#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/frame_loop.h"
#include "engine/core/key_value_store.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/moments.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/rect_transform.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/state_hash.h"
#include "engine/core/system_language.h"
#include "engine/core/task.h"

// Media: pictures, world sprites, sound.
#include "engine/media/audio_source.h"
#include "engine/media/sprite.h"
#include "engine/media/sprite_renderer.h"
#include "engine/media/texture.h"

// UI: canvases, graphics, controls, layout, input and hit testing.
#include "engine/ui/button.h"
#include "engine/ui/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/mask.h"
#include "engine/ui/material_asset.h"
#include "engine/ui/mesh.h"
#include "engine/ui/outline.h"
#include "engine/ui/screen_space.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/sorting_group.h"
#include "engine/ui/text.h"
#include "engine/ui/text_mesh.h"
#include "engine/ui/ui_event.h"

// Animation: controllers and object templates (particles and skeletons: ui_particle.h,
// skeleton.h).
#include "engine/anim/animator.h"
#include "engine/anim/object_template.h"

// Physics: bodies and the colliders the game uses.
#include "engine/physics/circle_collider2d.h"
#include "engine/physics/polygon_collider2d.h"
#include "engine/physics/rigidbody2d.h"

// Web requests and the window or offscreen runner.
#include "engine/net/web_request.h"
#include "engine/render/runner.h"
