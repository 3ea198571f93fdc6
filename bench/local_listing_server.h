// The local listing server (tools/listing_test_server.py) as a child process
// of a benchmark (tests/stand_in_server.h), on a slow line: latency before
// each answer and a bandwidth limit per connection.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "stand_in_server.h"

namespace bench {

// The server; its base URL once it listens, or empty.
struct ListingServerProcess {
  stand_in::StandInServer server;
  std::string baseUrl;
};

// Starts the server with /usr/bin/python3, its files in dir and the further
// arguments (such as "--latency", "100", "--rate", "4000000", "--map", ...);
// waits until it listens. Without it, the reason goes to standard error.
inline ListingServerProcess StartListingServer(const std::filesystem::path& dir,
                                               const std::vector<std::string>& more) {
  ListingServerProcess process;
  std::vector<std::string> args = {"--idle", "60", "--lifetime", "600"};
  args.insert(args.end(), more.begin(), more.end());
  if (stand_in::StartStandIn(process.server, "/usr/bin/python3", "listing_test_server.py", args,
                             dir))
    process.baseUrl = "http://127.0.0.1:" + std::to_string(process.server.port);
  else
    std::fprintf(stderr, "%s\n", process.server.failure.c_str());
  return process;
}

inline void StopListingServer(ListingServerProcess& process) {
  stand_in::StopStandIn(process.server);
}

}  // namespace bench
