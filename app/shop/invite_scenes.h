#pragma once
// Puts the invitations page in the scene registry, so the main menu opens it by name, and the
// invitation window on the menu's entry hook.
namespace app {

void RegisterInviteScenes();

}  // namespace app
