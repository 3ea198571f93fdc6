// The scenario driver: the real program on the headless backend, driven by a
// text file.
#include "program_harness.h"
#include "scenario_output.h"

namespace {

// Every path these tests check, such as ALL, FTA and ovn_settings.xml, is relative, so the results
// depend on the folder that folder_ leaves each test in.
class ScenarioDriverTest : public ::testing::Test {
 protected:
  TempWorkFolder folder_;
};

// On a first run the program asks where satellites.xml is; the scenario answers that requester
// with cancel, and the program must still create the ALL and FTA folders and exit with 0.
TEST_F(ScenarioDriverTest, StartsInAnEmptyFolderAndCloses) {
  const ScenarioResult r =
      RunScenario("# first run, requester cancelled\nfile cancel\nclose MainWindow\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::is_directory("ALL"));
  EXPECT_TRUE(fs::is_directory("FTA"));
  EXPECT_NE(
      r.out.find(
          "open-file \"Where is DreamBoxEdit satellites.xml ?\" \"satellites.xml\" -> cancel"),
      std::string::npos)
      << r.out;
  // Without ovn_work/ the flag picture is missing; the OK box is answered and reported.
  EXPECT_NE(r.out.find("message \"File not found!!\""), std::string::npos) << r.out;
  // A carriage return in the program's output is printed as the two characters backslash and r, so
  // finding that pair shows the escaping took place.
  EXPECT_NE(r.out.find("\\r"), std::string::npos) << "CR is shown as \\r";

  // With the settings file in place the one-line scenario needs no answer.
  fs::remove_all("ALL");
  // ALL was removed just above, so finding it again after this run shows that it is created on
  // later runs as well, not only on the first.
  const ScenarioResult again = RunScenario("close MainWindow\n");
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_TRUE(fs::is_directory("ALL"));
}

TEST_F(ScenarioDriverTest, FailuresExitNonZeroNamingTheLine) {
  struct Case {
    const char* scenario;
    const char* wanted;  // in stderr
  };
  const Case cases[] = {
      {"file cancel\n\nexpect VersionText \"nonsense\"\n", "scenario.txt:3: expect VersionText"},
      {"file cancel\nclick NoSuchGadget\n", "scenario.txt:2: unknown gadget NoSuchGadget"},
      {"file cancel\nfrobnicate now\n", "scenario.txt:2: unknown command"},
      {"file cancel\ntick SatelliteList x on\n", "scenario.txt:2: not a number"},
      {"file cancel\nexpect VersionText \"open\n", "scenario.txt:2: unterminated"},
      {"close MainWindow\n", "unanswered open-file requester"},
      {"file cancel\nyes\nfolder /tmp\n", "answers left unused at the end: [folder /tmp] [yes]"},
      {"file cancel\ntype cancel\n", "scenario.txt:2: no label edit in progress"},
  };
  for (const Case& c : cases) {
    const ScenarioResult r = RunScenario(c.scenario);
    EXPECT_NE(r.exitCode, 0) << c.scenario;
    EXPECT_NE(r.err.find(c.wanted), std::string::npos) << c.scenario << "\nstderr: " << r.err;
    // Removing the settings file puts the next case back into the first-run state. Each case then
    // needs its own "file cancel" answer, and the "close MainWindow" case fails because that
    // requester is left unanswered.
    fs::remove("ovn_settings.xml");
  }
}

TEST_F(ScenarioDriverTest, ChecksAndDumpSeeTheProgramState) {
  const ScenarioResult r = RunScenario(
      "file cancel\n"
      "expect VersionText \"Loaded ovn_settings.xml\"\n"
      "tab MainPanel 2\n"
      "tab MainPanel 0\n"
      "expect LanguageNameText \"English\"\n"
      "highlight SatelliteList 3\n"
      "click SelectAllSatellitesButton\n"
      "dump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const scenario_output::Dump dump = scenario_output::LastDump(r.out);
  // rfind with start position 0 can only match at the very beginning, so this checks that the text
  // starts with the version date.
  EXPECT_EQ(dump.Gadget("VersionText").text.rfind("VersionDate 2018-05-14", 0), 0u);
  const scenario_output::DumpGadget& status = dump.Gadget("StatusLine1");
  EXPECT_EQ(status.text, "");
  EXPECT_EQ(status.state, 0);
  EXPECT_FALSE(status.visible);
  // Rows are numbered from 0, so rows[3] is the row that "highlight SatelliteList 3" picked.
  const std::vector<scenario_output::DumpRow> rows = dump.Gadget("SatelliteList").rows;
  ASSERT_GT(rows.size(), 3u) << r.out;
  // After the highlight and the select-all click, the highlighted row 3 is ticked while its
  // neighbour row 2 stays unticked.
  EXPECT_EQ(rows[3].columns,
            (std::vector<std::string>{" 28.2E ASTRA 2A,B,C,D, EUROBIRD 1 - Europe", " - - - -"}));
  EXPECT_TRUE(rows[3].Has("ticked"));
  EXPECT_EQ(rows[2].columns, (std::vector<std::string>{" 23.5E ASTRA 1E,3A - Europe", " - - - -"}));
  EXPECT_TRUE(rows[2].Has("unticked"));
}

}  // namespace
