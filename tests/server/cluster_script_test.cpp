// scripts/cluster.sh as an operator runs it: it prints one URL that answers the game's
// requests through HAProxy from two instances, and stops everything (and removes its folder)
// when it is stopped.

#include "common/get_signature.h"
#include "server/settings.h"
#include "tests/server/loopback.h"

#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

// One run of the script; its process group goes with it whatever way the test ends.
struct ScriptRun {
  pid_t pid = -1;
  std::string firstLine;
  std::string err;
  bool reaped = false;
  ~ScriptRun() {
    if (pid <= 0) return;
    kill(-pid, SIGKILL);  // nothing should be left, but never leave a stray behind
    if (!reaped) waitpid(pid, nullptr, 0);
  }
};

// Starts the script on `port` and reads the first line it prints (empty when it gave up).
void StartScript(ScriptRun& run, int port, const std::string& errPath) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  run.pid = fork();
  if (run.pid == 0) {
    setpgid(0, 0);
    dup2(out[1], STDOUT_FILENO);
    FILE* err = std::fopen(errPath.c_str(), "w");
    if (err) dup2(fileno(err), STDERR_FILENO);
    close(out[0]);
    setenv("WOODSPIN_SERVER", WOODSPIN_BINARY_DIR "/server/woodspin-server", 1);
    std::string script = std::string(WOODSPIN_SOURCE_DIR) + "/scripts/cluster.sh";
    std::string portText = std::to_string(port);
    execl("/bin/bash", "bash", script.c_str(), "--instances", "2", "--port", portText.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(run.pid, run.pid);  // also here, so a kill of the group never misses an early child
  close(out[1]);
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') run.firstLine.push_back(c);
  close(out[0]);
  std::ifstream errIn(errPath);
  std::stringstream err;
  err << errIn.rdbuf();
  run.err = err.str();
}

TEST(ClusterScriptTest, PrintsOneUrlThatServesAndStopsEverythingOnExit) {
  if (!std::filesystem::exists("/usr/sbin/haproxy")) GTEST_SKIP() << "haproxy is not installed";
  const std::string errPath = std::filesystem::temp_directory_path() / ("woodspin-cluster-script-" + std::to_string(getpid()));
  // The free port is free only when asked: another test's server may take it before HAProxy
  // binds it, and the script then refuses to start. Another port is then tried.
  std::optional<ScriptRun> attempt;
  int port = 0;
  for (int tries = 0; tries < 3; ++tries) {
    port = server_test::FreeLoopbackPort();
    attempt.emplace();
    StartScript(*attempt, port, errPath);
    if (!attempt->firstLine.empty() || attempt->err.find("HAProxy did not start") == std::string::npos) break;
  }
  ScriptRun& run = *attempt;
  ASSERT_EQ(run.firstLine, "http://127.0.0.1:" + std::to_string(port) + "/") << run.err;
  const pid_t pid = run.pid;
  std::smatch folder;
  std::string errText = run.err;
  ASSERT_TRUE(std::regex_search(errText, folder, std::regex("logs in (\\S+)"))) << errText;

  // Signed GETs through the proxy, answered by both instances in turn.
  httplib::Client http("127.0.0.1", port);
  http.set_url_encode(false);
  http.set_read_timeout(30, 0);
  const std::string salt = server::DevelopmentSettings().getSalts.front();
  std::set<std::string> ids;
  for (int i = 0; i < 4; ++i) {
    auto result = http.Get(("/" + common::SignedGetTarget("areas", {}, salt)).c_str());
    ASSERT_TRUE(result) << "request " << i;
    EXPECT_EQ(result->status, 200) << result->body;
    ids.insert(result->get_header_value("X-Request-Id"));
  }
  std::string logs;
  for (int i = 0; i < 2; ++i) {
    std::ifstream log(folder[1].str() + "/instance" + std::to_string(i + 1) + ".log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("GET /areas 200"), std::string::npos) << "instance " << i + 1;
    logs += text.str();
  }
  // The proxy names each request; the instance that answered logs that name and sends it back.
  EXPECT_EQ(ids.size(), 4u);
  for (const std::string& id : ids) {
    EXPECT_FALSE(id.empty());
    EXPECT_NE(logs.find(" id=" + id + "\n"), std::string::npos) << id << " in:\n" << logs;
  }

  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  run.reaped = true;
  EXPECT_FALSE(std::filesystem::exists(folder[1].str()));
  httplib::Client after("127.0.0.1", port);
  after.set_connection_timeout(1, 0);
  EXPECT_FALSE(after.Get("/areas"));
  std::filesystem::remove(errPath);
}

}  // namespace
