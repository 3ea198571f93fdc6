// Receiver settings folders where the user meets them, through the scenario
// driver: "Also write Enigma2 settings" on the import tab, settings folders
// loaded into and saved from the bouquet trees (the real lists back byte for
// byte, markers and streams kept, drag and drop carrying what an item was read
// as), and the failures that must leave trees and folders as they were.
#include <algorithm>

#include "enigma2/enigma2_list.h"
#include "enigma2_test_support.h"
#include "program_harness.h"
#include "scenario_output.h"

namespace {

using enigma2_test::CopyFolder;

const fs::path kImportFixture = SourceDir() / "tests" / "fixtures" / "enigma2_import";

void WriteSettings(const std::string& rootAttributes, const std::string& bouquets) {
  WriteBytes("ovn_settings.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
             "<orbvane_settings url=\"http://en.example.invalid/freqs.php?&amp;pos=0.0\"" +
                 rootAttributes +
                 ">\r\n"
                 "  <satellite_list/>\r\n"
                 "  <bouquet_list>\r\n" +
                 bouquets +
                 "  </bouquet_list>\r\n"
                 "</orbvane_settings>\r\n");
}

std::string Abs(const fs::path& path) { return fs::absolute(path).lexically_normal().string(); }

size_t Count(const std::string& text, const std::string& pattern) {
  size_t n = 0;
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1))
    ++n;
  return n;
}

std::vector<std::string> FileNamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Every bouquet line of the folder names a service and transponder of its lamedb.
void ExpectEveryLineResolves(const fs::path& folder) {
  Enigma2Folder read;
  Text error;
  ASSERT_TRUE(ReadEnigma2Folder(FromFsPath(folder), read, error)) << TextToUtf8(error);
  int services = 0;
  for (const Enigma2Bouquet& b : read.Bouquets)
    for (const Enigma2Item& item : b.Items) {
      if (item.Origin.Kind != Enigma2ItemKind::Service) continue;
      ++services;
      EXPECT_TRUE(item.Origin.InLamedb) << FormatServiceRef(item.Origin.Ref) << " in " << folder;
      EXPECT_TRUE(item.Origin.HasTransponder)
          << FormatServiceRef(item.Origin.Ref) << " in " << folder;
    }
  EXPECT_GT(services, 0) << folder;
}

class Enigma2TreesTest : public ::testing::Test {
 protected:
  TempWorkFolder folder_;
};

// ---- the import tab --------------------------------------------------------

TEST_F(Enigma2TreesTest, ImportRunWritesTheSettingsFolderAndRemembersTheBox) {
  WriteSettings("",
                "    <bouquet list=\"country\" name=\"Germany\" selected=\"yes\"/>\r\n"
                "    <bouquet list=\"country\" name=\"Spain\" selected=\"yes\"/>\r\n"
                "    <bouquet list=\"genre\" name=\"News\" selected=\"yes\"/>\r\n");
  CopyFolder(kImportFixture / "folder", "data");
  const std::string data = Abs("data") + "/";
  ScenarioResult r = RunScenario("folder " + data +
                                 "\n"
                                 "click LoadBouquetsButton\n"
                                 "click HdtvBouquetCheck\n"
                                 "click Enigma2Check\n"
                                 "click MakeImportButton\n"
                                 "expect VersionText \"Created Enigma2 settings: " +
                                 data + "ALL/enigma2 (6 bouquets, 10 services)\"\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  // Names with ISO-8859-1 letters come out as UTF-8 in both builds, the
  // multistream transponder with its Root code as the Gold code, the T2-MI one
  // with its PLP; the feed without a service id is left out.
  const fs::path expected = kImportFixture / "expected";
  const fs::path written = fs::path("data") / "ALL" / "enigma2";
  ASSERT_EQ(FileNamesIn(written), FileNamesIn(expected));
  for (const std::string& name : FileNamesIn(expected))
    EXPECT_EQ(ReadBytes(written / name), ReadBytes(expected / name)) << name;
  ExpectEveryLineResolves(written);
  EXPECT_NE(ReadBytes("ovn_settings.xml").find(" enigma2_settings=\"yes\""), std::string::npos);

  // The next start ticks the box again; unticked, the run writes no folder and
  // the settings forget the box.
  fs::remove_all(written);
  r = RunScenario(
      "dump\n"
      "folder " +
      data +
      "\n"
      "click LoadBouquetsButton\n"
      "click Enigma2Check\n"
      "click MakeImportButton\n"
      "expect VersionText \"Created services file.\"\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const scenario_output::DumpGadget& check =
      scenario_output::Dumps(r.out).at(0).Gadget("Enigma2Check");
  EXPECT_EQ(check.text, "Also write Enigma2 settings");
  EXPECT_EQ(check.state, 1);
  EXPECT_FALSE(fs::exists(written));
  EXPECT_EQ(ReadBytes("ovn_settings.xml").find("enigma2_settings"), std::string::npos);
}

TEST_F(Enigma2TreesTest, ImportRunThatCannotWriteTheSettingsFolderSaysSo) {
  WriteSettings(" enigma2_settings=\"yes\"",
                "    <bouquet list=\"genre\" name=\"News\" selected=\"yes\"/>\r\n");
  CopyFolder(kImportFixture / "folder", "data");
  const std::string data = Abs("data") + "/";
  // A file where the folder should be: nothing can be written there.
  fs::create_directories("data/ALL");
  WriteBytes("data/ALL/enigma2", "in the way");
  const ScenarioResult r =
      RunScenario("folder " + data +
                  "\n"
                  "click LoadBouquetsButton\n"
                  "click MakeImportButton\n"
                  "expect VersionText \"FAILED, writing Enigma2 settings.\"\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_NE(r.out.find("message \"File write error.\""), std::string::npos) << r.out;
  EXPECT_EQ(ReadBytes("data/ALL/enigma2"), "in the way");
}

// ---- the trees -------------------------------------------------------------

// A small folder with every kind of item: a marker, a service, a stream, a
// reference lamedb lacks.
void WriteSmallFolder(const fs::path& folder) {
  WriteBytes(folder / "lamedb",
             "eDVB services /4/\ntransponders\n00c00000:03fb:0001\n\ts "
             "11494000:22000000:0:2:192:2:0:1:2:0:2\n/\n"
             "end\nservices\n0065:00c00000:03fb:0001:25:0:0\nDas Erste "
             "HD\np:ARD,c:0013ed\nend\nHave a lot of bugs!\n");
  WriteBytes(
      folder / "bouquets.tv",
      "#NAME Bouquets (TV)\r\n"
      "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.mixed.tv\" ORDER BY bouquet\r\n");
  WriteBytes(folder / "bouquets.radio", "#NAME Bouquets (Radio)\r\n");
  WriteBytes(
      folder / "userbouquet.mixed.tv",
      "#NAME Mixed\r\n"
      "#SERVICE 1:64:0:0:0:0:0:0:0:0::Sport\r\n#DESCRIPTION Sport\r\n"
      "#SERVICE 1:0:19:65:3FB:1:C00000:0:0:0:\r\n"
      "#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//example.invalid/live:Live\r\n#DESCRIPTION Live\r\n"
      "#SERVICE 1:0:19:99:3FB:1:C00000:0:0:0:\r\n");
}

TEST_F(Enigma2TreesTest, ItemsOfEveryKindAreShownKeptAndWrittenBack) {
  WriteSettings("", "");
  fs::create_directories("small");
  WriteSmallFolder("small");
  const std::string small = Abs("small");
  const ScenarioResult r =
      RunScenario("file " + small +
                  "/lamedb\n"
                  "click LoadRightButton\n"
                  "expect StatusLine2 \"Enigma2 settings: " +
                  small +
                  "  (read 1 bouquets, 4 items; 1 bouquet lines name services that lamedb "
                  "lacks; they are kept)\"\n"
                  "dump\n"
                  // As a bouquet list file: services only, no box per marker.
                  "file list.txt\n"
                  "click SaveRightButton\n"
                  "expect StatusLine2 \"list.txt  (2 markers, streams or sub-bouquets left "
                  "out: a bouquet list file holds services only)\"\n"
                  "file copy/lamedb\n"
                  "click SaveRightButton\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_EQ(Count(r.out, "message "), 0u) << r.out;
  const std::vector<scenario_output::DumpRow> tree =
      scenario_output::LastDump(r.out).Gadget("RightTree").rows;
  ASSERT_GE(tree.size(), 6u) << r.out;
  const char* const services[] = {"[Marker] Sport", "Das Erste HD", "[Stream] Live",
                                  "[Not in lamedb] <n/a>"};
  for (size_t i = 0; i < std::size(services); ++i) {
    EXPECT_EQ(tree[i + 2].Column(0), services[i]);
    EXPECT_EQ(tree[i + 2].Number("level"), 2) << services[i];
  }
  // The list file: the two services with a service id.
  const std::string list = ReadBytes("list.txt");
  EXPECT_EQ(Count(list, "\n"), 3u) << list;
  EXPECT_NE(list.find("\tDas Erste HD\t"), std::string::npos) << list;
  // The folder: every line as read.
  EXPECT_EQ(ReadBytes("copy/userbouquet.mixed.tv"), ReadBytes("small/userbouquet.mixed.tv"));
  EXPECT_EQ(ReadBytes("copy/lamedb"), ReadBytes("small/lamedb"));
}

TEST_F(Enigma2TreesTest, DragAndDropCarriesWhatItemsWereReadAs) {
  WriteSettings("", "");
  fs::create_directories("small");
  WriteSmallFolder("small");
  const std::string small = Abs("small");
  // The bouquet with its four items dragged from the left tree onto the
  // right tree's TV type: the right tree then holds it twice.
  const ScenarioResult r = RunScenario("file " + small +
                                       "/bouquets.tv\n"
                                       "click LoadLeftButton\n"
                                       "file " +
                                       small +
                                       "/lamedb\n"
                                       "click LoadRightButton\n"
                                       "shift on\n"
                                       "drag LeftTree 1\n"
                                       "drop RightTree 0\n"
                                       "shift off\n"
                                       "nodes RightTree\n"
                                       "file both/lamedb\n"
                                       "click SaveRightButton\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_EQ(scenario_output::LastNodes(r.out, "RightTree").count, 11) << r.out;
  const std::string one = ReadBytes("small/userbouquet.mixed.tv");
  const std::vector<std::string> names = FileNamesIn("both");
  int copies = 0;
  for (const std::string& name : names)
    if (name.rfind("userbouquet.", 0) == 0) {
      ++copies;
      // Same lines; only the second copy needs another file name.
      EXPECT_EQ(ReadBytes(fs::path("both") / name), one) << name;
    }
  EXPECT_EQ(copies, 2) << ::testing::PrintToString(names);
  EXPECT_EQ(ReadBytes("both/lamedb"), ReadBytes("small/lamedb"));
}

TEST_F(Enigma2TreesTest, RealListsGoThroughATreeUnchanged) {
  SKIP_WITHOUT_REAL_LISTS(lists);
  WriteSettings("", "");
  CopyFolder(lists / "receiver", "receiver");
  const std::string receiver = Abs("receiver");
  const std::string editor = Abs(lists / "editor");
  const ScenarioResult r = RunScenario(
      // The receiver's list back into its own folder.
      "file " + receiver +
      "/bouquets.tv\n"
      "click LoadRightButton\n"
      "file " +
      receiver +
      "/lamedb\n"
      "click SaveRightButton\n"
      "expect StatusLine2 \"Enigma2 settings: " +
      receiver +
      "  (written 8 bouquets, 176 items)\"\n"
      // The editor's list into a new folder, and that folder read again.
      "file " +
      editor +
      "/lamedb\n"
      "click LoadRightButton\n"
      "nodes RightTree\n"
      "file new/lamedb\n"
      "click SaveRightButton\n"
      "file new/lamedb\n"
      "click LoadLeftButton\n"
      "nodes LeftTree\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_EQ(Count(r.out, "message "), 0u) << r.out;
  for (const std::string& name : FileNamesIn(lists / "receiver")) {
    if (name == "lamedb" || name.rfind("userbouquet.", 0) == 0) {
      EXPECT_EQ(ReadBytes(fs::path("receiver") / name), ReadBytes(lists / "receiver" / name))
          << name;
    }
  }
  const scenario_output::NodeList right = scenario_output::LastNodes(r.out, "RightTree");
  ASSERT_GT(right.count, 0) << r.out;
  EXPECT_EQ(scenario_output::LastNodes(r.out, "LeftTree").nodes, right.nodes);
  ExpectEveryLineResolves("new");
}

// ---- failures --------------------------------------------------------------

TEST_F(Enigma2TreesTest, FoldersThatCannotBeReadLeaveTheTreeAsItWas) {
  WriteSettings("", "");
  fs::create_directories("small");
  WriteSmallFolder("small");
  struct Case {
    const char* name;
    const char* lamedb;  // nullptr: none
    const char* reason;
  };
  const Case cases[] = {
      {"nolamedb", nullptr, "There is no lamedb in "},
      {"format3", "eDVB services /3/\ntransponders\nend\nservices\nend\n",
       "is not lamedb format 4 or 5"},
      {"crlf", "eDVB services /4/\r\ntransponders\r\nend\r\nservices\r\nend\r\n", "CR LF"},
      {"notlamedb", "#NAME Favourites\n", "lamedb"},
  };
  std::string script = "file " + Abs("small") + "/lamedb\nclick LoadRightButton\nnodes RightTree\n";
  for (const Case& c : cases) {
    fs::create_directories(c.name);
    WriteBytes(fs::path(c.name) / "bouquets.tv", ReadBytes("small/bouquets.tv"));
    if (c.lamedb) WriteBytes(fs::path(c.name) / "lamedb", c.lamedb);
    script += "file " + Abs(c.name) +
              "/bouquets.tv\nclick LoadRightButton\n"
              "expect StatusLine2 \"Enigma2 settings: " +
              Abs("small") + "\"\n";
  }
  const ScenarioResult r = RunScenario(script + "nodes RightTree\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  for (const Case& c : cases) {
    const size_t at = r.out.find("message \"File read error.\" \"" + std::string(c.reason));
    const size_t also = r.out.find(Abs(c.name) + "/lamedb cannot be used: ");
    EXPECT_TRUE(at != std::string::npos ||
                (also != std::string::npos && r.out.find(c.reason, also) != std::string::npos))
        << c.name << "\n"
        << r.out;
  }
  EXPECT_EQ(Count(r.out, "message \"File read error.\""), std::size(cases)) << r.out;
  const std::vector<scenario_output::NodeList> lists =
      scenario_output::NodeLists(r.out, "RightTree");
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists.back().count, lists.front().count);
  EXPECT_EQ(lists.back().nodes, lists.front().nodes);
}

TEST_F(Enigma2TreesTest, AFolderThatCannotBeWrittenKeepsItsFiles) {
  WriteSettings("", "");
  fs::create_directories("small");
  WriteSmallFolder("small");
  CopyFolder("small", "locked");
  fs::remove("locked/lamedb");
  // A folder where lamedb is to be staged: the bouquet files are staged
  // before it, so they must be taken away again. (Any user, even one who may
  // write into read-only folders, fails to write a file over a folder.)
  fs::create_directories("locked/lamedb.new");
  const std::vector<std::string> before = FileNamesIn("locked");
  const ScenarioResult r = RunScenario("file " + Abs("small") +
                                       "/lamedb\n"
                                       "click LoadRightButton\n"
                                       "file " +
                                       Abs("locked") +
                                       "/lamedb\n"
                                       "click SaveRightButton\n"
                                       "expect StatusLine2 \"Enigma2 settings: " +
                                       Abs("small") + "\"\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_NE(r.out.find("message \"File write error.\" \"Could not write " + Abs("locked") +
                       "/lamedb; nothing was written\""),
            std::string::npos)
      << r.out;
  EXPECT_EQ(FileNamesIn("locked"), before);
  EXPECT_EQ(ReadBytes("locked/userbouquet.mixed.tv"), ReadBytes("small/userbouquet.mixed.tv"));
}

}  // namespace
