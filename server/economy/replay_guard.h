#pragma once
// Accepted once means once: every accepted encrypted request is remembered in the store, in
// the transaction of its operation, until its time window has passed. Kept in the store, the
// guard survives a restart and holds across every instance that shares the store.
//
// A request is named by what it says, not by how it travels: the player, the path, the
// per-request key and the AES text. Wrapping the same key again under the server's public
// key (PKCS#1 v1.5 padding is random) gives other bytes but the same name.

#include "server/store/store.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace server::economy {

// The name of one encrypted request (hex SHA-256 of its parts).
std::string RequestDigest(std::int64_t uid, std::string_view path, std::string_view requestKey,
                          std::string_view cipherText);

// Remembers `digest` of a request whose key was made at `keyTime`. False when it is
// remembered already (a replay).
bool RememberOnce(store::Transaction& tx, const std::string& digest, std::int64_t keyTime, std::int64_t now);

// Drops what can no longer come back: requests whose key is more than `skewSeconds` old are
// refused before the guard is asked (run by the scheduler). Returns the rows dropped.
std::int64_t ForgetPassedRequests(store::Transaction& tx, std::int64_t now, std::int64_t skewSeconds);

}  // namespace server::economy
