// A stand-in server (stand_in_server.h) for a test: started in a fresh
// temporary folder with time bounds, its files there read back, stopped and
// its folder removed by the destructor. When it cannot start the test skips
// with the reason (SKIP_WITHOUT_SERVER); that is also a test failure unless a
// python module is missing, which is a missing package and no fault of the
// program.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#include "stand_in_server.h"

namespace stand_in {

class ServerProcess {
 public:
  // Starts tools/<script> with python and extraArgs; `what` names the server
  // in messages. Each of fileOptions (such as "--log") is given a file of the
  // server's folder, read back by Lines(option). The server ends by itself
  // after idleSeconds without a request or lifetimeSeconds in any case.
  ServerProcess(const fs::path& python, const std::string& script,
                const std::vector<std::string>& extraArgs, const std::string& what,
                const std::vector<std::string>& fileOptions = {"--log"}, double idleSeconds = 30,
                double lifetimeSeconds = 120) {
    std::error_code ec;
    if (python.empty() || !fs::exists(python, ec)) {
      skipReason_ = what + " needs " + (python.empty() ? std::string("python3") : python.string()) +
                    ", which is not installed; skipping";
      return;
    }
    server_.folder = NewTemporaryFolder("ovn_server_");
    std::vector<std::string> args;
    for (const std::string& option : fileOptions) {
      args.push_back(option);
      args.push_back(FileOf(option).string());
    }
    args.insert(args.end(), {"--idle", std::to_string(idleSeconds), "--lifetime",
                             std::to_string(lifetimeSeconds)});
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    if (StartStandIn(server_, python, script, args, server_.folder)) return;
    skipReason_ = what + ": " + server_.failure;
    if (server_.failure.find("ModuleNotFoundError") == std::string::npos)
      ADD_FAILURE() << skipReason_;
  }

  ~ServerProcess() {
    StopStandIn(server_);
    if (!server_.folder.empty()) {
      std::error_code ec;
      fs::remove_all(server_.folder, ec);
    }
  }

  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool Running() const { return server_.port > 0; }
  const std::string& SkipReason() const { return skipReason_; }
  int Port() const { return server_.port; }
  // The lines written so far to the file given with option, e.g. "--log".
  std::vector<std::string> Lines(const std::string& option = "--log") const {
    return FileLines(FileOf(option));
  }

 private:
  fs::path FileOf(const std::string& option) const {
    return server_.folder / (option.substr(option.find_first_not_of('-')) + ".txt");
  }

  StandInServer server_;
  std::string skipReason_;
};

}  // namespace stand_in

#define SKIP_WITHOUT_SERVER(server) \
  if (!(server).Running()) GTEST_SKIP() << (server).SkipReason()
