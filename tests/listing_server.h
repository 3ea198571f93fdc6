// The local listing site for tests: tools/listing_test_server.py run as a
// child process, and the page generator tools/listing_pages.py. Both need
// python3; tests skip with a clear message without it.
//
//   ListingServer server;                    // starts it and waits until it listens
//   SKIP_WITHOUT_LISTING_SERVER(server);
//   server.PageUrl("13.0E");                 // .../freqs.php?&amp;pos=13.0E
//   server.Url("/stall");                    // any route of the server
//   server.Requests();                       // "<path> <status> <user agent>" lines
//   server.Connections();                    // connections accepted so far
//   ListingServer slow({"--latency", "100", "--rate", "1000000"});  // a slow line
//   // the destructor stops the server
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "server_process.h"

namespace listing_test {

namespace fs = std::filesystem;

using stand_in::FindPython;
using stand_in::ToolsDir;

// Full path of a program found in PATH, or empty.
inline fs::path FindProgram(const std::string& name) { return FindProgramInPath(name); }

inline const char* kNoPython =
    "python3 is not installed, so the local listing server and the test pages are not "
    "available (apt-get install python3); skipping";

// Runs a program to its end, its output discarded; true when it exits with 0.
inline bool RunProgram(const fs::path& program, const std::vector<std::string>& args) {
  ProgramCall call;
  call.program = program;
  call.arguments = args;
  return RunToEnd(call) == 0;
}

// Writes page `name` of tools/listing_pages.py to `file`, with further
// arguments such as "--latin1" or "--size", "19456". False (with a failure
// recorded) when the generator fails; check FindPython() first to skip.
inline bool WriteListingPage(const std::string& name, const fs::path& file,
                             const std::vector<std::string>& more = {}) {
  const fs::path python = FindPython();
  if (python.empty()) {
    ADD_FAILURE() << kNoPython;
    return false;
  }
  std::vector<std::string> args = {(ToolsDir() / "listing_pages.py").string(), name, "-o",
                                   file.string()};
  args.insert(args.end(), more.begin(), more.end());
  const bool ok = RunProgram(python, args);
  if (!ok) ADD_FAILURE() << "listing_pages.py " << name << " failed";
  return ok;
}

class ListingServer : public stand_in::ServerProcess {
 public:
  // extraArgs go to the server as they are, e.g. {"--map", "1.0W=small:19456",
  // "--fail-first", "13.0E=2"}.
  explicit ListingServer(const std::vector<std::string>& extraArgs = {}, double idleSeconds = 30,
                         double lifetimeSeconds = 120)
      : ServerProcess(FindPython(), "listing_test_server.py", extraArgs, "the local listing server",
                      {"--log", "--connection-log"}, idleSeconds, lifetimeSeconds) {
    const bool tls = std::find(extraArgs.begin(), extraArgs.end(), "--tls-cert") != extraArgs.end();
    if (Running())
      baseUrl_ = (tls ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(Port());
  }

  // "http://127.0.0.1:PORT" ("https://" with --tls-cert), without a trailing slash.
  const std::string& BaseUrl() const { return baseUrl_; }
  // The base URL followed by a path (and query) starting with "/".
  std::string Url(const std::string& pathAndQuery) const { return baseUrl_ + pathAndQuery; }
  // The address the program asks for a satellite's page.
  std::string PageUrl(const std::string& position) const {
    return Url("/freqs.php?&amp;pos=" + position);
  }
  // A value for the settings file's url attribute (it is cut after "pos=").
  std::string SettingsUrl() const { return PageUrl("0.0"); }

  // One line per request answered so far: "<path> <status> <user agent>".
  std::vector<std::string> Requests() const { return Lines("--log"); }
  // The number of connections the server has accepted so far.
  int Connections() const { return static_cast<int>(Lines("--connection-log").size()); }
  // The number of requests answered so far whose path begins with prefix.
  int CountRequests(const std::string& prefix) const {
    int n = 0;
    for (const std::string& line : Requests()) n += line.rfind(prefix, 0) == 0;
    return n;
  }

 private:
  std::string baseUrl_;
};

}  // namespace listing_test

#define SKIP_WITHOUT_LISTING_SERVER(server) SKIP_WITHOUT_SERVER(server)
