#pragma once
// The debug log: two levels, information and error. Lines go to stderr and to any sinks
// (tests capture lines with LogCapture). Callers must never pass keys or tokens.
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

class Log {
 public:
  static void Info(const std::string& line);
  static void Error(const std::string& line);
  static void Write(LogLevel level, const std::string& line);

  using Sink = std::function<void(LogLevel, const std::string&)>;
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // Lines also go to stderr unless quiet (tests with noisy scenes turn it off).
  static void SetEchoToStderr(bool echo);
};

// Records every line written while it lives.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return mLines; }
  bool Contains(const std::string& fragment) const;
  int Count(const std::string& fragment) const;  // lines containing the fragment
  void Clear() { mLines.clear(); }

 private:
  int mSink;
  std::vector<std::string> mLines;
};

}  // namespace engine
