// woodspin-providers: the simulated ad network and sign-in providers of the desktop game.
//   woodspin-providers [serve] [--port PORT] [--listen ADDR] [--settings FILE] [--game-server URL]
//   woodspin-providers keygen      prints a fresh Ed25519 key pair (private PEM, then public)

#include "common/signing_key.h"
#include "providers/log.h"
#include "providers/providers_app.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

const char* kUsage =
    "usage: woodspin-providers [serve] [--port PORT] [--listen ADDR] [--settings FILE] [--game-server URL]\n"
    "       woodspin-providers keygen\n";

int Keygen() {
  std::optional<common::SigningKey> key = common::SigningKey::Generate();
  if (!key) return 1;
  std::cout << key->PrivatePem() << key->PublicPem();
  return 0;
}

int Serve(const std::vector<std::string>& args) {
  std::string settingsPath, listen, gameServer;
  // -1 means no --port was given, because 0 is a valid choice that asks for any free port.
  int port = -1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Every option takes a value, so an unknown name or an option standing last ends with the
    // usage text and exit code 2.
    if (i + 1 >= args.size() || (a != "--port" && a != "--listen" && a != "--settings" && a != "--game-server")) {
      std::cerr << kUsage;
      return 2;
    }
    const std::string& value = args[++i];
    if (a == "--port") {
      char* end = nullptr;
      long p = std::strtol(value.c_str(), &end, 10);
      // `end` must reach the end of the text, so "80x" is refused rather than read as 80.
      if (*end != '\0' || p < 0 || p > 65535) {
        std::cerr << "bad port: " << value << '\n';
        return 2;
      }
      port = static_cast<int>(p);
    } else if (a == "--listen") {
      listen = value;
    } else if (a == "--settings") {
      settingsPath = value;
    } else {
      gameServer = value;
    }
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Must come before Start: the threads it creates inherit this mask, so both signals stay pending
  // for sigwait below instead of ending the process.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  try {
    providers::Settings settings =
        settingsPath.empty() ? providers::DevelopmentSettings() : providers::LoadSettingsFile(settingsPath);
    // Options from the command line win over the settings, whether those were loaded or built in.
    if (!listen.empty()) settings.listen = listen;
    if (port >= 0) settings.port = port;
    if (!gameServer.empty()) settings.gameServer = gameServer;
    // Copied out because `settings` is moved into the app before Start needs them.
    const std::string address = settings.listen;
    const int wanted = settings.port;
    providers::ProvidersApp app(std::move(settings));
    int bound = app.Start(address, wanted);
    // Prints the port really bound, which differs from the wanted one when that is 0. The flush
    // gets the line out at once even when stdout is a pipe.
    std::printf("listening on http://%s:%d/\n", address.c_str(), bound);
    std::fflush(stdout);
    int received = 0;
    sigwait(&signals, &received);
    providers::LogLine("stopping");
    app.Stop();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "woodspin-providers: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args.front() == "keygen") return Keygen();
  // "serve" is the default command, so it is dropped and the rest is read as options.
  if (!args.empty() && args.front() == "serve") args.erase(args.begin());
  return Serve(args);
}
