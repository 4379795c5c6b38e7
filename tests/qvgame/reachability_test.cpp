// Reachability of the configured server, on this machine and on one whose only interface is
// loopback (a private network namespace, where the user may make one).
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "host_fixture.h"

namespace qvtest {
namespace {

std::vector<int32_t> gSeen;
void OnStatus(int32_t status) { gSeen.push_back(status); }

// The status reported right after pointing the host at `url` ("" forgets the target).
int32_t StatusFor(const char* url) {
  gSeen.clear();
  qv_setReachabilityTarget(url);
  qv_networkStatusDidUpdateCallback(OnStatus);  // registering again reports the status
  qv_pump();
  return gSeen.empty() ? -1 : gSeen.back();
}

class ReachabilityTest : public HostTest {
 protected:
  void TearDown() override {
    qv_setReachabilityTarget(nullptr);
    qv_networkStatusDidUpdateCallback(nullptr);
    HostTest::TearDown();
  }
};

TEST_F(ReachabilityTest, ALoopbackServerIsReachableAndUnreadableTargetsGoByTheInterfaces) {
  const int32_t interfaces = StatusFor("");
  EXPECT_EQ(StatusFor("http://127.0.0.1:8080/"), QV_REACHABLE_VIA_WIFI);
  EXPECT_EQ(StatusFor("http://localhost:1/v2/config"), QV_REACHABLE_VIA_WIFI);
  EXPECT_EQ(StatusFor("HTTP://127.0.0.2/"), QV_REACHABLE_VIA_WIFI);
  for (const char* odd : {"nonsense", "ftp://127.0.0.1/", "http://127.0.0.1:99999/", "http://game.example.test/"})
    EXPECT_EQ(StatusFor(odd), interfaces) << odd;
}

bool SetUpLoopbackOnlyNamespace() {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
  std::ofstream("/proc/self/setgroups") << "deny";
  std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
  std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
  // A new namespace starts with loopback down.
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  ifreq req{};
  std::strncpy(req.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &req) == 0;
  req.ifr_flags |= IFF_UP | IFF_RUNNING;
  up = up && ioctl(fd, SIOCSIFFLAGS, &req) == 0;
  if (fd >= 0) close(fd);
  return up;
}

TEST_F(ReachabilityTest, OnAMachineWithOnlyLoopbackALocalServerIsReachableAndNothingElse) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(out[0]);
    std::string report = "no namespace";
    if (SetUpLoopbackOnlyNamespace()) {
      report = std::to_string(StatusFor("")) + " " + std::to_string(StatusFor("http://127.0.0.1:40000/")) + " " +
               std::to_string(StatusFor("http://localhost:40000/")) + " " + std::to_string(StatusFor("http://10.9.8.7/")) +
               " " + std::to_string(StatusFor("http://game.example.test/"));
    }
    (void)!write(out[1], report.data(), report.size());
    _exit(0);
  }
  close(out[1]);
  std::string report;
  char buf[256];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) report.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (report == "no namespace") GTEST_SKIP() << "this machine gives users no network namespaces";
  // No interface but loopback: the interfaces say unreachable, the local server is reachable,
  // an address with no route is not, and a name goes by the interfaces.
  const std::string expected = std::to_string(QV_NOT_REACHABLE) + " " + std::to_string(QV_REACHABLE_VIA_WIFI) + " " +
                               std::to_string(QV_REACHABLE_VIA_WIFI) + " " + std::to_string(QV_NOT_REACHABLE) + " " +
                               std::to_string(QV_NOT_REACHABLE);
  EXPECT_EQ(report, expected);
}

}  // namespace
}  // namespace qvtest
