// woodspin-server: "serve" runs the reference game server, "admin" runs operator commands.

#include "server/admin/admin.h"
#include "server/log.h"
#include "server/server_app.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

const char* kUsage =
    "usage: woodspin-server serve [--port PORT] [--data DIR] [--settings FILE] [--listen ADDR]\n"
    "       woodspin-server admin --data DIR [--settings FILE] COMMAND ...\n";

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/woodspin-server";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/woodspin-server";
  return "woodspin-server-data";
}

int Serve(const std::vector<std::string>& args) {
  std::string dataDir = DefaultDataDir(), settingsPath, listen;
  int port = -1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (i + 1 >= args.size() || (a != "--port" && a != "--data" && a != "--settings" && a != "--listen")) {
      std::cerr << kUsage;
      return 2;
    }
    const std::string& value = args[++i];
    if (a == "--port") {
      char* end = nullptr;
      long p = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || p < 0 || p > 65535) {
        std::cerr << "bad port: " << value << '\n';
        return 2;
      }
      port = static_cast<int>(p);
    } else if (a == "--data") {
      dataDir = value;
    } else if (a == "--settings") {
      settingsPath = value;
    } else {
      listen = value;
    }
  }

  // Every connection is a descriptor: allow as many as the system lets this process have.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  // Signals are taken by sigwait below, so every thread started later blocks them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    server::Settings settings =
        settingsPath.empty() ? server::DevelopmentSettings() : server::LoadSettingsFile(settingsPath);
    if (listen.empty()) listen = settings.listen;
    if (port < 0) port = settings.port;
    server::SystemClock clock;
    server::ServerApp app(std::move(settings), dataDir, clock);
    int bound = app.Start(listen, port);
    std::printf("listening on http://%s:%d/\n", listen.c_str(), bound);
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    server::LogLine("stopping");
    app.Stop();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "woodspin-server: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  std::string command = args.front();
  args.erase(args.begin());
  if (command == "serve") return Serve(args);
  if (command == "admin") return server::admin::RunAdmin(args, std::cout, std::cerr);
  std::cerr << kUsage;
  return 2;
}
