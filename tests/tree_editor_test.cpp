// The bouquet editor end to end through the scenario driver: loading bouquet
// files into the two trees, marking with Shift, renaming, deleting, drag and
// drop with every acceptance rule, and saving.
//
// Fixture trees (tests/fixtures/trees/), items by index:
//   left.txt:   0 T "User Bouquets TV", 1 B Austria, 2-4 S ORF1 HD, ORF2 HD,
//               ServusTV HD, 5 B Italy, 6-7 S Rai 1, Rai 2,
//               8 T "User Bouquets Radio", 9 B Radio AT, 10 S OE3
//   export.txt: 0 T "User Bouquets TV", 1 B Germany, 2-4 S Das Erste HD,
//               ZDF HD, RTL, 5 B France, 6-7 S TV5 Monde, France 24,
//               8 T "User Bouquets Radio", 9 B Radio DE, 10-11 S Bayern 3,
//               WDR 2 Sued (non-ASCII)
//   types.txt:  0 T "user bouquets tv", 1 B X, 2 S X1, 3 T Favourites, 4 B F,
//               5-6 S F1, F2
#include <algorithm>
#include <string>
#include <vector>

#include "program_harness.h"
#include "scenario_output.h"

namespace {

using scenario_output::Dump;
using scenario_output::DumpRow;
using scenario_output::LastDump;
using scenario_output::LastNodes;
using scenario_output::Node;
using scenario_output::NodeList;

// The left tree as ItemsOf and Joined print it after loading left.txt, items joined by '|' in
// index order, so the indices used by Edited are positions in this string.
const char* const kLeft =
    "T:User Bouquets TV|B:Austria|S:ORF1 HD|S:ORF2 HD|S:ServusTV HD|B:Italy|"
    "S:Rai 1|S:Rai 2|T:User Bouquets Radio|B:Radio AT|S:OE3";
// The right tree after loading export.txt, 12 items at indices 0 to 11. The literal is split
// before "d" because a C++ hex escape takes every following hex digit, so "\xBCd" would be read as
// one escape.
const char* const kExport =
    "T:User Bouquets TV|B:Germany|S:Das Erste HD|S:ZDF HD|S:RTL|B:France|S:TV5 Monde|"
    "S:France 24|T:User Bouquets Radio|B:Radio DE|S:Bayern 3|S:WDR 2 S\xC3\xBC"
    "d";
// The colour value a dump row carries for a marked item; ItemsOf compares it exactly, and any
// other value counts as unmarked.
const int kMarkedColour = 16499204;

// Loads left.txt into the left tree and export.txt into the right tree.
const char* const kLoadBoth =
    "tab MainPanel 2\n"
    "file left.txt\nclick LoadLeftButton\n"
    "file export.txt\nclick LoadRightButton\n";

// The items of a tree in a dump as "T:text", "B:text" or "S:text" by level, a
// "*" after the kind letter for a marked item (marked colour).
std::vector<std::string> ItemsOf(const Dump& dump, const std::string& name) {
  // Items are built in dump row order, which is the tree's index order.
  std::vector<std::string> items;
  // Throws or fails inside Gadget if the dump lacks the tree; callers that may lack it go through
  // TreeOf, which checks Has first.
  const std::vector<DumpRow> rows = dump.Gadget(name).rows;
  for (const DumpRow& row : rows) {
    const int level = row.Number("level");
    // Level 0 gives T, level 1 gives B, and every deeper level gives S.
    std::string item(1, level == 0 ? 'T' : level == 1 ? 'B' : 'S');
    // The default of -1 covers a row with no colour column, so such a row is unmarked.
    if (row.Number("colour", -1) == kMarkedColour) item += "*";
    std::string text = row.Column(0);
#ifndef OVN_UNICODE
    // The 8-bit build holds the two UTF-8 bytes of "\xC3\xBC" in export.txt as
    // two characters, which the dump shows as such.
    const size_t twoCharacters = text.find("\xC3\x83\xC2\xBC");
    // Only the first such pair is replaced, which is enough because export.txt holds one non-ASCII
    // service name.
    if (twoCharacters != std::string::npos) text.replace(twoCharacters, 4, "\xC3\xBC");
#endif
    // For example, a marked level-2 row "ZDF HD" becomes "S*:ZDF HD", the same shape Edited
    // produces with "*N".
    items.push_back(item + ":" + text);
  }
  return items;
}

// The size check keeps a bare one-letter item from being indexed past its end. This is used with
// count_if to compare the marks in the dump with the node list.
bool IsMarked(const std::string& item) { return item.size() > 1 && item[1] == '*'; }

// True when a tree in any dump of the output is inside an unfinished batch of
// changes.
bool AnyBatchLeftOpen(const std::string& out) {
  // Scans every dump in the output, not just the last, so a batch left open at any intermediate
  // dump also fails the case.
  for (const Dump& dump : scenario_output::Dumps(out))
    for (const scenario_output::DumpGadget& gadget : dump.gadgets)
      if (gadget.Number("batch") != 0) return true;
  // False also when the output holds no dumps.
  return false;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string joined;
  // The separator goes only between items: {"T:a","B:b"} gives "T:a|B:b", and an empty list gives
  // "".
  for (const std::string& item : items) joined += (joined.empty() ? "" : "|") + item;
  return joined;
}

// The tree in a dump, or in the last dump of the output, as "T:...|B:...|S:...".
std::string TreeOf(const Dump& dump, const std::string& name) {
  // A missing tree yields "(no dump)", which never equals a real tree string, so the comparison
  // fails visibly instead of throwing.
  return dump.Has(name) ? Joined(ItemsOf(dump, name)) : "(no dump)";
}
// Uses only the last dump, so earlier dumps in the same output are ignored.
std::string Tree(const std::string& out, const std::string& name) {
  return TreeOf(LastDump(out), name);
}

// A tree written as the changes made to `base` ("T:...|B:...|S:..."), so a
// case shows only what differs. Changes, applied in order, separated by ", ":
//   "*N" or "*N..M"   the items N to M marked
//   "-N" or "-N..M"   the items N to M removed; "-all" every item
//   "+N K:text"       an item inserted at N
std::string Edited(const std::string& base, const std::string& changes) {
  // An empty base leaves the item list empty, because the loop never runs.
  std::vector<std::string> items;
  // Splits base on '|'; no item text may contain a bar.
  for (size_t start = 0; start < base.size();) {
    size_t bar = base.find('|', start);
    if (bar == std::string::npos) bar = base.size();
    items.push_back(base.substr(start, bar - start));
    start = bar + 1;
  }
  // With an empty changes string the loop is skipped and the base is returned unchanged, which is
  // how cases write "nothing changed".
  for (size_t start = 0; start < changes.size();) {
    size_t comma = changes.find(", ", start);
    if (comma == std::string::npos) comma = changes.size();
    const std::string change = changes.substr(start, comma - start);
    // Skips the two characters of ", " to reach the next change.
    start = comma + 2;
    // "-all" carries no number, so it is handled before stoul would fail on "all".
    if (change == "-all") {
      items.clear();
      continue;
    }
    // stoul stops at the first non-digit, so "+3 S:x" gives 3 and "-1..4" gives 1.
    const size_t first = std::stoul(change.substr(1));
    const size_t range = change.find("..");
    // Without ".." the range is the single index first; "*2..4" gives first 2 and last 4.
    const size_t last = range == std::string::npos ? first : std::stoul(change.substr(range + 2));
    // Indices refer to the list as already changed by earlier entries. For example, "-3, +3 S:x"
    // removes item 3 and then inserts the new item in its place.
    if (change[0] == '+') {
      // The item text starts after the first space: "+12 T:Favourites" inserts "T:Favourites" at
      // index 12, which may equal the list size to append.
      items.insert(items.begin() + static_cast<long>(first), change.substr(change.find(' ') + 1));
    } else if (change[0] == '-') {
      // The range is inclusive, so "-1..4" removes four items.
      items.erase(items.begin() + static_cast<long>(first),
                  items.begin() + static_cast<long>(last) + 1);
    } else {
      // Any other leading character marks. The "*" goes after the kind letter, turning "S:RTL"
      // into "S*:RTL" to match ItemsOf.
      for (size_t i = first; i <= last; ++i) items[i].insert(1, "*");
    }
  }
  return Joined(items);
}

// Splits on '\n' only, so a '\r' before it stays at the end of the line.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A trailing newline adds no empty last line, and empty bytes give no lines, so a count covers
  // the header and entries only.
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Columns 1 to 5 of an entry line ("0 1 User Bouquets TV Germany ZDF HD").
std::string Head(const std::string& line) {
  std::string out;
  size_t start = 0;
  for (int column = 0; column < 5; ++column) {
    const size_t tab = line.find('\t', start);
    if (column) out += " ";
    // When no tab is left, tab is npos and substr takes the rest of the line.
    out += line.substr(start, tab - start);
    // Stops after the final field so npos + 1 is never used as a start.
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return out;
}

// Each test runs its scenarios in the working directory that SetUp fills with the fixture files.
class TreeEditorTest : public ::testing::Test {
 protected:
  // The fixture is constructed before SetUp runs, so folder_ is already set up when the fixture
  // files are copied.
  void SetUp() override {
    CopyFlagPictures();
    // Copies under the bare file name, so scenarios can name fixtures as "left.txt".
    for (const auto& entry : fs::directory_iterator(SourceDir() / "tests" / "fixtures" / "trees"))
      fs::copy_file(entry.path(), entry.path().filename());
    // The first run writes the settings file; later scenarios start without questions.
    ASSERT_EQ(RunScenario("file cancel\n").exitCode, 0);
  }

  // Lives as long as the test.
  TempWorkFolder folder_;
};

// ---- loading -------------------------------------------------------------------

TEST_F(TreeEditorTest, LoadingGroupsByThePreviousLineOnly) {
  struct Case {
    const char* file;
    const char* tree;
    const char* status;   // StatusLine1 afterwards
    const char* message;  // box shown, or ""
  };
  // For bad_header.txt, the tree and status stay empty and a read error box is shown. For
  // missing.txt, the tree stays empty with no box, and the status line falls back to the version
  // text. The blank_line.txt case has a blank entry that becomes empty T, B and S items.
  const Case cases[] = {
      {"left.txt", kLeft, "left.txt", ""},
      {"bad_header.txt", "", "",
       "message \"File read error.\" \"Not a bouquet file: bad_header.txt\""},
      {"blank_line.txt", "T:User Bouquets TV|B:A|S:S1|T:|B:|S:|T:User Bouquets TV|B:A|S:S2",
       "blank_line.txt", ""},
      {"split_groups.txt",
       "T:User Bouquets TV|B:A|S:S1|B:B|S:S2|B:A|S:S3|T:User Bouquets Radio|B:A|S:R1|S: R2  ",
       "split_groups.txt", ""},
      {"bom.txt", "T:User Bouquets TV|B:A|S:S1", "bom.txt", ""},
      {"header_only.txt", "", "header_only.txt", ""},
      {"missing.txt", "", "VersionDate 2018-05-14", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string out =
        RunPassingScenario(std::string("file export.txt\nclick LoadRightButton\nfile ") + c.file +
                           "\nclick LoadLeftButton\ndump\nnodes LeftTree\nnodes RightTree\n");
    EXPECT_EQ(Tree(out, "LeftTree"), c.tree);
    const Dump dump = LastDump(out);
    const std::string status = dump.Gadget("StatusLine1").text;
    // rfind(prefix, 0) == 0 is a starts-with test, since the status may carry more text after the
    // file name.
    if (*c.status) {
      EXPECT_EQ(status.rfind(c.status, 0), 0u) << status;
    } else {
      EXPECT_EQ(status, "");
    }
    if (*c.message) {
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    // The read error box appears only for a case that expects a message, never for a good file or
    // a missing one.
    EXPECT_EQ(out.find("message \"File read error.\"") != std::string::npos, *c.message != 0);
    // Passes only when the first match for this title and filter is also the last open-file line
    // in the output.
    EXPECT_EQ(out.find("open-file \"Where is the Orbvane bouquet file ?\" \"*.txt\" -> "),
              out.rfind("open-file"))
        << out;
    // The other tree keeps its file, items and nodes.
    EXPECT_EQ(dump.Gadget("StatusLine2").text, "export.txt");
    EXPECT_EQ(TreeOf(dump, "RightTree"), kExport);
    // Twelve nodes, one for each item of export.txt.
    EXPECT_EQ(LastNodes(out, "RightTree").nodes.size(), 12u);
  }
}

TEST_F(TreeEditorTest, NodesFollowTheItemsWithTrimmedEntries) {
  // split_groups.txt repeats bouquet A after B, and its last service name has spaces around it.
  const std::string out =
      RunPassingScenario("file split_groups.txt\nclick LoadLeftButton\nnodes LeftTree\n");
  const NodeList left = LastNodes(out, "LeftTree");
  // One node per tree item, type and bouquet items included.
  EXPECT_EQ(left.count, 11);
  // Each node repeats the type, bouquet and service names of the first service at or below it.
  // Node 10's entry is "R2", while the tree item keeps " R2  ". The second bouquet A gets its own
  // node values, not those of the first.
  const std::vector<Node> expected = {
      {0, 0, 0, 0, 0, "User Bouquets TV", "A", "S1"},
      {1, 1, 0, 0, 0, "User Bouquets TV", "A", "S1"},
      {2, 2, 0, 0, 0, "User Bouquets TV", "A", "S1"},
      {3, 1, 0, 1, 0, "User Bouquets TV", "B", "S2"},
      {4, 2, 0, 1, 0, "User Bouquets TV", "B", "S2"},
      {5, 1, 0, 0, 1, "User Bouquets TV", "A", "S3"},
      {6, 2, 0, 0, 1, "User Bouquets TV", "A", "S3"},
      {7, 0, 0, 0, 0, "User Bouquets Radio", "A", "R1"},
      {8, 1, 0, 0, 0, "User Bouquets Radio", "A", "R1"},
      {9, 2, 0, 0, 0, "User Bouquets Radio", "A", "R1"},
      {10, 2, 0, 0, 1, "User Bouquets Radio", "A", "R2"},
  };
  EXPECT_EQ(left.nodes, expected);
}

TEST_F(TreeEditorTest, CancelledLoadAndClearButtons) {
  // The cancelled load comes after both trees are loaded, so the left tree must still show
  // left.txt.
  const std::string out = RunPassingScenario(std::string(kLoadBoth) +
                                             "file cancel\nclick LoadLeftButton\ndump\n"
                                             "click ClearRightButton\ndump\nnodes RightTree\n");
  const std::vector<Dump> dumps = scenario_output::Dumps(out);
  // Exactly one dump before and one after the clear.
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(TreeOf(dumps[0], "LeftTree"), kLeft);
  EXPECT_EQ(TreeOf(dumps[1], "LeftTree"), kLeft);
  EXPECT_EQ(TreeOf(dumps[1], "RightTree"), "");
  EXPECT_EQ(dumps[1].Gadget("StatusLine1").text, "left.txt");
  // After the clear, the right status falls back to the version text, not export.txt.
  EXPECT_EQ(dumps[1].Gadget("StatusLine2").text.rfind("VersionDate 2018-05-14", 0), 0u);
  EXPECT_EQ(LastNodes(out, "RightTree").count, 0);
}

// ---- marking and deleting ---------------------------------------------------------

TEST_F(TreeEditorTest, ShiftRangesStopAtBouquetItemsAndSubtreesFollowTheirItem) {
  // The right tree is written as changes to kExport, so a case shows only the marks or removals it
  // causes.
  struct Case {
    const char* name;
    const char* actions;  // after both trees are loaded
    const char* right;    // the right tree afterwards, as changes to export.txt's
  };
  // Ranges stop at bouquet items. For example, a shift-click from 2 to 7 marks only 6..7, because
  // bouquet 5 lies between them. A shift-click on a bouquet or type marks its whole subtree, and a
  // plain bouquet click marks only the bouquet. Deleting then removes the marked items, except
  // after a plain bouquet click.
  const Case cases[] = {
      {"no current item marks the last item", "click RightTree\n", "*11"},
      {"shift-click up to the anchor", "click RightTree 4\nshift on\nclick RightTree 2\n", "*2..4"},
      {"the anchor stays", "click RightTree 4\nshift on\nclick RightTree 2\nclick RightTree 3\n",
       "*3..4"},
      {"a range down stops at a bouquet item", "click RightTree 2\nshift on\nclick RightTree 7\n",
       "*6..7"},
      {"a range up stops at a bouquet item", "click RightTree 7\nshift on\nclick RightTree 3\n",
       "*3..4"},
      {"the anchor of the other tree", "click LeftTree 3\nshift on\nclick RightTree 4\n", "*3..4"},
      {"shift after a bouquet click is a plain click",
       "click RightTree 1\nshift on\nclick RightTree 3\nclick RightTree 2\n", "*2..3"},
      {"a right click marks too", "rightclick RightTree 3\n", "*3"},
      {"in edit mode a drag neither marks nor drops",
       "click EditModeCheck\nshift on\ndrag RightTree 1\ndrop RightTree 5\n", ""},
      {"plain click on a bouquet marks it alone", "click RightTree 5\n", "*5"},
      {"shift-click on a bouquet marks its services", "shift on\nclick RightTree 1\n", "*1..4"},
      {"shift-click on a type marks up to the next type", "shift on\nclick RightTree 0\n", "*0..7"},
      {"marks do not add up over clicks", "click RightTree 2\nclick RightTree 6\n", "*6"},
      {"edit mode clears every mark", "shift on\nclick RightTree 0\nclick EditModeCheck\n", ""},
      // Deleting what was marked.
      {"delete after shift on a bouquet", "shift on\nclick RightTree 1\nclick DeleteRightButton\n",
       "-1..4"},
      {"delete after shift on a type", "shift on\nclick RightTree 0\nclick DeleteRightButton\n",
       "-0..7"},
      {"delete of the last type with its two services",
       "shift on\nclick RightTree 8\nclick DeleteRightButton\n", "-8..11"},
      {"delete after a plain bouquet click removes nothing",
       "click RightTree 5\nclick DeleteRightButton\n", "*5"},
      {"delete of a service range",
       "click RightTree 3\nshift on\nclick RightTree 4\nclick DeleteRightButton\n", "-3..4"},
      {"delete on the other tree does nothing here",
       "shift on\nclick RightTree 0\nclick DeleteLeftButton\n", "*0..7"},
  };
  // Each case starts from freshly loaded trees, so marks never carry over between cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = RunPassingScenario(std::string(kLoadBoth) + c.actions +
                                               "dump\nnodes LeftTree\nnodes RightTree\n");
    const std::vector<std::string> right = ItemsOf(LastDump(out), "RightTree");
    EXPECT_EQ(Joined(right), Edited(kExport, c.right));
    // The left tree is only checked when a case leaves it alone.
    if (std::string(c.actions).find("LeftTree") == std::string::npos) {
      EXPECT_EQ(Tree(out, "LeftTree"), kLeft);
    }
    // Node list and marks in step with the tree.
    const NodeList nodes = LastNodes(out, "RightTree");
    // The node list must shrink with every deletion, and its count of marks must match the dump's.
    EXPECT_EQ(nodes.nodes.size(), right.size());
    EXPECT_EQ(nodes.Marked(), std::count_if(right.begin(), right.end(), IsMarked));
    EXPECT_FALSE(AnyBatchLeftOpen(out));
  }
}

TEST_F(TreeEditorTest, StatusLineShowsTheServiceOrTheFile) {
  // The checks run inside the scenario through "expect" lines. A service item shows its details,
  // while a bouquet item shows the tree's file name. Clicking the left tree leaves StatusLine2 as
  // it was.
  const std::string out = RunPassingScenario(
      std::string(kLoadBoth) +
      "click RightTree 3\n"
      "expect StatusLine2 \"ZDF HD / 19.2E Astra 1KR / ZDF / 11494000 H / 1601 / 1602\"\n"
      "click RightTree 5\n"
      "expect StatusLine2 export.txt\n"
      "click LeftTree 10\n"
      "expect StatusLine1 \"OE3 / 19.2E Astra 1KR / ARD / 11494000 H / 0 / 3012\"\n"
      "expect StatusLine2 export.txt\n");
  (void)out;
}

// ---- renaming in edit mode ----------------------------------------------------------

TEST_F(TreeEditorTest, RenamesAcceptedAndRejected) {
  // Editing the service at 3 keeps its trailing space. An empty name for the service at 4 and a
  // cancelled edit at 6 leave their items unchanged. Renaming bouquet 5 shows the file name again,
  // since a bouquet is current.
  const std::string out = RunPassingScenario(
      std::string(kLoadBoth) +
      "click EditModeCheck\n"
      "click RightTree 3\n"
      "expect StatusLine2 \"ZDF HD / 19.2E Astra 1KR / ZDF / 11494000 H / 1601 / 1602\"\n"
      "type \"ZDF neo HD \"\n"
      "expect StatusLine2 \"ZDF neo HD  / 19.2E Astra 1KR / ZDF / 11494000 H / 1601 / 1602\"\n"
      "rightclick RightTree 4\n"
      "type \"\"\n"
      "click RightTree 6\n"
      "type cancel\n"
      "click RightTree 5\n"
      "type Frankreich\n"
      "expect StatusLine2 export.txt\n"
      "dump\nnodes RightTree\n"
      "file renamed.txt\nclick SaveRightButton\n");
  // The two renames are written as removing and reinserting items 3 and 5.
  EXPECT_EQ(Tree(out, "RightTree"), Edited(kExport, "-3, +3 S:ZDF neo HD , -5, +5 B:Frankreich"));
  const std::vector<Node> nodes = LastNodes(out, "RightTree").nodes;
  ASSERT_EQ(nodes.size(), 12u);
  EXPECT_EQ(nodes[3], (Node{3, 2, 0, 0, 1, "User Bouquets TV", "Germany", "ZDF neo HD "}));
  EXPECT_EQ(nodes[4], (Node{4, 2, 0, 0, 2, "User Bouquets TV", "Germany", "RTL"}));
  // The bouquet rename reaches the nodes of its services: node 5 now names the renamed bouquet.
  EXPECT_EQ(nodes[5], (Node{5, 1, 0, 1, 0, "User Bouquets TV", "Frankreich", "TV5 Monde"}));
  // The services below a renamed bouquet take its new name when saved.
  const std::vector<std::string> lines = Lines(ReadBytes("renamed.txt"));
  // A header line plus the seven services of export.txt.
  ASSERT_EQ(lines.size(), 8u);
  // The saved entry lacks the trailing space that the node keeps.
  EXPECT_EQ(Head(lines[2]), "0 1 User Bouquets TV Germany ZDF neo HD");
  EXPECT_EQ(Head(lines[4]), "1 0 User Bouquets TV Frankreich TV5 Monde");
}

TEST_F(TreeEditorTest, NoEditOnATypeItemOrOutsideEditMode) {
  struct Case {
    const char* actions;
  };
  // Cases, in order: a type item in edit mode, a right-click onto a type after a service click, a
  // service outside edit mode, and edit mode switched off again before the click.
  const Case cases[] = {
      {"click EditModeCheck\nclick RightTree 0\ntype Anything\n"},
      {"click EditModeCheck\nclick RightTree 8\nrightclick RightTree 0\ntype Anything\n"},
      {"click RightTree 3\ntype Anything\n"},
      {"click EditModeCheck\nclick RightTree 3\nclick EditModeCheck\nclick RightTree 4\ntype "
       "Anything\n"},
  };
  for (const Case& c : cases) {
    // RunScenario, not RunPassingScenario, because each case is expected to fail.
    const ScenarioResult r = RunScenario(std::string(kLoadBoth) + c.actions);
    // A "type" with no label edit open stops the scenario with exit code 1 and this error.
    EXPECT_EQ(r.exitCode, 1) << c.actions;
    EXPECT_NE(r.err.find("no label edit in progress"), std::string::npos) << c.actions << r.err;
  }
}

// ---- drag and drop -----------------------------------------------------------------

TEST_F(TreeEditorTest, DropTableAcceptsAndRejects) {
  struct Case {
    const char* name;
    const char* actions;  // after left.txt is in the left tree, export.txt in the right
    const char* right;    // the right tree afterwards, as changes to export.txt's
  };
  // Type items go only into an empty tree or onto another type. A TV type, in any letter case, is
  // placed first; any other type goes last, and never twice in one tree or into its own tree.
  // Bouquets go before the bouquet they are dropped on or first under a type. Services go before a
  // service or first under a bouquet. Without Shift only the dragged item is copied.
  const Case cases[] = {
      {"a type goes into an empty tree, with its subtree under Shift",
       "click ClearRightButton\nshift on\ndrag LeftTree 8\ndrop RightTree none\n",
       "-all, +0 T:User Bouquets Radio, +1 B:Radio AT, +2 S:OE3"},
      {"a plain type drag copies the type item alone",
       "click ClearRightButton\ndrag LeftTree 8\ndrop RightTree none\n",
       "-all, +0 T:User Bouquets Radio"},
      {"a TV type in any case goes first",
       "file types.txt\nclick LoadLeftButton\nshift on\ndrag LeftTree 0\ndrop RightTree 8\n",
       "+0 T:user bouquets tv, +1 B:X, +2 S:X1"},
      {"any other type goes last",
       "file types.txt\nclick LoadLeftButton\nshift on\ndrag LeftTree 3\ndrop RightTree 0\n",
       "+12 T:Favourites, +13 B:F, +14 S:F1, +15 S:F2"},
      {"never a type twice in a tree", "shift on\ndrag LeftTree 0\ndrop RightTree 0\n", ""},
      {"a type never into its own tree", "shift on\ndrag RightTree 8\ndrop RightTree 0\n",
       "*8..11"},
      {"a type not onto a bouquet",
       "file types.txt\nclick LoadLeftButton\nshift on\ndrag LeftTree 3\ndrop RightTree 1\n", ""},
      {"a type not onto a service",
       "file types.txt\nclick LoadLeftButton\ndrag LeftTree 3\ndrop RightTree 2\n", ""},
      {"a type not onto empty space of a filled tree",
       "file types.txt\nclick LoadLeftButton\ndrag LeftTree 3\ndrop RightTree none\n", ""},
      {"a bouquet goes before a bouquet", "shift on\ndrag LeftTree 5\ndrop RightTree 5\n",
       "+5 B:Italy, +6 S:Rai 1, +7 S:Rai 2"},
      {"a bouquet goes first under a type", "shift on\ndrag LeftTree 9\ndrop RightTree 8\n",
       "+9 B:Radio AT, +10 S:OE3"},
      {"a bouquet not onto a service", "shift on\ndrag LeftTree 5\ndrop RightTree 6\n", ""},
      {"a bouquet not onto empty space", "shift on\ndrag LeftTree 5\ndrop RightTree none\n", ""},
      {"a bouquet not into an empty tree",
       "click ClearRightButton\nshift on\ndrag LeftTree 5\ndrop RightTree none\n", "-all"},
      {"a service goes before a service", "drag LeftTree 6\ndrop RightTree 3\n", "+3 S:Rai 1"},
      {"three services go first under a bouquet, in their order",
       "click LeftTree 2\nshift on\ndrag LeftTree 4\ndrop RightTree 5\n",
       "+6 S:ORF1 HD, +7 S:ORF2 HD, +8 S:ServusTV HD"},
      {"a service at the end of the tree", "drag LeftTree 10\ndrop RightTree 11\n", "+11 S:OE3"},
      {"a service not onto a type", "drag LeftTree 6\ndrop RightTree 0\n", ""},
      {"a service not onto empty space", "drag LeftTree 6\ndrop RightTree none\n", ""},
      {"a service not into an empty tree",
       "click ClearRightButton\ndrag LeftTree 6\ndrop RightTree none\n", "-all"},
      {"an abandoned drag changes nothing", "drag LeftTree 6\n", ""},
  };
  // Every case starts from freshly loaded trees, so one case's drop cannot affect the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = RunPassingScenario(std::string(kLoadBoth) + c.actions +
                                               "dump\nnodes LeftTree\nnodes RightTree\n");
    const std::vector<std::string> right = ItemsOf(LastDump(out), "RightTree");
    EXPECT_EQ(Joined(right), Edited(kExport, c.right));
    const NodeList nodes = LastNodes(out, "RightTree");
    EXPECT_EQ(nodes.nodes.size(), right.size());
    // An accepted drop clears the source's marks; copies are never marked.
    if (std::string(c.right).find('+') != std::string::npos) {
      EXPECT_EQ(nodes.Marked(), 0);
      EXPECT_EQ(Tree(out, "LeftTree").find('*'), std::string::npos);
    }
    EXPECT_FALSE(AnyBatchLeftOpen(out));
  }
}

TEST_F(TreeEditorTest, RefusedDropKeepsTheSourceMarks) {
  // Dropping a bouquet onto a service is refused.
  const std::string out = RunPassingScenario(std::string(kLoadBoth) +
                                             "shift on\ndrag LeftTree 5\ndrop RightTree 6\ndump\n");
  // The shift-drag marked bouquet 5 with its two services, and the refused drop left them marked.
  EXPECT_EQ(Tree(out, "LeftTree"), Edited(kLeft, "*5..7"));
}

TEST_F(TreeEditorTest, MoveServicesDeletesWhatWasCopied) {
  struct Case {
    const char* name;
    const char* actions;
    const char* left;   // as changes to left.txt's tree
    const char* right;  // as changes to export.txt's tree
  };
  // Bouquet 5 of the left tree with its services, dropped onto bouquet 5 of the right tree, which
  // puts them at 5 to 7.
  const char* const italyInserted = "+5 B:Italy, +6 S:Rai 1, +7 S:Rai 2";
  // With MoveServicesCheck on, the copied items are removed from the source. A type item that
  // still has bouquets stays, and a drop inside or onto the moved range changes nothing. A copy
  // onto its own range inserts duplicates before the drop target.
  const Case cases[] = {
      {"a moved bouquet leaves its tree",
       "click MoveServicesCheck\nshift on\ndrag LeftTree 5\ndrop RightTree 5\n", "-5..7",
       italyInserted},
      {"a copied bouquet stays", "shift on\ndrag LeftTree 5\ndrop RightTree 5\n", "",
       italyInserted},
      {"a moved plain type item stays while it has bouquets",
       "click ClearRightButton\nclick MoveServicesCheck\ndrag LeftTree 8\ndrop RightTree none\n",
       "", "-all, +0 T:User Bouquets Radio"},
      {"moved services within a tree, dropped inside their range",
       "click MoveServicesCheck\nclick LeftTree 2\nshift on\ndrag LeftTree 4\ndrop LeftTree 3\n",
       "", ""},
      {"moved services within a tree, dropped on the first of their range",
       "click MoveServicesCheck\nclick LeftTree 2\nshift on\ndrag LeftTree 4\ndrop LeftTree 2\n",
       "", ""},
      {"moved services within a tree, dropped on the last of their range",
       "click MoveServicesCheck\nclick LeftTree 2\nshift on\ndrag LeftTree 3\ndrop LeftTree 3\n",
       "", ""},
      {"moved services within a tree, to another bouquet",
       "click MoveServicesCheck\nclick LeftTree 3\nshift on\ndrag LeftTree 4\ndrop LeftTree 9\n",
       "-3..4, +8 S:ORF2 HD, +9 S:ServusTV HD", ""},
      {"copied services within a tree, dropped inside their range",
       "click LeftTree 2\nshift on\ndrag LeftTree 4\ndrop LeftTree 3\n",
       "+3 S:ORF1 HD, +4 S:ORF2 HD, +5 S:ServusTV HD", ""},
      {"a moved bouquet within a tree, to its own place",
       "click MoveServicesCheck\nshift on\ndrag LeftTree 1\ndrop LeftTree 5\n", "", ""},
      {"a moved bouquet within a tree, under the other type",
       "click MoveServicesCheck\nshift on\ndrag LeftTree 5\ndrop LeftTree 8\n",
       "-5..7, +6 B:Italy, +7 S:Rai 1, +8 S:Rai 2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = RunPassingScenario(std::string(kLoadBoth) + c.actions +
                                               "dump\nnodes LeftTree\nnodes RightTree\n");
    EXPECT_EQ(Tree(out, "LeftTree"), Edited(kLeft, c.left));
    EXPECT_EQ(Tree(out, "RightTree"), Edited(kExport, c.right));
    // Both trees are checked because a move changes the source tree too.
    for (const char* tree : {"LeftTree", "RightTree"}) {
      const NodeList nodes = LastNodes(out, tree);
      EXPECT_EQ(nodes.nodes.size(), ItemsOf(LastDump(out), tree).size()) << tree;
      EXPECT_EQ(nodes.Marked(1), 0) << tree;
      EXPECT_EQ(nodes.Marked(2), 0) << tree;
    }
  }
}

TEST_F(TreeEditorTest, ForeignTextDropsChangeNothing) {
  // Marks left items 2 to 4 first, so the test also shows that foreign drops neither copy them nor
  // clear their marks.
  std::string actions = "click LeftTree 2\nshift on\nclick LeftTree 4\n";
  // Whatever the handles of the trees are, texts in the form of a drag of
  // theirs, and other texts, dropped from elsewhere are ignored.
  for (int handle = 1; handle <= 80; ++handle)
    actions += "droptext RightTree 3 \"" + std::to_string(handle) + " 3\"\n";
  // Empty, blank, non-numeric, negative and overflowing texts.
  for (const char* text : {"", " ", "x", "-1 -1", "99999999999999999999 1", "2 99999999999"})
    actions += std::string("droptext RightTree 6 \"") + text + "\"\n";
  // Also onto empty space of the right tree and onto the left tree itself.
  actions += "droptext RightTree none \"5 1\"\ndroptext LeftTree 5 \"5 1\"\n";
  const std::string out =
      RunPassingScenario(std::string(kLoadBoth) + actions + "dump\nnodes RightTree\n");
  EXPECT_EQ(Tree(out, "LeftTree"), Edited(kLeft, "*2..4"));
  EXPECT_EQ(Tree(out, "RightTree"), kExport);
  // Still 12 nodes, so no foreign drop slipped an item into the node list.
  EXPECT_EQ(LastNodes(out, "RightTree").nodes.size(), 12u);
  // A real drag afterwards still works.
  const std::string after =
      RunPassingScenario(std::string(kLoadBoth) + "droptext RightTree 3 \"1 6\"\n" +
                         "drag LeftTree 6\ndrop RightTree 3\ndump\n");
  EXPECT_EQ(Tree(after, "RightTree"), Edited(kExport, "+3 S:Rai 1"));
}

TEST_F(TreeEditorTest, DragNearATreeEdgeScrollsIt) {
  // A tree's dump line says "scrolled=N" once it was scrolled (lines down).
  auto scrolled = [](const std::string& out, const std::string& tree) {
    return LastDump(out).Gadget(tree).Number("scrolled");
  };
  struct Case {
    const char* pointer;
    int left;
    int right;
  };
  // The pointer is placed before the drag. Near the top or above a tree's column it scrolls up;
  // near the bottom or below, it scrolls down; in the middle or between the trees, nothing
  // scrolls. Only the tree under the pointer's column moves.
  const Case cases[] = {
      {"pointer RightTree 10 5\n", 0, -1},    // top margin of the right tree
      {"pointer RightTree 289 490\n", 0, 1},  // bottom margin
      {"pointer LeftTree 0 -40\n", -1, 0},    // above the left tree's column
      {"pointer LeftTree 5 500\n", 1, 0},    {"pointer RightTree 100 200\n", 0, 0},  // the middle
      {"pointer RightTree 300 5\n", 0, 0},  // between the trees
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    // The same drag and drop follows every pointer position, so only the pointer differs between
    // cases.
    const std::string out = RunPassingScenario(std::string(kLoadBoth) + c.pointer +
                                               "drag RightTree 6\ndrop RightTree 3\ndump\n");
    EXPECT_EQ(scrolled(out, "LeftTree"), c.left);
    EXPECT_EQ(scrolled(out, "RightTree"), c.right);
  }
}

// ---- saving --------------------------------------------------------------------------

TEST_F(TreeEditorTest, SavingNumbersByTypeAndBouquet) {
  const std::string out = RunPassingScenario(std::string(kLoadBoth) +
                                             "file saved.txt\nclick SaveLeftButton\n"
                                             "expect StatusLine1 saved.txt\nnodes LeftTree\n");
  // The save dialog is titled for the left tree and offers the loaded file's name.
  EXPECT_NE(out.find("save-file \"Save Left bouquet\" \"left.txt\" -> saved.txt"),
            std::string::npos)
      << out;
  const std::string bytes = ReadBytes("saved.txt");
  const std::vector<std::string> lines = Lines(bytes);
  // A header line plus the six services of left.txt.
  ASSERT_EQ(lines.size(), 7u);
  // Only the header ends in '\r', which Lines keeps; the entry lines are checked for none below.
  EXPECT_EQ(lines[0].back(), '\r');
  const char* const heads[] = {
      "0 0 User Bouquets TV Austria ORF1 HD",     "0 1 User Bouquets TV Austria ORF2 HD",
      "0 2 User Bouquets TV Austria ServusTV HD", "1 0 User Bouquets TV Italy Rai 1",
      "1 1 User Bouquets TV Italy Rai 2",         "0 0 User Bouquets Radio Radio AT OE3"};
  // lines[i + 1] skips the header. Bouquet and service numbers restart under each type and
  // bouquet, so the radio service is "0 0" again.
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(Head(lines[i + 1]), heads[i]);
    EXPECT_EQ(lines[i + 1].find('\r'), std::string::npos);
  }
  // The numbers written are in the nodes.
  const std::vector<Node> nodes = LastNodes(out, "LeftTree").nodes;
  ASSERT_EQ(nodes.size(), 11u);
  // After the save, node 7 holds the numbers "1 1" written for it, where before the save it held 0
  // and 1, as the failed-save test shows.
  EXPECT_EQ(nodes[7], (Node{7, 2, 0, 1, 1, "User Bouquets TV", "Italy", "Rai 2"}));
}

TEST_F(TreeEditorTest, SavedMovesAndGapsAndEmptyTrees) {
  // The service at 7 is dropped onto bouquet 5, so it becomes the first service of that bouquet in
  // the right tree. The left tree is then cleared and saved empty. Finally, a file with a service
  // lacking a service ID is loaded and saved.
  const std::string out =
      RunPassingScenario(std::string(kLoadBoth) +
                         "click MoveServicesCheck\n"
                         "drag LeftTree 7\ndrop RightTree 5\n"  // Rai 2 first into France
                         "file moved.txt\nclick SaveRightButton\n"
                         "click ClearLeftButton\n"
                         "file empty.txt\nclick SaveLeftButton\n"
                         "file no_service_id.txt\nclick LoadLeftButton\n"
                         "file gap.txt\nclick SaveLeftButton\n");
  const std::vector<std::string> moved = Lines(ReadBytes("moved.txt"));
  // A header plus the seven original services and the moved one.
  ASSERT_EQ(moved.size(), 9u);
  // The moved service takes number 0 in bouquet 1, pushing the first original service to 1.
  EXPECT_EQ(Head(moved[4]), "1 0 User Bouquets TV France Rai 2");
  EXPECT_EQ(Head(moved[5]), "1 1 User Bouquets TV France TV5 Monde");
  // An empty tree saves the same bytes as the header-only fixture.
  EXPECT_EQ(ReadBytes("empty.txt"), ReadBytes("header_only.txt"));
  // After the clear, the save dialog offers an empty name.
  EXPECT_NE(out.find("save-file \"Save Left bouquet\" \"\" -> empty.txt"), std::string::npos)
      << out;
  const std::vector<std::string> gap = Lines(ReadBytes("gap.txt"));
  // The service without an ID is skipped after a message, leaving a header and two entries.
  ASSERT_EQ(gap.size(), 3u);
  EXPECT_EQ(Head(gap[1]), "0 0 User Bouquets TV A S1");
  // The third service keeps number 2, so the numbers show a gap where the skipped one was.
  EXPECT_EQ(Head(gap[2]), "0 2 User Bouquets TV A S3");
  EXPECT_NE(
      out.find("message \"Service ID error\" \"Skipping: \n19.2E Astra 1KR\nS2\n11494000H\" -> OK"),
      std::string::npos)
      << out;
}

TEST_F(TreeEditorTest, RoundTripAndSavingTwiceGiveTheSameBytes) {
  const std::string out = RunPassingScenario(std::string(kLoadBoth) +
                                             "file once.txt\nclick SaveRightButton\n"
                                             "file twice.txt\nclick SaveRightButton\n"
                                             "file again.txt\nclick SaveLeftButton\n"
                                             "file again2.txt\nclick SaveLeftButton\n");
  // The second save offers the name of the file just written, so the offered name follows the last
  // save.
  EXPECT_NE(out.find("save-file \"Save Right bouquet\" \"export.txt\" -> once.txt"),
            std::string::npos);
  EXPECT_NE(out.find("save-file \"Save Right bouquet\" \"once.txt\" -> twice.txt"),
            std::string::npos);
  // Load then save reproduces export.txt byte for byte, and so does saving again.
  EXPECT_EQ(ReadBytes("once.txt"), ReadBytes("export.txt"));
  EXPECT_EQ(ReadBytes("twice.txt"), ReadBytes("export.txt"));
  EXPECT_EQ(ReadBytes("again.txt"), ReadBytes("again2.txt"));
  // No file by that name is left beside the saved file.
  EXPECT_FALSE(fs::exists("once.txt.new"));
}

TEST_F(TreeEditorTest, SaveThatCannotCreateTheFileChangesNothing) {
  // A directory with a file's name makes creating the bouquet file there fail.
  fs::create_directory("folder.txt");
  WriteBytes("locked.txt", "keep");
  // Read-only for everyone.
  fs::permissions("locked.txt",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Opening in append mode never truncates, so this check leaves "keep" intact while showing
  // whether the process can still write despite the permissions.
  const bool lockedIsWritable = static_cast<bool>(std::ofstream("locked.txt", std::ios::app));
  std::vector<std::string> targets = {"no_such_folder/x.txt", "folder.txt"};
  if (!lockedIsWritable) targets.push_back("locked.txt");  // not when running with all rights
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    // A failed save must leave StatusLine1 on left.txt. The cancelled save that follows must not
    // bring the error back.
    const std::string out =
        RunPassingScenario(std::string(kLoadBoth) + "file " + target +
                           "\nclick SaveLeftButton\nexpect StatusLine1 left.txt\n"
                           "file cancel\nclick SaveLeftButton\nnodes LeftTree\n");
    // The error names the target as given.
    EXPECT_NE(out.find("message \"File write error.\" \"Could not create bouquet " + target),
              std::string::npos)
        << out;
    // The numbers were not stored into the nodes.
    const std::vector<Node> nodes = LastNodes(out, "LeftTree").nodes;
    ASSERT_EQ(nodes.size(), 11u);
    // Node 7 still holds 0 and 1, not the "1 1" a successful save stores.
    EXPECT_EQ(nodes[7], (Node{7, 2, 0, 0, 1, "User Bouquets TV", "Italy", "Rai 2"}));
  }
  // The read-only file keeps its bytes, and the directory stays a directory.
  EXPECT_EQ(ReadBytes("locked.txt"), "keep");
  EXPECT_TRUE(fs::is_directory("folder.txt"));
}

}  // namespace
