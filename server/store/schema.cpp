/*
 * Holds the database schema as an ordered list of SQL scripts and moves a store from the version
 * it records to the end of that list. SQLite and PostgreSQL share the scripts and the stepping,
 * and each passes in its own way to run a script. The version kept in the database is the count of
 * scripts already run, so it also serves as the index of the next one. Scripts and version updates
 * must go through the same open transaction: both stores roll it back on an exception, which
 * leaves the old schema together with its old number.
 */
#include "server/store/schema.h"

#include "server/store/store.h"

#include <cstdint>
#include <optional>
#include <string>

namespace server::store {

// A new migration goes at the end: stores that are past an element do not run it again, so editing
// or reordering old ones would make existing stores differ from fresh ones. The text must also
// survive PostgresMigration and ApplyScript, which cut everything from two dashes to the line's
// end, replace the upper-case word INTEGER with BIGINT and split at each semicolon, without regard
// to quotes. A string literal holding a semicolon, or a trigger body, would be torn apart there.
const std::vector<std::string_view>& SqliteMigrations() {
  // Built once, on first use; the views point at string literals, so they stay valid for the whole
  // run. Later scripts meet tables that already hold rows, which is why an added NOT NULL column
  // carries a default, as day_shift does, while the others may be NULL. Statement order counts
  // within a script too: the fourth must rename replay_guard before it can create a new table
  // under that name.
  static const std::vector<std::string_view> kMigrations = {
      // 1: accounts, wallet and every economy table.
      R"sql(
CREATE TABLE users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  identity TEXT NOT NULL UNIQUE,          -- "device:<udid>" or "<loginType>:<sha256 of token>"
  login_type INTEGER NOT NULL,
  name TEXT NOT NULL DEFAULT '',
  age INTEGER NOT NULL DEFAULT 0,
  balance INTEGER NOT NULL DEFAULT 0 CHECK (balance >= 0),
  max_level INTEGER NOT NULL DEFAULT 1,
  tz INTEGER NOT NULL DEFAULT 0,          -- whole hours, from the last sign-in
  country TEXT NOT NULL DEFAULT '',
  pending_rounds INTEGER NOT NULL DEFAULT 0,
  last_level_up INTEGER NOT NULL DEFAULT 0,
  last_target_gem INTEGER NOT NULL DEFAULT 0,
  created INTEGER NOT NULL,
  last_login INTEGER NOT NULL
);
CREATE TABLE user_devices (
  user_id INTEGER NOT NULL REFERENCES users(id),
  udid TEXT NOT NULL,
  first_seen INTEGER NOT NULL,
  PRIMARY KEY (user_id, udid)
);
CREATE TABLE ledger (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL REFERENCES users(id),
  amount INTEGER NOT NULL,
  balance_after INTEGER NOT NULL CHECK (balance_after >= 0),
  reason TEXT NOT NULL,
  ref TEXT,
  ts INTEGER NOT NULL
);
CREATE INDEX ledger_user ON ledger(user_id, reason, ts);
CREATE UNIQUE INDEX ledger_once ON ledger(reason, ref) WHERE ref IS NOT NULL;
CREATE TABLE ad_proofs (
  transaction_id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL,
  reward_type TEXT NOT NULL,
  ts INTEGER NOT NULL
);
CREATE TABLE checkins (
  user_id INTEGER PRIMARY KEY,
  streak INTEGER NOT NULL,
  last_day INTEGER NOT NULL
);
CREATE TABLE daily_counts (
  user_id INTEGER NOT NULL,
  kind TEXT NOT NULL,
  day INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY (user_id, kind, day)
);
CREATE TABLE weapons (
  user_id INTEGER NOT NULL,
  weapon INTEGER NOT NULL,
  ts INTEGER NOT NULL,
  PRIMARY KEY (user_id, weapon)
);
CREATE TABLE fragments (
  user_id INTEGER NOT NULL,
  prop_code TEXT NOT NULL,
  current INTEGER NOT NULL DEFAULT 0,
  state TEXT NOT NULL DEFAULT 'not_full',
  PRIMARY KEY (user_id, prop_code)
);
CREATE TABLE piece_draws (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  prop_code TEXT NOT NULL,
  draw_time INTEGER NOT NULL,
  winner_id INTEGER,
  entrants INTEGER NOT NULL,
  UNIQUE (prop_code, draw_time)
);
CREATE TABLE pools (
  period INTEGER PRIMARY KEY,
  state TEXT NOT NULL,
  open_time INTEGER NOT NULL,
  lottery_time INTEGER NOT NULL,
  number_limit INTEGER NOT NULL,
  reward_multiple INTEGER NOT NULL,
  winning_number INTEGER NOT NULL DEFAULT 0,
  drawn_at INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE bets (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  period INTEGER NOT NULL REFERENCES pools(period),
  user_id INTEGER NOT NULL,
  number INTEGER NOT NULL,
  amount INTEGER NOT NULL CHECK (amount > 0),
  ts INTEGER NOT NULL,
  payout INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX bets_user ON bets(user_id, period);
CREATE INDEX bets_period ON bets(period, number);
CREATE TABLE orders (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL,
  card_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  currency TEXT NOT NULL,
  price INTEGER NOT NULL,
  diamond INTEGER NOT NULL,
  email TEXT NOT NULL,
  phone TEXT NOT NULL,
  status INTEGER NOT NULL DEFAULT 0,
  ctime INTEGER NOT NULL,
  mtime INTEGER NOT NULL
);
CREATE INDEX orders_user ON orders(user_id, id);
CREATE TABLE messages (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL,
  title TEXT NOT NULL,
  content TEXT NOT NULL,
  reward INTEGER NOT NULL DEFAULT 0,
  source TEXT NOT NULL DEFAULT '',
  created INTEGER NOT NULL,
  read_at INTEGER
);
CREATE INDEX messages_user ON messages(user_id, read_at, id);
CREATE TABLE invites (
  invitee_id INTEGER PRIMARY KEY,
  inviter_id INTEGER NOT NULL,
  ts INTEGER NOT NULL,
  invitee_reward INTEGER NOT NULL,
  inviter_reward INTEGER NOT NULL
);
CREATE INDEX invites_inviter ON invites(inviter_id, ts);
CREATE TABLE feedback (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL,
  content TEXT NOT NULL,
  ts INTEGER NOT NULL
);
CREATE TABLE events (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id INTEGER NOT NULL,
  code TEXT NOT NULL,
  content TEXT NOT NULL,
  encrypted INTEGER NOT NULL,
  ts INTEGER NOT NULL
);
)sql",
      // 2: requests accepted once, the account's fixed day, ad views told by the ad network.
      R"sql(
CREATE TABLE replay_guard (
  digest TEXT PRIMARY KEY,                -- hex SHA-256 of player, path, request key, AES text
  forget_at INTEGER NOT NULL              -- after this the request is stale anyway
);
CREATE INDEX replay_guard_forget ON replay_guard(forget_at);
ALTER TABLE users ADD COLUMN day_shift INTEGER NOT NULL DEFAULT 0;  -- account day = local day + shift
ALTER TABLE users ADD COLUMN day_floor INTEGER;   -- the account day never goes below this
ALTER TABLE users ADD COLUMN pending_tz INTEGER;  -- a zone asked for, not yet in effect
ALTER TABLE users ADD COLUMN pending_at INTEGER;  -- when it takes effect (the next day's start)
CREATE TABLE ad_views (
  transaction_id TEXT PRIMARY KEY,
  user_id INTEGER NOT NULL,
  ad_unit TEXT NOT NULL,
  viewed_at INTEGER NOT NULL,
  notified_at INTEGER,                    -- when the ad network told us, server to server
  claimed_for TEXT,                       -- the reward it paid for, once
  claimed_at INTEGER
);
CREATE INDEX ad_views_user ON ad_views(user_id, viewed_at);
)sql",
      // 3: lucky-number draws players can check: each period's secret seed (hex, published
      // once drawn) and its SHA-256 (published from the period's creation). NULL on periods
      // made before this, which were drawn from the server's own random source.
      R"sql(
ALTER TABLE pools ADD COLUMN seed TEXT;
ALTER TABLE pools ADD COLUMN commitment TEXT;
)sql",
      // 4: accepted requests kept in the order of their key's time, so each new one lands at the
      // end of one tree (the old table's random key put it on a random page of two of its three
      // trees, each written out again at its commit). What was accepted before stays in
      // replay_guard_old until its time has passed.
      R"sql(
ALTER TABLE replay_guard RENAME TO replay_guard_old;
CREATE TABLE replay_guard (
  key_time INTEGER NOT NULL,              -- the time in the request's key: part of what it says
  digest TEXT NOT NULL,                   -- hex SHA-256 of player, path, request key, AES text
  PRIMARY KEY (key_time, digest)
) WITHOUT ROWID;
)sql",
  };
  return kMigrations;
}

// Reads and writes the version through `tx` and runs scripts through `apply`, so `apply` must work
// on the connection `tx` belongs to. The caller also keeps other instances out meanwhile: SQLite
// by BEGIN IMMEDIATE, PostgreSQL by an advisory lock. Without that, two instances could read the
// same version and both run the same script.
void ApplyMigrations(Transaction& tx, const std::function<void(std::string_view script)>& apply) {
  // Comes first because the SELECT below would fail on a new database, where the table does not
  // exist yet.
  apply("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
  std::optional<Row> row = tx.One("SELECT version FROM schema_version");
  std::int64_t version = row ? row->Int(0) : 0;
  // The updates below have no WHERE and change the row that is there. Without this insert they
  // would change nothing, and the next start would begin again at the first script and fail on
  // tables that exist.
  if (!row) tx.Exec("INSERT INTO schema_version (version) VALUES (0)");
  const auto& migrations = SqliteMigrations();
  // An equal version passes and leaves the loop nothing to do; with four scripts, a recorded 5 is
  // refused before anything else is changed.
  if (version > static_cast<std::int64_t>(migrations.size())) {
    throw StoreError("store schema is newer than this server (version " + std::to_string(version) + ")");
  }
  // The version is the zero-based index of the first script still to run. A store at version 2 of
  // 4 starts at i = 2, runs the third and fourth scripts and records 3, then 4; a new store starts
  // at 0 and runs them all.
  for (std::size_t i = static_cast<std::size_t>(version); i < migrations.size(); ++i) {
    apply(migrations[i]);
    tx.Exec("UPDATE schema_version SET version = ?", {static_cast<std::int64_t>(i + 1)});
  }
}

}  // namespace server::store
