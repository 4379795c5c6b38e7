/*
 * Passes each log line to stderr, if echo is on, and then to the sinks in the order they were
 * added. The functions share one LogState, built on first use, and LogCapture is a sink that lasts
 * as long as its object.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {
struct LogState {
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  bool echo = true;
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

void Log::Info(const std::string& line) { Write(LogLevel::Info, line); }
void Log::Error(const std::string& line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, const std::string& line) {
  auto& s = State();
  if (s.echo) std::fprintf(stderr, "%s %s\n", level == LogLevel::Error ? "[error]" : "[info]", line.c_str());
  // Copy: a sink may remove itself while we iterate.
  auto sinks = s.sinks;
  for (auto& [id, sink] : sinks) sink(level, line);
}

int Log::AddSink(Sink sink) {
  auto& s = State();
  int id = s.nextId++;
  s.sinks[id] = std::move(sink);
  return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }
void Log::SetEchoToStderr(bool echo) { State().echo = echo; }

LogCapture::LogCapture() {
  mSink = Log::AddSink([this](LogLevel, const std::string& line) { mLines.push_back(line); });
}
// The sink holds a raw pointer to this object, so it must go before mLines does.
LogCapture::~LogCapture() { Log::RemoveSink(mSink); }

bool LogCapture::Contains(const std::string& fragment) const { return Count(fragment) > 0; }

// Counts lines, not hits: a line holding the fragment twice adds 1, and an empty fragment matches
// every line.
int LogCapture::Count(const std::string& fragment) const {
  int n = 0;
  for (auto& l : mLines)
    if (l.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
