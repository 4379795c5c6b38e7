#pragma once
// The server's RSA-2048 key pair: made on first start and kept in the data folder, readable by
// the owner only.

#include "common/rsa_key.h"

#include <string>

namespace server {

// Reads "server_key.pem" from `dataDir`, or makes and stores a new pair when it is missing.
// Throws std::runtime_error when the file cannot be read, written or parsed.
common::RsaKey LoadOrCreateKeyPair(const std::string& dataDir);

// Makes `dir` (and its parents) when missing, owner-only.
void EnsurePrivateDirectory(const std::string& dir);

}  // namespace server
