#pragma once
// Puts the invitations page in the scene registry, so the main menu opens it by name.
namespace app {

void RegisterInviteScenes();

}  // namespace app
