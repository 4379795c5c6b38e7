#pragma once
// The one object through which the app talks to its server. Every operation builds its
// request, starts a POST or GET task on the task host last passed to only(), and returns at
// once; the answer arrives later in the callback (success flag first) on the main thread.
// Every operation calls its callback exactly once, unless the task host dies first.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/net/records.h"
#include "app/platform/crypto.h"
#include "app/platform/engine.h"
#include "app/platform/json.h"

namespace app {

class Client {
 public:
  using Query = common::Query;
  // (success, parsed answer or null, error text on failure)
  using AnswerCallback = std::function<void(bool, const Json&, const std::optional<std::string>&)>;
  using Done = std::function<void(bool)>;
  using DoneInt = std::function<void(bool, int32_t)>;
  template <class T>
  using DoneList = std::function<void(bool, std::optional<std::vector<T>>)>;

  // Stores the task host and returns the client.
  static Client& only(engine::Component* behaviour);
  static engine::Component* myBehaviour();

  // Build settings.
  static const std::string& TEST_BASE();
  static const std::string& PRODUCT_BASE();
  static const std::string& TEST_SALT();
  static const std::string& PRODUCT_SALT();
  static const std::string& TEST_AES_KEY();
  static const std::string& PRODUCT_AES_KEY();
  static const std::string& DEFAULT_ACCESS_TOKEN();
  // Chosen by the host's debug flag on every use.
  static std::string BASE();
  static std::string Salt();
  static std::string AesKey();
  static constexpr bool willSignature = true;

  // Development builds only: talk to another test server (the local play script, end-to-end
  // tests). The URL must be http(s); a missing final "/" is added. False when refused.
  static bool SetTestBaseOverride(const std::string& url);
  static void ClearTestBaseOverride();

  // Transport tasks.
  engine::Task Post(std::string path, bool encrypt, Json data, AnswerCallback callback);
  engine::Task Get(std::string path, Query query, AnswerCallback callback);
  static Json CommonParameters();
  // Files the network-error report of a failed request; the server's error code or nothing.
  static std::optional<std::string> ErrorReport(const engine::WebRequest& request);

  // Shared answer rules.
  static int32_t UpdateCurrency(const Json& jsonNode, bool autoUpdate);
  static int32_t UpdateWeapons(const Json& jsonNode);

  // Account and configuration.
  void Login(std::function<void(bool, std::optional<std::string>)> callback);
  void FetchGlobalConfig(Done callback);
  void RealTimeReward(Json json, bool autoUpdate, DoneInt callback);
  void SetAttribute(std::vector<std::string> attributeNameList, Done callback);
  void GetAttribute(std::vector<std::string> attributeNameList, Done callback);
  void UniversalRewardCurrency(DoneInt callback);
  void Feedback(std::string content, Done callback);
  void WeaponList(Done callback);
  void Weapon(DoneInt callback);

  // Rewards.
  void CheckinStatus(Done callback);
  void Checkin(bool isAd, DoneInt callback);
  void LotteryStatus(Done callback);
  void Lottery(bool isAd, std::string adMsg, DoneInt callback);
  void LevelUp(Done callback);
  void Earn(std::string type, std::string adMsg, Done callback);
  void EarnNoAd(Done callback);
  void CastGem(Done callback);
  void InvitationCodeInput(std::string code, DoneInt callback);
  void FriendList(int32_t pageNum, int32_t pageSize, DoneList<Invitee> callback);

  // Prize games.
  void SlotMachineInfo(DoneList<Piece> callback);
  void SlotMachineGo(std::function<void(bool, std::string, int32_t)> callback);
  void PieceBuy(std::string code, int32_t num, Done callback);
  void PieceDraw(std::string code, Done callback);
  void BettingStatus(int32_t period, std::function<void(bool, std::shared_ptr<BettingPool>)> callback);
  void Betting(std::vector<app::Betting> bettings, Done callback);
  void BettingCurrent(DoneList<app::Betting> callback);
  void BettingPeriodHistory(int32_t index, DoneList<app::Betting> callback);
  void BettingHistory(int32_t pageNum, int32_t pageSize, DoneList<app::Betting> callback);

  // Shop and notices.
  void AreaList(Done callback);
  void ShopCardList(std::string area, DoneList<app::ShopCard> callback);
  void ShopCard(int32_t id, std::string email, std::string phone, Done callback);
  void CardRecordList(int32_t pageNum, int32_t pageSize, DoneList<Record> callback);
  void MessagesList(int32_t pageNum, int32_t pageSize, DoneList<Message> callback);
  void MessagesRead(std::vector<int32_t> ids, Done callback);
  void RollList(int32_t pageNum, int32_t pageSize, DoneList<Redeem> callback);

  // Event reports (callback may be empty).
  void Report(std::string _event, std::string content, Done callback);
  void ReportEncrypt(std::string _event, std::string content, Done callback);

 private:
  Client() = default;
  void StartPost(std::string path, bool encrypt, Json data, AnswerCallback callback);
  void StartGet(std::string path, Query query, AnswerCallback callback);
  engine::Task Answer(std::shared_ptr<engine::WebRequest> request, std::string target, bool reportErrors,
                      AnswerCallback callback);
};

}  // namespace app
