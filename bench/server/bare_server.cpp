// The yardstick for GETs: the server's own transport (Boost.Beast) answering every request with
// a fixed JSON body the size of a knife list, doing nothing else.
//   bare_server [--workers N]

#include "server/http/transport.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  server::http::TransportOptions options;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--workers") options.workers = std::atoi(argv[i + 1]);
  }
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  server::http::Transport transport(options, [](const server::http::HttpRequest&) {
    server::http::HttpResponse response;
    response.body = "[{\"propId\":0,\"ctime\":1766500000}]";
    return response;
  });
  int port = transport.Start("127.0.0.1", 0);
  std::printf("listening on http://127.0.0.1:%d/\n", port);
  std::fflush(stdout);
  int received = 0;
  sigwait(&signals, &received);
  transport.Stop();
  return 0;
}
