/* Built into the library so the public header keeps compiling as plain C. */
#include "qvgame/qvgame.h"
