// A whole download run through the program's DownloadButton handler (headless
// backend): 20 ticked satellites whose pages are 1 MB each, from the local
// listing server on a slow line (100 ms before each answer, 4 MB/s per
// connection). Each page by itself, one after the other on a new connection,
// against the run that fetches its pages ahead in one session. Goal: at most
// a third of the time, with the same page files, data file and list files.
// POSIX only (the server is a child process).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "common/encoding.h"
#include "listing/htmllib.h"
#include "local_listing_server.h"
#include "platform/gui.h"
#include "platform/gui_headless.h"
#include "shell/main_window.h"
#include "shell/orbvane_xmlplus.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSatellites = 20;
constexpr const char* kPageSource = "hotbird:1048576";  // the page padded to 1 MB
constexpr const char* kLatencyMs = "100";
constexpr const char* kBytesPerSecond = "4000000";

std::string Position(int i) { return std::to_string(i + 1) + ".0E"; }

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Settings that point at the server and tick every satellite.
std::string Settings(const std::string& baseUrl) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<orbvane_settings url=\"" +
      baseUrl +
      "/freqs.php?&amp;pos=0.0\">\r\n"
      "  <language_list>\r\n"
      "    <language name=\"English\" pad=\"en\" img=\"en.png\"/>\r\n"
      "  </language_list>\r\n"
      "  <satellite_list>\r\n";
  for (int i = 0; i < kSatellites; ++i)
    text += "    <satellite name=\"Sat " + std::to_string(i + 1) + "\" position=\"" + Position(i) +
            "\" selected=\"yes\" tv=\"yes\" radio=\"yes\" data=\"yes\" feed=\"yes\"/>\r\n";
  return text + "  </satellite_list>\r\n</orbvane_settings>\r\n";
}

struct RunOutcome {
  double seconds = 0;                        // from the click to the end of the handler
  std::string status;                        // VersionText afterwards
  std::map<std::string, std::string> files;  // page, data and list files by name
  bool ranToEnd = false;
};

// The program in `dir`: start-up, one press of DownloadButton answered with
// the folder out/ and "Keep both" for every duplicate id, then shutdown.
RunOutcome RunDownload(const fs::path& dir, const std::string& baseUrl, bool fetchAhead) {
  RunOutcome outcome;
  fs::create_directories(dir / "ovn_work");
  fs::create_directories(dir / "out");
  for (const auto& entry : fs::directory_iterator(fs::path(OVN_SOURCE_DIR) / "data" / "ovn_work"))
    fs::copy_file(entry.path(), dir / "ovn_work" / entry.path().filename());
  WriteBytes(dir / "ovn_settings.xml", Settings(baseUrl));
  const fs::path previous = fs::current_path();
  fs::current_path(dir);

  headless::Reset();
  headless::QueueFolderAnswer(TXT("out/"));
  for (int i = 0; i < kSatellites; ++i) headless::QueueDialogAnswer("KeepBothButton");
  int step = 0;
  std::chrono::steady_clock::time_point start;
  headless::SetEventPump([&]() {
    switch (step++) {
      case 0:
        Listing.FetchPagesAhead = fetchAhead;
        start = std::chrono::steady_clock::now();
        headless::UserClick(Gadgets.DownloadButton, gui::kLeftClick);
        return true;
      case 1:
        outcome.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        outcome.status = TextToUtf8(gui::GetText(Gadgets.VersionText));
        outcome.ranToEnd = true;
        headless::UserClose(Gadgets.MainWindow);
        return true;
      default:
        return false;
    }
  });
  try {
    RunProgram();
  } catch (const headless::ProgramExit&) {
  } catch (const headless::ScriptFailure& failure) {
    std::printf("the run stopped: %s\n", failure.reason.c_str());
    outcome.ranToEnd = false;
  }
  fs::current_path(previous);
  for (const char* folder : {"ovn_work", "out"})
    for (const auto& entry : fs::directory_iterator(dir / folder))
      if (entry.path().extension() == ".html" || entry.path().extension() == ".xml")
        outcome.files[std::string(folder) + "/" + entry.path().filename().string()] =
            ReadBytes(entry.path());
  return outcome;
}

}  // namespace

int main() {
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("ovn_bench_run_" + std::to_string(rd()));
  fs::create_directories(dir);
  std::vector<std::string> serverArgs = {"--latency", kLatencyMs, "--rate", kBytesPerSecond};
  for (int i = 0; i < kSatellites; ++i) {
    serverArgs.push_back("--map");
    serverArgs.push_back(Position(i) + "=" + kPageSource);
  }
  bench::ListingServerProcess server = bench::StartListingServer(dir, serverArgs);
  if (server.baseUrl.empty()) {
    std::printf("the local listing server did not start (/usr/bin/python3 needed)\nFAIL\n");
    bench::StopListingServer(server);
    fs::remove_all(dir);
    return 1;
  }
  const RunOutcome byPage = RunDownload(dir / "page_by_page", server.baseUrl, false);
  const RunOutcome ahead = RunDownload(dir / "fetched_ahead", server.baseUrl, true);
  bench::StopListingServer(server);
  std::error_code ec;
  fs::remove_all(dir, ec);

  const std::string wanted = "Done. Satellites:" + std::to_string(kSatellites) + " ";
  const bool complete = byPage.ranToEnd && ahead.ranToEnd && byPage.status.rfind(wanted, 0) == 0 &&
                        ahead.status.rfind(wanted, 0) == 0 &&
                        byPage.files.size() == kSatellites + 5u;
  const bool same = byPage.files == ahead.files;
  const double ratio = byPage.seconds > 0 ? ahead.seconds / byPage.seconds : 1;
  std::printf(
      "download run of %d satellites, pages of 1 MB, %s ms latency, %s bytes/s per "
      "connection\n",
      kSatellites, kLatencyMs, kBytesPerSecond);
  std::printf("each page by itself, one after the other: %.2f s\n", byPage.seconds);
  std::printf("pages fetched ahead in one session:       %.2f s (%.2f of it; goal at most 0.33)\n",
              ahead.seconds, ratio);
  std::printf("both runs complete: %s (%s); same page, data and list files: %s\n",
              complete ? "yes" : "no", ahead.status.c_str(), same ? "yes" : "no");
  const bool pass = complete && same && ratio <= 1.0 / 3;
  std::printf("%s\n", pass ? "PASS" : "FAIL");
  return pass ? 0 : 1;
}
