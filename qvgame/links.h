// Opening web pages in the desktop's browser.
#pragma once

#include <string>

namespace qvgame {

// True for an absolute http:// or https:// URL with a host and no spaces or control
// characters: the only links the game may open.
bool IsWebUrl(const std::string& url);

// Starts the opener (xdg-open, or $WOODSPIN_URL_OPENER) with url as its only argument,
// without a shell. False, logged, when url is refused or the program cannot start.
bool OpenWebUrl(const std::string& url);

// Collects openers that have ended (called from the pump) so none is left a zombie.
void ReapOpeners();

}  // namespace qvgame
