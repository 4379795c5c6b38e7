#include "server/economy/shop.h"

#include "server/api_error.h"
#include "server/economy/accounts.h"
#include "server/economy/fields.h"
#include "server/economy/messages.h"
#include "server/economy/wallet.h"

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
  if (!LooksLikeEmail(email) || phone.empty()) Refuse(codes::kBadRequest);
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
           "SELECT ctime, user_id, currency, price FROM orders WHERE status IN (0, 1, 2, 5) "
           "ORDER BY id DESC LIMIT ? OFFSET ?",
           {pageSize, offset})) {
    common::Json item = common::Json::object();
    item["ctime"] = row.Int(0);
    item["username"] = DisplayName(ctx, row.Int(1));
    item["currency"] = row.Text(2);
    item["price"] = row.Int(3);
    list.push_back(std::move(item));
  }
  common::Json answer = common::Json::object();
  answer["recentExchangeInfo"] = list;
  return answer;
}

void SetOrderStatus(Context& ctx, std::int64_t orderId, std::int64_t status) {
  if (status < 0 || status > 5) Refuse(codes::kBadRequest);
  if (ctx.tx.Exec("UPDATE orders SET status = ?, mtime = ? WHERE id = ?", {status, ctx.now, orderId}) == 0) {
    Refuse(codes::kNotFound, 404);
  }
}

}  // namespace server::economy
