/*
 * Answers the net code's questions about the device through one of three hosts, chosen at compile
 * time. The Bridge object is used if its header can be included, otherwise the C functions of
 * qvgame, and otherwise fixed values, with reports written to the log. The branches define the
 * same set of functions, so one added to the header needs a body in all three.
 */
#include "app/net/host_facts.h"

#if __has_include("app/host/bridge.h")
#include "app/host/bridge.h"
// Tested first, so Bridge wins when both headers are present.
#define WOODSPIN_HAS_BRIDGE 1
#elif __has_include("qvgame/qvgame.h")
#include "qvgame/qvgame.h"
#define WOODSPIN_HAS_QVGAME 1
#endif

#include "app/platform/engine.h"

namespace app::hostfacts {

#if defined(WOODSPIN_HAS_BRIDGE)
bool IsDebug() { return Bridge::only().IsDebug(); }
std::string UDID() { return Bridge::only().GetUDID(); }
std::string AppName() { return Bridge::only().AppName(); }
std::string Version() { return Bridge::only().Version(); }
bool IsRoot() { return Bridge::only().IsRoot(); }
bool IsVPN() { return Bridge::only().IsVPN(); }
std::string IMSI() { return Bridge::only().GetIMSI(); }
std::string CountryCode() { return Bridge::only().GetCountryCode(); }
void Report(const std::string& eventCode, const std::string& content) {
  Bridge::only().Report(eventCode, content);
}
#elif defined(WOODSPIN_HAS_QVGAME)
namespace {
// Building a std::string from a null pointer is undefined, so null becomes an empty string. The
// result owns its characters and does not depend on the host's buffer afterwards.
std::string Copy(const char* s) { return s ? s : ""; }
}  // namespace
bool IsDebug() { return qv_isDebug() != 0; }
std::string UDID() { return Copy(qv_getUDID()); }
std::string AppName() { return Copy(qv_getAppName()); }
std::string Version() { return Copy(qv_getVersion()); }
bool IsRoot() { return qv_isRoot() != 0; }
bool IsVPN() { return qv_isVPN() != 0; }
std::string IMSI() { return Copy(qv_getIMSI()); }
std::string CountryCode() { return Copy(qv_getCountryCode()); }
void Report(const std::string& eventCode, const std::string& content) {
  qv_report(eventCode.c_str(), content.c_str());
}
#else
// Builds without the host library (none yet in this tree) run as a development build.
bool IsDebug() { return true; }
std::string UDID() { return ""; }
std::string AppName() { return "Woodspin"; }
std::string Version() { return WOODSPIN_VERSION; }
bool IsRoot() { return false; }
bool IsVPN() { return false; }
std::string IMSI() { return ""; }
std::string CountryCode() { return ""; }
void Report(const std::string& eventCode, const std::string& content) {
  engine::Log::Info("Report: " + eventCode + " " + content);
}
#endif

}  // namespace app::hostfacts
