#pragma once
// The app's one way to the native host library.
#include "qvgame/qvgame.h"
