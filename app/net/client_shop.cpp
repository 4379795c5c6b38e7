// Shop, redemption, messages and winners-roll operations, and event reports.
#include "app/net/answer_reader.h"
#include "app/net/client.h"
#include "app/host/bridge.h"
#include "app/net/session_config.h"
#include "app/net/user.h"

namespace app {

using answer::Member;
using answer::ToInt;
using answer::ToLong;
using answer::ReadText;
using answer::ToText;

namespace {

// Holds the paging keys shared by the list requests below. It returns a fresh query, so a caller
// can add its own keys, such as "uid", without affecting another request.
Client::Query Page(int32_t pageNum, int32_t pageSize) {
  return {{"pageNum", int64_t{pageNum}}, {"pageSize", int64_t{pageSize}}};
}

}  // namespace

// The callback reports the request alone: a successful answer that is not an array leaves the
// earlier areaList in place and still gives true.
void Client::AreaList(Done callback) {
  StartGet("areas", {}, [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
    if (ok && answer.is_array()) {
      std::vector<std::string> areas;
      for (const auto& a : answer) areas.push_back(ToText(a));
      // Replaced in one move once the new list is complete, so an empty array from the server
      // empties the stored list.
      UserConfig::areaList = std::move(areas);
    }
    callback(ok);
  });
}

// The record type is written app::ShopCard because inside Client the plain name finds the method
// ShopCard below.
void Client::ShopCardList(std::string area, DoneList<app::ShopCard> callback) {
  Json data = Json::object();
  data["area"] = std::move(area);
  StartPost("reward/list", true, std::move(data),
            [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
              // Here the answer itself must be the array, where CardRecordList looks for one under
              // a key. An empty array is a success with an empty list.
              if (!ok || !answer.is_array()) {
                callback(false, std::nullopt);
                return;
              }
              std::vector<app::ShopCard> list;
              for (const auto& item : answer) {
                app::ShopCard card;
                ReadText(item, "area", card.region);
                // Two amounts that are easily swapped: "diamond" is what the player pays and
                // becomes cost, while "price" is the card's face value and becomes count. An item
                // with "diamond" 500, "price" 5 and "currency" "$" gives cost 500, count 5 and
                // symbol "$".
                if (auto* v = Member(item, "diamond")) card.cost = ToInt(*v);
                if (auto* v = Member(item, "id")) card.id = ToInt(*v);
                ReadText(item, "name", card.name);
                ReadText(item, "currencyCode", card.currencyCode);
                ReadText(item, "currency", card.symbol);
                if (auto* v = Member(item, "price")) card.count = ToInt(*v);
                list.push_back(std::move(card));
              }
              callback(true, std::move(list));
            });
}

// Sends the chosen card's id with the contact details. On success the answer goes to
// UpdateCurrency before the callback, so the caller is told after the balance has been handled; on
// failure it is not touched.
void Client::ShopCard(int32_t id, std::string email, std::string phone, Done callback) {
  Json data = Json::object();
  data["id"] = id;
  data["email"] = std::move(email);
  data["phone"] = std::move(phone);
  StartPost("reward/exchange", true, std::move(data),
            [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
              if (ok) UpdateCurrency(answer, true);
              callback(ok);
            });
}

// Fetches one page of the player's orders. As in RollList, a failed request and a missing array
// share one exit, because infos-style lookups yield null for both.
void Client::CardRecordList(int32_t pageNum, int32_t pageSize, DoneList<Record> callback) {
  Query query = Page(pageNum, pageSize);
  query["uid"] = int64_t{User::only().uid};
  StartGet("new/reward/exchage/record", std::move(query),
           [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
             // Member is consulted only when the request succeeded; the null stands for failure
             // otherwise, and one test below covers both cases.
             auto* orders = ok ? Member(answer, "orders") : nullptr;
             if (!orders || !orders->is_array()) {
               callback(false, std::nullopt);
               return;
             }
             std::vector<Record> list;
             for (const auto& item : *orders) {
               Record r;
               if (auto* v = Member(item, "id")) r.id = ToInt(*v);
               if (auto* v = Member(item, "mtime")) r.time = answer::DateText(ToLong(*v));
               ReadText(item, "name", r.name);
               ReadText(item, "currency", r.symbol);
               if (auto* v = Member(item, "price")) r.count = ToInt(*v);
               if (auto* v = Member(item, "diamond")) r.cost = ToInt(*v);
               // The number is cast without a range check, so 4 becomes Reject, and a value
               // outside 0 to 5 is stored as it is and makes GetStatusMessage return an empty
               // string. A missing "status" stays Processing.
               if (auto* v = Member(item, "status")) r.status = static_cast<Record::Status>(ToInt(*v));
               list.push_back(std::move(r));
             }
             callback(true, std::move(list));
           });
}

// Adds the app's name and the player's id to the page keys, then expects the answer itself to be
// the array of messages.
void Client::MessagesList(int32_t pageNum, int32_t pageSize, DoneList<Message> callback) {
  Query query = Page(pageNum, pageSize);
  query["app"] = Bridge::AppName();
  query["uid"] = int64_t{User::only().uid};
  StartGet("get_messages", std::move(query),
           [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
             if (!ok || !answer.is_array()) {
               callback(false, std::nullopt);
               return;
             }
             std::vector<Message> list;
             for (const auto& item : answer) {
               Message m;
               if (auto* v = Member(item, "id")) m.id = ToInt(*v);
               ReadText(item, "title", m.title);
               ReadText(item, "content", m.content);
               // A message without this key keeps 0.
               if (auto* v = Member(item, "rewardAmount")) m.rewardCount = ToInt(*v);
               ReadText(item, "source", m.source);
               list.push_back(std::move(m));
             }
             callback(true, std::move(list));
           });
}

// Marks several messages as read in one request. The ids are sent in the order given, without
// removing repeats, and an empty vector sends an empty array.
void Client::MessagesRead(std::vector<int32_t> ids, Done callback) {
  Json list = Json::array();
  for (int32_t id : ids) list.push_back(id);
  Json data = Json::object();
  data["messageIdList"] = std::move(list);
  StartPost("read_message", true, std::move(data),
            [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
              if (ok && answer.is_array()) {
                // Each returned element may carry its own reward, so UpdateCurrency runs once for
                // each one that does, in the answer's order. Elements without a reward are passed
                // over, and the callback comes after the last.
                for (const auto& item : answer)
                  if (auto* reward = Member(item, "rewardRespondDto")) UpdateCurrency(*reward, true);
              }
              callback(ok);
            });
}

// The one paged list here that sends no "uid": the request is the same for every player.
void Client::RollList(int32_t pageNum, int32_t pageSize, DoneList<Redeem> callback) {
  StartGet("exchange/leaderboard", Page(pageNum, pageSize),
           [callback](bool ok, const Json& answer, const std::optional<std::string>&) {
             auto* infos = ok ? Member(answer, "recentExchangeInfo") : nullptr;
             if (!infos || !infos->is_array()) {
               callback(false, std::nullopt);
               return;
             }
             std::vector<Redeem> list;
             for (const auto& item : *infos) {
               Redeem r;
               // The raw number and its date text come from the same value, so they agree. Without
               // "ctime" they stay 0 and empty.
               if (auto* v = Member(item, "ctime")) {
                 r.ts = ToLong(*v);
                 r.time = answer::DateText(r.ts);
               }
               ReadText(item, "username", r.name);
               auto* currency = Member(item, "currency");
               auto* price = Member(item, "price");
               // Symbol and amount are taken as a pair or not at all: with "price" missing, the
               // symbol stays unset and count stays 0, even if "currency" is there.
               if (currency && price) {
                 r.symbol = ToText(*currency);
                 r.count = ToInt(*price);
               }
               list.push_back(std::move(r));
             }
             callback(true, std::move(list));
           });
}

namespace {
// Leaves out "content" when it is empty, so an event without details carries "eventCode" alone.
Json EventFields(const std::string& event, const std::string& content) {
  Json data = Json::object();
  data["eventCode"] = event;
  if (!content.empty()) data["content"] = content;
  return data;
}
// Adapts a callback that may be empty to the answer form StartPost takes. The test inside lets a
// report be sent by a caller that does not wait for the result.
Client::AnswerCallback Optional(Client::Done callback) {
  return [callback](bool ok, const Json&, const std::optional<std::string>&) {
    if (callback) callback(ok);
  };
}
}  // namespace

// Differs from ReportEncrypt only in the path and in passing false for the flag; fields and
// callback handling are shared, so a change in EventFields reaches both.
void Client::Report(std::string _event, std::string content, Done callback) {
  StartPost("app/event", false, EventFields(_event, content), Optional(std::move(callback)));
}

void Client::ReportEncrypt(std::string _event, std::string content, Done callback) {
  StartPost("v2/event", true, EventFields(_event, content), Optional(std::move(callback)));
}

}  // namespace app
