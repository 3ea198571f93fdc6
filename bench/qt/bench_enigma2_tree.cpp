// Reading a receiver settings folder of 10,000 services in 300 bouquets into
// the right bouquet tree of the Qt backend (run under QT_QPA_PLATFORM=offscreen),
// the tree's widget items included. Goal: under half a second, processor time,
// best of three.
#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "common/files.h"
#include "enigma2_bench.h"
#include "shell/orbvane_xmlplus.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace enigma2_bench;
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("ovn_bench_qt_enigma2_" + std::to_string(rd()));
  std::error_code ec;
  fs::create_directories(dir, ec);
  gui::Init(argc, argv);
  ResetProgramState();
  BuildMainWindow();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

  Enigma2WriteOptions options;
  Enigma2WriteReport report;
  Text error;
  const Text folder = FromFsPath(dir / "read");
  bool correct = WriteEnigma2Folder(folder, MakeBouquets(10000, 300), options, report, error);
  bool read = false;
  const Timing tree = ReadIntoTree(folder, 300, 10000, read);
  correct = correct && read;
  std::printf(
      "Qt: reading 10000 services in 300 bouquets into a tree: %8.1f ms processor, %8.1f ms wall "
      "(goal under %.0f ms)\n",
      tree.cpuMs, tree.wallMs, kReadGoalMs);
  gui::Shutdown();
  fs::remove_all(dir, ec);
  std::printf("%s\n", correct && tree.cpuMs < kReadGoalMs ? "PASS" : "FAIL");
  return 0;
}
