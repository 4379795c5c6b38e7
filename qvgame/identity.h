// Local sign-in identities: one random token per provider, kept private in the config folder.
#pragma once

#include <string>

namespace qvgame {

// The token of provider ("guest", "google", ...) from dir/identity.json, created on first use.
// False with a reason in *error when the file cannot be read or written; an unreadable file
// is never replaced, so no identity is lost.
bool IdentityToken(const std::string& dir, const std::string& provider, std::string* token,
                   std::string* error);

// Writes text to path atomically (temporary file, fsync, rename), readable by the owner only.
bool WritePrivateFile(const std::string& path, const std::string& text, std::string* error);

}  // namespace qvgame
