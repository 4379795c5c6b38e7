#include "server/economy/shop.h"

#include "server/api_error.h"
#include "server/economy/access.h"
#include "server/economy/accounts.h"
#include "server/economy/fields.h"
#include "server/economy/messages.h"
#include "server/economy/wallet.h"

#include <vector>

namespace server::economy {
namespace {

common::Json CardItem(const CardSettings& card) {
  common::Json item = common::Json::object();
  item["area"] = card.area;
  item["diamond"] = card.diamond;
  item["id"] = card.id;
  item["name"] = card.name;
  item["currencyCode"] = card.currencyCode;
  item["currency"] = card.currency;
  item["price"] = card.price;
  return item;
}

// Only a plausible address: one "@" with text on both sides and a dot in the domain.
bool LooksLikeEmail(const std::string& email) {
  std::size_t at = email.find('@');
  if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos) return false;
  std::size_t dot = email.find('.', at);
  if (dot == std::string::npos || dot == at + 1 || dot + 1 >= email.size()) return false;
  for (unsigned char c : email) {
    if (c <= ' ' || c == 0x7f) return false;
  }
  return true;
}

// Digits with the usual separators, an optional leading "+": 5 to 20 digits.
bool LooksLikePhone(const std::string& phone) {
  int digits = 0;
  for (std::size_t i = 0; i < phone.size(); ++i) {
    char c = phone[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (!(c == ' ' || c == '-' || c == '(' || c == ')' || c == '.' || (c == '+' && i == 0))) {
      return false;
    }
  }
  return digits >= 5 && digits <= 20;
}

// A winner's name as everyone may see it: first and last letter, the rest hidden
// ("Annabel" -> "A***l"), whole UTF-8 characters only.
std::string PublicName(const std::string& name) {
  std::vector<std::string> letters;
  for (std::size_t i = 0; i < name.size();) {
    std::size_t n = 1;
    unsigned char lead = static_cast<unsigned char>(name[i]);
    if (lead >= 0xF0) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    letters.push_back(name.substr(i, n));
    i += n;
  }
  if (letters.empty()) return "***";
  if (letters.size() < 3) return letters.front() + "***";
  return letters.front() + "***" + letters.back();
}

}  // namespace

common::Json Areas(Context& ctx) { return ctx.settings.economy.areas; }

common::Json Cards(Context& ctx, const common::Json& data) {
  std::string area = TextField(data, "area", 128);
  common::Json answer = common::Json::array();
  for (const CardSettings& card : ctx.settings.economy.cards) {
    if (card.area == area) answer.push_back(CardItem(card));
  }
  return answer;
}

common::Json Redeem(Context& ctx, std::int64_t uid, const common::Json& data) {
  std::int64_t id = IntField(data, "id");
  std::string email = TextField(data, "email", 254);
  std::string phone = TextField(data, "phone", 32);
  const CardSettings* card = nullptr;
  for (const CardSettings& c : ctx.settings.economy.cards) {
    if (c.id == id) card = &c;
  }
  if (!card) Refuse(codes::kNotFound, 404);
  RequireWithdrawAllowed(ctx, uid);
  if (!LooksLikeEmail(email) || !LooksLikePhone(phone)) Refuse(codes::kBadRequest);
  std::int64_t balance = ChangeBalance(ctx, uid, -card->diamond, "redeem");
  ctx.tx.Exec(
      "INSERT INTO orders (user_id, card_id, name, currency, price, diamond, email, phone, status, ctime, mtime) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)",
      {uid, card->id, card->name, card->currency, card->price, card->diamond, email, phone, ctx.now, ctx.now});
  common::Json answer = AmountAnswer(-card->diamond, balance);
  answer["orderId"] = ctx.tx.LastInsertId();
  return answer;
}

common::Json Orders(Context& ctx, std::int64_t uid, std::int64_t pageNum, std::int64_t pageSize) {
  const std::int64_t offset = PageOffset(pageNum, pageSize);
  common::Json orders = common::Json::array();
  for (const store::Row& row : ctx.tx.Query(
           "SELECT id, mtime, name, currency, price, diamond, status FROM orders WHERE user_id = ? "
           "ORDER BY id DESC LIMIT ? OFFSET ?",
           {uid, pageSize, offset})) {
    common::Json item = common::Json::object();
    item["id"] = row.Int(0);
    item["mtime"] = row.Int(1);
    item["name"] = row.Text(2);
    item["currency"] = row.Text(3);
    item["price"] = row.Int(4);
    item["diamond"] = row.Int(5);
    item["status"] = row.Int(6);
    orders.push_back(std::move(item));
  }
  common::Json answer = common::Json::object();
  answer["orders"] = orders;
  return answer;
}

common::Json RecentRedemptions(Context& ctx, std::int64_t pageNum, std::int64_t pageSize) {
  const std::int64_t offset = PageOffset(pageNum, pageSize);
  common::Json list = common::Json::array();
  for (const store::Row& row : ctx.tx.Query(
           "SELECT ctime, user_id, currency, price FROM orders WHERE status = 2 "
           "ORDER BY mtime DESC, id DESC LIMIT ? OFFSET ?",
           {pageSize, offset})) {
    common::Json item = common::Json::object();
    item["ctime"] = row.Int(0);
    item["username"] = PublicName(DisplayName(ctx, row.Int(1)));
    item["currency"] = row.Text(2);
    item["price"] = row.Int(3);
    list.push_back(std::move(item));
  }
  common::Json answer = common::Json::object();
  answer["recentExchangeInfo"] = list;
  return answer;
}

}  // namespace server::economy
