// Search in the bouquet trees through the scenario driver: the count in the
// status line, the current item brought into view, Enter going on to the next
// service found, and "Mark found" marking exactly the services found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_harness.h"

namespace {

// The right tree after loading export.txt, by item:
//  0 User Bouquets TV  1 Germany  2 Das Erste HD  3 ZDF HD  4 RTL  5 France
//  6 TV5 Monde  7 France 24  8 User Bouquets Radio  9 Radio DE  10 Bayern 3
//  11 WDR 2 Süd
const char* const kLoadRight =
    "tab MainPanel 2\n"
    "file export.txt\n"
    "click LoadRightButton\n";

class TreeSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyFlagPictures();
    // The samples are UTF-8; each build reads them in its own file encoding.
    for (const char* name : {"left.txt", "export.txt"}) {
      const std::string bytes = ReadBytes(SourceDir() / "tests" / "fixtures" / "trees" / name);
      WriteBytes(name, TextToFileBytes(Utf8ToText(bytes)));
    }
    ASSERT_EQ(RunScenario("file cancel\n").exitCode, 0);
  }

  std::string Run(const std::string& scenario) {
    const ScenarioResult r = RunScenario(scenario);
    EXPECT_EQ(r.exitCode, 0) << scenario << "\nstderr: " << r.err;
    return r.out;
  }

  TempWorkFolder folder_;
};

// The gadget line of a tree in the dump output.
std::string TreeLine(const std::string& out, const std::string& tree) {
  const size_t at = out.find("\n" + tree + " kind=tree");
  if (at == std::string::npos) return std::string();
  return out.substr(at + 1, out.find('\n', at + 1) - at - 1);
}

TEST_F(TreeSearchTest, TypingAndEnterFindServicesWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* actions;
    const char* status;  // StatusLine2 afterwards
    int current;         // current item of the right tree, -1 none
  };
  const Case cases[] = {
      {"part of a name in any case", "enter RightSearchString hD\n", "2 found", 2},
      {"Enter goes to the next", "enter RightSearchString hd\nreturn RightSearchString\n",
       "2 of 2 found", 3},
      {"Enter after the last starts again at the top",
       "enter RightSearchString hd\nreturn RightSearchString\nreturn RightSearchString\n",
       "1 of 2 found", 2},
      {"Enter goes on from the item the user clicked",
       "click RightTree 5\nenter RightSearchString e\nclick RightTree 5\nreturn "
       "RightSearchString\n",
       "2 of 4 found", 6},
      {"only services, not the bouquet of the same name", "enter RightSearchString france\n",
       "1 found", 7},
      {"letters beyond ASCII in the other case", "enter RightSearchString SÜD\n", "1 found", 11},
      {"nothing found leaves the current item", "click RightTree 4\nenter RightSearchString zz\n",
       "0 found", 4},
      {"an emptied field shows the file again",
       "enter RightSearchString rtl\nenter RightSearchString \"\"\n", "export.txt", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = Run(std::string(kLoadRight) + c.actions + "expect StatusLine2 \"" +
                                c.status + "\"\ndump\n");
    const std::string line = TreeLine(out, "RightTree");
    EXPECT_NE(line.find(" state=" + std::to_string(c.current) + " "), std::string::npos) << line;
  }
}

TEST_F(TreeSearchTest, TheServiceFoundIsBroughtIntoView) {
  const std::string out = Run(std::string(kLoadRight) + "enter RightSearchString bayern\ndump\n");
  EXPECT_NE(TreeLine(out, "RightTree").find(" shown=10"), std::string::npos) << out;
  // The other tree is not touched.
  EXPECT_EQ(TreeLine(out, "LeftTree").find(" shown="), std::string::npos);
}

TEST_F(TreeSearchTest, EachTreeHasItsOwnSearch) {
  Run(std::string(kLoadRight) +
      "file left.txt\nclick LoadLeftButton\n"
      "enter LeftSearchString rai\n"
      "expect StatusLine1 \"2 found\"\n"
      "expect StatusLine2 \"export.txt\"\n"
      "enter RightSearchString rai\n"
      "expect StatusLine2 \"0 found\"\n");
}

TEST_F(TreeSearchTest, MarkFoundMarksExactlyTheServicesFound) {
  const std::string out = Run(std::string(kLoadRight) +
                              "click RightTree 6\n"
                              "enter RightSearchString hd\n"
                              "click MarkRightMatchesButton\n"
                              "expect StatusLine2 \"2 marked\"\n"
                              "nodes RightTree\n");
  EXPECT_NE(out.find("  2 level=2 mark=1 "), std::string::npos) << out;
  EXPECT_NE(out.find("  3 level=2 mark=1 "), std::string::npos) << out;
  EXPECT_EQ(out.find("  6 level=2 mark=1 "), std::string::npos) << "the click's mark stays";
}

TEST_F(TreeSearchTest, MarkedServicesAreDeletedTogether) {
  const std::string out = Run(std::string(kLoadRight) +
                              "enter RightSearchString HD\n"
                              "click MarkRightMatchesButton\n"
                              "click DeleteRightButton\n"
                              "nodes RightTree\n");
  EXPECT_NE(out.find("RightTree nodes=10"), std::string::npos) << out;
  EXPECT_EQ(out.find("level=2 mark=0 0 0 \"User Bouquets TV\" \"Germany\" \"Das Erste HD\""),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("ZDF HD"), std::string::npos) << out;
}

TEST_F(TreeSearchTest, DraggingOneMarkedServiceTakesAllFound) {
  // Das Erste HD and RTL sit in one bouquet, France 24 in another: all three
  // go into the left tree's bouquet "Italy".
  const std::string out = Run(std::string(kLoadRight) +
                              "file left.txt\nclick LoadLeftButton\n"
                              "enter RightSearchString r\n"
                              "click MarkRightMatchesButton\n"
                              "drag RightTree 4\n"
                              "drop LeftTree 6\n"
                              "nodes LeftTree\n");
  for (const char* name : {"Das Erste HD", "RTL", "France 24"})
    EXPECT_NE(out.find(name), std::string::npos) << name << "\n" << out;
  EXPECT_EQ(out.find("ZDF HD"), std::string::npos) << out;
}

TEST_F(TreeSearchTest, AClickAfterMarkingDragsOnlyTheClickedService) {
  const std::string out = Run(std::string(kLoadRight) +
                              "file left.txt\nclick LoadLeftButton\n"
                              "enter RightSearchString r\n"
                              "click MarkRightMatchesButton\n"
                              "click RightTree 4\n"
                              "drag RightTree 4\n"
                              "drop LeftTree 6\n"
                              "nodes LeftTree\n");
  EXPECT_NE(out.find("\"RTL\""), std::string::npos) << out;
  EXPECT_EQ(out.find("France 24"), std::string::npos) << out;
}

TEST_F(TreeSearchTest, SearchInAnEmptyTreeFindsNothing) {
  Run("tab MainPanel 2\nenter LeftSearchString abc\nexpect StatusLine1 \"0 found\"\n"
      "return LeftSearchString\nclick MarkLeftMatchesButton\n");
}

}  // namespace
