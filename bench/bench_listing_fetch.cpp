// A download run of 20 pages of 1 MB from the local listing server on a slow
// line (100 ms before each answer, 4 MB/s per connection): one connection per
// page, one after the other, against a download session that keeps its
// connections and fetches ahead. Goal: the session takes at most a third of
// the time, with the same files. POSIX only (the server is a child process).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/files.h"
#include "local_listing_server.h"
#include "platform/http_download.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPages = 20;
constexpr int kPageBytes = 1 << 20;
constexpr const char* kLatencyMs = "100";
constexpr const char* kBytesPerSecond = "4000000";

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

int main() {
  if (!net::InitNetwork()) {
    std::printf("cannot set up libcurl\nFAIL\n");
    return 1;
  }
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("ovn_bench_fetch_" + std::to_string(rd()));
  fs::create_directories(dir / "sequential");
  fs::create_directories(dir / "session");
  bench::ListingServerProcess server =
      bench::StartListingServer(dir, {"--latency", kLatencyMs, "--rate", kBytesPerSecond});
  if (server.baseUrl.empty()) {
    std::printf("the local listing server did not start (/usr/bin/python3 needed)\nFAIL\n");
    bench::StopListingServer(server);
    fs::remove_all(dir);
    return 1;
  }
  std::vector<net::PageRequest> sequential, ahead;
  for (int i = 0; i < kPages; ++i) {
    // Each page its own URL, as the satellites of a run have.
    const Text url =
        Utf8ToText(server.baseUrl + "/page/hotbird?size=" + std::to_string(kPageBytes) +
                   "&n=" + std::to_string(i));
    const std::string name = "sat" + std::to_string(i) + ".html";
    sequential.push_back({url, FromFsPath(dir / "sequential" / name)});
    ahead.push_back({url, FromFsPath(dir / "session" / name)});
  }

  bool ok = true;
  auto start = std::chrono::steady_clock::now();
  for (const net::PageRequest& page : sequential) {
    Text error;
    ok = net::DownloadToFile(page.url, page.path, error) && ok;
  }
  const double oneByOne = Seconds(std::chrono::steady_clock::now() - start);

  start = std::chrono::steady_clock::now();
  net::DownloadSession session;
  ok = net::StartDownloadSession(session, ahead) && ok;
  for (const net::PageRequest& page : ahead) {
    net::DownloadResult result;
    ok = net::DownloadInSession(session, page.url, page.path, net::PumpHook(), result) && ok;
  }
  net::EndDownloadSession(session);
  const double fetchedAhead = Seconds(std::chrono::steady_clock::now() - start);
  bench::StopListingServer(server);

  bool same = true;
  for (int i = 0; i < kPages; ++i) {
    const std::string name = "sat" + std::to_string(i) + ".html";
    const std::string a = ReadBytes(dir / "sequential" / name);
    same = same && a.size() == kPageBytes && a == ReadBytes(dir / "session" / name);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);

  const double ratio = fetchedAhead / oneByOne;
  std::printf("%d pages of %d bytes, %s ms latency, %s bytes/s per connection\n", kPages,
              kPageBytes, kLatencyMs, kBytesPerSecond);
  std::printf("one connection per page, one after the other: %.2f s\n", oneByOne);
  std::printf(
      "session, fetched ahead:                       %.2f s (%.2f of it; goal at most 0.33)\n",
      fetchedAhead, ratio);
  std::printf("all transfers succeeded: %s; same files: %s\n", ok ? "yes" : "no",
              same ? "yes" : "no");
  const bool pass = ok && same && ratio <= 1.0 / 3;
  std::printf("%s\n", pass ? "PASS" : "FAIL");
  net::ReleaseNetwork();
  return pass ? 0 : 1;
}
