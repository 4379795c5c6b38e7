#include "server/economy/replay_guard.h"

#include "common/crypto.h"

namespace server::economy {

std::string RequestDigest(std::int64_t uid, std::string_view path, std::string_view requestKey,
                          std::string_view cipherText) {
  std::string text = std::to_string(uid);
  for (std::string_view part : {path, requestKey, cipherText}) {
    text += '\n';
    text += part;
  }
  return common::HexLower(common::Sha256(text));
}

bool RememberOnce(store::Transaction& tx, const std::string& digest, std::int64_t forgetAt, std::int64_t now) {
  // A row whose time has passed may linger until the next purge; it no longer counts.
  return tx.Exec(
             "INSERT INTO replay_guard (digest, forget_at) VALUES (?, ?) "
             "ON CONFLICT (digest) DO UPDATE SET forget_at = excluded.forget_at WHERE replay_guard.forget_at < ?",
             {digest, forgetAt, now}) > 0;
}

std::int64_t ForgetPassedRequests(store::Transaction& tx, std::int64_t now) {
  return tx.Exec("DELETE FROM replay_guard WHERE forget_at < ?", {now});
}

}  // namespace server::economy
