// Service rows: the block a table row gives, and a block's service element
// with its kinds, names, providers, encryption, video marks and audio lists.
#include "listing_harness.h"

namespace {

using page_builder::Audio;
using page_builder::HeaderCells;
using page_builder::Page;
using page_builder::SatelliteTable;
using page_builder::ServiceRow;
using page_builder::ServiceTable;

// Every test starts from one satellite at 13.0E and one transponder that has just been created, so
// the blocks each test adds have a transponder to go into. If either step fails, the ASSERT in
// SetUp stops the test before its body runs.
class ServiceRowsTest : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    ASSERT_TRUE(AddSatellite(TXT("SAT"), TXT("13.0E"), TXT("url")));
    ASSERT_EQ(AddTransponder(TXT("SAT (13.0E) - 10719 V - Txp: 1 - Beam: W DVB-S2 (8PSK) - 27500 "
                                 "3/4 (x) - NID:1 - TID:2")),
              TransponderResult::Created);
  }

  // Adds one block: fields are kind, name, country, genre, provider, crypt,
  // sid, video, audio, pmt, pcr, txt.
  void Add(std::vector<std::string> fields) { AddService(BlockOf(fields)); }

  // Gives the language table in table order as "name/abbreviation" strings, so a test can compare
  // the whole table, order included, with one vector.
  std::vector<std::string> Languages() {
    std::vector<std::string> out;
    for (const LanguageRecord& r : Listing.LanguageTable)
      out.push_back(S8(r.name) + "/" + S8(r.abbreviation));
    return out;
  }
};

// Each row becomes one block between "--->" and "<---" of thirteen lines: kind, name, country,
// genre, provider, crypt, sid, video, audio, pmt, pcr, txt and date. The header line comes from
// the page's header table, not from the transponder made in SetUp.
TEST_F(ServiceRowsTest, TableRowGivesThirteenFieldLines) {
  // The later rows show what TvRow fills in by default: Germany, General, ARD, video 5101, audio
  // "5102 Deutsch=deu" and pmt 100. The sid "28:106" comes out as "28106".
  ServiceRow row = TvRow("Das Erste HD", "28:106");
  row.hd = true;
  row.providers = {"ARD", "ZDF"};
  row.crypt = "Conax Irdeto";
  // A track flagged true gets ":AC3" after its PID. The two providers are joined as "ARD : ZDF".
  row.audio = {{"5102", "Deutsch", "deu", false}, {"5106", "English", "eng", true}};
  row.pcr = "5101";
  row.txt = "5104";
  // A bare row with only the radio picture gives kind "radio" and empty fields except its sid and
  // audio PID.
  ServiceRow radio;
  radio.picture = "/radio.gif";
  radio.sid = "28120";
  radio.audio = {{"5201", "", "", false}};
  ServiceRow threeD = TvRow("3D", "5");
  // With both marks set, 3D wins, giving "3DTV". The codec word in "5120 H.265 5121" is dropped,
  // leaving "3DTV 5120 5121".
  threeD.hd = threeD.threeD = true;
  threeD.video = "5120 H.265 5121";
  ServiceRow feed = TvRow("Feed", "6");
  feed.feed = true;
  // An unknown picture gives an empty kind line rather than dropping the block.
  ServiceRow unknown = TvRow("Other", "7");
  unknown.picture = "/x.gif";
  unknown.video = "";
  unknown.hd = true;  // a mark without a video PID is dropped
  ServiceRow data = TvRow("Data", "8");
  data.picture = "/data.gif";

  const std::vector<std::string> lines =
      Reduce(Page(SatelliteTable() + page_builder::HeaderTable(HeaderCells{}) +
                  ServiceTable({row, radio, threeD, feed, unknown, data})));
  const std::vector<std::string> expected = {
      "--->>>",
      "HOTBIRD 13B (13.0E) - 10719 V - Txp: 1 - Beam: Wide DVB-S2 (8PSK) - 27500 3/4 (x) - NID:318 "
      "- TID:124",
      "--->",
      "tv",
      "Das Erste HD",
      "Germany",
      "General",
      "ARD : ZDF",
      "Conax Irdeto",
      "28106",
      "HDTV 5101",
      "5102 Deutsch=deu 5106:AC3 English=eng",
      "100",
      "5101",
      "5104",
      "2024-05-01",
      "<---",
      "--->",
      "radio",
      "",
      "",
      "",
      "",
      "",
      "28120",
      "",
      "5201",
      "",
      "",
      "",
      "2024-05-01",
      "<---",
      "--->",
      "tv",
      "3D",
      "Germany",
      "General",
      "ARD",
      "",
      "5",
      "3DTV 5120 5121",
      "5102 Deutsch=deu",
      "100",
      "",
      "",
      "2024-05-01",
      "<---",
      "--->",
      "feed",
      "Feed",
      "Germany",
      "General",
      "ARD",
      "",
      "6",
      "5101",
      "5102 Deutsch=deu",
      "100",
      "",
      "",
      "2024-05-01",
      "<---",
      "--->",
      "",
      "Other",
      "Germany",
      "General",
      "ARD",
      "",
      "7",
      "",
      "5102 Deutsch=deu",
      "100",
      "",
      "",
      "2024-05-01",
      "<---",
      "--->",
      "data",
      "Data",
      "Germany",
      "General",
      "ARD",
      "",
      "8",
      "5101",
      "5102 Deutsch=deu",
      "100",
      "",
      "",
      "2024-05-01",
      "<---",
  };
  EXPECT_EQ(lines, expected);
}

// Audio cells as the site writes them, and beside that shape.
TEST_F(ServiceRowsTest, AudioCellBecomesPidsWithLanguages) {
  // The shape the site uses for one language: the title holds the name and the font holds the
  // code. In the expected fields these become "name=code".
  const std::string link = "<A title=\"Deutsch\"><font color=\"blue\">deu</font></A>";
  // Traced cases: the dd51 picture marks the PID before it as ":AC3"; the codec word "aac" is
  // dropped; a <br> separates tracks with " : "; a stray quote inside the title is removed; an
  // empty title and an empty code still give "=".
  const std::pair<std::string, std::string> cases[] = {
      {"<td>5102 " + link + " 5103<img src=\"/dd51.gif\"> " + link + "</td>",
       "5102 Deutsch=deu 5103:AC3 Deutsch=deu"},
      {"<td>5102<img src=\"/dd51.gif\"><A title=\"AC3 (Dolby Digital 5.1)\"></A></td>", "5102:AC3"},
      {"<td>5102 aac " + link + "</td>", "5102 Deutsch=deu"},
      {"<td>5102 " + link + "<br>5103   " + link + "</td>", "5102 Deutsch=deu : 5103 Deutsch=deu"},
      {"<td>5102 <A title=\"Version originale\"><font color=\"blue\">vo</font></A></td>",
       "5102 Version originale=vo"},
      {"<td>5102 <A title=\"De\"utsch\"><font color=\"blue\">deu</font></A></td>",
       "5102 Deutsch=deu"},
      {"<td><A title=\"\"><font color=\"blue\"></font></A></td>", "="},
  };
  for (const auto& [cell, field] : cases) {
    SCOPED_TRACE(cell);
    // Builds a default TV row and swaps its audio cell for the case's cell. The swap runs from
    // "<td>5102" to the end of that line, so the row's HTML must keep its audio cell on one line.
    std::string html = page_builder::ServiceRowHtml(TvRow("Name", "1"));
    const size_t audio = html.find("<td>5102");
    html.replace(audio, html.find('\n', audio) - audio, cell);
    const std::vector<std::string> lines =
        Reduce(Page(SatelliteTable() + page_builder::HeaderTable(HeaderCells{}) +
                    "<table class=\"fl\">\n" + html + "</table>\n"));
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[11], field);
  }
}

// With SkipData set, the data block is dropped, so six blocks give five services. A radio or feed
// without a name gets "<kind> sid <sid>", while an unnamed tv keeps an empty name. An HDTV or 3DTV
// mark turns the type into "hdtv" or "3dtv" and is removed from vpid, whose PIDs are joined with
// ":". TvCount counts tv, hdtv and 3dtv (3); HdCount counts the last two (2).
TEST_F(ServiceRowsTest, KindsAndKindFlags) {
  Listing.SkipData = true;
  Add({"tv", "A", "", "", "", "", "1", "5120 5121"});
  Add({"radio", "", "", "", "", "", "1234"});
  Add({"data", "", "", "", "", "", "3"});  // dropped by its flag
  Add({"", "", "", "", "", "", "4"});      // no kind: a feed
  Add({"tv", "", "", "", "", "", "5", "HDTV 5120"});
  Add({"tv", "", "", "", "", "", "6", "3DTV 7 8"});
  ASSERT_EQ(xml::ChildCount(Transponder()), 5);
  const std::pair<const char*, const char*> typeAndName[] = {
      {"tv", "A"}, {"radio", "radio sid 1234"}, {"feed", "feed sid 4"}, {"hdtv", ""}, {"3dtv", ""}};
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(Attr(Service(n + 1), "type"), typeAndName[n].first) << n;
    EXPECT_EQ(Attr(Service(n + 1), "name"), typeAndName[n].second) << n;
  }
  EXPECT_EQ(Attr(Service(1), "vpid"), "5120:5121");
  EXPECT_EQ(Attr(Service(4), "vpid"), "5120");
  EXPECT_EQ(Attr(Service(5), "vpid"), "7:8");
  EXPECT_EQ(Listing.TvCount, 3);
  EXPECT_EQ(Listing.HdCount, 2);
  EXPECT_EQ(Listing.RadioCount, 1);
  EXPECT_EQ(Listing.DataCount, 0);
  EXPECT_EQ(Listing.FeedCount, 1);
}

// The first element checks the nine-space indent and the "\r\n" line end. It also checks that
// country, genre, provider, crypt, sid and vpid are written even when empty, while audio, pmt, pcr
// and txt appear only when they hold something. "&" in the name is written as "&amp;".
TEST_F(ServiceRowsTest, OptionalAttributesOnlyWhenNotEmpty) {
  Add({"tv", "A & B", "", "", "", "", "1", "", "", "", "", ""});
  Add({"tv", "C", "Italy", "News", "RAI", "Nagra", "2", "10", "11 Italiano=ita", "12", "13", "14"});
  const std::string saved = Saved();
  EXPECT_NE(saved.find("         <service type=\"tv\" name=\"A &amp; B\" country=\"\" genre=\"\" "
                       "provider=\"\" crypt=\"\" sid=\"1\" vpid=\"\"/>\r\n"),
            std::string::npos)
      << saved;
  EXPECT_NE(saved.find(
                "<service type=\"tv\" name=\"C\" country=\"Italy\" genre=\"News\" provider=\"RAI\" "
                "crypt=\"Nagra\" sid=\"2\" vpid=\"10\" audio=\"11:ita\" pmt=\"12\" pcr=\"13\" "
                "txt=\"14\"/>"),
            std::string::npos)
      << saved;
}

// ParseAudioField splits tracks into a plain list and an AC3 list, each as "pid:code" joined by
// ";". A track without a language gets "unk" and adds "Unknown/unk" to the table. Text after a
// second "=" is ignored. PID 0 gives no track but still records its language.
TEST_F(ServiceRowsTest, AudioField) {
  struct Case {
    const char* audio;
    const char* plain;
    const char* ac3;
    std::vector<std::string> languages;  // added to the language table
  };
  const Case cases[] = {
      {"5011 English=eng 5012:AC3 Deutsch=deu",
       "5011:eng",
       "5012:deu",
       {"English/eng", "Deutsch/deu"}},
      {"5011", "5011:unk", "", {"Unknown/unk"}},
      {"5011 Version originale=vo", "5011:vo", "", {"Version originale/vo"}},
      {"5011 5012 Deutsch=deu", "5011:unk;5012:deu", "", {"Unknown/unk", "Deutsch/deu"}},
      {"5012:AC3 : 5013 English=eng", "5013:eng", "5012:unk", {"Unknown/unk", "English/eng"}},
      {"5011 aac English=eng", "5011:eng", "", {"English/eng"}},
      // Short names and one-letter codes are not languages.
      {"5011 Eng=en 5012 English=e", "5011:en;5012:e", "", {}},
      {"5011 English=eng=x", "5011:eng", "", {"English/eng"}},
      {"0 English=eng", "", "", {"English/eng"}},
  };
  for (const Case& c : cases) {
    // Empties the language table between cases, so each case's expected languages start from
    // nothing.
    ClearCollections();
    Text plain, ac3;
    ParseAudioField(TextFromAscii(c.audio), plain, ac3);
    EXPECT_EQ(S8(plain), c.plain) << c.audio;
    EXPECT_EQ(S8(ac3), c.ac3) << c.audio;
    EXPECT_EQ(Languages(), c.languages) << c.audio;
  }
}

// A space between systems becomes ":", but a number following a name stays with it, as "Nagra 3"
// and "BISS 2" show. Empty input stays empty.
TEST_F(ServiceRowsTest, Encryption) {
  const std::pair<const char*, const char*> cases[] = {
      {"Conax Irdeto Nagra 3 Viaccess", "Conax:Irdeto:Nagra 3:Viaccess"},
      {"BISS 2 Nagra", "BISS 2:Nagra"},
      {"Viaccess", "Viaccess"},
      {"", ""},
  };
  for (const auto& [crypt, expected] : cases)
    EXPECT_EQ(S8(NormaliseEncryption(TextFromAscii(crypt))), expected);
}

// Providers are matched without regard to case, and the first form met is kept for all three. " :
// " becomes ",", "&" becomes "_" and angle brackets are dropped. The table records the first
// non-empty country: A has none, so B's Italy is taken. ProviderCountry matches only the exact
// recorded form.
TEST_F(ServiceRowsTest, ProvidersDifferingInCaseShareTheFirstForm) {
  Add({"tv", "A", "", "", "Sky Italia", "", "1"});
  Add({"tv", "B", "Italy", "", "SKY ITALIA", "", "2"});
  Add({"tv", "C", "Malta", "", "sky italia", "", "3"});
  Add({"tv", "D", "", "", "ARD : ZDF", "", "4"});
  Add({"tv", "E", "", "", "A&B <x>", "", "5"});
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(Attr(Service(n), "provider"), "Sky Italia");
  EXPECT_EQ(Attr(Service(4), "provider"), "ARD,ZDF");
  EXPECT_EQ(Attr(Service(5), "provider"), "A_B x");
  ASSERT_EQ(Listing.ProviderTable.size(), 3u);
  EXPECT_EQ(S8(Listing.ProviderTable[0].name), "Sky Italia");
  EXPECT_EQ(S8(Listing.ProviderTable[0].country), "Italy") << "the first country met with it";
  EXPECT_EQ(S8(ProviderCountry(TXT("Sky Italia"))), "Italy");
  EXPECT_EQ(S8(ProviderCountry(TXT("SKY ITALIA"))), "") << "only the recorded form";
}

// Countries and genres are kept in the order first met. Duplicates are found with case counted, so
// "News" and "news" are both kept. Empty values are not collected.
TEST_F(ServiceRowsTest, CountriesAndGenresAreCollectedOnceInOrder) {
  Add({"tv", "A", "Spain", "News", "", "", "1"});
  Add({"tv", "B", "albania", "", "", "", "2"});
  Add({"tv", "C", "Spain", "news", "", "", "3"});
  Add({"tv", "D", "Italy", "News", "", "", "4"});
  std::vector<std::string> countries, genres;
  for (const Text& t : Listing.CountryNames) countries.push_back(S8(t));
  for (const Text& t : Listing.GenreNames) genres.push_back(S8(t));
  EXPECT_EQ(countries, (std::vector<std::string>{"Spain", "albania", "Italy"}));
  EXPECT_EQ(genres, (std::vector<std::string>{"News", "news"}));
}

// References are decoded once, before the other rules. So "&amp;amp;" becomes "&amp;" and the
// provider rule then makes it "_amp;". A decimal reference for a space splits the crypt, while
// &nbsp; stays inside "Nagra 3". A reference with no semicolon, as in "Espa&ntilde", is left as it
// is, yet its code "spa" is still taken.
TEST_F(ServiceRowsTest, CharacterReferencesAreDecodedBeforeEveryOtherRule) {
  Add({"tv", "L&acute;Equipe 21&#10;", "C&ocirc;te d&#39;Ivoire", "Soci&#233;t&#233;",
       "Canal+ &amp; Co : &lt;Bouquet&gt; : Sky &amp;amp;", "BISS&#32;Nagra&nbsp;3", "1", "",
       "11 Fran&ccedil;ais=fra 12 &Kcy;&acy;&zcy;&acy;&kcy;=kaz 13 Espa&ntilde=spa"});
  // Unknown names, references without a semicolon and code points beyond Unicode all stay visible:
  // the first two as written, the last as a replacement mark. The same holds for surrogates,
  // noncharacters and &NewLine; in the next block.
  Add({"radio", "&bogus; &#12 &#x110000;", "", "Caf&#233", "", "", "2"});
  Add({"tv", "&#xD800;&#xFFFF;&NewLine;", "", "", "", "", "3"});
  EXPECT_EQ(Attr(Service(1), "name"), WIDE_OR_NARROW("L\xC2\xB4"
                                                     "Equipe 21\xEF\xBF\xBD",
                                                     "L\xC2\xB4"
                                                     "Equipe 21?"))
      << "a line break is never stored";
  EXPECT_EQ(Attr(Service(1), "country"), "C\xC3\xB4te d'Ivoire");
  EXPECT_EQ(Attr(Service(1), "genre"), "Soci\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(Attr(Service(1), "provider"), "Canal+ _ Co,Bouquet,Sky _amp;")
      << "the provider rules apply to the decoded text, decoded once";
  EXPECT_EQ(Attr(Service(1), "crypt"),
            "BISS:Nagra\xC2\xA0"
            "3");
  EXPECT_EQ(Attr(Service(1), "audio"), "11:fra;12:kaz;13:spa")
      << "the field is split before names are decoded";
  EXPECT_EQ(Languages(),
            (std::vector<std::string>{
                "Fran\xC3\xA7"
                "ais/fra",
                WIDE_OR_NARROW("\xD0\x9A\xD0\xB0\xD0\xB7\xD0\xB0\xD0\xBA", "?????") + "/kaz",
                "Espa&ntilde/spa", "Unknown/unk"}));
  EXPECT_EQ(Attr(Service(2), "name"), "&bogus; &#12 " + WIDE_OR_NARROW("\xEF\xBF\xBD", "?"))
      << "unknown and malformed references stay";
  EXPECT_EQ(Attr(Service(2), "genre"), "Caf&#233");
  EXPECT_EQ(Attr(Service(3), "name"),
            WIDE_OR_NARROW("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "???"));
  std::vector<std::string> countries, genres;
  for (const Text& t : Listing.CountryNames) countries.push_back(S8(t));
  for (const Text& t : Listing.GenreNames) genres.push_back(S8(t));
  EXPECT_EQ(countries, (std::vector<std::string>{"C\xC3\xB4te d'Ivoire"}));
  EXPECT_EQ(genres, (std::vector<std::string>{"Soci\xC3\xA9t\xC3\xA9", "Caf&#233"}));
  ASSERT_EQ(Listing.ProviderTable.size(), 1u);
  EXPECT_EQ(S8(Listing.ProviderTable[0].name), "Canal+ _ Co,Bouquet,Sky _amp;");
}

// With the double-ident check ticked, the second block with sid 1 raises the question, and the
// queued answer merges it into the first. The merged name joins both decoded names with "/".
TEST_F(ServiceRowsTest, DoubleIdentQuestionShowsTheDecodedName) {
  gui::SetState(Gadgets.DoubleIdentCheck, 1);
  headless::QueueDialogAnswer("MergeTwoIntoOneButton");
  Add({"tv", "Caf&eacute; 1", "", "", "", "", "1"});
  Add({"tv", "Caf&eacute; 2", "", "", "", "", "1"});
  EXPECT_EQ(Attr(Service(1), "name"), "Caf\xC3\xA9 1/Caf\xC3\xA9 2");
}

// In transponders-only mode no service element is made and no count, country, provider or language
// is recorded. That is why the repeated sid needs no queued answer.
TEST_F(ServiceRowsTest, TranspondersOnlyStoresAndCountsNothing) {
  Listing.Options.TranspondersOnly = true;
  Add({"tv", "A", "Spain", "News", "P", "", "1", "", "5 English=eng"});
  Add({"tv", "B", "Spain", "News", "P", "", "1"});  // no element, so no question
  EXPECT_EQ(xml::ChildCount(Transponder()), 0);
  EXPECT_EQ(Listing.TvCount, 0);
  EXPECT_TRUE(Listing.CountryNames.empty());
  EXPECT_TRUE(Listing.ProviderTable.empty());
  EXPECT_TRUE(Listing.LanguageTable.empty());
}

}  // namespace
