/*
 * Routes each log line to one process-wide sink, the app's handler or standard error.
 */
#include "qvgame/log.h"

#include <atomic>
#include <cstdio>

namespace qvgame {
namespace {

std::atomic<qv_log_handler> gHandler{nullptr};

void Write(int32_t level, const std::string& text) {
  // Loaded once, so a handler cleared by another thread in between is not called as null.
  if (qv_log_handler handler = gHandler.load()) {
    handler(level, text.c_str());
    return;
  }
  std::fprintf(stderr, "qvgame%s: %s\n", level == QV_LOG_ERROR ? " error" : "", text.c_str());
}

}  // namespace

void SetLogHandler(qv_log_handler handler) { gHandler.store(handler); }
void LogInfo(const std::string& text) { Write(QV_LOG_INFO, text); }
void LogError(const std::string& text) { Write(QV_LOG_ERROR, text); }

}  // namespace qvgame
