#include "server/economy/slot_machine.h"

#include "server/api_error.h"
#include "server/economy/accounts.h"
#include "server/economy/daily_counts.h"
#include "server/economy/fields.h"
#include "server/economy/messages.h"
#include "server/economy/random.h"
#include "server/economy/wallet.h"

namespace server::economy {
namespace {

struct Progress {
  std::int64_t current = 0;
  std::string state = "not_full";
};

Progress ReadProgress(Context& ctx, std::int64_t uid, const std::string& code) {
  Progress p;
  if (auto row = ctx.tx.One("SELECT current, state FROM fragments WHERE user_id = ? AND prop_code = ?", {uid, code})) {
    p.current = row->Int(0);
    p.state = row->Text(1);
  }
  return p;
}

void WriteProgress(Context& ctx, std::int64_t uid, const std::string& code, const Progress& p) {
  ctx.tx.Exec(
      "INSERT INTO fragments (user_id, prop_code, current, state) VALUES (?, ?, ?, ?) "
      "ON CONFLICT (user_id, prop_code) DO UPDATE SET current = excluded.current, state = excluded.state",
      {uid, code, p.current, p.state});
}

const PieceSettings& FindPiece(Context& ctx, const std::string& code) {
  for (const PieceSettings& piece : ctx.settings.economy.pieces) {
    if (piece.code == code) return piece;
  }
  Refuse(codes::kNotFound, 404);
}

// Adds fragments; a full set waits for the next draw.
void AddFragments(Context& ctx, std::int64_t uid, const PieceSettings& piece, Progress p, std::int64_t count) {
  p.current += count;
  if (p.current >= piece.maxFragmentNum) p.state = "waiting";
  WriteProgress(ctx, uid, piece.code, p);
}

}  // namespace

std::int64_t LastPieceDrawTime(std::int64_t now, int periodDays) {
  std::int64_t period = std::int64_t{periodDays} * 86400;
  return now - now % period;
}

common::Json SlotPieces(Context& ctx, std::int64_t uid) {
  common::Json answer = common::Json::array();
  for (const PieceSettings& piece : ctx.settings.economy.pieces) {
    Progress p = ReadProgress(ctx, uid, piece.code);
    common::Json item = common::Json::object();
    item["propCode"] = piece.code;
    item["name"] = piece.name;
    item["picture"] = piece.picture;
    item["state"] = p.state == "lottery" ? "lottery" : p.state == "waiting" ? "waiting" : "not_full";
    item["fragmentPrice"] = piece.fragmentPrice;
    item["maxFragmentNum"] = piece.maxFragmentNum;
    item["currentFragmentNum"] = p.current;
    auto winner = ctx.tx.One(
        "SELECT winner_id FROM piece_draws WHERE prop_code = ? AND winner_id IS NOT NULL ORDER BY draw_time DESC LIMIT 1",
        {piece.code});
    item["previousWinnerName"] = winner ? DisplayName(ctx, winner->Int(0)) : "";
    item["previousWinnerPicture"] = "";
    item["previousDatetime"] = LastPieceDrawTime(ctx.now, piece.lotteryPeriodDays);
    item["lotteryPeriod"] = piece.lotteryPeriodDays;
    answer.push_back(std::move(item));
  }
  return answer;
}

common::Json SlotSpin(Context& ctx, std::int64_t uid) {
  const Economy& e = ctx.settings.economy;
  CountDaily(ctx, uid, "slot_machine", UserToday(ctx, uid), e.slotDailyCap);
  std::vector<const PieceSettings*> open;
  std::vector<Progress> progress;
  for (const PieceSettings& piece : e.pieces) {
    Progress p = ReadProgress(ctx, uid, piece.code);
    if (p.state == "not_full") {
      open.push_back(&piece);
      progress.push_back(p);
    }
  }
  // A fragment can only be won of a piece that is still being collected.
  std::vector<std::int64_t> weights{open.empty() ? 0 : e.slotOddsFragment, e.slotOddsGems, e.slotOddsNothing};
  if (weights[0] + weights[1] + weights[2] <= 0) weights[2] = 1;
  common::Json answer = common::Json::object();
  switch (WeightedIndex(weights)) {
    case 0: {
      std::size_t i = static_cast<std::size_t>(UniformInt(0, static_cast<std::int64_t>(open.size()) - 1));
      AddFragments(ctx, uid, *open[i], progress[i], 1);
      answer["propCode"] = open[i]->code;
      answer["propNum"] = 1;
      return answer;
    }
    case 1: {
      std::int64_t amount =
          e.slotGemAmounts[static_cast<std::size_t>(UniformInt(0, static_cast<std::int64_t>(e.slotGemAmounts.size()) - 1))];
      return AmountAnswer(amount, ChangeBalance(ctx, uid, amount, "slot_machine"));
    }
    default:
      answer["propCode"] = "null";
      answer["propNum"] = 0;
      return answer;
  }
}

common::Json BuyFragments(Context& ctx, std::int64_t uid, const common::Json& data) {
  std::int64_t num = IntField(data, "num");
  const PieceSettings& piece = FindPiece(ctx, TextField(data, "propCode", 64));
  Progress p = ReadProgress(ctx, uid, piece.code);
  if (p.state != "not_full" || num < 1 || num > piece.maxFragmentNum - p.current) Refuse(codes::kBadRequest);
  std::int64_t cost = num * piece.fragmentPrice;
  std::int64_t balance = ChangeBalance(ctx, uid, -cost, "buy_fragment");
  AddFragments(ctx, uid, piece, p, num);
  return AmountAnswer(-cost, balance);
}

common::Json OpenPieceDraw(Context& ctx, std::int64_t uid, const common::Json& data) {
  const PieceSettings& piece = FindPiece(ctx, TextField(data, "propCode", 64));
  Progress p = ReadProgress(ctx, uid, piece.code);
  if (p.state != "lottery") Refuse(codes::kNotEarned);
  p.current = std::max<std::int64_t>(0, p.current - piece.maxFragmentNum);
  p.state = p.current >= piece.maxFragmentNum ? "waiting" : "not_full";
  WriteProgress(ctx, uid, piece.code, p);
  common::Json answer = common::Json::object();
  answer["propCode"] = piece.code;
  answer["currentFragmentNum"] = p.current;
  return answer;
}

int RunPieceDraws(Context& ctx) {
  int held = 0;
  for (const PieceSettings& piece : ctx.settings.economy.pieces) {
    std::int64_t due = LastPieceDrawTime(ctx.now, piece.lotteryPeriodDays);
    if (ctx.tx.One("SELECT 1 FROM piece_draws WHERE prop_code = ? AND draw_time = ?", {piece.code, due})) continue;
    std::vector<store::Row> entrants =
        ctx.tx.Query("SELECT user_id FROM fragments WHERE prop_code = ? AND state = 'waiting' ORDER BY user_id", {piece.code});
    store::Value winner;
    if (!entrants.empty()) {
      std::int64_t id = entrants[static_cast<std::size_t>(UniformInt(0, static_cast<std::int64_t>(entrants.size()) - 1))].Int(0);
      winner = id;
      PostMessage(ctx, id, "You won " + piece.name + "!",
                  "Congratulations! You won the prize " + piece.name +
                      " in the piece draw. It will be sent to you within 5 to 7 days.",
                  0, "/piece_reward/winner");
    }
    ctx.tx.Exec("INSERT INTO piece_draws (prop_code, draw_time, winner_id, entrants) VALUES (?, ?, ?, ?)",
                {piece.code, due, winner, static_cast<std::int64_t>(entrants.size())});
    ctx.tx.Exec("UPDATE fragments SET state = 'lottery' WHERE prop_code = ? AND state = 'waiting'", {piece.code});
    ++held;
  }
  return held;
}

}  // namespace server::economy
