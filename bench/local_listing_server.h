// The local listing server (tools/listing_test_server.py) as a child process
// of a benchmark, on a slow line: latency before each answer and a bandwidth
// limit per connection. POSIX only.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

// The server; its base URL once it listens, or empty.
struct ListingServerProcess {
  pid_t pid = -1;
  std::string baseUrl;
};

// Starts the server with its port file in dir and the further arguments
// (such as "--latency", "100", "--rate", "4000000", "--map", ...); waits
// until it listens.
inline ListingServerProcess StartListingServer(const std::filesystem::path& dir,
                                               const std::vector<std::string>& more) {
  ListingServerProcess server;
  const std::string python = "/usr/bin/python3";
  std::vector<std::string> words = {
      python,        std::string(OVN_SOURCE_DIR) + "/tools/listing_test_server.py",
      "--port-file", (dir / "port").string(),
      "--idle",      "60",
      "--lifetime",  "600"};
  words.insert(words.end(), more.begin(), more.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (posix_spawn(&server.pid, python.c_str(), &actions, nullptr, argv.data(), environ) != 0)
    server.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (server.pid <= 0) return server;
  for (int i = 0; i < 1500 && server.baseUrl.empty(); ++i) {
    std::ifstream in(dir / "port");
    int port = 0;
    if (in >> port && port > 0)
      server.baseUrl = "http://127.0.0.1:" + std::to_string(port);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return server;
}

inline void StopListingServer(ListingServerProcess& server) {
  if (server.pid <= 0) return;
  kill(server.pid, SIGTERM);
  int status = 0;
  waitpid(server.pid, &status, 0);
  server.pid = -1;
}

}  // namespace bench
