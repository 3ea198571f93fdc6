// A local stand-in server of tools/ (a python script that takes --port-file,
// see tools/test_server_lifetime.py) run as a child process: started with its
// files in a folder of the caller's, waited for until it has written its port
// (for a bounded time) and stopped (asked to end, killed after a bounded
// wait). Free of GoogleTest, so the benchmarks use it as the tests do
// (server_process.h adds the tests' skipping and failure reports).
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"

namespace stand_in {

namespace fs = std::filesystem;

inline fs::path ToolsDir() { return fs::path(OVN_SOURCE_DIR) / "tools"; }

// The python3 of the PATH, or empty.
inline fs::path FindPython() { return FindProgramInPath("python3"); }

// A new empty folder under the system's temporary folder, its name starting
// with prefix.
inline fs::path NewTemporaryFolder(const std::string& prefix) {
  std::random_device rd;
  const fs::path folder =
      fs::temp_directory_path() / (prefix + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(folder);
  return folder;
}

// A stand-in server: its folder holds the port file ("port") and the
// server's standard output and error ("stdout", "stderr").
struct StandInServer {
  fs::path folder;
  ChildProcess process;
  int port = 0;         // once it listens
  std::string failure;  // why it did not start, with its standard error
};

inline std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of a file the server writes, such as its log.
inline std::vector<std::string> FileLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Starts tools/<script> with python and the arguments, plus "--port-file";
// true once the server listens. Python starts slowly on a loaded machine:
// the wait for the port file is bounded by startSeconds.
inline bool StartStandIn(StandInServer& server, const fs::path& python, const std::string& script,
                         const std::vector<std::string>& arguments, const fs::path& folder,
                         int startSeconds = 30) {
  server.folder = folder;
  ProgramCall call;
  call.program = python;
  call.arguments = {(ToolsDir() / script).string(), "--port-file", (folder / "port").string()};
  call.arguments.insert(call.arguments.end(), arguments.begin(), arguments.end());
  call.outputFile = folder / "stdout";
  call.errorFile = folder / "stderr";
  if (!StartChild(call, server.process)) {
    server.failure = "cannot start " + python.string();
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(startSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(folder / "port");
    int port = 0;
    if (in >> port && port > 0) {
      server.port = port;
      return true;
    }
    if (!ChildRunning(server.process)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  StopChild(server.process, 3000);
  server.failure = script + " did not start: " + FileText(folder / "stderr");
  return false;
}

// Stops the server (it may take a few seconds to answer SIGTERM before it is
// killed); its folder stays.
inline void StopStandIn(StandInServer& server) {
  StopChild(server.process, 3000);
  server.port = 0;
}

}  // namespace stand_in
