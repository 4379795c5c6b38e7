/*
 * Builds a checked Settings value from JSON text. ParseSettings hands FromObject to the shared
 * reader; FromObject starts from a Settings with its built-in values, lays the JSON's members over
 * it section by section, and checks the top-level values last. The section readers pass dotted
 * paths along so that an error can name its place. The checks look at the merged result, so a
 * built-in value that no longer fits a changed neighbour is refused too, and they count on Bad not
 * returning. A settings file and the compiled-in development text go through the same path.
 */
#include "server/settings.h"

#include "common/settings_reader.h"

#include <stdexcept>

namespace server {
namespace {

using common::Json;
using common::settings::Bad;
using common::settings::Read;
using common::settings::Section;

// Zero fails as well as negatives. The 64-bit parameter takes both the int and the int64 members
// without loss.
void RequirePositive(std::int64_t value, const std::string& where) {
  if (value <= 0) Bad(where, "must be above 0");
}

// Fills `out` over its built-in values. Pieces and cards are appended, so `out` must come in with
// those lists empty, as a fresh Economy does.
void ReadEconomy(const Json& e, Economy& out) {
  const std::string w = "economy";
  Read(e, "signupGems", out.signupGems, w);

  const Json& checkin = Section(e, "checkin", w);
  Read(checkin, "rewards", out.checkinRewards, w + ".checkin");
  Read(checkin, "adMultiplier", out.checkinAdMultiplier, w + ".checkin");
  // Checks the merged list: leaving "rewards" out keeps the seven built-in amounts, while a file
  // that gives six is refused.
  if (out.checkinRewards.size() != 7) Bad(w + ".checkin.rewards", "must hold seven amounts");

  const Json& wheel = Section(e, "luckyWheel", w);
  if (wheel.contains("prizes")) {
    // The file's prizes replace the built-in wheel as a whole. Without the clear, a file with two
    // prizes would end up with seven, the five built-in ones among them.
    out.wheelPrizes.clear();
    for (const Json& p : wheel["prizes"]) {
      // A new prize has amount 0 and weight 1, so a prize may leave out its weight, but one
      // without an amount fails the check below.
      WheelPrize prize;
      Read(p, "amount", prize.amount, w + ".luckyWheel.prizes");
      Read(p, "weight", prize.weight, w + ".luckyWheel.prizes");
      RequirePositive(prize.amount, w + ".luckyWheel.prizes.amount");
      RequirePositive(prize.weight, w + ".luckyWheel.prizes.weight");
      out.wheelPrizes.push_back(prize);
    }
  }
  // Reached with an empty list when the file says "prizes": [], since the clear above has then
  // dropped the built-in ones.
  if (out.wheelPrizes.empty()) Bad(w + ".luckyWheel.prizes", "is empty");
  Read(wheel, "adDrawsPerDay", out.wheelAdDrawsPerDay, w + ".luckyWheel");

  const Json& level = Section(e, "levelUp", w);
  Read(level, "reward", out.levelUpReward, w + ".levelUp");
  Read(level, "adMultiplier", out.levelUpAdMultiplier, w + ".levelUp");
  Read(level, "minRoundSeconds", out.levelUpMinRoundSeconds, w + ".levelUp");
  Read(level, "maxPendingRounds", out.levelUpMaxPendingRounds, w + ".levelUp");
  Read(level, "dailyMax", out.levelUpDailyMax, w + ".levelUp");

  const Json& gem = Section(e, "targetGem", w);
  Read(gem, "reward", out.targetGemReward, w + ".targetGem");
  Read(gem, "cooldownSeconds", out.targetGemCooldownSeconds, w + ".targetGem");
  Read(gem, "rnd", out.targetGemRnd, w + ".targetGem");
  Read(gem, "minSecondsBetween", out.targetGemMinSecondsBetween, w + ".targetGem");
  Read(gem, "dailyMax", out.targetGemDailyMax, w + ".targetGem");

  const Json& video = Section(e, "video", w);
  Read(video, "reward", out.videoReward, w + ".video");
  Read(video, "hourlyCap", out.videoHourlyCap, w + ".video");
  Read(Section(e, "adProof", w), "maxAgeSeconds", out.adProofMaxAgeSeconds, w + ".adProof");

  const Json& weapons = Section(e, "weapons", w);
  Read(weapons, "count", out.weaponCount, w + ".weapons");
  Read(weapons, "randomPrice", out.randomWeaponPrice, w + ".weapons");
  if (out.weaponCount < 2) Bad(w + ".weapons.count", "must be at least 2");

  const Json& slot = Section(e, "slotMachine", w);
  Read(slot, "dailyCap", out.slotDailyCap, w + ".slotMachine");
  const Json& odds = Section(slot, "odds", w + ".slotMachine");
  Read(odds, "fragment", out.slotOddsFragment, w + ".slotMachine.odds");
  Read(odds, "gems", out.slotOddsGems, w + ".slotMachine.odds");
  Read(odds, "nothing", out.slotOddsNothing, w + ".slotMachine.odds");
  // These are weights, not percentages: 3, 3 and 4 pass just as 30, 30 and 40 do, and one or two
  // may be 0. The signs are tested apart from the sum because -10, 30 and 40 add up to a positive
  // 60.
  if (out.slotOddsFragment < 0 || out.slotOddsGems < 0 || out.slotOddsNothing < 0 ||
      out.slotOddsFragment + out.slotOddsGems + out.slotOddsNothing <= 0) {
    Bad(w + ".slotMachine.odds", "must be weights with a positive sum");
  }
  Read(slot, "gemAmounts", out.slotGemAmounts, w + ".slotMachine");
  // Required even when the "gems" weight is 0.
  if (out.slotGemAmounts.empty()) Bad(w + ".slotMachine.gemAmounts", "is empty");
  // There are no built-in pieces, so nothing has to be cleared first, unlike the wheel; without
  // this member the list stays empty.
  if (slot.contains("pieces")) {
    for (const Json& p : slot["pieces"]) {
      PieceSettings piece;
      const std::string pw = w + ".slotMachine.pieces";
      Read(p, "code", piece.code, pw);
      Read(p, "name", piece.name, pw);
      Read(p, "picture", piece.picture, pw);
      Read(p, "fragmentPrice", piece.fragmentPrice, pw);
      Read(p, "maxFragmentNum", piece.maxFragmentNum, pw);
      Read(p, "lotteryPeriodDays", piece.lotteryPeriodDays, pw);
      // "null" and "currency" are refused as codes although they are ordinary strings. Of the
      // numbers below, fragmentPrice starts at 0 and so has to be given, while the other two start
      // at 1 and may be left out.
      if (piece.code.empty() || piece.code == "null" || piece.code == "currency") Bad(pw + ".code", "is empty or reserved");
      RequirePositive(piece.fragmentPrice, pw + ".fragmentPrice");
      RequirePositive(piece.maxFragmentNum, pw + ".maxFragmentNum");
      RequirePositive(piece.lotteryPeriodDays, pw + ".lotteryPeriodDays");
      out.pieces.push_back(piece);
    }
  }

  const Json& lucky = Section(e, "luckyNumber", w);
  Read(lucky, "periodSeconds", out.luckyPeriodSeconds, w + ".luckyNumber");
  Read(lucky, "clearingSeconds", out.luckyClearingSeconds, w + ".luckyNumber");
  Read(lucky, "numberLimit", out.luckyNumberLimit, w + ".luckyNumber");
  Read(lucky, "rewardMultiple", out.luckyRewardMultiple, w + ".luckyNumber");
  Read(lucky, "betMin", out.luckyBetMin, w + ".luckyNumber");
  Read(lucky, "betMaxPerNumber", out.luckyBetMaxPerNumber, w + ".luckyNumber");
  if (out.luckyPeriodSeconds < 10) Bad(w + ".luckyNumber.periodSeconds", "must be at least 10");
  // Doubling the clearing time avoids rounding half of an odd period: with a period of 11, 5
  // passes (10) and 6 fails (12). A file that shortens the period to 15 must also lower the
  // clearing time, because the built-in 10 doubles to 20.
  if (out.luckyClearingSeconds < 0 || out.luckyClearingSeconds * 2 > out.luckyPeriodSeconds) {
    Bad(w + ".luckyNumber.clearingSeconds", "must be 0 to half the period");
  }
  // The numbers run from 1 to limit + 1, so 0 leaves a single number and 48 gives 49.
  if (out.luckyNumberLimit < 0 || out.luckyNumberLimit > 48) Bad(w + ".luckyNumber.numberLimit", "must be 0 to 48");

  const Json& invite = Section(e, "invite", w);
  Read(invite, "inviterReward", out.inviterReward, w + ".invite");
  Read(invite, "inviteeReward", out.inviteeReward, w + ".invite");

  const Json& shop = Section(e, "shop", w);
  Read(shop, "areas", out.areas, w + ".shop");
  if (shop.contains("cards")) {
    for (const Json& c : shop["cards"]) {
      CardSettings card;
      const std::string cw = w + ".shop.cards";
      Read(c, "id", card.id, cw);
      Read(c, "area", card.area, cw);
      Read(c, "name", card.name, cw);
      Read(c, "currencyCode", card.currencyCode, cw);
      Read(c, "currency", card.currency, cw);
      Read(c, "price", card.price, cw);
      Read(c, "diamond", card.diamond, cw);
      // Both id and diamond start at 0, so a card that leaves either out is refused. The price is
      // not checked and may stay 0.
      RequirePositive(card.id, cw + ".id");
      RequirePositive(card.diamond, cw + ".diamond");
      out.cards.push_back(card);
    }
  }
}

// The sizes have ranges of their own; the counts and rates may be 0, which switches them off, but
// not negative.
void ReadLimits(const Json& l, Limits& out) {
  const std::string w = "limits";
  Read(l, "jsonMaxDepth", out.jsonMaxDepth, w);
  Read(l, "eventMaxBytes", out.eventMaxBytes, w);
  Read(l, "eventsPerDayPerPlayer", out.eventsPerDayPerPlayer, w);
  Read(l, "anonymousEventsPerDay", out.anonymousEventsPerDay, w);
  Read(l, "eventsPerMinutePerPlayer", out.eventsPerMinutePerPlayer, w);
  Read(l, "eventsPerMinutePerAddress", out.eventsPerMinutePerAddress, w);
  Read(l, "writesPerMinutePerPlayer", out.writesPerMinutePerPlayer, w);
  Read(l, "writesPerMinutePerAddress", out.writesPerMinutePerAddress, w);
  Read(l, "getsPerMinutePerAddress", out.getsPerMinutePerAddress, w);
  Read(l, "invitationRewardsPerDay", out.invitationRewardsPerDay, w);
  Read(l, "trustedProxies", out.trustedProxies, w);
  // Our own requests nest three deep; below that the app could not be served at all.
  if (out.jsonMaxDepth < 4 || out.jsonMaxDepth > static_cast<int>(common::kMaxJsonDepth)) {
    Bad(w + ".jsonMaxDepth", "must be 4 to " + std::to_string(common::kMaxJsonDepth));
  }
  // Here 0 does not mean "no limit": it is refused.
  if (out.eventMaxBytes < 1 || out.eventMaxBytes > 60000) Bad(w + ".eventMaxBytes", "must be 1 to 60000");
  // The eight limits share one check, so the error names the section and not the member.
  for (int v : {out.eventsPerDayPerPlayer, out.anonymousEventsPerDay, out.eventsPerMinutePerPlayer,
                out.eventsPerMinutePerAddress, out.writesPerMinutePerPlayer, out.writesPerMinutePerAddress,
                out.getsPerMinutePerAddress, out.invitationRewardsPerDay}) {
    if (v < 0) Bad(w, "limits must not be negative");
  }
}

// Returns the key under "publicKey" of `object`, with the PEM reader's own reason in the error.
// The dereference at the end is valid only because Bad does not return.
common::SigningKey PublicKey(const Json& object, const std::string& where) {
  std::string pem;
  Read(object, "publicKey", pem, where);
  std::string error;
  std::optional<common::SigningKey> key = common::SigningKey::ReadPublicPem(pem, &error);
  if (!key) Bad(where + ".publicKey", "is not an Ed25519 public key (" + error + ")");
  return *key;
}

void ReadProviders(const Json& p, Settings& out) {
  const std::string w = "providers";
  // A missing ad network is let through here and refused at the end of FromObject, which finds
  // adNetworkKey unset.
  if (p.contains("adNetwork")) out.adNetworkKey = PublicKey(Section(p, "adNetwork", w), w + ".adNetwork");
  const Json& signIn = Section(p, "signIn", w);
  // The numbers become the keys of Settings::signIn, so changing one files that provider's key
  // under another login type. The loop goes over this table and not over the JSON; a provider the
  // file leaves out gets no entry.
  const std::pair<const char*, int> types[] = {{"google", 1}, {"facebook", 2}, {"apple", 3}};
  for (const auto& [name, loginType] : types) {
    if (!signIn.contains(name)) continue;
    const std::string pw = w + ".signIn." + name;
    const Json& provider = Section(signIn, name, w + ".signIn");
    // Issuer and audience start empty, so the check below catches one that is missing as well as
    // one given as "".
    SignInProvider entry{"", "", PublicKey(provider, pw)};
    Read(provider, "issuer", entry.issuer, pw);
    Read(provider, "audience", entry.audience, pw);
    if (entry.issuer.empty() || entry.audience.empty()) Bad(pw, "needs an issuer and an audience");
    out.signIn.emplace(loginType, std::move(entry));
  }
}

// Empty, or an http(s) URL without spaces or control characters.
void CheckUrl(const std::string& url, const std::string& where) {
  if (url.empty()) return;
  if (url.size() > 2048) Bad(where, "is too long");
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) Bad(where, "must be an http(s) URL");
  // The bytes must be unsigned: as signed chars, the bytes of non-ASCII UTF-8 text would be
  // negative and count as control characters.
  for (unsigned char c : url) {
    if (c <= ' ' || c == 0x7f) Bad(where, "holds a space or control character");
  }
}

// Checks the form, not whether the country exists: "XX" passes, "us" and "USA" do not. The size
// test comes first so that code[0] and code[1] are there to read. An empty list passes.
void CheckCountries(const std::vector<std::string>& list, const std::string& where) {
  for (const std::string& code : list) {
    if (code.size() != 2 || code[0] < 'A' || code[0] > 'Z' || code[1] < 'A' || code[1] > 'Z') {
      Bad(where, "must hold two-letter upper-case country codes");
    }
  }
}

void ReadAccess(const Json& a, Access& out) {
  const std::string w = "access";
  Read(a, "showAds", out.showAds, w);
  Read(a, "withdraw", out.withdraw, w);
  Read(a, "noAdsCountries", out.noAdsCountries, w);
  Read(a, "noWithdrawCountries", out.noWithdrawCountries, w);
  CheckCountries(out.noAdsCountries, w + ".noAdsCountries");
  CheckCountries(out.noWithdrawCountries, w + ".noWithdrawCountries");
}

void ReadPromotion(const Json& p, Promotion& out) {
  const std::string w = "promotion";
  Read(p, "app", out.app, w);
  Read(p, "icon", out.icon, w);
  Read(p, "picture", out.picture, w);
  CheckUrl(out.app, w + ".app");
  CheckUrl(out.icon, w + ".icon");
  CheckUrl(out.picture, w + ".picture");
}

// The first bad member ends the reading, so a file with several reports one at a time; a bad wheel
// prize is reported before an empty getSalts.
Settings FromObject(const Json& j) {
  Settings s;
  Read(j, "listen", s.listen, "");
  Read(j, "port", s.port, "");
  Read(j, "httpThreads", s.httpThreads, "");
  Read(j, "getSalts", s.getSalts, "");
  Read(j, "configAesKey", s.configAesKey, "");
  ReadProviders(Section(j, "providers", ""), s);
  Read(j, "defaultAccessToken", s.defaultAccessToken, "");
  Read(j, "maxClockSkewSeconds", s.maxClockSkewSeconds, "");
  const Json& http = Section(j, "http", "");
  Read(http, "idleTimeoutMs", s.http.idleTimeoutMs, "http");
  Read(http, "headerTimeoutMs", s.http.headerTimeoutMs, "http");
  Read(http, "bodyTimeoutMs", s.http.bodyTimeoutMs, "http");
  Read(http, "writeTimeoutMs", s.http.writeTimeoutMs, "http");
  Read(http, "maxConnections", s.http.maxConnections, "http");
  // A timeout of 0 is refused, so none of the four can be switched off.
  for (int v : {s.http.idleTimeoutMs, s.http.headerTimeoutMs, s.http.bodyTimeoutMs, s.http.writeTimeoutMs}) {
    if (v < 100 || v > 600000) Bad("http", "timeouts must be 100 to 600000 ms");
  }
  RequirePositive(s.http.maxConnections, "http.maxConnections");
  const Json& store = Section(j, "store", "");
  Read(store, "synchronous", s.storeSynchronous, "store");
  Read(store, "cacheMib", s.storeCacheMib, "store");
  Read(store, "postgres", s.storePostgres, "store");
  // OpenDataStore multiplies this by 1024 to get KiB; the upper end gives 67108864, which still
  // fits in 32 bits. The range holds even when PostgreSQL is named and the value goes unused.
  if (s.storeCacheMib < 1 || s.storeCacheMib > 65536) Bad("store.cacheMib", "must be 1 to 65536");
  Read(Section(j, "metrics", ""), "listen", s.metricsListen, "metrics");
  Read(Section(j, "metrics", ""), "port", s.metricsPort, "metrics");
  Read(j, "stopTimeoutSeconds", s.stopTimeoutSeconds, "");
  Read(j, "logFormat", s.logFormat, "");
  // Taken over whole, with no check of its members here.
  if (j.contains("globalConfig")) s.globalConfig = Section(j, "globalConfig", "");
  ReadAccess(Section(j, "access", ""), s.access);
  ReadPromotion(Section(j, "promotion", ""), s.promotion);
  ReadEconomy(Section(j, "economy", ""), s.economy);
  ReadLimits(Section(j, "limits", ""), s.limits);

  // The salts, the AES key and the ad network's key have no usable built-in value, so leaving them
  // out of the file ends in the errors below.
  if (s.getSalts.empty()) Bad("getSalts", "is empty");
  for (const auto& salt : s.getSalts) {
    if (salt.empty()) Bad("getSalts", "holds an empty salt");
  }
  // The AES key lengths: 128, 192 and 256 bits. size() counts bytes, so a non-ASCII character
  // counts more than once.
  if (s.configAesKey.size() != 16 && s.configAesKey.size() != 24 && s.configAesKey.size() != 32) {
    Bad("configAesKey", "must be 16, 24 or 32 characters");
  }
  if (!s.adNetworkKey) Bad("providers.adNetwork.publicKey", "is missing");
  if (s.httpThreads < 0 || s.httpThreads > 4096) Bad("httpThreads", "must be 0 (one per core) to 4096");
  // Port 0 passes: the system then picks a free port, and ServerApp::Start returns the one bound.
  if (s.port < 0 || s.port > 65535) Bad("port", "is out of range");
  if (s.metricsPort < 0 || s.metricsPort > 65535) Bad("metrics.port", "is out of range");
  if (s.stopTimeoutSeconds < 1 || s.stopTimeoutSeconds > 3600) Bad("stopTimeoutSeconds", "must be 1 to 3600");
  if (s.logFormat != "text" && s.logFormat != "json") Bad("logFormat", "must be text or json");
  // Compared exactly, so "normal" is refused, as are SQLite's other modes.
  if (s.storeSynchronous != "NORMAL" && s.storeSynchronous != "FULL") Bad("store.synchronous", "must be NORMAL or FULL");
  return s;
}

}  // namespace

Settings ParseSettings(std::string_view jsonText) {
  return common::settings::ParseObject<Settings>("settings: ", jsonText, FromObject);
}

Settings LoadSettingsFile(const std::string& path) {
  return ParseSettings(common::settings::FileText("settings: ", path));
}

// Parses the text anew on each call and applies every check, so development settings that break a
// rule throw here.
Settings DevelopmentSettings() { return ParseSettings(DevelopmentSettingsJson()); }

}  // namespace server
