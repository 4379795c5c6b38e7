// Facts about this machine and account.
#pragma once

#include <cstdint>
#include <string>

namespace qvgame {

// Hex SHA-256 (first 32 digits) of the machine id and the account name: stable for one user
// on one machine, and the machine id itself never leaves the library.
std::string DeviceId();

// The territory of a locale name: "en_US.UTF-8" -> "US"; "" for C, POSIX or no territory.
std::string CountryFromLocale(const char* locale);

// The country of LC_ALL, else LANG.
std::string CountryCode();

std::string AccountName();  // login name of the running user
std::string ProfileName();  // the account's full name when it has one, else its login name

bool VpnUp();
bool UnderHypervisor();

// QV_NOT_REACHABLE, QV_REACHABLE_VIA_WIFI or QV_REACHABLE_VIA_WWAN from the interfaces that
// are up and carry an address (loopback does not count).
int32_t ProbeReachability();

// Whether the server of `url` can be reached: for an address (or "localhost") the kernel is
// asked for a route to it, without sending anything, and the interface the route leaves by
// decides the kind (loopback counts as wired); a host name goes by the interfaces, since
// looking it up could block the game's frame. An empty or unreadable URL goes by the interfaces.
int32_t ProbeReachabilityOf(const std::string& url);

// Fills out with n random bytes from the kernel's generator, as lower-case hex.
bool RandomHex(size_t n, std::string* out);

std::string ToHex(const unsigned char* data, size_t n);

}  // namespace qvgame
