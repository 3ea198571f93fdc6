// A download run from the local listing site with its pages fetched ahead,
// against the same run with each page fetched by itself when its turn comes:
// the same questions at the same satellites, the same requests, page files,
// data file and list files, with a page missing (404) and one failing once
// in the middle, with and without "Use downloaded pages again". And the
// window during a slow transfer: its events are taken while the page comes,
// the status line shows the bytes, the progress bar moves and hides at the end.
#include "listing_site_scenario.h"

#include <algorithm>
#include <map>

#include "listing/htmllib.h"
#include "scenario_output.h"
#include "shell/main_window.h"

namespace {

// HOTBIRD 13B and ASTRA 1KR are usable pages; Gone Sat's position has no page
// (404); Flaky Sat's page answers 500 once, then the hotbird page.
const char* const kFourSatellites =
    "    <satellite name=\"HOTBIRD 13B\" position=\"13.0E\" selected=\"yes\" tv=\"yes\" "
    "radio=\"yes\"/>\r\n"
    "    <satellite name=\"Gone Sat\" position=\"7.0E\" selected=\"yes\" tv=\"yes\"/>\r\n"
    "    <satellite name=\"Flaky Sat\" position=\"9.0E\" selected=\"yes\" tv=\"yes\"/>\r\n"
    "    <satellite name=\"ASTRA 1KR\" position=\"19.2E\" selected=\"yes\" tv=\"yes\" "
    "radio=\"yes\"/>\r\n";
const std::vector<std::string> kFlakyServer = {"--map", "9.0E=hotbird", "--fail-first", "9.0E=1"};

// What a run left behind: every dialog as the user met it, the requests the
// site answered (sorted: fetched ahead, they come in another order), and the
// page files and written files by name.
struct RunRecord {
  std::vector<std::string> dialogs;
  std::vector<std::string> requests;
  std::map<std::string, std::string> files;
  int exitCode = -1;
};

struct RunCase {
  const char* what;
  bool reuse;
  bool autoRetry;
  std::vector<bool> answers;  // the Yes/No questions in order
};

std::map<std::string, std::string> FilesOf(const fs::path& dir, const std::string& extension) {
  std::map<std::string, std::string> files;
  if (!fs::exists(dir)) return files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().extension() == extension)
      files[(dir / entry.path().filename()).generic_string()] = ReadBytes(entry.path());
  return files;
}

// One download of the four satellites in a fresh working folder, from a fresh
// server, fetching ahead or not. With pages used again, HOTBIRD 13B's page is
// present and usable and ASTRA 1KR's is present but too small.
RunRecord RunDownload(const RunCase& c, bool fetchAhead) {
  RunRecord record;
  listing_test::ListingServer server(kFlakyServer);
  if (!server.Running()) return record;
  TempWorkFolder folder;
  CopyFlagPictures();
  fs::create_directories("out");
  listing_site::WriteSettings(server, kFourSatellites);
  if (c.reuse) {
    listing_test::WriteListingPage("hotbird", "ovn_work/HOTBIRD_13B.html");
    listing_test::WriteListingPage("small", "ovn_work/ASTRA_1KR.html");
  }

  headless::Reset();
  headless::QueueFolderAnswer(TXT("out/"));
  for (bool yes : c.answers) headless::QueueYesNoAnswer(yes);
  for (int i = 0; i < 8; ++i) headless::QueueDialogAnswer("KeepBothButton");
  record.exitCode = RunProgramSteps({
      [&] {
        Listing.FetchPagesAhead = fetchAhead;
        Listing.RetryWaitMilliseconds = 0;
      },
      [&] {
        if (c.reuse) headless::UserClick(G("ReuseDownloadsCheck"), gui::kLeftClick);
      },
      [&] {
        if (c.autoRetry) headless::UserClick(G("AutoRetryCheck"), gui::kLeftClick);
      },
      [&] { headless::UserClick(G("DownloadButton"), gui::kLeftClick); },
  });
  // The server's address and the working folder differ from run to run.
  auto same = [&](const std::string& text) {
    return listing_site::ReplaceAll(
        listing_site::ReplaceAll(text, server.BaseUrl(), listing_site::kSitePlaceholder),
        folder.path().string(), "@FOLDER@");
  };
  for (const headless::DialogRecord& r : headless::DialogLog())
    record.dialogs.push_back(
        same(r.kind + " " + TextToUtf8(r.title) + "|" + TextToUtf8(r.text) + " -> " + r.answer));
  record.requests = server.Requests();
  std::sort(record.requests.begin(), record.requests.end());
  record.files = FilesOf("ovn_work", ".html");
  for (auto& [name, bytes] : FilesOf("out", ".xml")) record.files[name] = same(bytes);
  EXPECT_EQ(FilesOf("ovn_work", ".part").size(), 0u) << "no partial page is left";
  EXPECT_EQ(FilesOf("ovn_work", ".txt").size(), 0u);
  return record;
}

size_t CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

TEST(DownloadRunTest, FetchedAheadTheRunAsksAndWritesTheSameAsPageByPage) {
  if (listing_test::FindPython().empty()) GTEST_SKIP() << listing_test::kNoPython;
  const RunCase cases[] = {
      // Gone Sat: No; Flaky Sat: Yes, then its page comes.
      {"pages downloaded, the user answers", false, false, {false, true}},
      // Gone Sat three downloads, Flaky Sat two, no question.
      {"pages downloaded, retried without asking", false, true, {}},
      // Gone Sat: Yes, 404, No; Flaky Sat: Yes, 500, Yes; ASTRA's small page: Yes.
      {"pages used again, the user answers", true, false, {true, false, true, true, true}},
      {"pages used again, retried without asking", true, true, {}},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RunRecord byPage = RunDownload(c, false);
    const RunRecord ahead = RunDownload(c, true);
    ASSERT_EQ(byPage.exitCode, 0);
    ASSERT_EQ(ahead.exitCode, 0);
    EXPECT_EQ(ahead.dialogs, byPage.dialogs);
    EXPECT_EQ(ahead.requests, byPage.requests);
    EXPECT_EQ(ahead.files, byPage.files);

    // The run itself went as the options say.
    EXPECT_EQ(byPage.files.count("out/orbvane.xml"), 1u);
    const size_t goneDownloads = !c.autoRetry ? 1 : c.reuse ? 2 : 3;
    EXPECT_EQ(CountStarting(byPage.requests, "/freqs.php?&pos=7.0E 404 "), goneDownloads);
    EXPECT_EQ(CountStarting(byPage.requests, "/freqs.php?&pos=9.0E 500 "), 1u);
    EXPECT_EQ(CountStarting(byPage.requests, "/freqs.php?&pos=9.0E 200 "), 1u);
    EXPECT_EQ(CountStarting(byPage.requests, "/freqs.php?&pos=13.0E "), c.reuse ? 0u : 1u)
        << "a usable page is used again, not fetched";
    EXPECT_EQ(CountStarting(byPage.dialogs, "question "), c.answers.size());
    EXPECT_EQ(CountStarting(byPage.dialogs, "dialog "),
              4u);  // hotbird's one for each of two pages, astra's two
  }
}

// Gadget states seen whenever the program took the window's events.
struct PollSight {
  std::string status;
  bool barShown = false;
  int barValue = 0;
  int barMaximum = 0;
  std::string barText;
};

// A run of HOTBIRD 13B and ASTRA 1KR from a slow site, the pages fetched
// ahead or each by itself; the gadgets as seen at every PollEvent.
std::vector<PollSight> WatchSlowRun(bool fetchAhead, std::string& statusAfter, bool& hiddenAfter) {
  std::vector<PollSight> sights;
  // About 34 KB a page at 40 KB/s after 300 ms: each page takes over a second.
  listing_test::ListingServer server({"--latency", "300", "--rate", "40000"});
  if (!server.Running()) return sights;
  TempWorkFolder folder;
  CopyFlagPictures();
  fs::create_directories("out");
  listing_site::WriteSettings(server, std::string(listing_site::kHotbird) + listing_site::kAstra);

  headless::Reset();
  headless::QueueFolderAnswer(TXT("out/"));
  for (int i = 0; i < 3; ++i) headless::QueueDialogAnswer("KeepBothButton");
  bool downloading = false;
  headless::SetPollHook([&] {
    if (!downloading) return;
    PollSight s;
    s.status = TextToUtf8(gui::GetText(Gadgets.VersionText));
    s.barShown = !gui::IsGadgetHidden(Gadgets.DownloadProgressBar);
    s.barValue = gui::GetState(Gadgets.DownloadProgressBar);
    s.barMaximum = gui::ProgressMaximum(Gadgets.DownloadProgressBar);
    s.barText = TextToUtf8(gui::GetText(Gadgets.DownloadProgressBar));
    sights.push_back(s);
    // A click meanwhile is taken and dropped: it never starts a second run
    // (whose folder requester would find no answer).
    headless::PushEvent(
        {gui::kEventGadget, Gadgets.DownloadButton, gui::kLeftClick, Gadgets.MainWindow});
  });
  const int exitCode = RunProgramSteps({
      [&] {
        Listing.FetchPagesAhead = fetchAhead;
        downloading = true;
        headless::UserClick(G("DownloadButton"), gui::kLeftClick);
      },
      [&] {
        downloading = false;
        hiddenAfter = gui::IsGadgetHidden(Gadgets.DownloadProgressBar);
        statusAfter = TextToUtf8(gui::GetText(Gadgets.VersionText));
      },
  });
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(headless::DialogLog().size(), 4u);  // the folder and the three duplicate ids
  headless::SetPollHook(nullptr);
  return sights;
}

TEST(DownloadRunTest, WhileAPageComesTheWindowIsServedAndTheBarMoves) {
  if (listing_test::FindPython().empty()) GTEST_SKIP() << listing_test::kNoPython;
  for (const bool fetchAhead : {false, true}) {
    SCOPED_TRACE(fetchAhead ? "fetched ahead" : "each page by itself");
    std::string statusAfter;
    bool hiddenAfter = false;
    const std::vector<PollSight> sights = WatchSlowRun(fetchAhead, statusAfter, hiddenAfter);
    EXPECT_TRUE(hiddenAfter);
    EXPECT_EQ(statusAfter.rfind("Done. Satellites:2 ", 0), 0u) << statusAfter;

    for (const std::string name : {"HOTBIRD 13B", "ASTRA 1KR"}) {
      SCOPED_TRACE(name);
      const std::string receiving = "Receiving page " + name + ", ";
      const std::string satellite =
          name == "HOTBIRD 13B" ? "Satellite 1 of 2, " : "Satellite 2 of 2, ";
      long long last = -1, total = -1;
      size_t during = 0;
      bool partway = false;
      for (const PollSight& s : sights) {
        if (s.status.rfind(receiving, 0) != 0) continue;
        // "N bytes" until the length is known, then "N of M bytes".
        long long done = -1, of = -1;
        ASSERT_GE(
            std::sscanf(s.status.c_str() + receiving.size(), "%lld of %lld bytes", &done, &of), 1)
            << s.status;
        EXPECT_GE(done, last);
        last = done;
        total = of;
        partway = partway || (done >= 0 && done < of);
        during += done < of;
        EXPECT_TRUE(s.barShown);
        EXPECT_EQ(s.barText.rfind(satellite, 0), 0u) << s.barText;
        EXPECT_EQ(s.barMaximum, 200);
      }
      // The page's whole length is shown at last.
      EXPECT_EQ(last, total);
      EXPECT_GT(total, 19455);
      // Events were taken all through a transfer the run waited for, not
      // only before and after it. Fetched ahead, the second page has come
      // while the first was read.
      if (name == "HOTBIRD 13B" || !fetchAhead) {
        EXPECT_GE(during, 20u);
        EXPECT_TRUE(partway);
      }
    }
    // The bar only moves forward through the run, to its end.
    int value = 0;
    for (const PollSight& s : sights) {
      if (!s.barShown) continue;
      EXPECT_GE(s.barValue, value) << s.barText;
      value = s.barValue;
    }
    EXPECT_EQ(value, 200);
  }
}

// The scenario driver's dump shows the bar hidden and empty after a run,
// after one whose pages all failed, and after a cancelled folder requester.
TEST(DownloadRunTest, TheBarIsHiddenAfterEveryRun) {
  listing_test::ListingServer server;
  SKIP_WITHOUT_LISTING_SERVER(server);
  TempWorkFolder folder;
  CopyFlagPictures();
  fs::create_directories("out");
  listing_site::WriteSettings(server, std::string(listing_site::kHotbird) +
                                          "    <satellite name=\"Gone Sat\" position=\"7.0E\" "
                                          "selected=\"yes\" tv=\"yes\"/>\r\n");
  const ScenarioResult r = RunScenario(
      "dump\n"
      "click DownloadButton\nfolder out/\ndialog KeepBothButton\nno\ndump\n"
      "tick SatelliteList 0 off\n"
      "click DownloadButton\nfolder out/\nno\ndump\n"
      "click DownloadButton\nfolder cancel\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const std::vector<scenario_output::Dump> dumps = scenario_output::Dumps(r.out);
  ASSERT_EQ(dumps.size(), 4u) << r.out;
  for (const scenario_output::Dump& dump : dumps) {
    const scenario_output::DumpGadget& bar = dump.Gadget("DownloadProgressBar");
    EXPECT_EQ(bar.kind, "progress");
    EXPECT_EQ(bar.text, "");
    EXPECT_EQ(bar.state, 0);
    EXPECT_EQ(bar.Number("maximum", -1), 0);
    EXPECT_FALSE(bar.visible);
  }
  EXPECT_NE(
      r.out.find("question \"Download failed or small file size ?\" \"Gone Sat\\rHTTP 404\\r Try "
                 "downloading again ?\" -> No"),
      std::string::npos)
      << r.out;
}

}  // namespace
