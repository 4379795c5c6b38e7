#pragma once
// One real woodspin-server process on a port of its choosing, for tests that need the
// executable itself (crash safety, logs, the end-to-end game). Stopped when this goes.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace server_test {

class ServerProcess {
 public:
  // An empty logPath leaves the server's log on the test's stderr.
  ServerProcess(const std::string& dataDir, const std::string& logPath = "", const std::string& settingsPath = "") {
    std::string binary = std::string(WOODSPIN_BINARY_DIR) + "/server/woodspin-server";
    std::vector<std::string> args = {binary, "serve", "--port", "0", "--data", dataDir};
    if (!settingsPath.empty()) args.insert(args.end(), {"--settings", settingsPath});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    mPid = fork();
    if (mPid == 0) {
      dup2(out[1], STDOUT_FILENO);
      if (!logPath.empty()) {
        int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(log, STDERR_FILENO);
      }
      close(out[0]);
      execv(binary.c_str(), argv.data());
      _exit(127);
    }
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(out[0]);
    const std::string prefix = "listening on http://127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) {
      Kill(SIGKILL);
      throw std::runtime_error("server did not start: " + line);
    }
    mUrl = line.substr(std::string("listening on ").size());
    mPort = std::stoi(line.substr(prefix.size()));
  }
  ~ServerProcess() { Kill(SIGTERM); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  int Port() const { return mPort; }
  const std::string& Url() const { return mUrl; }  // "http://127.0.0.1:PORT/"

  // Sends `signal` and waits for the process to end; returns its wait status.
  int Kill(int signal) {
    int status = 0;
    if (mPid > 0) {
      ::kill(mPid, signal);
      waitpid(mPid, &status, 0);
      mPid = -1;
    }
    return status;
  }

 private:
  pid_t mPid = -1;
  int mPort = 0;
  std::string mUrl;
};

}  // namespace server_test
