// woodspin-server: "serve" runs the reference game server, "admin" runs operator commands.

#include "server/admin/admin.h"
#include "server/log.h"
#include "server/server_app.h"

#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Every option, one line each.
const char* kUsage =
    "usage: woodspin-server serve [OPTION]...\n"
    "       woodspin-server admin --data DIR [--settings FILE] COMMAND ...\n"
    "       woodspin-server --help\n"
    "serve options:\n"
    "  --port PORT              port to listen on (0 picks a free one; default from the settings, 8640)\n"
    "  --listen ADDR            address to listen on (default from the settings, 127.0.0.1)\n"
    "  --data DIR               data folder: key pair and SQLite store (default $XDG_DATA_HOME/woodspin-server)\n"
    "  --settings FILE          settings file (default: the development settings built in)\n"
    "  --metrics-listen ADDR    serve /metrics on ADDR instead of the game's port (settings: metrics.listen)\n"
    "  --metrics-port PORT      port of that listener (settings: metrics.port, 9464; 0 picks one)\n"
    "  --log-format text|json   one line per request as text or as JSON (settings: logFormat)\n"
    "  --stop-timeout SECONDS   longest graceful stop on SIGTERM or SIGINT (settings: stopTimeoutSeconds, 10)\n"
    "  --help                   show this and exit\n";

// Tries XDG_DATA_HOME, then HOME, then a folder relative to the working directory. An empty
// variable counts as unset; used as it is, it would put the data folder directly under the root.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/woodspin-server";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/woodspin-server";
  return "woodspin-server-data";
}

// Accepts a decimal number within [low, high] and leaves `out` alone otherwise. The end pointer
// must have reached the terminator, so "80x" is refused. Empty text needs its own test, since
// strtol returns 0 for it with the end pointer already there. On overflow strtol returns the
// largest or smallest long, which the ranges used in Serve exclude.
bool ParseNumber(const std::string& text, long low, long high, int& out) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || v < low || v > high) return false;
  out = static_cast<int>(v);
  return true;
}

// Status 2 marks a usage error, apart from the 1 that Serve returns when running fails.
int Bad(const std::string& what) {
  std::cerr << "woodspin-server: " << what << '\n' << kUsage;
  return 2;
}

// Ends the process when a graceful stop outlives its bound: a stuck stop must not hang an
// operator's restart, and the non-zero status says it was not clean.
class StopWatchdog {
 public:
  explicit StopWatchdog(int seconds) {
    mThread = std::thread([this, seconds] {
      std::unique_lock<std::mutex> lock(mMutex);
      // The predicate is checked before sleeping and after each wakeup, so a finish signalled
      // early is not missed and a spurious wakeup does not end the wait. The result is false only
      // when the time is up and mFinished is still unset.
      if (!mDone.wait_for(lock, std::chrono::seconds(seconds), [this] { return mFinished; })) {
        server::LogLine("stop did not finish within " + std::to_string(seconds) + "s; exiting");
        // _Exit skips destructors and exit handlers, which might block on the same stuck stop.
        std::_Exit(1);
      }
    });
  }
  ~StopWatchdog() {
    {
      // Setting the flag under the mutex keeps the change from falling between the thread's check
      // and its sleep, where the notification would be lost.
      std::lock_guard<std::mutex> lock(mMutex);
      mFinished = true;
    }
    mDone.notify_all();
    // The thread uses the mutex, the condition and the flag, so it has to end before they are
    // destroyed.
    mThread.join();
  }

 private:
  std::mutex mMutex;
  std::condition_variable mDone;
  bool mFinished = false;
  std::thread mThread;
};

// Runs the server until a signal arrives. Options are only collected at first and override the
// settings once those are loaded. Returns 0 after a finished stop or --help, 1 when an exception
// ends the run and 2 for bad arguments.
int Serve(const std::vector<std::string>& args) {
  std::string dataDir = DefaultDataDir(), settingsPath, listen, metricsListen, logFormat;
  // -1 means the option was not given; 0 cannot, because port 0 asks for a free port.
  int port = -1, metricsPort = -1, stopTimeout = -1;
  // An empty --metrics-listen still overrides the settings, so its presence is recorded apart from
  // its value.
  bool metricsListenGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help") {
      std::cout << kUsage;
      return 0;
    }
    // Options other than --help take a value, so a last word with nothing after it is an error:
    // "--port" is told it needs a value, "foo" is an unknown argument.
    if (i + 1 >= args.size()) return Bad(a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown argument " + a);
    const std::string& value = args[++i];
    if (a == "--port") {
      if (!ParseNumber(value, 0, 65535, port)) return Bad("bad port: " + value);
    } else if (a == "--metrics-port") {
      if (!ParseNumber(value, 0, 65535, metricsPort)) return Bad("bad metrics port: " + value);
    } else if (a == "--stop-timeout") {
      if (!ParseNumber(value, 1, 3600, stopTimeout)) return Bad("bad stop timeout: " + value);
    } else if (a == "--data") {
      dataDir = value;
    } else if (a == "--settings") {
      settingsPath = value;
    } else if (a == "--listen") {
      listen = value;
    } else if (a == "--metrics-listen") {
      metricsListen = value;
      metricsListenGiven = true;
    } else if (a == "--log-format") {
      server::LogFormat format;
      if (!server::ParseLogFormat(value, format)) return Bad("--log-format is text or json, not " + value);
      logFormat = value;
    } else {
      return Bad("unknown option " + a);
    }
  }

  // Every connection is a descriptor: allow as many as the system lets this process have.
  rlimit files{};
  // A process may raise its soft limit up to the hard one without privileges. If the call fails,
  // the server carries on with the old limit.
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  // Signals are taken by sigwait below, so every thread started later blocks them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Threads inherit this mask when created. One started earlier would leave the signals unblocked,
  // and SIGTERM could then end the process by its default action with no graceful stop.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    server::Settings settings =
        settingsPath.empty() ? server::DevelopmentSettings() : server::LoadSettingsFile(settingsPath);
    if (listen.empty()) listen = settings.listen;
    if (port < 0) port = settings.port;
    if (metricsListenGiven) settings.metricsListen = metricsListen;
    if (metricsPort >= 0) settings.metricsPort = metricsPort;
    if (stopTimeout > 0) settings.stopTimeoutSeconds = stopTimeout;
    if (!logFormat.empty()) settings.logFormat = logFormat;
    server::LogFormat format = server::LogFormat::Text;
    // A name that does not parse leaves the preset Text in place.
    server::ParseLogFormat(settings.logFormat, format);
    server::SetLogFormat(format);

    server::SystemClock clock;
    server::ServerApp app(settings, dataDir, clock, server::ServerApp::StoreOpening::Later);
    int bound = app.Start(listen, port);
    if (app.MetricsPort() > 0) {
      server::LogLine("metrics on http://" + settings.metricsListen + ":" + std::to_string(app.MetricsPort()) +
                      "/metrics");
    }
    std::printf("listening on http://%s:%d/\n", listen.c_str(), bound);
    // Standard output is buffered in full when it is a pipe or a file; without the flush, a script
    // waiting to learn the port would see nothing while the server runs.
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    server::LogLine(std::string("stopping on ") + (received == SIGINT ? "SIGINT" : "SIGTERM"));
    {
      // The inner scope bounds just the stop: leaving it destroys the watchdog, which cancels the
      // countdown, also when Stop throws.
      StopWatchdog watchdog(settings.stopTimeoutSeconds);
      app.Stop();
    }
    server::LogLine("stopped");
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
  // From here `args` holds only what follows the command word, which is what Serve and RunAdmin
  // receive.
  args.erase(args.begin());
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage << '\n' << server::admin::AdminUsage();
    return 0;
  }
  if (command == "serve") return Serve(args);
  if (command == "admin") return server::admin::RunAdmin(args, std::cout, std::cerr);
  std::cerr << kUsage;
  return 2;
}
