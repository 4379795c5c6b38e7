#pragma once
// What the server client asks of the native host: the debug flag and the device facts sent
// with every request, and the analytics forward of event reports. One place, so the client
// code reads the same whichever way the host is reached.
#include <string>

namespace app::hostfacts {

bool IsDebug();
std::string UDID();
std::string AppName();
std::string Version();
bool IsRoot();
bool IsVPN();
std::string IMSI();
std::string CountryCode();
void Report(const std::string& eventCode, const std::string& content);

}  // namespace app::hostfacts
