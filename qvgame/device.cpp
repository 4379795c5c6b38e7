/*
 * Answers questions about the machine, the account, the locale and the network from system files,
 * environment variables and kernel calls. Nothing is cached here, so each call looks again.
 * AccountName feeds DeviceId and backs up ProfileName, and ProbeReachabilityOf falls back to
 * ProbeReachability when the URL gives no numeric address. A failed lookup comes back as an empty
 * string, false or a fallback value.
 */
#include "qvgame/device.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "qvgame/qvgame.h"

namespace qvgame {
namespace {

// A file that cannot be opened gives an empty line, which DeviceId takes as the cue to try its
// next source.
std::string ReadFirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

bool StartsWith(const char* name, const char* prefix) {
  return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

// The high four bits come first: the byte 0xaf becomes "af".
std::string ToHex(const unsigned char* data, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex(n * 2, '0');
  for (size_t i = 0; i < n; ++i) {
    hex[2 * i] = kDigits[data[i] >> 4];
    hex[2 * i + 1] = kDigits[data[i] & 15];
  }
  return hex;
}

bool RandomHex(size_t n, std::string* out) {
  std::vector<unsigned char> bytes(n);
  size_t got = 0;
  // getrandom may give fewer bytes than asked or be interrupted by a signal, so the loop goes on
  // from got until n are there; out is written only after that.
  while (got < n) {
    ssize_t r = getrandom(bytes.data() + got, n - got, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(r);
  }
  *out = ToHex(bytes.data(), n);
  return true;
}

std::string AccountName() {
  // The account database comes before USER, so a changed variable does not alter the name, and
  // with it DeviceId, while the database has an entry.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name) {
    return pw->pw_name;
  }
  const char* user = std::getenv("USER");
  return user && *user ? user : "uid" + std::to_string(getuid());
}

std::string ProfileName() {
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_gecos) {
    // The text is copied before any further lookup, as getpwuid may reuse its storage. Without a
    // comma, find gives npos and the whole field is kept.
    std::string full(pw->pw_gecos);
    full = full.substr(0, full.find(','));  // GECOS: full name, room, phones...
    if (!full.empty()) return full;
  }
  return AccountName();
}

std::string DeviceId() {
  std::string machine = ReadFirstLine("/etc/machine-id");
  if (machine.empty()) machine = ReadFirstLine("/var/lib/dbus/machine-id");
  if (machine.empty()) {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    machine = host;
  }
  // Changing the prefix, the separators or the order here changes the id of existing users.
  const std::string input = "woodspin-device|" + machine + "|" + AccountName();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(input.data(), input.size(), digest, &len, EVP_sha256(), nullptr);
  return ToHex(digest, 16);
}

std::string CountryFromLocale(const char* locale) {
  if (!locale) return "";
  std::string name(locale);
  // Cuts off the encoding and the modifier: "de_AT@euro" becomes "de_AT" and then "AT", while
  // "es_419" is refused below for its three characters.
  name = name.substr(0, name.find_first_of(".@"));
  const size_t underscore = name.find('_');
  if (underscore == std::string::npos) return "";
  std::string territory = name.substr(underscore + 1);
  if (territory.size() != 2) return "";
  for (char& c : territory) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return "";
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return territory;
}

std::string CountryCode() {
  for (const char* var : {"LC_ALL", "LANG"}) {
    const char* value = std::getenv(var);
    // The first variable that is set decides, even when it names no territory: LC_ALL=C gives an
    // empty code whatever LANG holds.
    if (value && *value) return CountryFromLocale(value);
  }
  return "";
}

bool VpnUp() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* it = list; it && !up; it = it->ifa_next) {
    if (!(it->ifa_flags & IFF_UP) || !it->ifa_name) continue;
    up = StartsWith(it->ifa_name, "tun") || StartsWith(it->ifa_name, "wg") ||
         StartsWith(it->ifa_name, "ppp");
  }
  freeifaddrs(list);
  return up;
}

bool UnderHypervisor() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    // Only the first flags line is looked at; the added space lets the flag match when it ends the
    // line.
    if (line.rfind("flags", 0) == 0) return (line + " ").find(" hypervisor ") != std::string::npos;
  }
  return false;
}

int32_t ProbeReachability() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return QV_NOT_REACHABLE;
  bool wired = false, mobile = false;
  for (ifaddrs* it = list; it; it = it->ifa_next) {
    if (!it->ifa_addr || !it->ifa_name) continue;
    const int family = it->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = it->ifa_flags;
    if (!(flags & IFF_UP) || !(flags & IFF_RUNNING) || (flags & IFF_LOOPBACK)) continue;
    (StartsWith(it->ifa_name, "wwan") ? mobile : wired) = true;
  }
  freeifaddrs(list);
  // An interface not named wwan counts as wired and wins over a mobile one when both are up.
  if (wired) return QV_REACHABLE_VIA_WIFI;
  return mobile ? QV_REACHABLE_VIA_WWAN : QV_NOT_REACHABLE;
}

namespace {

// host and port of an http(s) URL; false when it is not one.
bool HostAndPort(const std::string& url, std::string& host, uint16_t& port) {
  // Works inward: the scheme, then the text up to the first slash, question mark or hash, then
  // what follows the last @. For "name:8443" the host is "name" and the port 8443; with no port
  // text the scheme's 443 or 80 stays.
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  std::string name = url.substr(0, scheme);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name != "http" && name != "https") return false;
  port = name == "https" ? 443 : 80;
  std::string authority = url.substr(scheme + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  std::string portText;
  // Square brackets hold an IPv6 address, whose own colons must not be taken for the port
  // separator.
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos) return false;
    host = authority.substr(1, close - 1);
    if (close + 1 < authority.size() && authority[close + 1] == ':') portText = authority.substr(close + 2);
  } else {
    size_t colon = authority.find(':');
    host = authority.substr(0, colon);
    if (colon != std::string::npos) portText = authority.substr(colon + 1);
  }
  if (!portText.empty()) {
    char* end = nullptr;
    long p = std::strtol(portText.c_str(), &end, 10);
    // strtol must stop at the end of the text, so "80x" is refused along with 0 and 65536.
    if (*end != '\0' || p <= 0 || p > 65535) return false;
    port = static_cast<uint16_t>(p);
  }
  return !host.empty();
}

bool SameAddress(const sockaddr* a, const sockaddr_storage& b) {
  // After this test and the IPv4 case only IPv6 is left, because the local address comes from a
  // socket opened for one of those two families.
  if (a->sa_family != b.ss_family) return false;
  if (a->sa_family == AF_INET)
    return reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr ==
           reinterpret_cast<const sockaddr_in*>(&b)->sin_addr.s_addr;
  return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr,
                     &reinterpret_cast<const sockaddr_in6*>(&b)->sin6_addr, sizeof(in6_addr)) == 0;
}

}  // namespace

int32_t ProbeReachabilityOf(const std::string& url) {
  std::string host;
  uint16_t port = 0;
  if (!HostAndPort(url, host, port)) return ProbeReachability();
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (host == "localhost") host = "127.0.0.1";
  sockaddr_storage to{};
  socklen_t toLen = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&to);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&to);
  if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    toLen = sizeof(sockaddr_in);
  } else if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    toLen = sizeof(sockaddr_in6);
  } else {
    return ProbeReachability();  // a name: no lookup on the game's thread
  }
  // Connecting a datagram socket only asks the kernel for a route; nothing is sent.
  int fd = socket(to.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return QV_NOT_REACHABLE;
  sockaddr_storage local{};
  socklen_t localLen = sizeof local;
  // connect fixes the route and getsockname then tells which local address the kernel chose for
  // it; if either fails the server counts as not reachable.
  bool routed = connect(fd, reinterpret_cast<sockaddr*>(&to), toLen) == 0 &&
                getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) == 0;
  close(fd);
  if (!routed) return QV_NOT_REACHABLE;
  ifaddrs* list = nullptr;
  // The route exists but its interface cannot be looked up, so it counts as wired.
  if (getifaddrs(&list) != 0) return QV_REACHABLE_VIA_WIFI;
  int32_t kind = QV_NOT_REACHABLE;
  for (ifaddrs* it = list; it; it = it->ifa_next) {
    if (!it->ifa_addr || !it->ifa_name || !SameAddress(it->ifa_addr, local)) continue;
    if (!(it->ifa_flags & IFF_UP)) continue;
    kind = StartsWith(it->ifa_name, "wwan") ? QV_REACHABLE_VIA_WWAN : QV_REACHABLE_VIA_WIFI;
    break;
  }
  freeifaddrs(list);
  return kind;
}

}  // namespace qvgame
