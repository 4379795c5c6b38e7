#pragma once
// The session's part of the state hash (`--hash`): who is signed in, the balance and the
// game's progress, so two runs that look alike but were paid differently hash differently.
namespace app {

void InstallSessionHash();

}  // namespace app
