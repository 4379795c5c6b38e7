/*
 * Runs one operator command on a data folder and returns a process exit status. RunAdmin splits
 * the arguments into two options and plain words, looks up the first word in the table from
 * Commands, and runs that entry inside one store transaction, handing it a Context with the
 * transaction, the settings and the time. Results go to out, refusals and errors to err. Status 0
 * means done, 1 a finding or an error, and 2 a usage mistake. The backup and restore commands
 * branch off before the table and do not use that transaction.
 */
#include "server/admin/admin.h"

#include "server/admin/backup.h"
#include "server/api_error.h"
#include "server/clock.h"
#include "server/economy/accounts.h"
#include "server/economy/fields.h"
#include "server/economy/lucky_number.h"
#include "server/economy/messages.h"
#include "server/economy/orders.h"
#include "server/economy/shop.h"
#include "server/economy/wallet.h"
#include "server/server_app.h"

#include <functional>
#include <map>

namespace server::admin {
namespace {

using economy::Context;

struct Command {
  // RunAdmin checks this count before calling run, so an entry may index that many arguments
  // without a test of its own. Optional ones beyond it need a size check, as the reward in
  // "message" has.
  std::size_t arguments;  // at least
  // Returns the exit status (a finding, not a failure of the command itself).
  std::function<int(Context&, const std::vector<std::string>&, std::ostream&)> run;
};

std::int64_t Number(const std::string& text) { return economy::ParseIntText(text); }

// Periods drawn before commitments existed are only mentioned and do not affect the result. With
// 10 checked and 1 failed it prints the failed period, then "10 draws checked, 1 failed", and
// returns 1. That is a normal return, not an exception, so RunAdmin passes the status on without
// writing to err.
int VerifyDraws(Context& ctx, std::ostream& out) {
  economy::DrawAudit audit = economy::AuditDraws(ctx);
  for (std::int64_t period : audit.failedPeriods) {
    out << "period " << period << " FAILED: its winning number does not follow from its seed and commitment\n";
  }
  out << audit.checked << " draws checked, " << audit.failedPeriods.size() << " failed";
  if (audit.uncommitted > 0) out << ", " << audit.uncommitted << " drawn before seeds were committed (not checkable)";
  out << '\n';
  return audit.failedPeriods.empty() ? 0 : 1;
}

// The map is built on the first call and shared afterwards. Returning a reference matters:
// RunAdmin compares an iterator from one call with end() from another, which is valid only within
// the same map.
const std::map<std::string, Command>& Commands() {
  static const std::map<std::string, Command> kCommands = {
      {"users",
       {0,
        [](Context& ctx, const std::vector<std::string>&, std::ostream& out) {
          out << "uid\tbalance\tmax_level\tname\tcreated\n";
          // The name is looked up separately for each row and printed before column 3, so the
          // indexes here do not follow the order of the printed columns.
          for (const auto& row : ctx.tx.Query("SELECT id, balance, max_level, created FROM users ORDER BY id")) {
            out << row.Int(0) << '\t' << row.Int(1) << '\t' << row.Int(2) << '\t'
                << economy::DisplayName(ctx, row.Int(0)) << '\t' << row.Int(3) << '\n';
          }
          return 0;
        }}},
      {"grant",
       {2,
        [](Context& ctx, const std::vector<std::string>& a, std::ostream& out) {
          std::int64_t uid = Number(a[0]), amount = Number(a[1]);
          economy::RequireUser(ctx, uid);
          // A negative amount is allowed and takes gems; only zero is refused, after the account
          // check and before ChangeBalance is called.
          if (amount == 0) Refuse(codes::kBadRequest);
          out << "balance of " << uid << ": " << economy::ChangeBalance(ctx, uid, amount, "admin_grant") << '\n';
          return 0;
        }}},
      {"draw",
       {1,
        [](Context& ctx, const std::vector<std::string>& a, std::ostream& out) {
          // Zero stands for "current", so typing 0 selects the same path. An explicit period goes
          // straight to DrawPoolNow without advancing the pools here.
          std::int64_t period = a[0] == "current" ? 0 : Number(a[0]);
          if (period == 0) {
            // Advancing comes before the query because the query must see the pool states that
            // this call leaves; it then takes the lowest period in state RELEASE.
            economy::AdvancePools(ctx);
            period = ctx.tx.Scalar("SELECT period FROM pools WHERE state = 'RELEASE' ORDER BY period LIMIT 1");
          }
          common::Json pool = economy::DrawPoolNow(ctx, period);
          out << "period " << period << " drawn, winning number " << pool["winningNumber"].get<std::int64_t>() << '\n';
          return 0;
        }}},
      {"orders",
       {0,
        [](Context& ctx, const std::vector<std::string>& a, std::ostream& out) {
          // The value -1 asks ListOrders for no particular status; leaving the argument out means
          // the same as "all".
          std::int64_t status = a.empty() || a[0] == "all" ? -1 : economy::ParseOrderStatus(a[0]);
          // The address and number are what the card is sent to: this output is the operator's.
          out << "order\tuid\tcard\tgems\tstatus\tcreated\temail\tphone\n";
          for (const economy::OrderRow& o : economy::ListOrders(ctx, status)) {
            out << o.id << '\t' << o.uid << '\t' << o.card << '\t' << o.diamond << '\t' << o.status << '\t'
                << o.ctime << '\t' << o.email << '\t' << o.phone << '\n';
          }
          return 0;
        }}},
      {"order",
       {2,
        [](Context& ctx, const std::vector<std::string>& a, std::ostream& out) {
          std::int64_t status = economy::ParseOrderStatus(a[1]);
          economy::SetOrderStatus(ctx, Number(a[0]), status);
          // Printed only once SetOrderStatus has returned, so an exception there leaves no success
          // line. The status appears as its number: "order 12 4" prints "order 12 status 4, cost
          // refunded".
          out << "order " << a[0] << " status " << status << (status == 4 ? ", cost refunded" : "") << '\n';
          return 0;
        }}},
      {"message",
       {3,
        [](Context& ctx, const std::vector<std::string>& a, std::ostream& out) {
          std::int64_t uid = Number(a[0]);
          economy::RequireUser(ctx, uid);
          // The fourth argument is optional and defaults to no reward. In "message 7 Hi Welcome
          // 50" the title is Hi, the content Welcome and the reward 50; a title or content with
          // spaces must reach the program as one argument.
          std::int64_t reward = a.size() > 3 ? Number(a[3]) : 0;
          if (reward < 0) Refuse(codes::kBadRequest);
          out << "message " << economy::PostMessage(ctx, uid, a[1], a[2], reward, "/admin") << " posted\n";
          return 0;
        }}},
      {"verify-draws",
       {0, [](Context& ctx, const std::vector<std::string>&, std::ostream& out) { return VerifyDraws(ctx, out); }}},
      {"broadcast",
       {2,
        [](Context& ctx, const std::vector<std::string>& a, std::ostream& out) {
          // There is no UID here, so the positions are one lower than in "message" and the reward
          // is the third argument.
          std::int64_t reward = a.size() > 2 ? Number(a[2]) : 0;
          if (reward < 0) Refuse(codes::kBadRequest);
          // One transaction: every player gets it, or nobody does.
          std::int64_t count = 0;
          for (const auto& row : ctx.tx.Query("SELECT id FROM users ORDER BY id")) {
            economy::PostMessage(ctx, row.Int(0), a[0], a[1], reward, "/admin");
            ++count;
          }
          out << "message posted to " << count << " players\n";
          return 0;
        }}},
  };
  return kCommands;
}

}  // namespace

// The text is written by hand, not derived from the table, so a new command has to be added in
// both places. It also lists backup and restore, which the table does not hold.
std::string AdminUsage() {
  return "usage: woodspin-server admin --data DIR [--settings FILE] COMMAND\n"
         "  users                          list the accounts\n"
         "  grant UID AMOUNT               add (or, negative, take) gems\n"
         "  draw PERIOD|current            draw a lucky-number period now\n"
         "  orders [STATUS|all]            list gift-card orders (with the address to send to)\n"
         "  order ORDER_ID STATUS          settle an open order: success, reject (refunds the\n"
         "                                 cost and tells the player), or a number 0..5\n"
         "  message UID TITLE CONTENT [REWARD]  post a message (with a gem reward paid on read)\n"
         "  broadcast TITLE CONTENT [REWARD]    post a message to every player\n"
         "  backup FILE                    copy the store into FILE, consistently, while the server runs\n"
         "  restore FILE                   bring a backup into DIR, which must be empty\n"
         "  verify-draws                   check every drawn lucky-number period against its commitment\n";
}

int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string dataDir, settingsPath;
  std::vector<std::string> words;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Options are recognised at any position, even after the command, and the last one given wins.
    // An option name with nothing after it falls through to the words, as does a negative amount
    // such as -50.
    if ((args[i] == "--data" || args[i] == "--settings") && i + 1 < args.size()) {
      (args[i] == "--data" ? dataDir : settingsPath) = args[i + 1];
      ++i;
    } else {
      words.push_back(args[i]);
    }
  }
  // These two must be caught before the general path, which would open the store in dataDir;
  // restore needs that folder empty. With a wrong number of words they fall through, are not found
  // in the table and end in the usage text.
  if (!dataDir.empty() && words.size() == 2 && (words[0] == "backup" || words[0] == "restore")) {
    try {
      if (words[0] == "backup") {
        out << BackupStore(dataDir, words[1]) << '\n';
      } else {
        Settings settings = settingsPath.empty() ? DevelopmentSettings() : LoadSettingsFile(settingsPath);
        out << RestoreStore(words[1], dataDir, settings) << '\n';
      }
      return 0;
    } catch (const std::exception& e) {
      err << "error: " << e.what() << '\n';
      return 1;
    }
  }
  auto command = words.empty() ? Commands().end() : Commands().find(words[0]);
  // The order of the tests matters. With no words the iterator is end(), so the expression stops
  // before words.size() - 1 could wrap around and before the iterator is dereferenced.
  if (dataDir.empty() || command == Commands().end() || words.size() - 1 < command->second.arguments) {
    err << AdminUsage();
    return 2;
  }
  try {
    Settings settings = settingsPath.empty() ? DevelopmentSettings() : LoadSettingsFile(settingsPath);
    std::unique_ptr<store::Store> store = OpenDataStore(dataDir, settings);
    SystemClock clock;
    std::vector<std::string> rest(words.begin() + 1, words.end());
    int status = 0;
    store->Transact([&](store::Transaction& tx) {
      // The clock is read once, so everything a command does through this Context carries the same
      // time, for instance all the messages of one broadcast.
      Context ctx{tx, settings, clock.Now()};
      status = command->second.run(ctx, rest, out);
    });
    return status;
  } catch (const ApiError& e) {
    // An ApiError is reported by its code as a refusal, while other exceptions are printed as
    // errors with their text. Both return 1, the same status as a failed draw check, so the stream
    // written to tells them apart.
    err << "refused: " << e.Code() << '\n';
    return 1;
  } catch (const std::exception& e) {
    err << "error: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace server::admin
