// Receiver settings folders: writing one from 40,000 services in 100 bouquets
// (goal under one second) and reading one of 10,000 services in 300 bouquets
// into bouquets of entries (goal under half a second; the tree comes on top).
// Times are processor time of the process, best of three, wall time beside.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <system_error>

#include "common/encoding.h"
#include "common/files.h"
#include "enigma2/enigma2_list.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 3;
constexpr double kWriteGoalMs = 1000.0;
constexpr double kReadGoalMs = 500.0;

struct Timing {
  double wallMs = 1e300;
  double cpuMs = 1e300;
};

Timing Best(const std::function<void()>& run) {
  Timing best;
  for (int i = 0; i < kRuns; ++i) {
    const std::clock_t c0 = std::clock();
    const auto t0 = std::chrono::steady_clock::now();
    run();
    const auto t1 = std::chrono::steady_clock::now();
    const std::clock_t c1 = std::clock();
    best.wallMs = std::min(best.wallMs, std::chrono::duration<double, std::milli>(t1 - t0).count());
    best.cpuMs = std::min(best.cpuMs, 1000.0 * static_cast<double>(c1 - c0) / CLOCKS_PER_SEC);
  }
  return best;
}

// Services as the import tab makes them: 4 satellites, 100 transponders each.
std::vector<Enigma2Bouquet> MakeBouquets(int services, int bouquets) {
  std::mt19937 random(3);
  std::vector<Enigma2Bouquet> list(static_cast<size_t>(bouquets));
  for (int b = 0; b < bouquets; ++b) {
    list[static_cast<size_t>(b)].Name = TXT("Bouquet ") + FormatInteger(b);
    list[static_cast<size_t>(b)].Radio = b % 10 == 9;
  }
  for (int i = 0; i < services; ++i) {
    const int satellite = i % 4, transponder = (i / 4) % 100;
    const int position = 130 + satellite * 62;
    BouquetEntry e;
    e.ServiceName = TXT("Service ") + FormatInteger(i);
    e.Package = TXT("Provider ") + FormatInteger(static_cast<int64_t>(random() % 200));
    e.Type = 25;
    e.SatellitePosition = PositionColumn(position);
    e.Frequency = FormatInteger(10700000 + transponder * 20000);
    e.SymbolRate = TXT("22000000");
    e.Polarization = transponder % 2 ? TXT("V") : TXT("H");
    e.Fec = TXT("2/3");
    e.ServiceId = FormatInteger(1 + i / 400);
    e.TransponderId = FormatInteger(1000 + transponder);
    e.NetworkId = FormatInteger(1 + satellite);
    e.Namespace = position << 16;
    e.VideoPid = FormatInteger(100 + i % 1000);
    e.AudioPid = FormatInteger(101 + i % 1000);
    e.System = TXT("DVB-S2");
    e.Modulation = TXT("8PSK");
    Enigma2Item item;
    item.Entry = e;
    list[static_cast<size_t>(i % bouquets)].Items.push_back(item);
  }
  return list;
}

}  // namespace

int main() {
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("ovn_bench_enigma2_" + std::to_string(rd()));
  std::error_code ec;
  fs::create_directories(dir, ec);
  const Text writeFolder = FromFsPath(dir / "write");
  const Text readFolder = FromFsPath(dir / "read");

  bool ok = true;
  Enigma2WriteOptions options;
  options.KeepFolderServices = false;  // each run writes the same folder afresh
  const std::vector<Enigma2Bouquet> large = MakeBouquets(40000, 100);
  Enigma2WriteReport report;
  Text error;
  const Timing writing = Best([&] { ok = WriteEnigma2Folder(writeFolder, large, options, report, error) && ok; });
  const int writtenServices = report.Services;

  ok = WriteEnigma2Folder(readFolder, MakeBouquets(10000, 300), options, report, error) && ok;
  Enigma2Folder folder;
  size_t items = 0;
  const Timing reading = Best([&] {
    ok = ReadEnigma2Folder(readFolder, folder, error) && ok;
    items = 0;
    for (const auto& b : folder.Bouquets) items += b.Items.size();
  });
  const uintmax_t lamedbSize = fs::file_size(dir / "write" / "lamedb", ec);
  fs::remove_all(dir, ec);

  std::printf("write: %d services in 100 bouquets (lamedb %.1f MB)\n", writtenServices,
              static_cast<double>(lamedbSize) / (1 << 20));
  std::printf("writing the folder:          %8.1f ms processor, %8.1f ms wall (goal under %.0f ms)\n", writing.cpuMs,
              writing.wallMs, kWriteGoalMs);
  std::printf("read: %zu items in %zu bouquets\n", items, folder.Bouquets.size());
  std::printf("reading the folder:          %8.1f ms processor, %8.1f ms wall (goal under %.0f ms)\n", reading.cpuMs,
              reading.wallMs, kReadGoalMs);
  ok = ok && writtenServices == 40000 && items == 10000 && folder.Bouquets.size() == 300;
  if (!ok) std::printf("writing or reading failed: %s\n", TextToUtf8(error).c_str());
  std::printf("%s\n", ok && writing.cpuMs < kWriteGoalMs && reading.cpuMs < kReadGoalMs ? "PASS" : "FAIL");
  return 0;
}
