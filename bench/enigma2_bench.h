// Shared by the receiver settings folder benchmarks (headless and Qt): the
// bouquets of a generated channel list, best-of timing, and reading a folder
// into the right bouquet tree.
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

#include "bouquets/bouqets.h"
#include "common/text.h"
#include "data/gadgets.h"
#include "enigma2/enigma2_list.h"
#include "enigma2/enigma2_trees.h"
#include "platform/gui.h"
#include "shell/main_window.h"

namespace enigma2_bench {

constexpr int kRuns = 3;
constexpr double kWriteGoalMs = 1000.0;
constexpr double kReadGoalMs = 500.0;

struct Timing {
  double wallMs = 1e300;
  double cpuMs = 1e300;
};

// Processor and wall time of the run, best of kRuns; before runs ahead of each
// untimed (such as emptying the tree).
inline Timing Best(const std::function<void()>& run, const std::function<void()>& before = {}) {
  Timing best;
  for (int i = 0; i < kRuns; ++i) {
    if (before) before();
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
inline std::vector<Enigma2Bouquet> MakeBouquets(int services, int bouquets) {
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

// Reading the folder into the right tree (the main window must be built):
// the time, and whether the tree then holds every bouquet and service.
inline Timing ReadIntoTree(const Text& folder, int bouquets, int services, bool& correct) {
  const int tree = Gadgets.RightTree;
  const Timing t =
      Best([&] { correct = LoadEnigma2FolderIntoTree(tree, folder); }, [&] { ClearTree(tree); });
  int bouquetItems = 0, serviceItems = 0;
  for (const BouquetNode& node : *TreeNodes(tree)) {
    bouquetItems += node.level == kBouquetLevel;
    serviceItems += node.level == kServiceLevel;
  }
  correct = correct && bouquetItems == bouquets && serviceItems == services &&
            gui::CountItems(tree) == static_cast<int>(TreeNodes(tree)->size());
  return t;
}

}  // namespace enigma2_bench
