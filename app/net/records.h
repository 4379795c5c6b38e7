#pragma once
// Plain value records filled from server answers, one per answer element.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

// Whether a drawn lucky-number period checks out: its revealed seed hashes to the commitment
// published before it took bets and gives the number shown (common/lucky_draw.h). Unchecked
// when the server publishes neither (an older server) or the period is not drawn yet.
enum class DrawCheck : int32_t { Unchecked = 0, Passed = 1, Failed = 2 };

struct Betting {
  enum class State : int32_t { Wait = 0, Lost = 1, Win = 2 };
  int32_t period = 0;
  int32_t number = 0;
  int32_t count = 0;
  int64_t ts = 0;
  State state = State::Wait;
  DrawCheck drawCheck = DrawCheck::Unchecked;
};

struct BettingPool {
  enum class State : int32_t { Unissued = 0, Release = 1, Clearing = 2, Ended = 3 };
  int32_t period = 0;
  State state = State::Unissued;
  int32_t numberLimit = 0;
  int32_t rewardMultiple = 0;
  int32_t lotteryTime = 0;
  int64_t currentCurrencyTotal = 0;
  int32_t currentUserTotal = 0;
  int32_t winNumber = 0;
  std::optional<std::string> drawCommitment;  // hex, from the period's creation
  std::optional<std::string> drawSeed;        // hex, once drawn
  DrawCheck drawCheck = DrawCheck::Unchecked;
};

struct Checkin {
  int32_t day = 0;  // 0-based
  int32_t currency = 0;
};

struct Invitee {
  std::string time;  // "dd/M/yyyy"
  std::optional<std::string> name;
  int32_t currency = 0;
};

struct Message {
  int32_t id = 0;
  std::optional<std::string> title;
  std::optional<std::string> content;
  int32_t rewardCount = 0;
  std::optional<std::string> source;
};

struct Piece {
  enum class Status : int32_t { Progress = 0, Waiting = 1, Draw = 2 };
  Status status = Status::Progress;
  std::optional<std::string> code;
  std::optional<std::string> name;
  std::optional<std::string> icon;  // image URL
  int32_t price = 0;
  int32_t current = 0;
  int32_t max = 0;
  std::optional<std::string> lastWinnerName;
  std::optional<std::string> lastWinnerAvatar;  // image URL
  int64_t lastDrawTime = 0;
  int64_t period = 0;  // seconds
};

struct Record {
  enum class Status : int32_t { Processing = 0, Pending = 1, Success = 2, Failure = 3, Reject = 4, Waiting = 5 };
  int32_t id = 0;
  std::string time;
  std::optional<std::string> name;
  std::optional<std::string> symbol;
  int32_t count = 0;
  int32_t cost = 0;
  Status status = Status::Processing;

  std::string GetStatusMessage() const;
};

struct Redeem {
  int64_t ts = 0;
  std::string time;
  std::optional<std::string> name;
  std::optional<std::string> symbol;
  int32_t count = 0;
};

struct ShopCard {
  enum class Kind : int32_t { Unknown = 0, Google = 1, Amazon = 2, Paypal = 3 };
  int32_t id = 0;
  std::optional<std::string> name;
  std::optional<std::string> region;
  std::optional<std::string> currencyCode;
  std::optional<std::string> symbol;
  int32_t count = 0;
  int32_t cost = 0;

  // The card brand, from the words in its name.
  Kind kind() const;
};

}  // namespace app
