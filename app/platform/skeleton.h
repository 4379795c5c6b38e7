#pragma once
// The skeletal-animation player the app reaches (skeleton data, atlas material, tracks).
#include "engine/anim/skeleton.h"
