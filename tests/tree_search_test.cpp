// Search in the bouquet trees through the scenario driver: the count in the
// status line, the current item brought into view, Enter going on to the next
// service found, and "Mark found" marking exactly the services found.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program_harness.h"
#include "scenario_output.h"

namespace {

using scenario_output::LastDump;
using scenario_output::LastNodes;

// The right tree after loading export.txt, by item:
//  0 User Bouquets TV  1 Germany  2 Das Erste HD  3 ZDF HD  4 RTL  5 France
//  6 TV5 Monde  7 France 24  8 User Bouquets Radio  9 Radio DE  10 Bayern 3
//  11 WDR 2 Süd
const char* const kLoadRight =
    "tab MainPanel 2\n"
    "file export.txt\n"
    "click LoadRightButton\n";

// Each test gets its own fixture object, so SetUp and folder_ are made afresh for every test.
class TreeSearchTest : public ::testing::Test {
 protected:
  // Runs before every test body; an ASSERT failure here makes gtest skip that body.
  void SetUp() override {
    CopyFlagPictures();
    // The samples are UTF-8; each build reads them in its own file encoding.
    for (const char* name : {"left.txt", "export.txt"}) {
      // Reads the UTF-8 sample from the source tree and writes it under the same name into the
      // current folder, where the scenarios' "file" lines name it without a path; Utf8ToText and
      // then TextToFileBytes re-encode it for the build.
      const std::string bytes = ReadBytes(SourceDir() / "tests" / "fixtures" / "trees" / name);
      WriteBytes(name, TextToFileBytes(Utf8ToText(bytes)));
    }
    // A run of the driver that must exit with 0 before the test's own scenarios run.
    ASSERT_EQ(RunScenario("file cancel\n").exitCode, 0);
  }

  TempWorkFolder folder_;
};

// The service names in the last node list of the tree, in order.
std::vector<std::string> Services(const std::string& out, const std::string& tree) {
  // Keeps only nodes at level 2, in their order; the tests read the services with it, so type
  // items and bouquets must sit at other levels.
  std::vector<std::string> names;
  for (const scenario_output::Node& node : LastNodes(out, tree).nodes)
    if (node.level == 2) names.push_back(node.serviceName);
  return names;
}

// Linear search by exact, case-sensitive name.
bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Each case loads export.txt on the right, runs its actions, has the driver check StatusLine2 and
// dumps; the dump's RightTree state is the current item. For example, "hD" matches Das Erste HD
// (2) and ZDF HD (3), giving "2 found" with item 2 current; one Enter moves to 3 ("2 of 2 found"),
// and a second wraps back to 2 ("1 of 2 found").
TEST_F(TreeSearchTest, TypingAndEnterFindServicesWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* actions;
    const char* status;  // StatusLine2 afterwards
    int current;         // current item of the right tree, -1 none
  };
  // "e" matches Das Erste HD, TV5 Monde, France 24 and Bayern 3 (items 2, 6, 7, 10); after the
  // second click on item 5, Enter moves on to 6, the second of four. "zz" leaves the clicked item
  // 4 current, and the emptied field shows the file name while RTL, item 4, stays current.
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
    // Puts the case's name on any failure inside this iteration, since all cases share one test.
    SCOPED_TRACE(c.name);
    // The status check runs inside the scenario; the dump at its end is what LastDump reads below.
    const std::string out = RunPassingScenario(std::string(kLoadRight) + c.actions +
                                               "expect StatusLine2 \"" + c.status + "\"\ndump\n");
    EXPECT_EQ(LastDump(out).Gadget("RightTree").state, c.current);
  }
}

TEST_F(TreeSearchTest, TheServiceFoundIsBroughtIntoView) {
  const std::string out =
      RunPassingScenario(std::string(kLoadRight) + "enter RightSearchString bayern\ndump\n");
  // "bayern" finds only Bayern 3, item 10, and the right tree's "shown" value must name that item.
  EXPECT_EQ(LastDump(out).Gadget("RightTree").Number("shown", -1), 10) << out;
  // The other tree is not touched.
  EXPECT_EQ(LastDump(out).Gadget("LeftTree").Number("shown", -1), -1);
}

TEST_F(TreeSearchTest, EachTreeHasItsOwnSearch) {
  // Both trees are loaded. "rai" on the left gives "2 found" in StatusLine1 while StatusLine2
  // still names the right tree's file, and the same text finds nothing in export.txt. The expect
  // lines are the only checks.
  RunPassingScenario(std::string(kLoadRight) +
                     "file left.txt\nclick LoadLeftButton\n"
                     "enter LeftSearchString rai\n"
                     "expect StatusLine1 \"2 found\"\n"
                     "expect StatusLine2 \"export.txt\"\n"
                     "enter RightSearchString rai\n"
                     "expect StatusLine2 \"0 found\"\n");
}

TEST_F(TreeSearchTest, MarkFoundMarksExactlyTheServicesFound) {
  // Item 6, TV5 Monde, is clicked first, and "hd" then finds items 2 and 3; after "Mark found"
  // exactly those carry mark 1, so the click's mark on 6 has been dropped.
  const std::string out = RunPassingScenario(std::string(kLoadRight) +
                                             "click RightTree 6\n"
                                             "enter RightSearchString hd\n"
                                             "click MarkRightMatchesButton\n"
                                             "expect StatusLine2 \"2 marked\"\n"
                                             "nodes RightTree\n");
  const std::vector<scenario_output::Node> nodes = LastNodes(out, "RightTree").nodes;
  // The twelve nodes are items 0 to 11 as listed above; the indexes compared below rely on that.
  ASSERT_EQ(nodes.size(), 12u);
  std::vector<size_t> marked;
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].mark == 1) marked.push_back(i);
  EXPECT_EQ(marked, (std::vector<size_t>{2, 3})) << "the click's mark goes";
}

TEST_F(TreeSearchTest, MarkedServicesAreDeletedTogether) {
  // "HD" finds the two HD services; deleting them leaves 12 - 2 = 10 nodes and neither name among
  // the services.
  const std::string out = RunPassingScenario(std::string(kLoadRight) +
                                             "enter RightSearchString HD\n"
                                             "click MarkRightMatchesButton\n"
                                             "click DeleteRightButton\n"
                                             "nodes RightTree\n");
  EXPECT_EQ(LastNodes(out, "RightTree").count, 10) << out;
  const std::vector<std::string> services = Services(out, "RightTree");
  EXPECT_FALSE(Contains(services, "Das Erste HD")) << out;
  EXPECT_FALSE(Contains(services, "ZDF HD")) << out;
}

TEST_F(TreeSearchTest, DraggingOneMarkedServiceTakesAllFound) {
  // Das Erste HD and RTL sit in one bouquet, France 24 in another: all three
  // go into the left tree's bouquet "Italy".
  const std::string out = RunPassingScenario(std::string(kLoadRight) +
                                             "file left.txt\nclick LoadLeftButton\n"
                                             "enter RightSearchString r\n"
                                             "click MarkRightMatchesButton\n"
                                             "drag RightTree 4\n"
                                             "drop LeftTree 6\n"
                                             "nodes LeftTree\n");
  const std::vector<std::string> services = Services(out, "LeftTree");
  for (const char* name : {"Das Erste HD", "RTL", "France 24"})
    EXPECT_TRUE(Contains(services, name)) << name << "\n" << out;
  EXPECT_FALSE(Contains(services, "ZDF HD")) << out;
}

TEST_F(TreeSearchTest, AClickAfterMarkingDragsOnlyTheClickedService) {
  // The marking is the same as above, but the click on item 4 before the drag leaves only RTL to
  // move, so France 24 must not arrive.
  const std::string out = RunPassingScenario(std::string(kLoadRight) +
                                             "file left.txt\nclick LoadLeftButton\n"
                                             "enter RightSearchString r\n"
                                             "click MarkRightMatchesButton\n"
                                             "click RightTree 4\n"
                                             "drag RightTree 4\n"
                                             "drop LeftTree 6\n"
                                             "nodes LeftTree\n");
  const std::vector<std::string> services = Services(out, "LeftTree");
  EXPECT_TRUE(Contains(services, "RTL")) << out;
  EXPECT_FALSE(Contains(services, "France 24")) << out;
}

TEST_F(TreeSearchTest, SearchInAnEmptyTreeFindsNothing) {
  // No tree is loaded: search, Enter and "Mark found" on an empty left tree must all leave the
  // scenario passing, with "0 found" in StatusLine1.
  RunPassingScenario(
      "tab MainPanel 2\nenter LeftSearchString abc\nexpect StatusLine1 \"0 found\"\n"
      "return LeftSearchString\nclick MarkLeftMatchesButton\n");
}

}  // namespace
