// The main window beyond its designed size, through the scenario driver: the
// lists and trees grow, the gadgets beside them move along, the size is kept
// in the settings file, and a password never shows in the driver's output.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "program_harness.h"
#include "scenario_output.h"

namespace {

// One fixture object per test; SetUp runs the driver once and needs exit 0, and the tests below
// read ovn_settings.xml as that run left it.
class WindowLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyFlagPictures();
    ASSERT_EQ(RunScenario("file cancel\n").exitCode, 0);
  }

  TempWorkFolder folder_;
};

// "NAME X Y W H" lines of the layout command, by name.
std::map<std::string, std::string> Rects(const std::string& out) {
  // Splits each output line at its first blank: "LeftTree 15 15 290 505" gives the key "LeftTree"
  // and the value "15 15 290 505". Lines without a blank are skipped, other output lines land in
  // the map too, and a later line with the same name overwrites an earlier one.
  std::map<std::string, std::string> rects;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t blank = line.find(' ');
    if (blank != std::string::npos) rects[line.substr(0, blank)] = line.substr(blank + 1);
  }
  return rects;
}

// At 1200 x 850, MainPanel takes all of the extra 400 and 250 pixels (785 to 1185, 560 to 810).
// Each list or tree takes half of the extra width, 200 (LeftTree 290 to 490), the gadgets to the
// right of them move by that 200 (RightTree x 470 to 670), and the status lines move down 250.
TEST_F(WindowLayoutTest, DesignedSizeKeepsEveryPlaceAndLargerSizesGrowTheListsAndTrees) {
  const struct {
    const char* gadget;
    const char* designed;
    const char* grown;  // at 1200 x 850: 400 and 250 pixels more
  } cases[] = {
      {"MainWindow", "112 84 800 600", "112 84 1200 850"},
      {"MainPanel", "5 5 785 560", "5 5 1185 810"},
      {"SatellitePanel", "5 5 350 525", "5 5 550 775"},
      {"SatelliteList", "10 10 322 478", "10 10 522 728"},
      {"DoubleIdentCheck", "375 145 320 20", "575 145 320 20"},
      {"DownloadButton", "375 315 180 40", "575 315 180 40"},
      {"DownloadProgressBar", "375 370 390 18", "575 370 390 18"},
      {"CountryList", "10 10 321 478", "10 10 521 728"},
      {"ForceCommaCheck", "375 25 210 20", "575 25 210 20"},
      {"LeftTree", "15 15 290 505", "15 15 490 755"},
      {"RightTree", "470 15 290 505", "670 15 490 755"},
      {"LoadLeftButton", "310 25 70 20", "510 25 70 20"},
      {"LoadRightButton", "395 25 70 20", "595 25 70 20"},
      {"LeftSearchString", "310 300 70 18", "510 300 70 18"},
      {"SendRightButton", "365 498 100 18", "565 498 100 18"},
      {"VersionText", "5 575 790 15", "5 825 1190 15"},
      {"StatusLine2", "5 583 790 15", "5 833 1190 15"},
  };
  const std::map<std::string, std::string> designed = Rects(RunPassingScenario("layout\n"));
  const std::map<std::string, std::string> grown =
      Rects(RunPassingScenario("resize MainWindow 1200 850\nlayout\n"));
  // map::at throws when the layout output lacks a gadget, and gtest reports that as a failure.
  for (const auto& c : cases) {
    EXPECT_EQ(designed.at(c.gadget), c.designed) << c.gadget;
    EXPECT_EQ(grown.at(c.gadget), c.grown) << c.gadget;
  }
}

TEST_F(WindowLayoutTest, TheWindowNeverShrinksBelowItsDesignedSize) {
  // 640 x 480 is below 800 x 600 both ways, so the window and the trees keep their designed
  // rectangles.
  const auto rects = Rects(RunPassingScenario("resize MainWindow 640 480\nlayout\n"));
  EXPECT_EQ(rects.at("MainWindow"), "112 84 800 600");
  EXPECT_EQ(rects.at("LeftTree"), "15 15 290 505");
}

TEST_F(WindowLayoutTest, TheSizeIsKeptInTheSettingsFile) {
  // Only a size other than the designed one adds window_width and window_height. At 1000 x 700 the
  // next run starts at that size: RightTree gains half of the extra 200 in width, all 100 of the
  // extra height, and moves right by 100.
  const std::string firstRun = ReadBytes("ovn_settings.xml");
  // A run at the designed size leaves the file as it was.
  RunPassingScenario("tab MainPanel 1\n");
  EXPECT_EQ(ReadBytes("ovn_settings.xml"), firstRun);

  RunPassingScenario("resize MainWindow 1000 700\n");
  const std::string saved = ReadBytes("ovn_settings.xml");
  EXPECT_NE(saved.find("window_width=\"1000\" window_height=\"700\""), std::string::npos) << saved;
  EXPECT_EQ(Rects(RunPassingScenario("layout\n")).at("RightTree"), "570 15 390 605");

  // Back at the designed size, the attributes go again.
  RunPassingScenario("resize MainWindow 800 600\n");
  EXPECT_EQ(ReadBytes("ovn_settings.xml"), firstRun);
}

// 17 is the length of "<orbvane_settings", so the attributes go right after the element name. Each
// case starts from the untouched copy: a non-number or negative falls back to 800 x 600, an
// oversized width is held at 16000, and a height on its own changes only the height.
TEST_F(WindowLayoutTest, ASizeBeyondReasonInTheSettingsFileIsBounded) {
  const std::string settings = ReadBytes("ovn_settings.xml");
  const struct {
    const char* attributes;
    const char* window;
  } cases[] = {
      {"window_width=\"abc\" window_height=\"-5\"", "112 84 800 600"},
      {"window_width=\"99999999\" window_height=\"700\"", "112 84 16000 700"},
      {"window_height=\"650\"", "112 84 800 650"},
  };
  for (const auto& c : cases) {
    std::string changed = settings;
    const size_t root = changed.find("<orbvane_settings");
    ASSERT_NE(root, std::string::npos);
    changed.insert(root + 17, std::string(" ") + c.attributes);
    WriteBytes("ovn_settings.xml", changed);
    EXPECT_EQ(Rects(RunPassingScenario("layout\n")).at("MainWindow"), c.window) << c.attributes;
  }
}

TEST_F(WindowLayoutTest, APasswordNeverShowsInTheDriversOutput) {
  // "s3cret" has six characters, so the dump shows six U+25CF dots; a failed expect must name
  // neither the entered text nor the expected one in its error output.
  const ScenarioResult shown = RunScenario(
      "enter ReceiverPasswordString s3cret\nexpect ReceiverPasswordString s3cret\ndump\n");
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_EQ(shown.out.find("s3cret"), std::string::npos);
  EXPECT_EQ(scenario_output::LastDump(shown.out).Gadget("ReceiverPasswordString").text,
            "\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF")
      << shown.out;
  const ScenarioResult wrong =
      RunScenario("enter ReceiverPasswordString s3cret\nexpect ReceiverPasswordString guess\n");
  EXPECT_EQ(wrong.exitCode, 1);
  EXPECT_EQ(wrong.err.find("s3cret"), std::string::npos) << wrong.err;
  EXPECT_EQ(wrong.err.find("guess"), std::string::npos) << wrong.err;
}

TEST_F(WindowLayoutTest, EnterNeedsATextEntry) {
  // "enter" on a button fails the run with exit code 1 and names the gadget in the error.
  const ScenarioResult r = RunScenario("enter DownloadButton abc\n");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("DownloadButton is no text entry"), std::string::npos) << r.err;
}

}  // namespace
