#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/net/FreePort.h"

namespace Brellix::Testing {

// A real PostgreSQL server of Debian's, made in a temporary folder, run by an unprivileged user
// (the `postgres` account, or `nobody`, when the tests run as root), listening on a free loopback
// port only, and stopped and removed with this object.
class PostgresServer {
  public:
    static constexpr const char* Bin = "/usr/lib/postgresql/15/bin";

    // None, with the reason in `why`, when a server cannot be made here. With a `password`, a
    // connection over TCP must give it (the user `brellix`'s); otherwise any is let in.
    static std::unique_ptr<PostgresServer> Start(std::string& why,
                                                 const std::string& password = "") {
        if (!std::filesystem::exists(std::string(Bin) + "/initdb")) {
            why = "no PostgreSQL server programs in " + std::string(Bin);
            return nullptr;
        }
        std::unique_ptr<PostgresServer> server(new PostgresServer());
        char folder[] = "/tmp/brellix-pg-XXXXXX";
        if (!mkdtemp(folder)) {
            why = "no temporary folder";
            return nullptr;
        }
        server->_folder = folder;
        if (::geteuid() == 0) {
            const passwd* user = getpwnam("postgres");
            if (!user)
                user = getpwnam("nobody");
            if (!user || ::access("/usr/sbin/runuser", X_OK) != 0) {
                why = "running as root without an unprivileged user to run the server";
                return nullptr;
            }
            server->_runAs = "/usr/sbin/runuser -u " + std::string(user->pw_name) + " -- ";
            if (::chown(folder, user->pw_uid, user->pw_gid) != 0) {
                why = "cannot hand the folder to " + std::string(user->pw_name);
                return nullptr;
            }
        }
        server->_port = FreeTcpPort();
        const std::string data = server->_folder + "/data", log = server->_folder + "/log";
        std::string auth = " -A trust";
        if (!password.empty()) {
            const std::string file = server->_folder + "/password";
            std::ofstream(file) << password << "\n";  // readable by the server's own user
            auth = " --auth-local=trust --auth-host=scram-sha-256 --pwfile=" + file;
        }
        if (!server->Run(std::string(Bin) + "/initdb -D " + data + auth +
                         " -U brellix -E UTF8 --no-sync > " + log + " 2>&1")) {
            why = "initdb failed";
            return nullptr;
        }
        // The server writes its own log, as its user; ours is written by this process.
        if (!server->Run(
                std::string(Bin) + "/pg_ctl -D " + data + " -l " + server->_folder + "/server.log" +
                " -w -t 60 -o \"-p " + std::to_string(server->_port) + " -k " + server->_folder +
                " -c listen_addresses=127.0.0.1 -c fsync=off\" start >> " + log + " 2>&1")) {
            why = "the server did not start";
            return nullptr;
        }
        server->_started = true;
        return server;
    }

    ~PostgresServer() {
        if (_started)
            Run(std::string(Bin) + "/pg_ctl -D " + _folder +
                "/data -m immediate -w stop >/dev/null 2>&1");
        if (!_folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(_folder, ignored);
        }
    }

    std::string Uri(const std::string& database = "postgres") const {
        return "postgresql://brellix@127.0.0.1:" + std::to_string(_port) + "/" + database;
    }
    int port() const { return _port; }

    // The server's own processes: the postmaster and the backends and workers it started.
    std::vector<pid_t> Processes() const {
        std::vector<pid_t> pids;
        std::ifstream pidFile(_folder + "/data/postmaster.pid");
        pid_t postmaster = 0;
        if (!(pidFile >> postmaster) || postmaster <= 0)
            return pids;
        pids.push_back(postmaster);
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            std::getline(stat, line);
            // pid (comm) state ppid ...: the command may hold spaces, so read after its ')'.
            const std::size_t close = line.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream rest(line.substr(close + 1));
            std::string state;
            pid_t parent = 0;
            if (rest >> state >> parent && parent == postmaster)
                pids.push_back(static_cast<pid_t>(std::stol(name)));
        }
        return pids;
    }
    // Freezes (SIGSTOP) or thaws (SIGCONT) every one of them: a server that says nothing.
    void Signal(int signal) const {
        for (pid_t pid : Processes())
            ::kill(pid, signal);
    }
    // Stops the server at once and starts it again on the same port (dropping every connection).
    bool Restart() const {
        return Run(std::string(Bin) + "/pg_ctl -D " + _folder + "/data -m immediate -w -t 60 " +
                   "restart >/dev/null 2>&1");
    }

  private:
    PostgresServer() = default;

    bool Run(const std::string& command) const {
        return std::system((_runAs + command).c_str()) == 0;
    }

    std::string _folder;
    std::string _runAs;
    int _port = 0;
    bool _started = false;
};

}  // namespace Brellix::Testing
