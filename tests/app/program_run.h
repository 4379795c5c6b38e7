#pragma once
// Runs the woodspin program itself, as a player or a script starts it, and keeps what it
// printed.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace apptest {

struct ProgramRun {
  int status = -1;
  std::string output;  // stdout and stderr
};

// A release build talks only to the product's server and refuses `--server`: a run against a
// server the test starts needs a development build. Such tests skip with this reason.
inline bool AppAcceptsLocalServer() { return WOODSPIN_APP_ACCEPTS_LOCAL_SERVER; }
inline constexpr const char* kReleaseBuildTalksOnlyToTheProduct =
    "a release build talks only to the product's server (--server is refused)";

// `env` (assignments such as "A=1 B=2") goes before the program on the shell line.
inline ProgramRun RunApp(const std::string& args, const std::string& env = "") {
  ProgramRun r;
  std::string cmd = env + " " + std::string(WOODSPIN_BINARY_DIR) + "/app/woodspin " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace apptest
