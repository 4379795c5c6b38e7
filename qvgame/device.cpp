#include "qvgame/device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <openssl/evp.h>
#include <pwd.h>
#include <sys/random.h>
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
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name) {
    return pw->pw_name;
  }
  const char* user = std::getenv("USER");
  return user && *user ? user : "uid" + std::to_string(getuid());
}

std::string ProfileName() {
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_gecos) {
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
  const std::string input = "woodspin-device|" + machine + "|" + AccountName();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(input.data(), input.size(), digest, &len, EVP_sha256(), nullptr);
  return ToHex(digest, 16);
}

std::string CountryFromLocale(const char* locale) {
  if (!locale) return "";
  std::string name(locale);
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
  if (wired) return QV_REACHABLE_VIA_WIFI;
  return mobile ? QV_REACHABLE_VIA_WWAN : QV_NOT_REACHABLE;
}

}  // namespace qvgame
