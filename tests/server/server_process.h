#pragma once
// Real service processes on ports of their choosing, for tests that need the executables
// themselves (crash safety, logs, the end-to-end game, the benchmarks): the game server, and the
// providers service beside it. Each is stopped when its object goes.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server_test {

class ServiceProcess {
 public:
  // Runs `args` (the binary first); waits for its "listening on http://127.0.0.1:PORT/" line.
  // An empty logPath leaves its log on the test's stderr. `inChild` runs in the new process
  // before the program starts (a benchmark pins it to its cores there).
  ServiceProcess(std::vector<std::string> args, const std::string& logPath,
                 const std::function<void()>& inChild = {}) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    mPid = fork();
    if (mPid == 0) {
      if (inChild) inChild();
      dup2(out[1], STDOUT_FILENO);
      if (!logPath.empty()) {
        int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(log, STDERR_FILENO);
      }
      close(out[0]);
      execv(argv[0], argv.data());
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
      throw std::runtime_error(args[0] + " did not start" + (logPath.empty() ? "" : " (see " + logPath + ")") +
                               ": " + line);
    }
    mUrl = line.substr(std::string("listening on ").size());
    mPort = std::stoi(line.substr(prefix.size()));
  }
  ~ServiceProcess() { Kill(SIGTERM); }
  ServiceProcess(const ServiceProcess&) = delete;
  ServiceProcess& operator=(const ServiceProcess&) = delete;

  int Port() const { return mPort; }
  pid_t Pid() const { return mPid; }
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

// woodspin-server serve on a data folder (and settings file, when given); `extra` options go
// after the usual ones.
class ServerProcess : public ServiceProcess {
 public:
  ServerProcess(const std::string& dataDir, const std::string& logPath = "", const std::string& settingsPath = "",
                const std::vector<std::string>& extra = {})
      : ServiceProcess(Args(dataDir, settingsPath, extra), logPath) {}

 private:
  static std::vector<std::string> Args(const std::string& dataDir, const std::string& settingsPath,
                                       const std::vector<std::string>& extra) {
    std::vector<std::string> args = {std::string(WOODSPIN_BINARY_DIR) + "/server/woodspin-server", "serve", "--port",
                                     "0", "--data", dataDir};
    if (!settingsPath.empty()) args.insert(args.end(), {"--settings", settingsPath});
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
};

// woodspin-providers with its development settings, telling `gameServerUrl` about each view.
class ProvidersProcess : public ServiceProcess {
 public:
  explicit ProvidersProcess(const std::string& gameServerUrl, const std::string& logPath = "")
      : ServiceProcess({std::string(WOODSPIN_BINARY_DIR) + "/providers/woodspin-providers", "--port", "0",
                        "--game-server", gameServerUrl},
                       logPath) {}
};

}  // namespace server_test
