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

bool RememberOnce(store::Transaction& tx, const std::string& digest, std::int64_t keyTime, std::int64_t now) {
  // A row of replay_guard_old (accepted before the guard was kept in time order) counts until
  // its time has passed; it may linger until the next purge.
  return tx.Exec(
             "INSERT INTO replay_guard (key_time, digest) SELECT CAST(? AS BIGINT), CAST(? AS TEXT) "
             "WHERE NOT EXISTS (SELECT 1 FROM replay_guard_old WHERE digest = ? AND forget_at >= ?) "
             "ON CONFLICT DO NOTHING",
             {keyTime, digest, digest, now}) > 0;
}

std::int64_t ForgetPassedRequests(store::Transaction& tx, std::int64_t now, std::int64_t skewSeconds) {
  // A key one second past the skew is refused already; the second more keeps a request that
  // is being read right at the boundary.
  return tx.Exec("DELETE FROM replay_guard WHERE key_time < ?", {now - skewSeconds - 1}) +
         tx.Exec("DELETE FROM replay_guard_old WHERE forget_at < ?", {now});
}

}  // namespace server::economy
