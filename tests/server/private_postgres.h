#pragma once
// A private PostgreSQL server for one test: initdb into a temp folder, listening only on a Unix
// socket in that folder (no TCP port), stopped and removed when this goes. PostgreSQL refuses
// to run as root, so as root the server runs as the "postgres" user the Debian package makes.

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace server_test {

class PrivatePostgres {
 public:
  PrivatePostgres() {
    mBin = FindBinaries();
    char pattern[] = "/tmp/woodspin-pg-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    mDir = pattern;
    if (geteuid() == 0) {
      const passwd* pg = getpwnam("postgres");
      if (!pg) throw std::runtime_error("running as root needs the postgres user");
      if (chown(mDir.c_str(), pg->pw_uid, pg->pw_gid) != 0) throw std::runtime_error("chown failed");
      mUser = "postgres";
    } else {
      const passwd* me = getpwuid(geteuid());
      mUser = me ? me->pw_name : "postgres";
    }
    const std::string data = mDir + "/data";
    Run({mBin + "/initdb", "-D", data, "-A", "trust", "-U", mUser, "-E", "UTF8", "--no-sync"}, mDir + "/initdb.log");
    Run({mBin + "/pg_ctl", "-D", data, "-l", mDir + "/server.log", "-w", "-t", "60", "-o",
         "-c listen_addresses='' -c unix_socket_directories='" + mDir + "' -c fsync=off -c max_connections=200 "
         "-c full_page_writes=off -c deadlock_timeout=50ms",
         "start"},
        mDir + "/pg_ctl.log");
    mStarted = true;
  }

  ~PrivatePostgres() {
    if (mStarted) {
      try {
        Run({mBin + "/pg_ctl", "-D", mDir + "/data", "-m", "immediate", "-w", "stop"}, mDir + "/pg_ctl.log");
      } catch (const std::exception&) {
      }
    }
    std::error_code ec;
    std::filesystem::remove_all(mDir, ec);
  }
  PrivatePostgres(const PrivatePostgres&) = delete;
  PrivatePostgres& operator=(const PrivatePostgres&) = delete;

  // A libpq connection string for the database "postgres" (which every cluster has).
  std::string Conninfo() const { return "host=" + mDir + " dbname=postgres user=" + mUser; }

  // Runs SQL through psql (for making another database).
  void Psql(const std::string& sql) const {
    Run({mBin + "/psql", "-q", "-v", "ON_ERROR_STOP=1", "-h", mDir, "-U", mUser, "-d", "postgres", "-c", sql},
        mDir + "/psql.log", false);
  }

  // The postmaster's process id (its backends are its children), or -1.
  pid_t ServerPid() const {
    FILE* file = std::fopen((mDir + "/data/postmaster.pid").c_str(), "r");
    if (!file) return -1;
    long pid = -1;
    if (std::fscanf(file, "%ld", &pid) != 1) pid = -1;
    std::fclose(file);
    return static_cast<pid_t>(pid);
  }

  // Whether this machine can run one (the binaries are installed).
  static bool Available() { return !FindBinaries().empty(); }

 private:
  static std::string FindBinaries() {
    std::string best;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
      std::string bin = entry.path().string() + "/bin";
      if (std::filesystem::exists(bin + "/initdb") && bin > best) best = bin;
    }
    return best;
  }

  // Runs a PostgreSQL program (as the postgres user when root), output into `log`.
  void Run(std::vector<std::string> args, const std::string& log, bool asServerUser = true) const {
    if (geteuid() == 0 && asServerUser) args.insert(args.begin(), {"/usr/sbin/runuser", "-u", "postgres", "--"});
    pid_t pid = fork();
    if (pid == 0) {
      FILE* out = std::fopen(log.c_str(), "a");
      if (out) {
        dup2(fileno(out), STDOUT_FILENO);
        dup2(fileno(out), STDERR_FILENO);
      }
      // initdb must be able to enter the current folder as the postgres user.
      if (chdir(mDir.c_str()) != 0) _exit(126);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      throw std::runtime_error(args[0] + " failed (see " + log + ")");
    }
  }

  std::string mBin, mDir, mUser;
  bool mStarted = false;
};

}  // namespace server_test
