// fuzz_server: sends mutated envelopes, bodies, queries and headers to the game server and
// fails on the first answer of 500 or above, or a connection the server dropped without an
// answer. Without --url it runs its own server in this process (own temporary data folder),
// which is how the sanitizer build is fuzzed.
//   fuzz_server [--seconds N] [--requests N] [--seed N] [--url http://127.0.0.1:PORT/]
// Ends after N seconds or N requests, whichever comes first; prints what it sent by status.

#include "common/crypto.h"
#include "common/envelope.h"
#include "common/get_signature.h"
#include "common/request_key.h"
#include "common/rsa_key.h"
#include "server/clock.h"
#include "server/http/operations.h"
#include "server/log.h"
#include "server/server_app.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using common::Json;

// Kept without a leading slash, since the senders add it and main looks the same spelling up in
// its table of forms. A path the table lacks is still sent, in whatever form the dice give it.
const char* kPaths[] = {
    "login", "v2/config", "reward/real_time_reward", "save_attributes", "get_attributes", "feedback",
    "user_prop/buy_random_prop", "reward/level_up_not_ad_reward_num", "user_prop/get_user_props",
    "new/checkIn/status", "new/luckyWheel/config", "new/inviteLog", "new/game/levelUp", "new/writeInviteCode",
    "user_prop/get_slot_machine_reward_list", "user_prop/slot_machine_lottery", "user_prop/buy_slot_machine_fragment",
    "user_prop/click_check_slot_machine_lottery", "reward_pool/get_reward_pool_info", "ante_info/ante",
    "ante_info/get_ante_info", "ante_info/get_ante_info_for_page", "ante_info/get_ante_info_by_serial_num", "areas",
    "reward/list", "reward/exchange", "new/reward/exchage/record", "get_messages", "read_message",
    "exchange/leaderboard", "app/event", "v2/event", "s2s/ad_view", "no/such/path"};

// Drawn as member names for random objects, as query keys, and as the common parameter to replace.
const char* kNames[] = {"rewardType", "rewardParam", "isAd", "transactionId", "signature", "timestamp", "userId",
                        "network", "adUnit", "attributeDtos", "attributeName", "attributeValue", "attributeNames",
                        "feedback", "userCode", "num", "propCode", "anteParam", "area", "id", "email", "phone",
                        "messageIdList", "eventCode", "content", "accesstoken", "loginType", "countrycode", "ts",
                        "tz", "uid", "udid", "pageNum", "pageSize", "serialNum", "periodsNumber", "commonParm"};

// The two escaped entries are not valid UTF-8: the byte ff never occurs in it, and c3 must be
// followed by a byte from 80 to bf, which 28 is not. "%00" is three plain characters; a real NUL
// byte can only come from the random bytes in Text().
const char* kWords[] = {"check_in", "lucky_wheel", "level_up", "buy_weapon", "target_gem", "weapon_3",
                        "piece_amazon_10", "United States", "a@b.co", "+8", "-12", "+99", "desktop", "",
                        "\xff\xfe", "\xc3\x28", "../../etc/passwd", "'; DROP TABLE users; --", "%00", "null"};

// All random choices of a run come from this one generator, so they hang on the seed and on how
// many draws came before. Adding, dropping or moving a single Pick() makes an old seed play a
// different run. Values taken from the clock differ between runs anyway, and where two draws are
// arguments of one call, the compiler chooses their order.
class Fuzzer {
 public:
  Fuzzer(std::uint64_t seed, std::string host, int port) : mRandom(seed), mHost(std::move(host)), mPort(port) {}

  // Each of the four sources has the same chance: a listed edge value, a time close to now, any
  // 64-bit pattern, or a small number from 0 to 99.
  std::int64_t Number() {
    static const std::int64_t kEdges[] = {0, 1, -1, 2, 7, 49, 50, 100, 200, 201, 1000000, 1000001,
                                          std::numeric_limits<std::int32_t>::max(),
                                          std::numeric_limits<std::int32_t>::min(),
                                          std::numeric_limits<std::int64_t>::max(),
                                          std::numeric_limits<std::int64_t>::min(),
                                          std::numeric_limits<std::int64_t>::max() - 1,
                                          std::numeric_limits<std::int64_t>::min() + 1};
    switch (Pick(4)) {
      case 0: return kEdges[Pick(std::size(kEdges))];
      // Pick(1200) gives 0 to 1199, so the result runs from now - 600 to now + 599 in the clock's
      // unit.
      case 1: return Now() + static_cast<std::int64_t>(Pick(1200)) - 600;
      // The generator is unsigned; the cast turns the upper half of its range into negative
      // numbers, so both signs are equally likely.
      case 2: return static_cast<std::int64_t>(mRandom());
      default: return static_cast<std::int64_t>(Pick(100));
    }
  }

  // The result may be empty, as both random lengths can be 0, and the last case may hold NUL bytes
  // and broken UTF-8. Whatever serialises or sends the text has to cope with that.
  std::string Text() {
    switch (Pick(4)) {
      case 0: return kWords[Pick(std::size(kWords))];
      case 1: return std::to_string(Number());
      case 2: return std::string(Pick(5000), static_cast<char>('a' + Pick(26)));
      default: {
        std::string bytes(Pick(40), '\0');
        for (char& c : bytes) c = static_cast<char>(Pick(256));
        return bytes;
      }
    }
  }

  // Builds a random JSON tree by calling itself and Object(). Beyond depth 40 only cases 0 to 4
  // are left, which have no children, so the recursion must end. It mostly ends much sooner: from
  // depth 4 on, a value has on average 1/9 * 0.5 children through an array and 1/9 * 1 through an
  // object, about 1/6 in all.
  Json Value(int depth) {
    switch (depth > 40 ? Pick(5) : Pick(9)) {
      case 0: return nullptr;
      case 1: return Pick(2) == 0;
      case 2: return Number();
      // Stays a floating-point number even when the quotient is whole: 201 becomes 67.0, not 67.
      case 3: return static_cast<double>(Number()) / 3.0;
      case 4: return Text();
      // One of the three largest unsigned 64-bit numbers, all beyond what a signed 64-bit integer
      // can hold.
      case 5: return std::numeric_limits<std::uint64_t>::max() - Pick(3);
      case 6: return Object(depth + 1);
      case 7: {
        Json array = Json::array();
        for (std::size_t i = Pick(depth < 4 ? 6 : 2); i > 0; --i) array.push_back(Value(depth + 1));
        return array;
      }
      default: {
        Json nested = Number();  // a narrow tower: deep, not wide
        // Adds up to 59 levels that the depth argument does not count. Json::array() states the
        // wrapping outright, because plain braces around a single element can also be taken as a
        // copy of that element.
        for (std::size_t i = Pick(60); i > 0; --i) nested = Json::array({nested});
        return nested;
      }
    }
  }

  // Draws up to 7 members above depth 3 and up to 2 from there on. A name drawn twice overwrites
  // its earlier value, so fewer may remain, and an empty object is a normal result.
  Json Object(int depth) {
    Json object = Json::object();
    for (std::size_t i = Pick(depth < 3 ? 8 : 3); i > 0; --i) {
      // Since C++17 the right side of an assignment runs first, so the value, with all its nested
      // draws, is drawn before its name.
      object[Pick(6) == 0 ? Text() : kNames[Pick(std::size(kNames))]] = Value(depth + 1);
    }
    return object;
  }

  // The common parameters, mostly right, sometimes wrong in one member.
  Json Common(std::int64_t uid, const std::string& udid) {
    common::CommonParameters params{Now(), "+0", uid, udid, "woodspin", "1.0.0"};
    Json c = common::BuildCommonParameters(params);
    // The three draws are independent, so several members can be wrong at once; all three leave
    // the set alone in 2/3 * 5/6 * 5/6, about 46% of calls. Value(3) keeps the substitute small:
    // an array has up to 5 direct members, an object up to 2.
    if (Pick(3) == 0) c[kNames[Pick(std::size(kNames))]] = Value(3);
    if (Pick(6) == 0) c["ts"] = Value(3);
    if (Pick(6) == 0) c["uid"] = Value(3);
    return c;
  }

  // Flips, cuts or grows some bytes of a body.
  std::string Mangle(std::string body) {
    // Runs one to four rounds and stops once the body is empty, as there is no byte left to pick.
    // An empty body therefore comes back as it was. A full one may too, since a round can insert
    // or erase nothing.
    for (std::size_t n = 1 + Pick(4); n > 0 && !body.empty(); --n) {
      std::size_t at = Pick(body.size());
      switch (Pick(5)) {
        // Flips exactly one of the eight bits: '{' is 7b, and with bit 1 flipped it becomes 79,
        // which is 'y'.
        case 0: body[at] = static_cast<char>(body[at] ^ (1 << Pick(8))); break;
        case 1: body.resize(at); break;
        // Inserts up to 2999 opening brackets with nothing to close them, which a parser meets as
        // very deep nesting.
        case 2: body.insert(at, std::string(Pick(3000), Pick(2) ? '[' : '{')); break;
        case 3: body.insert(at, Text()); break;
        // erase() stops at the end of the string by itself, so a count that reaches past it does
        // no harm.
        default: body.erase(at, Pick(20));
      }
    }
    return body;
  }

  // Returns 0 to n - 1. For n == 0 it returns 0 without a draw, which avoids a division by zero.
  // The modulo favours low results slightly, but not noticeably for ranges this small against 64
  // bits.
  std::size_t Pick(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(mRandom() % n); }
  static std::int64_t Now() { return server::SystemClock().Now(); }

  std::string Host() const { return mHost; }
  int Port() const { return mPort; }

 private:
  std::mt19937_64 mRandom;
  std::string mHost;
  int mPort;
};

// Filled once at sign-in and only read afterwards. The key is the public key from the sign-in
// answer, under which this player's envelopes are sealed.
struct Player {
  std::int64_t uid = 0;
  std::string udid;
  std::optional<common::RsaKey> key;
};

// Sends raw bytes (for what an HTTP client library will not send) and returns the status of
// the answer, 0 when the server closed without one, -1 when it could not be reached.
int RawExchange(const std::string& host, int port, const std::string& bytes) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  // Bounds the wait for an answer to 5 seconds. A recv() that runs into it returns -1, so a silent
  // server is reported as 0, just like one that closed.
  timeval timeout{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, host.c_str(), &addr.sin_addr);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // send() may take only part of the bytes, so the loop goes on from what was sent. MSG_NOSIGNAL
    // turns a connection closed by the server into an error return; otherwise SIGPIPE would end
    // the fuzzer. After an error the answer is still read, because a server may refuse a request
    // before it has read all of it.
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  // The shutdown above ends the sending side only: a server waiting for more body than was sent
  // sees the end of the stream, and the answer can still come back. At most 63 bytes are read, so
  // the zeroed last byte always ends the string for sscanf().
  char head[64] = {};
  ssize_t n = ::recv(fd, head, sizeof head - 1, 0);
  ::close(fd);
  if (n <= 0) return 0;
  int status = 0;
  // The minor version is skipped and not counted, so "HTTP/1.1 400 Bad Request" converts one item
  // and yields 400. Anything that does not look like a status line gives 0.
  return std::sscanf(head, "HTTP/1.%*d %d", &status) == 1 ? status : 0;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  long maxRequests = std::numeric_limits<long>::max();
  // Random unless --seed replaces it, and printed below so that the same choices can be asked for
  // again.
  std::uint64_t seed = std::random_device{}();
  std::string url;
  // Options are read as pairs of name and value; the bound i + 1 < argc keeps the value's index
  // inside argv.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--seconds") seconds = std::stod(argv[i + 1]);
    else if (a == "--requests") maxRequests = std::stol(argv[i + 1]);
    else if (a == "--seed") seed = std::stoull(argv[i + 1]);
    else if (a == "--url") url = argv[i + 1];
    else {
      std::fprintf(stderr, "usage: fuzz_server [--seconds N] [--requests N] [--seed N] [--url URL]\n");
      return 2;
    }
  }

  // Also needed with --url: the GET signatures below use the salts from here, so they only hold on
  // a server that runs with the same ones.
  server::Settings settings = server::DevelopmentSettings();
  // Limits would refuse most of the load before the rules see it; the fuzzer wants the rules.
  for (int* rate : {&settings.limits.getsPerMinutePerAddress, &settings.limits.writesPerMinutePerAddress,
                    &settings.limits.writesPerMinutePerPlayer, &settings.limits.eventsPerMinutePerAddress,
                    &settings.limits.eventsPerMinutePerPlayer}) {
    *rate = 0;
  }
  std::unique_ptr<server::ServerApp> app;
  server::SystemClock clock;
  std::string dataDir;
  std::string host = "127.0.0.1";
  int port = 0;
  if (url.empty()) {
    server::SetRequestLogging(false);
    // The process id keeps runs at the same time out of each other's data. Ids are reused, so the
    // next line clears what an earlier run may have left under the same name.
    dataDir = (std::filesystem::temp_directory_path() / ("woodspin-fuzz-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(dataDir);
    app = std::make_unique<server::ServerApp>(settings, dataDir, clock);
    // Port 0 lets the system choose a free port, and the client below needs the one that Start()
    // returns.
    port = app->Start(host, 0);
  } else {
    const std::string prefix = "http://";
    const std::size_t colon = url.rfind(':');
    if (url.rfind(prefix, 0) != 0 || colon == std::string::npos || colon < prefix.size()) {
      std::fprintf(stderr, "fuzz_server: --url must be http://HOST:PORT/\n");
      return 2;
    }
    host = url.substr(prefix.size(), colon - prefix.size());
    // stoi() stops at the first character that is no digit, so the closing slash does not matter:
    // "8080/" gives 8080.
    port = std::stoi(url.substr(colon + 1));
  }
  std::printf("fuzz_server: seed %llu, port %d\n", static_cast<unsigned long long>(seed), port);

  Fuzzer fuzz(seed, host, port);
  httplib::Client http(host, port);
  // Targets are signed, and sometimes mangled, before they reach the client. Encoding them again
  // would change the bytes that the signature covers.
  http.set_url_encode(false);
  // An answer that takes longer than this leaves no result, which becomes status 0 and counts as a
  // failure below.
  http.set_read_timeout(10, 0);
  http.set_keep_alive(true);
  http.set_tcp_nodelay(true);  // small requests must not wait for delayed ACKs

  // Players to speak for: signed in as guests on their own devices.
  std::vector<Player> players;
  for (int i = 0; i < 3; ++i) {
    Player p;
    // The seed is part of the device name, so on a server that keeps its data the same seed
    // returns to the same devices and another seed brings new ones.
    p.udid = "fuzz-device-" + std::to_string(seed) + "-" + std::to_string(i);
    Json login = {{"accesstoken", ""}, {"loginType", 0}};
    common::CommonParameters params{Fuzzer::Now(), "+0", 0, p.udid, "woodspin", "1.0.0"};
    auto result = http.Post(
        "/login", common::CompactJson(common::BuildPlainBody(login, common::BuildCommonParameters(params))),
        "application/json");
    if (!result || result->status != 200) {
      std::fprintf(stderr, "fuzz_server: cannot sign in (%s)\n", result ? result->body.c_str() : "no answer");
      return 1;
    }
    Json answer = *common::ParseJson(result->body);
    p.uid = answer["uid"].get<std::int64_t>();
    p.key = common::RsaKey::ReadPublic(answer["pubKey"].get<std::string>());
    players.push_back(std::move(p));
  }

  // Mostly the form each path is served in, so that the rules behind it are reached.
  std::map<std::string, server::http::Form> forms;
  for (const auto& op : server::http::Operations("")) forms[op.path] = op.form;

  std::map<int, long> byStatus;
  const auto start = std::chrono::steady_clock::now();
  long sent = 0;
  int failures = 0;
  // The steady clock is not moved by changes to the system time. The limit is tested only between
  // requests, so the last one may run past it.
  while (sent < maxRequests && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
    ++sent;
    const Player& player = players[fuzz.Pick(players.size())];
    const std::string path = kPaths[fuzz.Pick(std::size(kPaths))];
    // One request in eight names another uid than the player's own, while the device and the key
    // stay the player's.
    const std::int64_t uid = fuzz.Pick(8) == 0 ? fuzz.Number() : player.uid;
    std::string what;
    int status = 0;
    bool raw = false;  // sent as bytes: a request line or length that lies may get no answer
    httplib::Headers headers;
    // The last number runs from 0 to 299, and from 256 on it makes no valid IPv4 address. These
    // headers go out only through the client; the raw requests do not carry them.
    if (fuzz.Pick(4) == 0) headers.emplace("X-Forwarded-For", fuzz.Pick(2) ? "10.0.0." + std::to_string(fuzz.Pick(300)) : fuzz.Text().substr(0, 100));
    if (fuzz.Pick(8) == 0) headers.emplace("X-" + std::to_string(fuzz.Pick(100)), std::string(fuzz.Pick(6000), 'h'));
    // The ranges tested below are 0 to 2 for a signed GET, 3 to 6 for an envelope, 7 and 8 for a
    // plain body, and 9 for a raw request.
    std::size_t kind = fuzz.Pick(10);
    // Raw requests keep their share of one in ten. Of the rest, four in five are moved to the form
    // the path is served in, so a path in the table gets 72% in its own form on purpose and 18% in
    // whatever form was drawn.
    if (auto form = forms.find(path); form != forms.end() && kind != 9 && fuzz.Pick(5) != 0) {
      switch (form->second) {
        case server::http::Form::SignedGet: kind = fuzz.Pick(3); break;
        case server::http::Form::EncryptedPost: kind = 3 + fuzz.Pick(4); break;
        default: kind = 7 + fuzz.Pick(2);
      }
    }
    if (kind < 3) {
      // Signed GET with a mutated query (signed right, mostly).
      common::Query query;
      for (std::size_t i = fuzz.Pick(5); i > 0; --i) {
        std::string key = kNames[fuzz.Pick(std::size(kNames))];
        if (fuzz.Pick(2)) query[key] = fuzz.Number();
        else query[key] = fuzz.Text().substr(0, 200);
      }
      if (fuzz.Pick(2)) query["uid"] = uid;
      // The signature is computed over the finished query, so the mangling on the next line
      // usually spoils it.
      std::string target = "/" + common::SignedGetTarget(path, query, settings.getSalts[fuzz.Pick(2)]);
      if (fuzz.Pick(6) == 0) target = fuzz.Mangle(target);
      what = "GET " + target.substr(0, 300);
      // A blank or line break would split the request line, and a target has to begin with a
      // slash. Such requests go out as bytes, and marking them raw allows the server to close
      // without an answer.
      if (target.find_first_of(" \r\n") != std::string::npos || target.empty() || target[0] != '/') {
        raw = true;
        status = RawExchange(host, port, "GET " + (target.empty() ? std::string("/") : target) + " HTTP/1.1\r\nHost: x\r\n\r\n");
      } else {
        auto result = http.Get(target, headers);
        status = result ? result->status : 0;
        if (!result) what += " [" + httplib::to_string(result.error()) + "]";
      }
    } else if (kind < 7) {
      // Encrypted envelope: random fields under a right key (sometimes old, foreign or none).
      Json data = fuzz.Object(1);
      std::int64_t keyTime = fuzz.Pick(5) == 0 ? fuzz.Number() : Fuzzer::Now();
      std::string requestKey = fuzz.Pick(8) == 0 ? fuzz.Text() : common::RequestKeyFor(keyTime);
      // The sealing below always gets a key of 16 characters: a shorter one is filled up with '0',
      // a longer one is cut.
      if (requestKey.size() != 16) requestKey.resize(16, '0');
      auto sealed = common::SealEnvelope(fuzz.Common(uid, player.udid), data, requestKey,
                                         fuzz.Pick(10) == 0 ? nullptr : &*player.key);
      // Sealing can yield nothing; an empty object is then sent in its place, so the round still
      // makes a request.
      std::string body = sealed ? common::CompactJson(*sealed) : "{}";
      if (fuzz.Pick(4) == 0) body = fuzz.Mangle(body);
      what = "POST /" + path + " (envelope) " + body.substr(0, 300);
      auto result = http.Post("/" + path, headers, body, fuzz.Pick(6) ? "application/json" : "text/plain");
      status = result ? result->status : 0;
    } else if (kind < 9) {
      // Plain body: random fields with (or as) the common parameters.
      Json data = fuzz.Object(1);
      std::string body = common::CompactJson(common::BuildPlainBody(data, fuzz.Common(uid, player.udid)));
      if (fuzz.Pick(3) == 0) body = fuzz.Mangle(body);
      what = "POST /" + path + " (plain) " + body.substr(0, 300);
      auto result = http.Post("/" + path, headers, body, "application/json");
      status = result ? result->status : 0;
    } else {
      // Raw request: a length that lies, a huge header, junk after the headers.
      std::string body = fuzz.Mangle(common::CompactJson(fuzz.Object(1)));
      std::string request = "POST /" + path + " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n";
      switch (fuzz.Pick(3)) {
        // Half the time the length is right, otherwise it is anything from 0 to 99999. The other
        // two cases give no length at all, and the last one announces chunks although the body is
        // not written as such.
        case 0: request += "Content-Length: " + std::to_string(fuzz.Pick(2) ? body.size() : fuzz.Pick(100000)) + "\r\n"; break;
        case 1: request += "X-Long: " + std::string(fuzz.Pick(20000), 'x') + "\r\n"; break;
        default: request += "Transfer-Encoding: chunked\r\n";
      }
      request += "Connection: close\r\n\r\n" + body;
      what = "raw POST /" + path + " " + request.substr(0, 300);
      raw = true;
      status = RawExchange(host, port, request);
    }
    // The tally also holds the made-up values 0 for no answer and -1 for no connection.
    ++byStatus[status];
    // 0 is a connection closed without an answer: only raw requests that are not HTTP may get
    // that. Anything 500 or above is a fault, and so is a server that cannot be reached.
    const bool lost = status < 0 || (status == 0 && !raw);
    if (status >= 500 || lost) {
      std::fprintf(stderr, "fuzz_server: %s after %ld requests: %s\n",
                   status >= 500 ? std::to_string(status).c_str() : "no answer", sent, what.c_str());
      // Five failures end the run early, so a server that is down does not fill the output, but a
      // single one is enough for exit code 1.
      if (++failures >= 5) break;
    }
  }
  std::printf("fuzz_server: %ld requests in %.1f s:", sent,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  for (const auto& [status, count] : byStatus) std::printf(" %d x%ld", status, count);
  std::printf("\n");

  if (app) {
    // Whatever was accepted kept the wallet sound.
    std::int64_t wrong = -1;
    // The count starts at -1, so a query that never ran is not mistaken for a good result. Without
    // COALESCE, the sum over an account with no ledger rows would be NULL, and comparing with NULL
    // is never true: a balance of 50 with no entries would go unnoticed.
    app->Store().Transact([&](server::store::Transaction& tx) {
      wrong = tx.Scalar("SELECT COUNT(*) FROM users u WHERE balance != "
                        "(SELECT COALESCE(SUM(amount), 0) FROM ledger l WHERE l.user_id = u.id)");
    });
    app->Stop();
    // The server is destroyed before its data folder is removed, so nothing in this process still
    // works on those files.
    app.reset();
    std::filesystem::remove_all(dataDir);
    if (wrong != 0) {
      std::fprintf(stderr, "fuzz_server: %lld accounts whose balance is not the sum of their ledger\n",
                   static_cast<long long>(wrong));
      return 1;
    }
  }
  return failures == 0 ? 0 : 1;
}
