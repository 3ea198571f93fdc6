// Receiver settings folders: writing one from 40,000 services in 100 bouquets
// (goal under one second) and reading one of 10,000 services in 300 bouquets
// into bouquets of entries and into the right bouquet tree of the headless
// backend (goal under half a second each; bench/qt/bench_enigma2_tree.cpp
// times the Qt tree).
// Times are processor time of the process, best of three, wall time beside.
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "common/encoding.h"
#include "common/files.h"
#include "enigma2_bench.h"
#include "platform/gui_headless.h"
#include "shell/orbvane_xmlplus.h"

namespace fs = std::filesystem;
using namespace enigma2_bench;

int main(int argc, char** argv) {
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
  const Timing writing =
      Best([&] { ok = WriteEnigma2Folder(writeFolder, large, options, report, error) && ok; });
  const int writtenServices = report.Services;

  ok = WriteEnigma2Folder(readFolder, MakeBouquets(10000, 300), options, report, error) && ok;
  Enigma2Folder folder;
  size_t items = 0;
  const Timing reading = Best([&] {
    ok = ReadEnigma2Folder(readFolder, folder, error) && ok;
    items = 0;
    for (const auto& b : folder.Bouquets) items += b.Items.size();
  });
  headless::Reset();
  gui::Init(argc, argv);
  ResetProgramState();
  BuildMainWindow();
  bool treeCorrect = false;
  const Timing tree = ReadIntoTree(readFolder, 300, 10000, treeCorrect);
  const uintmax_t lamedbSize = fs::file_size(dir / "write" / "lamedb", ec);
  fs::remove_all(dir, ec);

  std::printf("write: %d services in 100 bouquets (lamedb %.1f MB)\n", writtenServices,
              static_cast<double>(lamedbSize) / (1 << 20));
  std::printf(
      "writing the folder:          %8.1f ms processor, %8.1f ms wall (goal under %.0f ms)\n",
      writing.cpuMs, writing.wallMs, kWriteGoalMs);
  std::printf("read: %zu items in %zu bouquets\n", items, folder.Bouquets.size());
  std::printf(
      "reading the folder:          %8.1f ms processor, %8.1f ms wall (goal under %.0f ms)\n",
      reading.cpuMs, reading.wallMs, kReadGoalMs);
  std::printf(
      "reading it into a tree:       %8.1f ms processor, %8.1f ms wall (goal under %.0f ms)\n",
      tree.cpuMs, tree.wallMs, kReadGoalMs);
  ok = ok && treeCorrect && writtenServices == 40000 && items == 10000 &&
       folder.Bouquets.size() == 300;
  if (!ok) std::printf("writing or reading failed: %s\n", TextToUtf8(error).c_str());
  std::printf("%s\n", ok && writing.cpuMs < kWriteGoalMs && reading.cpuMs < kReadGoalMs &&
                              tree.cpuMs < kReadGoalMs
                          ? "PASS"
                          : "FAIL");
  return 0;
}
