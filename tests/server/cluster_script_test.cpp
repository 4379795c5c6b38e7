// scripts/cluster.sh as an operator runs it: it prints one URL that answers the game's
// requests through HAProxy from two instances, and stops everything (and removes its folder)
// when it is stopped.

#include "common/get_signature.h"
#include "server/settings.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace {

int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

TEST(ClusterScriptTest, PrintsOneUrlThatServesAndStopsEverythingOnExit) {
  if (!std::filesystem::exists("/usr/sbin/haproxy")) GTEST_SKIP() << "haproxy is not installed";
  const int port = FreePort();
  const std::string errPath = std::filesystem::temp_directory_path() / ("woodspin-cluster-script-" + std::to_string(getpid()));
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  if (pid == 0) {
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
  close(out[1]);
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  close(out[0]);
  std::ifstream errIn(errPath);
  std::stringstream err;
  err << errIn.rdbuf();
  ASSERT_EQ(line, "http://127.0.0.1:" + std::to_string(port) + "/") << err.str();
  std::smatch folder;
  std::string errText = err.str();
  ASSERT_TRUE(std::regex_search(errText, folder, std::regex("logs in (\\S+)"))) << errText;

  // Signed GETs through the proxy, answered by both instances in turn.
  httplib::Client http("127.0.0.1", port);
  http.set_url_encode(false);
  const std::string salt = server::DevelopmentSettings().getSalts.front();
  for (int i = 0; i < 4; ++i) {
    auto result = http.Get(("/" + common::SignedGetTarget("areas", {}, salt)).c_str());
    ASSERT_TRUE(result) << "request " << i;
    EXPECT_EQ(result->status, 200) << result->body;
  }
  for (int i = 0; i < 2; ++i) {
    std::ifstream log(folder[1].str() + "/instance" + std::to_string(i + 1) + ".log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("GET /areas 200"), std::string::npos) << "instance " << i + 1;
  }

  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_FALSE(std::filesystem::exists(folder[1].str()));
  httplib::Client after("127.0.0.1", port);
  after.set_connection_timeout(1, 0);
  EXPECT_FALSE(after.Get("/areas"));
  kill(-pid, SIGKILL);  // nothing should be left, but never leave a stray behind
  std::filesystem::remove(errPath);
}

}  // namespace
