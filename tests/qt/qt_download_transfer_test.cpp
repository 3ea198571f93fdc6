// Qt backend: the window answers while a page comes from a slow local site:
// Qt's timers fire during the transfer, and the bottom line and the progress
// bar show the bytes received; the bar hides when the run ends.
#include <QLabel>
#include <QObject>
#include <QProgressBar>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "listing/htmllib.h"
#include "listing_server.h"
#include "qt/qt_test_util.h"
#include "shell/main_window.h"
#include "shell/orbvane_xmlplus.h"

namespace {

namespace fs = std::filesystem;

// The gadgets as a timer of the window saw them.
struct Sight {
  std::string status;
  bool barShown = false;
  std::string barText;
};

class QtDownloadTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("ovn_qt_transfer_" + std::to_string(rd()));
    fs::create_directories(dir_ / "ovn_work");
    previous_ = fs::current_path();
    fs::current_path(dir_);
    ResetProgramState();
    BuildMainWindow();
    NewDownloadDoc();
    gui::SetState(Gadgets.DoubleIdentCheck, 0);  // no dialog: duplicates are kept
  }
  void TearDown() override {
    gui::CloseWindow(Gadgets.MainWindow);
    qt_test::Drain();
    ResetProgramState();
    std::error_code ec;
    fs::current_path(previous_, ec);
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
  fs::path previous_;
};

TEST_F(QtDownloadTransfer, TheWindowAnswersWhileAPageComes) {
  // About 34 KB at 40 KB/s after 300 ms: the page takes over a second.
  listing_test::ListingServer server({"--latency", "300", "--rate", "40000"});
  SKIP_WITHOUT_LISTING_SERVER(server);
  const Text url = Utf8ToText(server.PageUrl("13.0E"));
  const Text base = TXT("ovn_work/HOTBIRD_13B");

  std::vector<Sight> sights;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    Sight s;
    s.status = TextToUtf8(gui::GetText(Gadgets.VersionText));
    s.barShown = !gui::IsGadgetHidden(Gadgets.DownloadProgressBar);
    s.barText = TextToUtf8(gui::GetText(Gadgets.DownloadProgressBar));
    sights.push_back(s);
  });
  timer.start(20);
  BeginDownloadRun({{url, PageFileOf(base)}}, 1);
  ShowRunSatellite(1);
  const bool read =
      FetchSatellitePage(TXT("HOTBIRD 13B"), TXT("13.0E"), base, url, Gadgets.VersionText);
  EndDownloadRun();
  timer.stop();

  EXPECT_TRUE(read);
  EXPECT_TRUE(gui::IsGadgetHidden(Gadgets.DownloadProgressBar));
  const std::string receiving = "Receiving page HOTBIRD 13B, ";
  int during = 0;
  bool partway = false;
  for (const Sight& s : sights) {
    if (s.status.rfind(receiving, 0) != 0) continue;
    ++during;
    long long done = -1, total = -1;
    if (std::sscanf(s.status.c_str() + receiving.size(), "%lld of %lld", &done, &total) == 2)
      partway = partway || (done > 0 && done < total);
    EXPECT_TRUE(s.barShown);
    EXPECT_EQ(s.barText.rfind("Satellite 1 of 1, ", 0), 0u) << s.barText;
  }
  // A timer of 20 ms fired all through a transfer of over a second.
  EXPECT_GE(during, 20);
  EXPECT_TRUE(partway);
}

}  // namespace
