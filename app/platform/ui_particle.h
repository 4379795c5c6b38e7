#pragma once
// Particle systems and the renderer that draws them inside a canvas.
#include "engine/anim/particle_system.h"
#include "engine/anim/ui_particle.h"
