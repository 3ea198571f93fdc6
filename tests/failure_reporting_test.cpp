// Failures the user must hear about, and data that must not be lost: writes on
// full or read-only disks, runs that read nothing, start-ups that stop, and
// floods of messages. Through the scenario driver, in both builds.
#include "listing_harness.h"
#include "scenario_output.h"
#include "small_disk.h"

namespace {

using page_builder::HeaderCells;
using page_builder::Page;
using page_builder::SatelliteTable;
using page_builder::ServiceRow;
using page_builder::ServiceTable;

// Runs the scenario driver with `dir` as the program's working folder; the
// scenario and the driver's output stay in the test's own folder, so a full
// or read-only `dir` does not disturb them.
ScenarioResult RunScenarioIn(const fs::path& dir, const std::string& scenario) {
  // The scenario file name is fixed and relative to the current folder, so each call overwrites
  // the one before, and a caller that has entered `dir` must step back out first, as the tests
  // below do.
  WriteBytes("scenario.txt", scenario);
  return RunScenarioFile("scenario.txt", dir);
}

// The status of the download tab in the last dump of the run.
std::string VersionText(const ScenarioResult& r) {
  return scenario_output::LastDump(r.out).Gadget("VersionText").text;
}

// Counts matches that do not overlap: each new search starts just past the end of the last match,
// so Count("aaaa", "aa") is 2, not 3.
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++n;
  return n;
}

// Start of a settings file with CR LF line ends and one selected language, left open inside
// satellite_list so that SettingsWith can put satellite elements there before kSettingsTail closes
// it.
const std::string kSettingsHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<orbvane_settings url=\"http://en.orbvane.example/freqs.php?&amp;pos=0.0\">\r\n"
    "  <language_list>\r\n"
    "    <language name=\"English\" pad=\"en\" img=\"en.png\" selected=\"yes\"/>\r\n"
    "  </language_list>\r\n"
    "  <satellite_list>\r\n";
const std::string kSettingsTail =
    "  </satellite_list>\r\n"
    "</orbvane_settings>\r\n";

// SettingsWith("") gives a settings file whose satellite list is empty, used where no satellite
// matters.
std::string SettingsWith(const std::string& satellites) {
  return kSettingsHead + satellites + kSettingsTail;
}

class FailureReportingTest : public ::testing::Test {
 protected:
  // Held for each test's lifetime; the tests use relative paths only, so they rest on the current
  // folder, which some tests move into w/ and back out of.
  TempWorkFolder folder_;
};

// ---- Start-up and shutdown ----

TEST_F(FailureReportingTest, SettingsThatCannotBeSavedAtExitAreReported) {
  SmallDisk disk;
  // Skips the test when the small disk cannot be mounted at w; 256 is its size as SmallDisk takes
  // it.
  MOUNT_SMALL_DISK_OR_SKIP(disk, "w", 256);
  // The working folder is filled from inside w while the disk is still writable; the test then
  // steps back so scenario.txt lands in the test folder, not on the disk.
  fs::current_path("w");
  CopyFlagPictures();
  fs::create_directories("ALL");
  fs::create_directories("FTA");
  WriteBytes("ovn_settings.xml",
             SettingsWith("    <satellite name=\"Sat A\" position=\"1.0E\"/>\r\n"));
  const std::string before = ReadBytes("ovn_settings.xml");
  fs::current_path("..");
  // Made read-only only after every file is in place, so the one write that fails is the program's
  // save at exit.
  ASSERT_TRUE(disk.MakeReadOnly());

  // Ticking the first satellite changes the settings, which gives the program something to save
  // when the run ends.
  const ScenarioResult r = RunScenarioIn("w", "tick SatelliteList 0 on\n");
  EXPECT_NE(r.out.find("message \"File write error.\" \"Could not write "), std::string::npos)
      << r.out;
  // The driver prints a line break inside a message as the two characters backslash and r, so one
  // sits between the path and the system's reason.
  EXPECT_NE(r.out.find("ovn_settings.xml\\rRead-only file system"), std::string::npos) << r.out;
  EXPECT_EQ(r.exitCode, 1) << r.err;
  // A failed save must leave the old file byte for byte, not a partial or empty one.
  EXPECT_EQ(ReadBytes("w/ovn_settings.xml"), before);
}

TEST_F(FailureReportingTest, StartUpExplainsEveryReasonItStops) {
  struct Case {
    const char* name;
    const char* settings;        // nullptr: no settings file
    std::string satellitesFile;  // written as sats.xml when not empty
    std::string scenario;
    std::string message;
  };
  // Each case needs exactly one message and a nonzero exit: an empty file, a settings file whose
  // root is not orbvane_settings, and a satellites file whose root is not satellites.
  const Case cases[] = {
      {"empty settings file", "", "", "",
       "message \"Not a usable file !!\" \"We are sorry for the inconveniency but\\rinsist you "
       "provide the correct file and not:\\r"},
      {"settings with another root", "<?xml version=\"1.0\"?><settings/>", "", "",
       "Its main element is not <orbvane_settings>.\\rThe program ends.\" -> OK"},
      {"satellites file with another root", nullptr, "<?xml version=\"1.0\"?><satellite_list/>",
       "file sats.xml\n",
       "sats.xml\\rIts main element is not <satellites>.\\rThe program ends.\" -> OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed every round so the earlier case's file does not carry over; the third case starts
    // with no settings file, and its scenario gives sats.xml through a file step.
    fs::remove("ovn_settings.xml");
    if (c.settings) WriteBytes("ovn_settings.xml", c.settings);
    if (!c.satellitesFile.empty()) WriteBytes("sats.xml", c.satellitesFile);
    // The close step ends any run that would otherwise keep waiting, so a start-up that does not
    // stop fails the exit check instead of hanging.
    const ScenarioResult r = RunScenario(c.scenario + "close MainWindow\n");
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_EQ(Count(r.out, "message "), 1u) << r.out;
    EXPECT_NE(r.exitCode, 0);
  }
}

TEST_F(FailureReportingTest, FirstStartInAReadOnlyFolderSaysWhy) {
  SmallDisk disk;
  MOUNT_SMALL_DISK_OR_SKIP(disk, "w", 64);
  // No settings file exists, so the first start wants to write one into a folder that refuses it.
  ASSERT_TRUE(disk.MakeReadOnly());
  // "file cancel" answers the file request of a first start; the settings write that follows is
  // the one that must fail.
  const ScenarioResult r = RunScenarioIn("w", "file cancel\nclose MainWindow\n");
  EXPECT_NE(r.out.find("message \"File write error.\" \"Could not write "), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("ovn_settings.xml\\rRead-only file system"), std::string::npos) << r.out;
  EXPECT_NE(r.exitCode, 0);
}

// ---- Downloads ----

// A page of one transponder with the given services, large enough to be used.
std::string OnePage(const std::vector<ServiceRow>& rows) {
  // Two header tables precede the services, an empty one and one with frequency 10758; the totals
  // in the tests below count two transponders for such a page.
  HeaderCells header;
  header.frequency = "10758";
  return Page(SatelliteTable() + page_builder::HeaderTable(HeaderCells{}) +
              page_builder::HeaderTable(header) + ServiceTable(rows));
}

// The reuse box makes the run read pages already in ovn_work/, which SetUp and the tests write
// there; the folder step picks out/ as output folder.
const std::string kDownload = "click ReuseDownloadsCheck\nclick DownloadButton\nfolder out/\n";

class DownloadFailureTest : public FailureReportingTest {
 protected:
  void SetUp() override {
    CopyFlagPictures();
    fs::create_directories("out");
    // Sat A is selected with TV, so its page is read; the page file name ovn_work/Sat_A.html has
    // the blank turned into an underscore.
    WriteBytes(
        "ovn_settings.xml",
        SettingsWith(
            "    <satellite name=\"Sat A\" position=\"1.0E\" selected=\"yes\" tv=\"yes\"/>\r\n"));
    WriteBytes("ovn_work/Sat_A.html", OnePage({TvRow("One", "1"), TvRow("Two", "2")}));
  }
  // An earlier download in out/, which a failed run must leave as it was.
  static constexpr const char* kFiles[][2] = {{"orbvane.xml", "orbvane_list"},
                                              {"country.xml", "country_list"},
                                              {"genre.xml", "genre_list"},
                                              {"provider.xml", "provider_list"},
                                              {"language.xml", "language_list"}};
  // Gives e.g. "<genre_list><!-- earlier --></genre_list>": the right root for each file, with a
  // marker no download writes.
  static std::string Earlier(const char* root) {
    return std::string("<") + root + "><!-- earlier --></" + root + ">";
  }
  void EarlierDownload() {
    for (const auto& f : kFiles) WriteBytes(fs::path("out") / f[0], Earlier(f[1]));
  }
  void ExpectEarlierDownload() {
    for (const auto& f : kFiles)
      EXPECT_EQ(ReadBytes(fs::path("out") / f[0]), Earlier(f[1])) << f[0];
  }
};

TEST_F(DownloadFailureTest, AFullOutputDiskIsReportedAndTheEarlierFilesStay) {
  SmallDisk disk;
  MOUNT_SMALL_DISK_OR_SKIP(disk, "out", 64);
  EarlierDownload();
  // FillLeaving(0) leaves no free space, so the first output write, for orbvane.xml, fails at
  // once.
  disk.FillLeaving(0);
  const ScenarioResult r = RunScenario(kDownload + "dump\n");
  EXPECT_NE(
      r.out.find("message \"File write error.\" \"Could not write out/orbvane.xml\\rNo space left "
                 "on device\\rThe earlier file stays as it was.\" -> OK"),
      std::string::npos)
      << r.out;
  // Only one write error box may appear, for the first file that failed.
  EXPECT_EQ(Count(r.out, "File write error."), 1u) << r.out;
  EXPECT_EQ(VersionText(r), "FAILED, writing out/orbvane.xml; the files in out/ stay as they were.")
      << r.out;
  ExpectEarlierDownload();
  // After a failure no .new file may remain beside the outputs in out/.
  for (const auto& entry : fs::directory_iterator("out"))
    EXPECT_NE(entry.path().extension(), ".new") << entry.path() << " left behind";
}

TEST_F(DownloadFailureTest, ARunThatReadsNothingKeepsTheEarlierDownload) {
  EarlierDownload();
  fs::remove("ovn_work/Sat_A.html");
  const ScenarioResult r = RunScenario(kDownload + "no\ndump\n");
  EXPECT_EQ(VersionText(r), "FAILED, no satellite was read; the files in out/ stay as they were.")
      << r.out;
  // With nothing read, every earlier output file must stay as it was.
  ExpectEarlierDownload();
}

TEST_F(DownloadFailureTest, APageThatYieldsNoTransponderIsReportedOnceAndNotCounted) {
  // The tables of the page without line ends: usable by size, nothing in it.
  std::string page = OnePage({TvRow("One", "1")});
  // Dropping every CR and LF keeps the page's size but leaves the reader no transponder to find.
  std::string flat;
  for (char c : page)
    if (c != '\n' && c != '\r') flat += c;
  WriteBytes("ovn_work/Sat_A.html", flat);
  const ScenarioResult r = RunScenario(kDownload + "dump\n");
  EXPECT_NE(
      r.out.find("message \"No transponders found\" \"Sat A\\rThe page ovn_work/Sat_A.html gave no "
                 "transponder; the satellite is passed over.\" -> OK"),
      std::string::npos)
      << r.out;
  EXPECT_EQ(Count(r.out, "message "), 1u) << r.out;
  // A passed-over satellite must not count: the status must not report one satellite done.
  EXPECT_EQ(VersionText(r).find("Done. Satellites:1"), std::string::npos) << r.out;
}

TEST_F(DownloadFailureTest, AFullWorkFolderStopsThePageWithTheReason) {
  SmallDisk disk;
  // Mounting at ovn_work hides the page SetUp wrote there, so the page is written again on the
  // small disk before it is filled.
  MOUNT_SMALL_DISK_OR_SKIP(disk, "ovn_work", 256);
  CopyFlagPictures();
  WriteBytes("ovn_work/Sat_A.html", OnePage({TvRow("One", "1")}));
  disk.FillLeaving(0);
  // The page is written through ovn_work/Sat_A.html.tmp, and that write hits the full disk.
  const ScenarioResult r = RunScenario(kDownload + "dump\n");
  EXPECT_NE(
      r.out.find(
          "message \"File write error.\" \"Could not write ovn_work/Sat_A.html.tmp\\rNo space "
          "left on device"),
      std::string::npos)
      << r.out;
  // rfind from position 0 only matches at the start, so this checks that the status begins with
  // the text.
  EXPECT_EQ(VersionText(r).rfind("FAILED, no satellite was read", 0), 0u) << r.out;
}

// "Sat A" and "Sat/A" would both map to Sat_A.html; the second must get Sat_A_2.html instead of
// reading the first satellite's page.
TEST_F(DownloadFailureTest, TwoSatellitesNeverShareAPageFile) {
  WriteBytes(
      "ovn_settings.xml",
      SettingsWith(
          "    <satellite name=\"Sat A\" position=\"1.0E\" selected=\"yes\" tv=\"yes\"/>\r\n"
          "    <satellite name=\"Sat/A\" position=\"2.0E\" selected=\"yes\" tv=\"yes\"/>\r\n"));
  WriteBytes("ovn_work/Sat_A_2.html", OnePage({TvRow("Other", "7")}));
  const ScenarioResult r = RunScenario(kDownload + "dump\n");
  // Two pages of two transponders each give 4; Sat A has One and Two, Sat/A has Other, 3 TVs in
  // all.
  EXPECT_EQ(VersionText(r).rfind("Done. Satellites:2 Transponders:4 Tvs:3", 0), 0u) << r.out;
  const std::string data = ReadBytes("out/orbvane.xml");
  // The checks below look only past Sat/A's entry, which must hold Other and not One from Sat A's
  // page.
  const size_t second = data.find("name=\"Sat/A\"");
  ASSERT_NE(second, std::string::npos) << data;
  EXPECT_NE(data.find("name=\"Other\"", second), std::string::npos) << data;
  EXPECT_EQ(data.find("name=\"One\"", second), std::string::npos) << data;
}

TEST_F(DownloadFailureTest, ServicesWithoutServiceIdAreKeptWithoutAQuestion) {
  WriteBytes("ovn_work/Sat_A.html",
             OnePage({TvRow("One", ""), TvRow("Two", ""), TvRow("Three", "")}));
  const ScenarioResult r = RunScenario(kDownload + "dump\n");
  // An empty service id must raise no dialog, and all three services are still counted (Tvs:3).
  EXPECT_EQ(r.out.find("dialog "), std::string::npos) << r.out;
  EXPECT_EQ(VersionText(r).rfind("Done. Satellites:1 Transponders:2 Tvs:3", 0), 0u) << r.out;
}

TEST_F(DownloadFailureTest, LeftoversOfAKilledRunAreRemoved) {
  EarlierDownload();
  // Half-written files of each kind listed here: page parts and temporaries, a text file, and .new
  // files of the settings and outputs, one doubled.
  for (const char* name :
       {"ovn_work/Sat_A.html.part", "ovn_work/Sat_A.html.tmp", "ovn_work/Sat_A.txt",
        "ovn_settings.xml.new", "out/orbvane.xml.new", "out/genre.xml.new.new"})
    WriteBytes(name, "half");
  // No dump here; the run must clear the leftovers and end with exit 0.
  const ScenarioResult r = RunScenario(kDownload);
  EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
  for (const char* name :
       {"ovn_work/Sat_A.html.part", "ovn_work/Sat_A.html.tmp", "ovn_work/Sat_A.txt",
        "ovn_settings.xml.new", "out/orbvane.xml.new", "out/genre.xml.new.new"})
    EXPECT_FALSE(fs::exists(name)) << name;
  // Only leftovers go; the page the run reads is kept.
  EXPECT_TRUE(fs::exists("ovn_work/Sat_A.html"));
}

// ---- Messages ----

TEST_F(FailureReportingTest, AnXmlErrorQuotesOnlyAnExcerptOfItsLine) {
  CopyFlagPictures();
  // One line of over 100000 characters with unclosed markup, so the parser fails on a line far too
  // long to quote whole.
  const std::string line = "<orbvane_settings a=\"" + std::string(100000, 'x') + "\" <broken";
  WriteBytes("ovn_settings.xml", line);
  const ScenarioResult r = RunScenario("close MainWindow\n");
  ASSERT_NE(r.out.find("message \"XML Error ovn_settings.xml\""), std::string::npos)
      << r.out.substr(0, 500);
  // The whole output stays under 2000 bytes, so the message holds only an excerpt, marked by three
  // dots before the x's.
  EXPECT_LT(r.out.size(), 2000u);
  EXPECT_NE(r.out.find("...xxxx"), std::string::npos) << r.out;
}

TEST_F(FailureReportingTest, ManyStrangeElementsGiveOneBoxWithACount) {
  CopyFlagPictures();
  WriteBytes("ovn_settings.xml", SettingsWith(""));
  fs::create_directories("data");
  std::string strangers;
  // 1000 unknown elements ahead of the satellite, each of which the reader reports as not a
  // satellite.
  for (int i = 0; i < 1000; ++i) strangers += "<stranger/>";
  // Services A and B have no sid attribute, which gives the two Service ID errors that "2 in all"
  // checks.
  WriteBytes("data/orbvane.xml",
             "<orbvane_list>" + strangers +
                 "<satellite name=\"S\"><transponder><service name=\"A\" country=\"X\"/>"
                 "<service name=\"B\" country=\"X\"/></transponder></satellite></orbvane_list>");
  WriteBytes("data/country.xml", "<country_list><country name=\"X\"/></country_list>");
  WriteBytes("data/genre.xml", "<genre_list/>");
  WriteBytes("data/provider.xml", "<provider_list/>");
  WriteBytes("data/language.xml", "<language_list/>");
  // Loads data/, ticks country X, adds the services file and makes the import.
  const ScenarioResult r = RunScenario(
      "click LoadBouquetsButton\nfolder data/\ntick CountryList 0 on\n"
      "click ServicesFileCheck\nclick MakeImportButton\n");
  EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
  // One box per file made, whatever the number of strange elements or of
  // services without service id.
  EXPECT_LE(Count(r.out, "message \"Something is wrong\""), 2u) << r.out.substr(0, 2000);
  // The box lists strangers one per line and closes with the total count.
  EXPECT_NE(r.out.find("Not a satellite stranger\\rNot a satellite stranger"), std::string::npos);
  EXPECT_NE(r.out.find("... 1000 in all"), std::string::npos);
  EXPECT_LE(Count(r.out, "message \"Service ID error\""), 3u) << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("... 2 in all"), std::string::npos) << r.out.substr(0, 3000);
}

// ---- Saving trees ----

// A bouquet list line from its 26 columns.
std::string EntryLine(const std::vector<std::string>& columns, const std::string& end) {
  // Columns are joined with tabs; kBouquetHeader has the same 26 names.
  std::string line;
  for (const std::string& column : columns) line += (line.empty() ? "" : "\t") + column;
  return line + end;
}

// The header keeps CR LF; the saving tests expect it written back as read.
const std::string kBouquetHeader =
    "Bouquetnumber\tSequence nr in Bouquet\tBouquet Type\tBouquet Name\tService "
    "Name\tPackage\tType\t"
    "Satellite position\tSatellite name\tFrequency\tSymbolrate\tPolarization\tFEC\tService ID\t"
    "Transponder ID\tNetwork ID\tNamespace\tChannelnumber\tVideo PID\tAudio PID\tTeletext PID\t"
    "PCR PID\tAC3 PID\tFlags\tSystem\tModulation\r\n";

// Columns of a service in bouquet "M\xFCnchen" (cp1252), with integer columns
// spelled as no writer of this program would: hexadecimal, leading zeros, a
// namespace beyond 32 bits.
std::vector<std::string> MunichColumns(const std::string& sequence, const std::string& name,
                                       const std::string& sid) {
  // Only sequence (column 1), service name (4) and service id (13) vary; column 3 is the bouquet
  // name, which the rename test changes.
  return {"0",          sequence,     "User Bouquets TV",
          "M\xFCnchen", name,         "ARD",
          "$1F",        "19.2",       "19.2E Astra 1KR",
          "11836000",   "27500000",   "H",
          "3/4",        sid,          "1101",
          "1",          "3000000000", "007",
          "5101",       "5102",       "5104",
          "5101",       "5106",       "0",
          "DVB-S",      "QPSK"};
}

class SavingTreesTest : public FailureReportingTest {
 protected:
  void SetUp() override {
    CopyFlagPictures();
    // The first run writes the settings file; later scenarios ask nothing.
    ASSERT_EQ(RunScenario("file cancel\n").exitCode, 0);
  }
  ScenarioResult LoadAndSave(const std::string& input, const std::string& actions) {
    // Tab 2 of MainPanel holds the trees; the file is loaded into the left tree, the actions run,
    // and the left tree is saved to out.txt.
    WriteBytes("in.txt", input);
    return RunScenario("tab MainPanel 2\nfile in.txt\nclick LoadLeftButton\n" + actions +
                       "file out.txt\nclick SaveLeftButton\n");
  }
};

TEST_F(SavingTreesTest, UnchangedEntriesAreSavedWithTheBytesTheyWereReadFrom) {
  // Lines ending with CR LF, as in a DreamboxEdit export; blanks around a value.
  const std::string first = EntryLine(MunichColumns("0", "BR M\xFCnchen", "28110"), "\r\n");
  // The blanks around ZDF must come back as read, not trimmed.
  const std::string second = EntryLine(MunichColumns("1", "  ZDF  ", "28006"), "\r\n");
  // Numbered 7 where saving numbers it 2: only that column changes.
  std::vector<std::string> third = MunichColumns("7", "Sch\xF6n", "28007");
  // A radio bouquet with an LF ending, whose own numbering starts at 0 and stays as read.
  const std::string radio = EntryLine({"0",        "0",          "User Bouquets Radio",
                                       "R",        "Bayern 3",   "ARD",
                                       "2",        "19.2",       "19.2E Astra 1KR",
                                       "11836000", "27500000",   "H",
                                       "3/4",      "28400",      "1101",
                                       "1",        "0x00C00000", "0",
                                       "0",        "5201",       "0",
                                       "5201",     "0",          "0",
                                       "DVB-S",    "QPSK"},
                                      "\n");
  const std::string input = kBouquetHeader + first + second + EntryLine(third, "\n") + radio;
  const ScenarioResult r = LoadAndSave(input, "");
  EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
  // Entry lines end with LF, as the format has them.
  auto withLf = [](const std::string& line) { return line.substr(0, line.size() - 2) + "\n"; };
  // Third is the third service of the bouquet, numbered 0, 1, 2 on save, so its 7 becomes 2 and no
  // other byte changes.
  third[1] = "2";
  // withLf drops the last two bytes, the CR LF, and adds LF, so it fits only lines that end with
  // CR LF.
  EXPECT_EQ(ReadBytes("out.txt"),
            kBouquetHeader + withLf(first) + withLf(second) + EntryLine(third, "\n") + radio);
}

TEST_F(SavingTreesTest, AChangedEntryKeepsTheBytesOfItsUnchangedColumns) {
  const std::string input =
      kBouquetHeader + EntryLine(MunichColumns("0", "BR M\xFCnchen", "28110"), "\r\n");
  // The bouquet renamed: the line is written anew, with LF, its other columns as read.
  const ScenarioResult r =
      LoadAndSave(input, "click EditModeCheck\nclick LeftTree 1\ntype Bayern\n");
  EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
  // The scenario turns on edit mode, clicks item 1 of the left tree, the bouquet after the type
  // item, and types Bayern; "$1F", "007" and the namespace stay spelled as read.
  std::vector<std::string> renamed = MunichColumns("0", "BR M\xFCnchen", "28110");
  renamed[3] = "Bayern";
  EXPECT_EQ(ReadBytes("out.txt"), kBouquetHeader + EntryLine(renamed, "\n"));
}

TEST_F(SavingTreesTest, BlankLinesAreLeftOutWithoutABox) {
  // Each blank line makes a type, a bouquet and a service item of its own, so
  // each service below one starts a bouquet numbered 0 again.
  const std::string one = EntryLine(MunichColumns("0", "One", "1"), "\n");
  const std::string two = EntryLine(MunichColumns("0", "Two", "2"), "\n");
  const std::string three = EntryLine(MunichColumns("0", "Three", "3"), "\n");
  // After one comes an empty line, after two a line holding only CR; neither may reach out.txt.
  const ScenarioResult r = LoadAndSave(kBouquetHeader + one + "\n\n" + two + "\r\n" + three, "");
  EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_EQ(Count(r.out, "message "), 0u) << r.out;
  EXPECT_EQ(ReadBytes("out.txt"), kBouquetHeader + one + two + three);
}

// ---- Updating trees ----

// A data folder whose data file knows one satellite and none of the services.
void WriteDataFolder(const fs::path& folder, const std::string& beforeSatellite = "") {
  fs::create_directories(folder);
  // beforeSatellite goes ahead of the satellite; no service element is given, so every loaded
  // service is one the data file does not know.
  WriteBytes(folder / "orbvane.xml",
             "<orbvane_list>" + beforeSatellite +
                 "<satellite name=\"Astra 1KR\" position=\"19.2E\"><transponder "
                 "frequency=\"11836\" polarization=\"H\"/></satellite></orbvane_list>");
  WriteBytes(folder / "country.xml", "<country_list/>");
  WriteBytes(folder / "genre.xml", "<genre_list/>");
  WriteBytes(folder / "provider.xml", "<provider_list/>");
  WriteBytes(folder / "language.xml", "<language_list/>");
}

// A bouquet file of `count` services in one bouquet.
std::string ManyServices(int count) {
  // Sequence i, name "Service i", service id i + 1, so ids start at 1: ManyServices(3) gives ids
  // 1, 2 and 3.
  std::string file = kBouquetHeader;
  for (int i = 0; i < count; ++i)
    file += EntryLine(
        MunichColumns(std::to_string(i), "Service " + std::to_string(i), std::to_string(i + 1)),
        "\n");
  return file;
}

TEST_F(FailureReportingTest, AnUpdateWhoseReportCannotBeWrittenRemovesNothing) {
  SmallDisk disk;
  MOUNT_SMALL_DISK_OR_SKIP(disk, "w", 256);
  fs::current_path("w");
  CopyFlagPictures();
  fs::create_directories("ALL");
  fs::create_directories("FTA");
  WriteBytes("ovn_settings.xml", SettingsWith(""));
  // An earlier report that must survive the failed update unchanged.
  WriteBytes("updated_removed_services.txt", "earlier report\r\n");
  fs::current_path("..");
  WriteDataFolder("data");
  WriteBytes("in.txt", ManyServices(2000));  // a report of about 200 KB
  // Room for the settings at exit, not for the report.
  disk.FillLeaving(16 * 1024);

  // The program runs inside w, so the data folder and input file are given as absolute paths into
  // the test folder.
  const std::string here = fs::current_path().string() + "/";
  const ScenarioResult r = RunScenarioIn("w", "click LoadBouquetsButton\nfolder " + here +
                                                  "data/\n"
                                                  "tab MainPanel 2\nfile " +
                                                  here +
                                                  "in.txt\n"
                                                  "click LoadRightButton\nclick UpdateRightButton\n"
                                                  "dump\nnodes RightTree\n");
  // Exit 0: the 16 KB left are enough for the settings at exit.
  EXPECT_EQ(r.exitCode, 0) << r.err << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("message \"File write error.\" \"Could not write "), std::string::npos)
      << r.out.substr(0, 2000);
  EXPECT_NE(
      r.out.find("updated_removed_services.txt\\rNo space left on device\\rThe update stopped: "
                 "no service was changed or removed.\" -> OK"),
      std::string::npos)
      << r.out.substr(0, 2000);
  // The report failure is the only message; no not-found box follows it.
  EXPECT_EQ(Count(r.out, "message "), 1u) << r.out.substr(0, 2000);
  EXPECT_EQ(scenario_output::LastDump(r.out).Gadget("StatusLine2").text,
            "FAILED, writing updated_removed_services.txt; the tree stays as it was.");
  // 2000 services plus the type and bouquet items give 2002 nodes, the tree as loaded.
  EXPECT_EQ(scenario_output::LastNodes(r.out, "RightTree").count, 2002);
  EXPECT_EQ(ReadBytes("w/updated_removed_services.txt"), "earlier report\r\n");
  // Nor may the report's .new file be left behind.
  EXPECT_FALSE(fs::exists("w/updated_removed_services.txt.new"));
}

TEST_F(FailureReportingTest, StrangeElementsAreCountedOncePerImportWhateverTheTickedRows) {
  CopyFlagPictures();
  WriteBytes("ovn_settings.xml", SettingsWith(""));
  fs::create_directories("data");
  std::string strangers;
  for (int i = 0; i < 1000; ++i) strangers += "<stranger/>";
  std::string services;
  // Three services, one for each of X, Y and Z, all with sid 1.
  for (const char* country : {"X", "Y", "Z"})
    services +=
        std::string("<service name=\"S") + country + "\" sid=\"1\" country=\"" + country + "\"/>";
  WriteBytes("data/orbvane.xml", "<orbvane_list>" + strangers +
                                     "<satellite name=\"S\" position=\"1.0E\"><transponder>" +
                                     services + "</transponder></satellite></orbvane_list>");
  WriteBytes("data/country.xml",
             "<country_list><country name=\"X\"/><country name=\"Y\"/><country "
             "name=\"Z\"/></country_list>");
  WriteBytes("data/genre.xml", "<genre_list/>");
  WriteBytes("data/provider.xml", "<provider_list/>");
  WriteBytes("data/language.xml", "<language_list/>");
  // All three country rows are ticked; the strangers must still be counted once per box.
  const ScenarioResult r = RunScenario(
      "click LoadBouquetsButton\nfolder data/\ntick CountryList 0 on\n"
      "tick CountryList 1 on\ntick CountryList 2 on\nclick MakeImportButton\n");
  EXPECT_EQ(r.exitCode, 0) << r.err << r.out.substr(0, 2000);
  // One box for the bouquet files and one for the services file, each
  // counting every strange element once.
  EXPECT_EQ(Count(r.out, "message \"Something is wrong\""), 2u) << r.out.substr(0, 2000);
  // Each box closes with the count 1000, not 3000 for three ticked rows.
  EXPECT_EQ(Count(r.out, "\\r... 1000 in all\" -> OK"), 2u) << r.out.substr(0, 2000);
}

TEST_F(FailureReportingTest, AnUpdateGathersItsStrangeElementsInOneBox) {
  CopyFlagPictures();
  WriteBytes("ovn_settings.xml", SettingsWith(""));
  std::string strangers;
  for (int i = 0; i < 1000; ++i) strangers += "<stranger/>";
  WriteDataFolder("data", strangers);
  // Three services, none known to the data file, so the update writes them to the report as not
  // found.
  WriteBytes("in.txt", ManyServices(3));
  const ScenarioResult r = RunScenario(
      "click LoadBouquetsButton\nfolder data/\ntab MainPanel 2\n"
      "file in.txt\nclick LoadRightButton\nclick UpdateRightButton\n");
  EXPECT_EQ(r.exitCode, 0) << r.err << r.out.substr(0, 2000);
  EXPECT_EQ(Count(r.out, "message "), 1u) << r.out.substr(0, 2000);
  // The not-found note and the stranger list share one box: the note first, then one stranger per
  // line.
  EXPECT_NE(
      r.out.find(
          "message \"Something is wrong\" \"Not found services, see file: "
          "updated_removed_services.txt\\rNot a satellite stranger\\rNot a satellite stranger"),
      std::string::npos)
      << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find("\\r... 1000 in all\" -> OK"), std::string::npos) << r.out.substr(0, 2000);
}

}  // namespace
