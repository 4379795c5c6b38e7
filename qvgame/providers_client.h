// The host's way to the providers service (where it is, is the host setting "providersUrl"):
// the ad network's proof of a watched video and the sign-in providers' identity tokens. The
// host holds no key of its own. Calls are bounded (2 s to connect, 5 s in all): on loopback
// they take milliseconds.
#pragma once

#include <string>

namespace qvgame {

// The signed proof (compact JSON) of a rewarded video of `adUnit` watched by `userId`.
bool FetchAdProof(const std::string& providersUrl, const std::string& userId, const std::string& adUnit,
                  std::string* proof, std::string* error);

// An identity token of `provider` ("google", "facebook", "apple") for the holder of `credential`.
bool FetchIdentityToken(const std::string& providersUrl, const std::string& provider,
                        const std::string& credential, const std::string& name, std::string* token,
                        std::string* error);

}  // namespace qvgame
