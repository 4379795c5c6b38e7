/*
 * Writes a UTC stamp, in whole seconds, and the text to standard error. One lock covers print and
 * flush, so lines from several threads do not mix.
 */
#include "providers/log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace providers {

void LogLine(const std::string& line) {
  static std::mutex mutex;
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
  std::lock_guard<std::mutex> lock(mutex);
  std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
  std::fflush(stderr);
}

}  // namespace providers
