// The settings file: first run, loading into the lists, saving at exit.
#include "program_harness.h"

#include "common/files.h"
#include "platform/xml_doc.h"
#include "shell/main_window.h"
#include "shell/settings.h"

namespace {

// The last xml slot holds the settings file read back for checks, and TearDown frees it after
// every test so the next test loads it afresh.
constexpr int kCheckSlot = xml::kSlotCount - 1;

// The saved settings file, loaded for a look.
xml::XmlNode* SavedList(const char* listName) {
  // Each call reloads the saved file into the check slot, then walks the root's children in
  // document order and returns the first one with the given name, or nullptr when no child has it.
  xml::LoadFile(kCheckSlot, TXT("ovn_settings.xml"));
  for (xml::XmlNode* c = xml::ChildByPosition(xml::RootElement(kCheckSlot), 1); c;
       c = xml::NextSibling(c))
    if (xml::NameIs(c, listName)) return c;
  return nullptr;
}

// Converts the ASCII attribute name, reads the attribute and returns its value as UTF-8, so tests
// can compare it with plain string literals.
std::string Attr(xml::XmlNode* node, const char* name) {
  return TextToUtf8(xml::GetAttribute(node, TextFromAscii(name)));
}

class SettingsTest : public ::testing::Test {
 protected:
  // Resetting the headless platform clears the queued answers and the dialog log left by an
  // earlier test; folder_ is built before SetUp runs.
  void SetUp() override { headless::Reset(); }
  void TearDown() override { xml::FreeSlot(kCheckSlot); }
  TempWorkFolder folder_;
};

// An empty queued file answer plays the cancelled requester. Four built-in satellites then appear,
// the first two ticked. The file saved at exit uses CRLF line ends, three-blank indentation and no
// blank lines, and ends with an empty bouquet_list.
TEST_F(SettingsTest, FirstRunWithRequesterCancelledUsesTheDefaultSatellites) {
  CopyFlagPictures();
  headless::QueueFileAnswer(Text());
  EXPECT_EQ(RunProgramSteps({[] {
              EXPECT_EQ(gui::CountItems(Gadgets.SatelliteList), 4);
              EXPECT_EQ(RowText("SatelliteList", 0), " 13.0E HOTBIRD 6,7A,8 - Europe, Middle East");
              EXPECT_EQ(RowText("SatelliteList", 3, 1), " - - - -");
              EXPECT_TRUE(Ticked("SatelliteList", 0));
              EXPECT_TRUE(Ticked("SatelliteList", 1));
              EXPECT_FALSE(Ticked("SatelliteList", 2));
              EXPECT_EQ(Settings.SelectedLanguage, 0);
              EXPECT_EQ(RowText("LanguageList", 0), "English");
              EXPECT_EQ(TextToUtf8(gui::GetText(Gadgets.LanguageNameText)), "English pages");
              EXPECT_NE(gui::GetState(Gadgets.LanguageFlagImage), 0);
              EXPECT_EQ(headless::PictureWidth(gui::GetState(Gadgets.LanguageFlagImage)), 32);
            }}),
            0);
  // A first run with the default satellites shows no message box at all.
  EXPECT_TRUE(MessageTitles().empty());

  const std::string saved = ReadBytes("ovn_settings.xml");
  // rfind with a start of 0 succeeds only at position 0, so this is a starts-with test on the
  // saved file.
  EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<orbvane_settings "
                        "url=\"http://en.orbvane.example/freqs.php?&amp;pos=0.0\">\r\n   "
                        "<language_list>\r\n      <language ",
                        0),
            0u)
      << saved;
  EXPECT_NE(saved.find("\r\n   <bouquet_list/>\r\n</orbvane_settings>\r\n"), std::string::npos)
      << saved;
  EXPECT_EQ(saved.find("\n\n"), std::string::npos);
  xml::XmlNode* sats = SavedList("satellite_list");
  ASSERT_NE(sats, nullptr);
  // Ticked rows save selected="yes". Rows 3 and 4 keep only their two attributes, so an unticked
  // row gets no selected attribute at all rather than selected="no".
  EXPECT_EQ(Attr(xml::ChildByPosition(sats, 1), "selected"), "yes");
  EXPECT_EQ(Attr(xml::ChildByPosition(sats, 2), "selected"), "yes");
  for (int n : {3, 4}) {
    EXPECT_EQ(Attr(xml::ChildByPosition(sats, n), "selected"), "");
    EXPECT_EQ(xml::AttributeCount(xml::ChildByPosition(sats, n)), 2)
        << "no selected attribute at all";
  }
  xml::XmlNode* root = xml::RootElement(kCheckSlot);
  EXPECT_TRUE(xml::NameIs(xml::ChildByPosition(root, xml::ChildCount(root)), "bouquet_list"));
}

// Runs against a real shared satellite file and is skipped when that file is missing; collect
// copies every satellite row's text once the program is running.
TEST_F(SettingsTest, FirstRunFromTheRealDreamboxFile) {
  SKIP_WITHOUT_SHARED_FIXTURE(fixture);
  headless::QueueFileAnswer(FromFsPath(fixture));
  std::vector<std::string> rows;
  auto collect = [&] {
    rows.clear();
    for (int r = 0; r < gui::CountItems(Gadgets.SatelliteList); ++r)
      rows.push_back(RowText("SatelliteList", r));
  };
  EXPECT_EQ(RunProgramSteps({collect}), 0);
  ASSERT_EQ(rows.size(), 208u);
  // One row per sat element, in document order.
  xml::LoadFile(kCheckSlot, FromFsPath(fixture));
  // Each row is a six-character position, a blank and then the name, so substr(7) must equal the
  // matching sat element's name attribute.
  size_t row = 0;
  for (xml::XmlNode* sat = xml::ChildByPosition(xml::RootElement(kCheckSlot), 1); sat;
       sat = xml::NextSibling(sat), ++row) {
    ASSERT_LT(row, rows.size());
    const std::string name = TextToUtf8(xml::GetAttribute(sat, TXT("name")));
    EXPECT_EQ(rows[row].substr(7), name) << row;
  }
  EXPECT_EQ(row, rows.size());
  auto has = [&](const std::string& prefix) {
    for (const std::string& r : rows)
      if (r.rfind(prefix, 0) == 0) return true;
    return false;
  };
  // A position of -1771 in tenths of a degree becomes 177.1W, which already fills all six
  // characters and so has no leading blank.
  EXPECT_TRUE(has("177.1W ")) << "-1771 converted and right-aligned";
  EXPECT_TRUE(has("180.1E "));
  EXPECT_TRUE(has(" 19.2E "));
  EXPECT_TRUE(has("  5.0W ")) << "a two-blank right alignment";
  int ampersands = 0;
  for (const std::string& r : rows) ampersands += r.find('&') != std::string::npos;
  EXPECT_GE(ampersands, 1);

  // The names survive the save at exit and load again unchanged.
  const std::vector<std::string> firstRun = rows;
  // The second run keeps the work folder, so it reads the settings saved at exit. Equal rows show
  // that names with '&' are escaped on save and decoded again on load.
  headless::Reset();
  EXPECT_EQ(RunProgramSteps({collect}), 0);
  EXPECT_EQ(rows, firstRun);
}

// Entities in a name are decoded in the row. Comments and non-sat elements give no row. "-8"
// becomes 0.8W, "  3560abc" reads its digits up to the letters and becomes 356.0E, and a sat with
// no position becomes 0.0E.
TEST_F(SettingsTest, DreamboxTemplateConvertsPositionsAndEscapesNames) {
  WriteBytes("sats.xml",
             "<?xml version=\"1.0\"?>\n<satellites>\n"
             "<sat name=\"Thor &amp; Intelsat &lt;1W&gt; &quot;x&quot;\" "
             "position=\"-8\"><transponder/></sat>\n"
             "<!-- a comment -->\n<other name=\"skip\" position=\"1\"/>\n"
             "<sat name=\"Long\" position=\"  3560abc\"/>\n<sat name=\"NoPos\"/>\n</satellites>\n");
  headless::QueueFileAnswer(TXT("sats.xml"));
  EXPECT_EQ(RunProgramSteps({[] {
              ASSERT_EQ(gui::CountItems(Gadgets.SatelliteList), 3);
              EXPECT_EQ(RowText("SatelliteList", 0), "  0.8W Thor & Intelsat <1W> \"x\"");
              EXPECT_EQ(RowText("SatelliteList", 1), "356.0E Long");
              EXPECT_EQ(RowText("SatelliteList", 2), "  0.0E NoPos");
              // Satellites taken from this template start unticked.
              EXPECT_FALSE(Ticked("SatelliteList", 0));
            }}),
            0);
}

TEST_F(SettingsTest, PositionConversionAndRowTexts) {
  // Positions are in tenths of a degree. A minus sign gives W. Leading blanks, tabs and a '+' are
  // skipped. "-0", an empty string or text with no digits gives 0.0E.
  const std::pair<const char*, const char*> positions[] = {
      {"192", "19.2E"},  {"-50", "5.0W"}, {"0", "0.0E"},  {"3560", "356.0E"}, {"-1771", "177.1W"},
      {"\t +7", "0.7E"}, {"abc", "0.0E"}, {"-0", "0.0E"}, {"", "0.0E"}};
  for (const auto& [in, out] : positions)
    EXPECT_EQ(TextToUtf8(ConvertDreamboxPosition(TextFromAscii(in))), out) << in;
  // Positions shorter than six characters are right-aligned to six, so "5.0W" gets two blanks;
  // longer ones are cut to their first six characters, so "1234.5678E" becomes "1234.5".
  EXPECT_EQ(SatelliteRowText(TXT("5.0W"), TXT("X")), TXT("  5.0W X"));
  EXPECT_EQ(SatelliteRowText(TXT("1234.5678E"), TXT("X")), TXT("1234.5 X"));
  // Each of the four flags shows as a blank followed by its letter t, r, d or f, or by '-' when it
  // is off.
  EXPECT_EQ(TrdfText(true, true, false, false), TXT(" t r - -"));
  EXPECT_EQ(TrdfText(false, false, true, true), TXT(" - - d f"));
}

// Each bad template stops the program with one message box and no settings file: an upper-case
// .XML extension, a parse error (the title names the file), and a well-formed file whose root is
// not satellites.
TEST_F(SettingsTest, BadDreamboxFilesEndTheProgramWithoutSettings) {
  WriteBytes("sats.XML", "<satellites/>");
  WriteBytes("broken.xml", "<satellites>\n<sat name=\"a\"\n</satellites>\n");
  WriteBytes("other.xml", "<transponders/>");
  struct Case {
    const Char* path;
    const char* title;
  };
  const Case cases[] = {{TXT("sats.XML"), "Not an xml file !!"},
                        {TXT("broken.xml"), "XML Error broken.xml"},
                        {TXT("other.xml"), "Not a usable file !!"}};
  for (const Case& c : cases) {
    // Resetting between cases means the dialog log holds only the messages of the case being
    // checked.
    headless::Reset();
    headless::QueueFileAnswer(c.path);
    try {
      RunProgram();
    } catch (const headless::ProgramExit& exit) {
      EXPECT_EQ(exit.code, 1);  // the program stops because of the file
    }
    EXPECT_FALSE(fs::exists("ovn_settings.xml")) << TextToUtf8(c.path);
    const std::vector<std::string> titles = MessageTitles();
    if (c.title) {
      ASSERT_EQ(titles.size(), 1u) << TextToUtf8(c.path);
      EXPECT_EQ(titles[0], c.title);
    } else {
      EXPECT_TRUE(titles.empty());
      EXPECT_EQ(TextToUtf8(gui::GetText(Gadgets.VersionText)), "FAILED, loading other.xml");
    }
  }
}

TEST_F(SettingsTest, BrokenSettingsFileEndsTheProgramAndStaysAsItWas) {
  const std::string broken = "<orbvane_settings>\r\n  <satellite_list>\r\n  </satelite_list>\r\n";
  WriteBytes("ovn_settings.xml", broken);
  try {
    RunProgram();
  } catch (const headless::ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  ASSERT_EQ(headless::DialogLog().size(), 1u);
  EXPECT_EQ(headless::DialogLog()[0].title, TXT("XML Error ovn_settings.xml"));
  const std::string text = TextToUtf8(headless::DialogLog()[0].text);
  EXPECT_NE(text.find("Line: 3"), std::string::npos) << text;
  EXPECT_NE(text.find("\r  </satelite_list>"), std::string::npos) << text;
  EXPECT_EQ(ReadBytes("ovn_settings.xml"), broken);
}

// Languages and satellites with elements that get no row in between.
const char* kMixedSettings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<orbvane_settings url=\"http://en.example.test/freqs.php?&amp;pos=0.0\">\n"
    " <satellite_list>\n"
    "  <satellite name=\"A\" position=\"1.0E\" selected=\"yes\"/>\n"
    "  <note text=\"not a satellite\"/>\n"
    "  <satellite name=\"B\" position=\"2.0E\" tv=\"yes\" selected=\"no\"/>\n"
    " </satellite_list>\n"
    " <bouquet_list><bouquet list=\"country\" name=\"Old\" selected=\"yes\"/></bouquet_list>\n"
    " <language_list>\n"
    "  <language name=\"English\" pad=\"en\" img=\"en.png\"/>\n"
    "  <language name=\"Missing\" pad=\"xx\" img=\"xx.png\"/>\n"
    "  <language name=\"Deutsch\" pad=\"de\" img=\"de.png\" selected=\"yes\"/>\n"
    " </language_list>\n"
    " <extra keep=\"1\"/>\n"
    "</orbvane_settings>\n";

// The list positions count the root's element children: satellite_list 1, bouquet_list 2,
// language_list 3. The note element gives no row. The language whose picture is missing is dropped
// with one "File not found!!" box, so Deutsch moves to index 1. The two ticks are swapped before
// exit.
TEST_F(SettingsTest, RowsStayPairedWithTheirOwnElements) {
  CopyFlagPictures();
  WriteBytes("ovn_settings.xml", kMixedSettings);
  EXPECT_EQ(RunProgramSteps({[] {
              EXPECT_EQ(Settings.SatelliteListPosition, 1);
              EXPECT_EQ(Settings.BouquetListPosition, 2);
              EXPECT_EQ(Settings.LanguageListPosition, 3);
              ASSERT_EQ(gui::CountItems(Gadgets.SatelliteList), 2);
              EXPECT_EQ(RowText("SatelliteList", 1), "  2.0E B");
              EXPECT_EQ(RowText("SatelliteList", 1, 1), " t - - -");
              EXPECT_FALSE(Ticked("SatelliteList", 1));
              ASSERT_EQ(gui::CountItems(Gadgets.LanguageList), 2);
              EXPECT_EQ(RowText("LanguageList", 1), "Deutsch");
              EXPECT_EQ(Settings.SelectedLanguage, 1);
              EXPECT_EQ(TextToUtf8(gui::GetText(Gadgets.LanguageNameText)), "Deutsch pages");
              headless::UserTick(Gadgets.SatelliteList, 1, true);
              headless::UserTick(Gadgets.SatelliteList, 0, false);
            }}),
            0);
  ASSERT_EQ(MessageTitles().size(), 1u);
  const headless::DialogRecord& box = headless::DialogLog()[0];
  EXPECT_EQ(box.title, TXT("File not found!!"));
  EXPECT_EQ(
      TextToUtf8(box.text),
      "We are sorry for the inconveniency but\rinsist you provide the correct file and not:\r" +
          TextToUtf8(FromFsPath(fs::current_path())) + "/ovn_work/xx.png");

  xml::XmlNode* sats = SavedList("satellite_list");
  // Unticking A removed its selected attribute, and ticking B set it to yes while keeping its
  // other attributes such as tv.
  EXPECT_EQ(Attr(xml::ChildByPosition(sats, 1), "selected"), "");
  EXPECT_TRUE(xml::NameIs(xml::ChildByPosition(sats, 2), "note"));
  EXPECT_EQ(Attr(xml::ChildByPosition(sats, 2), "selected"), "")
      << "the foreign element is untouched";
  EXPECT_EQ(Attr(xml::ChildByPosition(sats, 3), "selected"), "yes");
  EXPECT_EQ(Attr(xml::ChildByPosition(sats, 3), "tv"), "yes");
  // The old bouquet_list is gone, a new empty one is the root's last child,
  // and unknown elements are kept.
  xml::XmlNode* root = xml::RootElement(kCheckSlot);
  int bouquetLists = 0;
  for (xml::XmlNode* c = xml::ChildByPosition(root, 1); c; c = xml::NextSibling(c))
    bouquetLists += xml::NameIs(c, "bouquet_list");
  EXPECT_EQ(bouquetLists, 1);
  xml::XmlNode* last = xml::ChildByPosition(root, xml::ChildCount(root));
  EXPECT_TRUE(xml::NameIs(last, "bouquet_list"));
  EXPECT_EQ(xml::ChildCount(last), 0);
  // With the old bouquet_list removed and a new one appended, the order becomes satellite_list,
  // language_list, extra, bouquet_list, so extra is now third.
  EXPECT_TRUE(xml::NameIs(xml::ChildByPosition(root, 3), "extra"));
}

// Only ticked filter rows are saved, whether highlighted or not. Italy (ticked and highlighted)
// and News (ticked) are kept, while France (neither) and deu (only highlighted) are left out,
// giving two bouquet elements in list order with their attributes ordered list, name, selected.
TEST_F(SettingsTest, TickedFilterRowsAreRememberedHighlightedOrNot) {
  CopyFlagPictures();
  WriteBytes("ovn_settings.xml", kMixedSettings);
  RunProgramSteps({[] {
    gui::AddItem(Gadgets.CountryList, -1, TXT("France"));
    gui::AddItem(Gadgets.CountryList, -1, TXT("Italy"));
    gui::AddItem(Gadgets.GenreList, -1, TXT("News"));
    gui::AddItem(Gadgets.LanguageFilterList, -1, TXT("deu"));
    gui::SetItemState(Gadgets.CountryList, 1, gui::kItemTicked | gui::kItemHighlighted);
    gui::SetItemState(Gadgets.GenreList, 0, gui::kItemTicked);
    gui::SetItemState(Gadgets.LanguageFilterList, 0, gui::kItemHighlighted);
  }});
  xml::XmlNode* list = SavedList("bouquet_list");
  ASSERT_EQ(xml::ChildCount(list), 2);
  xml::XmlNode* first = xml::ChildByPosition(list, 1);
  EXPECT_EQ(Attr(first, "list"), "country");
  EXPECT_EQ(Attr(first, "name"), "Italy");
  EXPECT_EQ(Attr(first, "selected"), "yes");
  EXPECT_EQ(TextToUtf8(xml::AttributeName(first, 0)), "list");
  EXPECT_EQ(TextToUtf8(xml::AttributeName(first, 2)), "selected");
  EXPECT_EQ(Attr(xml::ChildByPosition(list, 2), "list"), "genre");
}

// The first run writes the settings file to compare against. The second run ticks row 3 so that
// its save would change the file.
TEST_F(SettingsTest, SaveThatCannotReplaceTheFileLeavesTheOldOneWhole) {
  CopyFlagPictures();
  headless::QueueFileAnswer(Text());
  RunProgramSteps({});
  const std::string before = ReadBytes("ovn_settings.xml");
  ASSERT_FALSE(before.empty());
  headless::Reset();
  RunProgramSteps({[] {
    headless::UserTick(Gadgets.SatelliteList, 3, true);
    // The file cannot be written beside the settings (running as root, a
    // read-only folder would not stop it, so the temporary name is taken).
    fs::create_directory("ovn_settings.xml.new");
    fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
  }});
  // Restoring write permission lets the work folder be cleaned up; the file must still match the
  // first run's bytes because the save could not complete.
  fs::permissions(".", fs::perms::owner_all);
  EXPECT_EQ(ReadBytes("ovn_settings.xml"), before);
}

}  // namespace
