#pragma once
// Fills the hooks the rooms below the frame offer (net's balance, error-code and task-host
// hooks; the elements' sound context) with the frame's badges, toasts, global task host,
// mute flag and audio source. Safe to call more than once.
namespace app {

void FillLowerRoomHooks();

}  // namespace app
