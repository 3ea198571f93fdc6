// The local stand-ins of a receiver for tests, run as child processes:
// tools/ftp_test_server.py (pyftpdlib, run with /usr/bin/python3, whose
// Debian modules it needs) and tools/receiver_web_test_server.py. Tests skip
// with a clear message when they cannot start.
//
//   ReceiverFtpServer ftp(rootFolder, {"--break-upload", "1"});
//   SKIP_WITHOUT_SERVER(ftp);
//   ftp.Host();        // "127.0.0.1:PORT"
//   ftp.Commands();    // "<COMMAND> <argument>" lines, PASS as "****"
//   ReceiverWebServer web({"--state", "False"});
//   web.Port();  web.Requests();   // "<path> <user>:<password>" lines
//   // the destructors stop the servers
#pragma once

#include <string>
#include <vector>

#include "listing_server.h"

namespace receiver_test {

namespace fs = std::filesystem;

inline const char* kFtpUser = "root";
inline const char* kFtpPassword = "s3cret-Pa55";

// A python script of tools/ run as a server with a port file, a log and time
// bounds; stopped by the destructor.
class ServerProcess {
 public:
  ServerProcess(const fs::path& python, const std::string& script,
                const std::vector<std::string>& extraArgs, const std::string& what) {
#ifdef _WIN32
    skipReason_ = what + " runs on POSIX systems only; skipping";
#else
    std::error_code ec;
    if (python.empty() || !fs::exists(python, ec)) {
      skipReason_ = what + " needs " + (python.empty() ? std::string("python3") : python.string()) +
                    ", which is not installed; skipping";
      return;
    }
    std::random_device rd;
    dir_ =
        fs::temp_directory_path() / ("ovn_server_" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_);
    std::vector<std::string> args = {(listing_test::ToolsDir() / script).string(),
                                     "--port-file",
                                     (dir_ / "port").string(),
                                     "--log",
                                     (dir_ / "requests.log").string(),
                                     "--idle",
                                     "30",
                                     "--lifetime",
                                     "120"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    pid_ = listing_test::Spawn(python, args, dir_ / "stdout", dir_ / "stderr");
    if (pid_ <= 0) {
      skipReason_ = "cannot start " + python.string();
      ADD_FAILURE() << skipReason_;
      return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      std::ifstream in(dir_ / "port");
      int port = 0;
      if (in >> port && port > 0) {
        port_ = port;
        return;
      }
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream err(dir_ / "stderr");
    std::stringstream text;
    text << err.rdbuf();
    // A missing module is a missing package, not a fault of the program.
    skipReason_ = what + " did not start: " + text.str();
    if (text.str().find("ModuleNotFoundError") == std::string::npos) ADD_FAILURE() << skipReason_;
#endif
  }

  ~ServerProcess() {
#ifndef _WIN32
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
          kill(pid_, SIGKILL);
          waitpid(pid_, &status, 0);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
#endif
    if (!dir_.empty()) {
      std::error_code ec;
      fs::remove_all(dir_, ec);
    }
  }

  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool Running() const { return port_ > 0; }
  const std::string& SkipReason() const { return skipReason_; }
  int Port() const { return port_; }
  // The log lines written so far.
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::ifstream in(dir_ / "requests.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  fs::path dir_;
  int port_ = 0;
  std::string skipReason_;
#ifndef _WIN32
  pid_t pid_ = -1;
#endif
};

// The FTP stand-in serving `root` as "/" to kFtpUser with kFtpPassword.
class ReceiverFtpServer : public ServerProcess {
 public:
  ReceiverFtpServer(const fs::path& root, const std::vector<std::string>& extraArgs = {})
      : ServerProcess("/usr/bin/python3", "ftp_test_server.py", Args(root, extraArgs),
                      "the local FTP server (python3-pyftpdlib)") {}
  std::string Host() const { return "127.0.0.1:" + std::to_string(Port()); }
  std::vector<std::string> Commands() const { return Log(); }

 private:
  static std::vector<std::string> Args(const fs::path& root, std::vector<std::string> extra) {
    std::vector<std::string> args = {"--root", root.string(), "--user",
                                     kFtpUser, "--password",  kFtpPassword};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
};

// The web interface stand-in, answering kFtpUser with kFtpPassword.
class ReceiverWebServer : public ServerProcess {
 public:
  explicit ReceiverWebServer(const std::vector<std::string>& extraArgs = {})
      : ServerProcess(listing_test::FindPython(), "receiver_web_test_server.py", Args(extraArgs),
                      "the local receiver web interface") {}
  std::vector<std::string> Requests() const { return Log(); }

 private:
  static std::vector<std::string> Args(std::vector<std::string> extra) {
    std::vector<std::string> args = {"--user", kFtpUser, "--password", kFtpPassword};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
};

}  // namespace receiver_test

#define SKIP_WITHOUT_SERVER(server) \
  if (!(server).Running()) GTEST_SKIP() << (server).SkipReason()
