// Reducing pages: the tag helpers, the transponder header line and its
// transponder element, the block parser and the page's text encoding.
#include "listing_harness.h"

namespace {

using page_builder::HeaderCells;
using page_builder::Page;
using page_builder::SatelliteTable;
using page_builder::ServiceTable;

using ReductionTest = ListingTest;

TEST_F(ReductionTest, StripTagReplacesEachTagByOneBlank) {
  struct Case {
    const char* before;
    const char* start;
    const char* after;
  };
  // Each tag that begins with the start becomes one blank. "<A" does not match "</A". A start with
  // no ">" after it takes the rest of the text with it, as the "keep<A href=\"x" case shows.
  const Case cases[] = {
      {"x<A href=1>y</A>z", "<A", "x y</A>z"},
      {"x y</A>z", "</A", "x y z"},
      {"<b>1</b><b>2</b>", "<b", " 1</b> 2</b>"},
      {"<A>", "<A", " "},
      {"no tag here", "<A", "no tag here"},
      // A tag without end: the rest of the text goes.
      {"keep<A href=\"x", "<A", "keep "},
      {"a<A>b<A", "<A", "a b "},
      // The ">" is looked for from the third character of the tag on.
      {"<>x>y", "<", " y"},
      {"", "<A", ""},
  };
  // Trace for "<>x>y" with start "<": the tag starts at 0 and the search for ">" begins at index
  // 2. It finds the ">" at 3, so "<>x>" becomes one blank and " y" is left.
  for (const Case& c : cases) {
    Text text = TextFromAscii(c.before);
    // This two-argument form works on the given text, not on Listing.WorkText.
    StripTag(text, TextFromAscii(c.start));
    EXPECT_EQ(S8(text), c.after) << c.before << " / " << c.start;
  }
}

TEST_F(ReductionTest, CutBeforeDropsWhatPrecedesTheFirstOccurrence) {
  // Only the first "</span" counts. The text before it goes and the text from it on stays. A text
  // without it, or one that starts with it, is left alone.
  const std::pair<const char*, const char*> cases[] = {
      {"<TD><span>*</span><A>Name</A>", "</span><A>Name</A>"},
      {"no span", "no span"},
      {"</span>a</span>", "</span>a</span>"},
  };
  for (const auto& [before, after] : cases) {
    Text text = TextFromAscii(before);
    CutBefore(text, TXT("</span"));
    EXPECT_EQ(S8(text), after);
  }
}

// Where the line rules meet: each works on what the one before left.
TEST_F(ReductionTest, TableLinesGetOneCellOrRowEndPerLine) {
  // Cell ends and row ends gain "\r\n" after them, tags come out in upper case, and the blanks
  // around them stay. An opening tag alone, or a link, gets no line end.
  const std::pair<const char*, const char*> cases[] = {
      {"<td>x</td>", "<TD>x</TD>\r\n"},
      {"  <tr>  <td>a</td>  </tr>  ", "  <TR>  <TD>a</TD>\r\n  </TR>\r\n  "},
      {"</td >", "</TD>\r\n"},  // the blank before ">" goes before the line end comes
      {"x<br />>y", "x>y"},     // the blank of a line break, then " >"
      {"&nbsp;>", ">"},
      {">&nbsp;<br />", ">  "},  // "<br />" goes first, so ">&nbsp;<" is not met
      {"\t>", " >"},             // a tab becomes a blank only after " >" is done
      {"<div a>>", ">"},         // the div tag first: its blank meets the ">"
      {"<div <td>x>", " x>"},
      {"<a href=1>y</a>", "<A href=1>y</A>"},
      {"<TR><TD class=\"k\">", "<TR><TD class=\"k\">"},
  };
  for (const auto& [line, normalised] : cases)
    EXPECT_EQ(S8(NormaliseTableLine(TextFromAscii(line))), normalised) << line;
}

TEST_F(ReductionTest, HeaderTableBecomesOneHeaderLine) {
  struct Case {
    const char* what;
    HeaderCells cells;
    const char* line;
  };
  // Each variant changes header cells from the defaults; the defaults give the plain line below.
  HeaderCells stray;
  stray.strayEmptyCell = true;
  HeaderCells apsk;
  apsk.modulation = "16APSK";
  HeaderCells noNid;
  noNid.nid = "";
  HeaderCells dvbInName;
  dvbInName.satellite = "DVB-S Test";
  dvbInName.system = "DSS";
  dvbInName.modulation = "QPSK";
  HeaderCells colons;
  colons.nid = "3:18";
  colons.tid = "12:4";
  // A stray empty cell changes nothing. A missing NID leaves "NID: " with its blank. Colons in the
  // ids are dropped, so "3:18" gives "318". A header with "DVB-S" only in the satellite's name
  // still gives a line, with its own system "DSS".
  const Case cases[] = {
      {"plain", HeaderCells{},
       "HOTBIRD 13B (13.0E) - 10719 V - Txp: 1 - Beam: Wide DVB-S2 (8PSK) - 27500 3/4 (x) - "
       "NID:318 - TID:124"},
      {"stray empty cell before the frequency", stray,
       "HOTBIRD 13B (13.0E) - 10719 V - Txp: 1 - Beam: Wide DVB-S2 (8PSK) - 27500 3/4 (x) - "
       "NID:318 - TID:124"},
      {"16APSK", apsk,
       "HOTBIRD 13B (13.0E) - 10719 V - Txp: 1 - Beam: Wide DVB-S2 (16APSK) - 27500 3/4 (x) - "
       "NID:318 - TID:124"},
      {"no NID", noNid,
       "HOTBIRD 13B (13.0E) - 10719 V - Txp: 1 - Beam: Wide DVB-S2 (8PSK) - 27500 3/4 (x) - NID: "
       "- TID:124"},
      {"DVB-S in the name only", dvbInName,
       "DVB-S Test (13.0E) - 10719 V - Txp: 1 - Beam: Wide DSS (QPSK) - 27500 3/4 (x) - NID:318 - "
       "TID:124"},
      {"ids with colons", colons,
       "HOTBIRD 13B (13.0E) - 10719 V - Txp: 1 - Beam: Wide DVB-S2 (8PSK) - 27500 3/4 (x) - "
       "NID:318 - TID:124"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first header table of a page is the satellite's own.
    const std::vector<std::string> lines =
        Reduce(Page(SatelliteTable() + page_builder::HeaderTable(c.cells)));
    // The reduced page is exactly two lines: the "--->>>" marker and the header line.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "--->>>");
    EXPECT_EQ(lines[1], c.line);
  }
}

TEST_F(ReductionTest, HeaderLineGivesTheTransponderAttributes) {
  struct Case {
    const char* line;
    const char* attributes;  // frequency polarization nid tid msys mtyp symbol_rate fec_inner
  };
  // A system other than the DVB-S kinds leaves msys as "***", and an unknown modulation does the
  // same for mtyp. With an empty NID, as in the last case, the rate and FEC come out as "19" and
  // "R".
  const Case cases[] = {
      {"HOTBIRD 13B (13.0E) - 987.50 V - Txp: 1 - Beam: Wide DVB-S2 (8PSK) - 275 3/4 (x) - "
       "NID:318 - TID:124",
       "987.50|V|318|124|DVB-S2|8PSK|275|3/4"},
      // Without a FEC the next part is taken as the FEC.
      {"HOTBIRD 13B (13.0E) - 987.50 V - Txp: 1 - Beam: Wide DVB-S2 (8PSK) - 275 (x) - NID:318 "
       "- TID:124",
       "987.50|V|318|124|DVB-S2|8PSK|275|(x)"},
      // Without "NID:" the searches start at fixed places and take what is there.
      {"S (1.0W) - 11000 H - Txp: 2 - Beam: B DVB-S (QPSK) - 22000 5/6",
       "11000|H|11000 H|11000|DVB-S|QPSK|22000|AUTO"},
      {"DVB-S Test (13.0E) - 10719 L - Txp: 1 - Beam: Wide DSS (QPSK) - 27500 3/4 (x) - NID:318 - "
       "TID:124",
       "10719|L|318|124|***|QPSK|27500|3/4"},
      {"X (13.0E) - 10719 R - Txp: 1 - Beam: Wide DVB-S (ABC) - 27500 3/4 (x) - NID: - TID:124",
       "10719|R||124|DVB-S|***|19|R"},
  };
  // Transponders are checked as children of the satellite, so one is added first.
  ASSERT_TRUE(AddSatellite(TXT("SAT"), TXT("13.0E"), TXT("url")));
  int n = 0;
  for (const Case& c : cases) {
    const Text line = TextFromAscii(c.line);
    ASSERT_EQ(AddTransponder(line), TransponderResult::Created) << c.line;
    EXPECT_EQ(S8(line), c.line) << "the header line stays for messages";
    // Transponder(++n) must be the element just created, which AddTransponder also makes the
    // listing's current transponder.
    xml::XmlNode* tp = Transponder(++n);
    ASSERT_EQ(tp, Listing.CurrentTransponder);
    std::string got;
    for (const char* name :
         {"frequency", "polarization", "nid", "tid", "msys", "mtyp", "symbol_rate", "fec_inner"})
      got += (got.empty() ? "" : "|") + Attr(tp, name);
    EXPECT_EQ(got, c.attributes) << c.line;
  }
  EXPECT_EQ(Listing.TransponderCount, n);

  // A 16APSK header is skipped: neither the count nor the satellite's children grow.
  EXPECT_EQ(AddTransponder(TXT(
                "X (1.0E) - 10719 V - Txp: 1 - Beam: W DVB-S2 (16APSK) - 1 2 (x) - NID:1 - TID:2")),
            TransponderResult::Skipped);
  EXPECT_EQ(Listing.TransponderCount, n);
  EXPECT_EQ(xml::ChildCount(Satellite()), n);
}

TEST_F(ReductionTest, MultistreamHeaderLinesGiveTheRateCellAndTheStreamAttributes) {
  struct Case {
    const char* system;
    const char* modulation;
    const char* rateCell;
    // msys mtyp symbol_rate fec_inner stream_id pls_mode pls_code t2mi_plp
    const char* attributes;
  };
  // "Stream N" after a break in the modulation cell gives stream_id. "PLS: Mode+Code" in the
  // system cell gives pls_mode and pls_code. "T2-MI, PLP N" gives t2mi_plp. DVB-S2X is stored as
  // DVB-S2.
  const Case cases[] = {
      {"DVB-S2", "8PSK", "27500 3/4", "DVB-S2|8PSK|27500|3/4||||"},
      {"DVB-S", "QPSK", "27500 3/4", "DVB-S|QPSK|27500|3/4||||"},
      {"DVB-S2X", "8PSK", "27500 3/4", "DVB-S2|8PSK|27500|3/4||||"},
      {"DVB-S2<br>PLS: Root+16416", "8PSK ACM/VCM<br>Stream 2", "30000 3/5",
       "DVB-S2|8PSK|30000|3/5|2|Root|16416|"},
      {"DVB-S2<br>PLS: Gold+8", "8PSK<br>Stream 4", "6000 1/2", "DVB-S2|8PSK|6000|1/2|4|Gold|8|"},
      {"DVB-S2<br>PLS: Root+1", "8PSK", "30000 3/5", "DVB-S2|8PSK|30000|3/5||Root|1|"},
      {"DVB-S2<br>T2-MI, PLP 3", "8PSK", "30000 2/3", "DVB-S2|8PSK|30000|2/3||||3"},
      {"DVB-S2<br>T2-MI, PLP 0", "8PSK ACM/VCM<br>Stream 5", "30000 5/6",
       "DVB-S2|8PSK|30000|5/6|5|||0"},
      {"DVB-S2", "8PSK ACM/VCM", "30000 3/5", "DVB-S2|8PSK|30000|3/5||||"},
      {"DVB-S2X", "8PSK ACM/VCM<br>Stream 3", "29500 8/9", "DVB-S2|8PSK|29500|8/9|3|||"},
      {"DVB-S2", "QPSK<br>Stream 11", "22000 2/3", "DVB-S2|QPSK|22000|2/3|11|||"},
      // Without a FEC word: "AUTO" where the modulation cell has more words;
      // the usual shape keeps taking the next part.
      {"DVB-S2<br>PLS: Root+1", "8PSK ACM/VCM<br>Stream 7", "30000",
       "DVB-S2|8PSK|30000|AUTO|7|Root|1|"},
      {"DVB-S2", "8PSK<br>Stream 0", "27500", "DVB-S2|8PSK|27500|AUTO|0|||"},
      {"DVB-S2", "8PSK ACM/VCM", "27500", "DVB-S2|8PSK|27500|AUTO||||"},
      {"DVB-S2", "8PSK", "27500", "DVB-S2|8PSK|27500|(19.9||||"},
      // What the page does not show in full is not set.
      {"DVB-S2<br>PLS: +5", "8PSK<br>Stream x", "27500 3/4", "DVB-S2|8PSK|27500|3/4||||"},
      {"DVB-S2<br>PLS: Root", "8PSK", "27500 3/4", "DVB-S2|8PSK|27500|3/4||||"},
      {"DVB-S2<br>T2-MI", "8PSK", "27500 3/4", "DVB-S2|8PSK|27500|3/4||||"},
  };
  ASSERT_TRUE(AddSatellite(TXT("SAT"), TXT("9.0E"), TXT("url")));
  int n = 0;
  for (const Case& c : cases) {
    // The " (19.9 Mb/s)" after the rate cell is the part taken as the FEC, giving "(19.9", when a
    // plain modulation cell meets a rate cell without a FEC word.
    const std::string line =
        std::string("Eutelsat 9B (9.0E) - 11012.00 V - Txp: KC2 - Beam: Transalpine ") + c.system +
        " (" + c.modulation + ") - " + c.rateCell + " (19.9 Mb/s) - NID:318 - TID:2";
    ASSERT_EQ(AddTransponder(TextFromAscii(line)), TransponderResult::Created) << line;
    xml::XmlNode* tp = Transponder(++n);
    EXPECT_EQ(Attr(tp, "frequency") + "|" + Attr(tp, "polarization") + "|" + Attr(tp, "nid") + "|" +
                  Attr(tp, "tid"),
              "11012.00|V|318|2")
        << line;
    std::string got;
    for (const char* name : {"msys", "mtyp", "symbol_rate", "fec_inner", "stream_id", "pls_mode",
                             "pls_code", "t2mi_plp"})
      got += (got.empty() ? "" : "|") + Attr(tp, name);
    EXPECT_EQ(got, c.attributes) << line;
  }

  // 16APSK is skipped with or without a stream line, even when a PLS is given.
  for (const char* modulation : {"16APSK<br>Stream 1", "16APSK"}) {
    const Text line = TextFromAscii(
        std::string("X (9.0E) - 11012.00 V - Txp: 1 - Beam: W DVB-S2<br>PLS: Root+2 (") +
        modulation + ") - 30000 3/4 (x) - NID:1 - TID:2");
    EXPECT_EQ(AddTransponder(line), TransponderResult::Skipped) << modulation;
  }
  EXPECT_EQ(xml::ChildCount(Satellite()), n);
}

TEST_F(ReductionTest, SiteHeaderRowOnOneLineBecomesATransponderWithItsStream) {
  // A header row as the site writes it: the cells from the frequency on in
  // one line, the position and the satellite's name before it.
  const std::string header =
      "<table class=\"frq\" width=\"100%\" cellspacing=\"0\"><tr>\n"
      "<td class=\"pos\" width=\"70\">9.0&deg;E</td>\n"
      "<td class=\"nm\"><span class=\"ic\"><img src=\"/s.gif\"></span><a href=\"/sat\">Eutelsat "
      "9B</a></td>\n"
      "<td width=\"7%\" class=\"bld\">11012.00</td><td width=\"2%\" class=\"bld\">V</td><td "
      "class=\"w3-hide-small\" width=\"3%\"><a class=\"bld\" "
      "href=\"tp.php?tp=2087\">KC2</a></td><td "
      "class=\"w3-hide-small\" width=\"10%\"><a class=\"bld\" "
      "href=\"beams.php?s=202&amp;b=381\">Transalpine</a></td><td width=\"8%\" "
      "bgcolor=\"#FFFFAA\">DVB-S2<br>PLS: "
      "Root+16416</td><td width=\"8%\" bgcolor=\"#FFFFAA\">8PSK ACM/VCM<br>Stream 2</td><td "
      "width=\"8%\"><a "
      "class=\"bld\">30000</a> <a class=\"bld\">3/5</a></td><td width=\"20%\" "
      "class=\"w3-hide-small\">19.9 "
      "Mb/s&nbsp;</td><td class=\"w3-hide-small\" width=\"4%\">318</td><td class=\"w3-hide-small\" "
      "width=\"4%\">2</td>\n"
      "</tr></table>\n";
  // The whole page is parsed. The saved document must hold the transponder element with every
  // stream attribute, on one line with a six-blank indent and "\r\n".
  Parse(Page(SatelliteTable() + header + ServiceTable({TvRow("A", "1")})));
  const std::string saved = Saved();
  EXPECT_NE(
      saved.find(
          "      <transponder frequency=\"11012.00\" polarization=\"V\" nid=\"318\" tid=\"2\" "
          "msys=\"DVB-S2\" mtyp=\"8PSK\" symbol_rate=\"30000\" fec_inner=\"3/5\" stream_id=\"2\" "
          "pls_mode=\"Root\" pls_code=\"16416\">\r\n"),
      std::string::npos)
      << saved;
  // The single service row belongs to that one transponder.
  EXPECT_EQ(xml::ChildCount(Transponder()), 1);
}

TEST_F(ReductionTest, ServiceBlocksCountOnlyUnderAnAcceptedHeader) {
  HeaderCells apsk;
  apsk.modulation = "16APSK";
  HeaderCells noDvb;
  noDvb.system = "DSS";
  HeaderCells second;
  second.frequency = "11034";
  const std::string table = ServiceTable({TvRow("One", "1")});
  Parse(Page(SatelliteTable() + table +                  // before any header: dropped
             page_builder::HeaderTable(apsk) + table +   // skipped header
             page_builder::HeaderTable(noDvb) + table +  // no DVB-S at all
             page_builder::HeaderTable(second) + ServiceTable({TvRow("Kept", "2")})));
  // Only the last header gives a transponder. The other three service tables add nothing to the
  // document or the counters, and raise no message.
  ASSERT_EQ(xml::ChildCount(Satellite()), 1);
  EXPECT_EQ(Attr(Transponder(), "frequency"), "11034");
  ASSERT_EQ(xml::ChildCount(Transponder()), 1);
  EXPECT_EQ(Attr(Service(), "name"), "Kept");
  EXPECT_EQ(Listing.SatelliteCount, 1);
  EXPECT_EQ(Listing.TransponderCount, 1);
  EXPECT_EQ(Listing.TvCount, 1);
  EXPECT_TRUE(MessageTitles().empty());
}

TEST_F(ReductionTest, ServiceTableRightAfterAnotherGivesNoRows) {
  // Of two service tables in a row, only the first yields rows, so "Second" never reaches the
  // document.
  Parse(Page(SatelliteTable() + page_builder::HeaderTable(HeaderCells{}) +
             ServiceTable({TvRow("First", "1")}) + ServiceTable({TvRow("Second", "2")})));
  ASSERT_EQ(xml::ChildCount(Transponder()), 1);
  EXPECT_EQ(Attr(Service(), "name"), "First");
}

// The first pass's last line counts as well: a table end there ends the first
// service table after the skipped satellite table.
TEST_F(ReductionTest, TableEndOnThePagesLastLineEndsTheFirstServiceTable) {
  // Without a satellite table, the header table here is the page's first and so the skipped one.
  // Each tail is paired with the number of "--->" block lines expected.
  const std::string tables =
      page_builder::HeaderTable(HeaderCells{}) + ServiceTable({TvRow("A", "1")});
  const std::pair<std::string, size_t> cases[] = {
      {"</table>\n", 0}, {"</table>", 0}, {"<p>x</p>\n", 1}};
  for (const auto& [tail, blocks] : cases) {
    SCOPED_TRACE(tail);
    const std::vector<std::string> lines = Reduce(tables + tail);
    EXPECT_EQ(static_cast<size_t>(std::count(lines.begin(), lines.end(), "--->")), blocks);
  }
}

TEST_F(ReductionTest, PageWithOnlyTheSatelliteTableAndServicesGivesAnEmptySatellite) {
  // The services follow only the satellite's own table, so no transponder takes them. The
  // satellite is still counted.
  Parse(Page(SatelliteTable() + ServiceTable({TvRow("Lost", "1")})));
  EXPECT_EQ(xml::ChildCount(Satellite()), 0);
  EXPECT_EQ(Listing.SatelliteCount, 1);
  EXPECT_EQ(Listing.TvCount, 0);
}

TEST_F(ReductionTest, DiscardHiddenRemovesOnlyTheLastTransponderOfAPageWithoutRows) {
  HeaderCells second;
  second.frequency = "11034";
  const std::string page = Page(SatelliteTable() + page_builder::HeaderTable(HeaderCells{}) +
                                page_builder::HeaderTable(second));
  // With DiscardHidden on, a page of two headers and no service rows loses only its last
  // transponder; with it off, both stay. Either way the transponder read is the 10719 one.
  for (bool discard : {false, true}) {
    SCOPED_TRACE(discard);
    // A new document for each run keeps the two runs apart.
    NewDownloadDoc();
    Listing.Options.DiscardHidden = discard;
    Parse(page);
    ASSERT_EQ(xml::ChildCount(Satellite()), discard ? 1 : 2);
    EXPECT_EQ(Attr(Transponder(), "frequency"), "10719");
  }
  // With a service row anywhere on the page nothing is removed.
  NewDownloadDoc();
  Parse(Page(SatelliteTable() + page_builder::HeaderTable(HeaderCells{}) +
             ServiceTable({TvRow("One", "1")}) + page_builder::HeaderTable(second)));
  EXPECT_EQ(xml::ChildCount(Satellite()), 2);
}

TEST_F(ReductionTest, WorkFilesAreRemovedAndTheirTextFollowsTheBuild) {
  // A UTF-8 page keeps its letters; the 8-bit build holds ISO-8859-1.
  page_builder::ServiceRow row = TvRow("Caf\xC3\xA9 \xD0\x9C\xD0\xB8\xD1\x80", "1");
  const std::vector<std::string> lines = Reduce(
      Page(SatelliteTable() + page_builder::HeaderTable(HeaderCells{}) + ServiceTable({row})));
  EXPECT_FALSE(fs::exists("ovn_work/page.html.tmp"));
  ASSERT_GE(lines.size(), 5u);
  // lines[4] holds the service's name. The 8-bit build keeps what ISO-8859-1 can hold and puts one
  // "?" for each letter it cannot.
  EXPECT_EQ(lines[4], WIDE_OR_NARROW("Caf\xC3\xA9 \xD0\x9C\xD0\xB8\xD1\x80", "Caf\xE9 ???"));

  // A page that is not UTF-8 is taken byte for byte as ISO-8859-1.
  row.name = "Caf\xE9 M\xFCller";
  const std::vector<std::string> latin = Reduce(
      Page(SatelliteTable() + page_builder::HeaderTable(HeaderCells{}) + ServiceTable({row})));
  ASSERT_GE(latin.size(), 5u);
  // In the wide build the line, read through S8, shows each of these bytes as its UTF-8 sequence.
  // The 8-bit build keeps the bytes as they were.
  EXPECT_EQ(latin[4], WIDE_OR_NARROW("Caf\xC3\xA9 M\xC3\xBCller", "Caf\xE9 M\xFCller"));

  // The saved document holds the name in UTF-8 in either build.
  Parse(Page(SatelliteTable() + page_builder::HeaderTable(HeaderCells{}) + ServiceTable({row})));
  EXPECT_EQ(Attr(Service(), "name"), "Caf\xC3\xA9 M\xC3\xBCller");
}

TEST_F(ReductionTest, NestedOrUnfinishedTablesAreReportedOncePerPage) {
  const std::string header = page_builder::HeaderTable(HeaderCells{});
  // A header table opened inside an unfinished one, twice.
  const std::string unfinished = "<table class=\"frq\"><tr>\n<td>1</td>\n";
  // Two unfinished header tables before a complete one still give a single "HTML error ?" message
  // for the page.
  Reduce(Page(unfinished + unfinished + header));
  EXPECT_EQ(MessageTitles(), std::vector<std::string>{"HTML error ?"});

  // The headless GUI is reset and the window rebuilt, so only the second page's messages are read
  // below.
  headless::Reset();
  BuildMainWindow();
  const std::string inner =
      "<table class=\"frq\"><tr><td>\n<table width=\"1\"><tr><td>a</td></tr></table>\n"
      "<table width=\"2\"><tr><td>b</td></tr></table>\n</td></tr></table>\n";
  // Two tables inside one header cell give one message. Its text is the first nested table's line
  // as normalised, tags in upper case, up to its first cell end.
  Reduce(Page(inner));
  ASSERT_EQ(MessageTitles(), std::vector<std::string>{"Not expected HTML tag...."});
  EXPECT_EQ(S8(headless::DialogLog()[0].text), "<TABLE width=\"1\"><TR><TD>a</TD>");
}

}  // namespace
