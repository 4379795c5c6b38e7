/*
 * Relays TCP connections between a test's client and a local server, delaying the traffic. The
 * constructor opens the listening socket and starts one acceptor thread; each accepted connection
 * gets its own upstream connection and its own pipe thread, which serves both directions. The
 * threads share the delay generator, the chunk counter and the stop flag with the owner, and the
 * destructor waits for all of them.
 */
#pragma once
// A TCP proxy on a free loopback port that holds every chunk it forwards (both ways) for a
// while before passing it on: a server slowed down on purpose. Delays are drawn from
// [minMs, maxMs] by a seeded generator, so a test can make each answer come at another time.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

class DelayProxy {
 public:
  DelayProxy(int upstreamPort, int minMs, int maxMs, unsigned seed = 1)
      : mUpstream(upstreamPort), mMin(minMs), mMax(maxMs), mRandom(seed) {
    mListen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one; getsockname then writes it back into this
    // structure for mPort.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (mListen < 0 || bind(mListen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(mListen, 64) != 0 ||
        getsockname(mListen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw std::runtime_error("proxy cannot listen");
    mPort = ntohs(a.sin_port);
    // Started last, since the thread uses mListen as soon as it runs.
    mAcceptor = std::thread([this] { Accept(); });
  }
  ~DelayProxy() {
    mStop = true;
    shutdown(mListen, SHUT_RDWR);
    close(mListen);
    // The acceptor must be joined first: it adds to mPipes, and the loop below may only walk the
    // vector once nothing can grow it.
    mAcceptor.join();
    for (auto& t : mPipes) t.join();
  }
  // The running threads hold this object's address, so it must not be copied.
  DelayProxy(const DelayProxy&) = delete;
  DelayProxy& operator=(const DelayProxy&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/"; }
  int chunksDelayed() const { return mChunks; }

 private:
  int Delay() {
    // All pipe threads draw from one generator, and std::mt19937 does not lock by itself.
    std::lock_guard<std::mutex> lock(mMutex);
    // Both ends are included, so a range of 0 to 0 gives no delay.
    return std::uniform_int_distribution<int>(mMin, mMax)(mRandom);
  }
  void Accept() {
    while (!mStop) {
      pollfd p{mListen, POLLIN, 0};
      // The timeout of 100 ms lets the loop look at mStop again even when nobody connects.
      if (poll(&p, 1, 100) <= 0) continue;
      int client = accept4(mListen, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(static_cast<uint16_t>(mUpstream));
      // Without an upstream the client is simply closed, and the proxy goes on accepting.
      if (server < 0 || connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(client);
        if (server >= 0) close(server);
        continue;
      }
      mPipes.emplace_back([this, client, server] { Pipe(client, server); });
    }
  }
  // Both directions of one connection, each chunk held for its delay.
  void Pipe(int client, int server) {
    char buf[16384];
    bool open = true;
    while (open && !mStop) {
      pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
      if (poll(p, 2, 100) <= 0) continue;
      for (int i = 0; i < 2 && open; ++i) {
        // Hang-ups and errors are passed to read as well, whose result of 0 or less then ends the
        // connection.
        if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = read(p[i].fd, buf, sizeof buf);
        if (n <= 0) {
          open = false;
          break;
        }
        // Sleeping in the connection's only thread keeps its bytes in order; chunks waiting in
        // either direction are held one after another.
        std::this_thread::sleep_for(std::chrono::milliseconds(Delay()));
        ++mChunks;
        int to = i == 0 ? server : client;
        // write may take only part of the chunk, so the loop continues from the first unsent byte.
        for (ssize_t sent = 0; sent < n;) {
          ssize_t w = write(to, buf + sent, static_cast<size_t>(n - sent));
          if (w <= 0) {
            open = false;
            break;
          }
          sent += w;
        }
      }
    }
    close(client);
    close(server);
  }

  // mMutex guards mRandom alone; the stop flag and the counter are atomic because several threads
  // use them without it.
  int mUpstream, mMin, mMax;
  std::mt19937 mRandom;
  std::mutex mMutex;
  int mListen = -1, mPort = 0;
  std::atomic<bool> mStop{false};
  std::atomic<int> mChunks{0};
  std::thread mAcceptor;
  std::vector<std::thread> mPipes;
};

}  // namespace e2e
