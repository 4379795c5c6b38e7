#pragma once
// The slot machine's help: the same guide as the lucky-number game's.
#include "app/prizes/bet_guide_window.h"

namespace app {

class SlotMachineGuideWindow : public BetGuideWindow {};

}  // namespace app
