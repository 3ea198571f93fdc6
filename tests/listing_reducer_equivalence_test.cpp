// The page reducer against a plain reference reducer written from the rules
// (listing_reference_reducer.h): on random lines, random pages and generated
// pages with random damage, both must write the same bytes, show the same
// complaints and leave the same shared texts.
#include <random>

#include "listing_harness.h"
#include "listing/listing_text.h"
#include "listing_reference_reducer.h"
#include "platform/gui_headless.h"

namespace {

// Pieces of the page that the reduction rules look for, in both letter cases,
// with the blanks, tabs and broken tags around them that make rules meet.
const std::vector<std::string>& Pieces() {
  // Built once on first call and shared by every draw. The plain line end appears three times so
  // that random pages get more lines. The last four pieces are non-ASCII byte sequences for the
  // decoding step.
  static const std::vector<std::string> pieces = {
      "<table class=\"frq\">", "<table class=\"fl\">", "<TABLE BORDER=0 CELLSPACING=1 cellpadding=3 class=\"fl\">",
      "<table", "</table>", "</table", "<TABLE ", "</TABLE>", "<table>", "<tr>", "</tr>", "<tr", "</tr", "<TR>",
      "</TR>", "<td>", "</td>", "<td", "</td", "<TD>", "</TD>", "</TD", "</TR", "<td class=\"k\">",
      "<tr><td class=\"x\">", "<TR><TD class=", "<tr class=\"feed\"><td class=\"k\">", "<a href=\"/x\">", "</a>",
      "<a", "</a", "<A", "</A", "<A title=\"AC3 (Dolby Digital 5.1)\">", "<A title=\"", "<font color=\"blue\">",
      " <font color=\"blue\">", "</font>", "<font", "<span>", "</span>", "</span", "<img src=\"/tv.gif\">",
      "<img src=\"/hd.gif\">", "<img src=\"/3dtv.gif\">", "<img src=\"/dd51.gif\">", "<img src=\"/radio.gif\">",
      "/data.gif", "zap.gif", "feed", "<br>", "<br />", "<br /", "&nbsp;", "&nbsp", ">&nbsp;<", "&deg;", "&",
      "<div ", "<div>", "</div>", "<div", "div>", "</div", "<b>", "</b>", "<i>", "</i>", "<", ">", "/", " >",
      "  >", "\t>", "\t", " ", "  ", "   ", "=", ">=", "\"", ":", ";", "-", ")", "(", "H.265", "aac ", " aac ",
      "x", "ab", "7", "DVB-S2", "8PSK", "NID:", "TID:", "=vo", ":AC3 :", "\n", "\r\n", "\r", "\n", "\n",
      "\xC3\xA9", "\xD0\x9C", "\xE2\x82\xAC", "\xF0\x9F\x93\xBA",
  };
  return pieces;
}

// Appends `pieces` draws from Pieces(). When lineEnds is false, a drawn piece holding '\n' or '\r'
// is dropped rather than drawn again, so the text can hold fewer pieces or even be empty. Example:
// draws of "<td>", "\r\n" and "x" give "<td>x" without line ends and "<td>\r\nx" with them.
std::string RandomText(std::mt19937& random, size_t pieces, bool lineEnds) {
  std::string s;
  for (size_t i = 0; i < pieces; ++i) {
    const std::string& p = Pieces()[random() % Pieces().size()];
    if (!lineEnds && (p.find('\n') != std::string::npos || p.find('\r') != std::string::npos)) continue;
    s += p;
  }
  return s;
}

class ReducerEquivalenceTest : public ListingTest {
 protected:
  // Double idents are switched off in both the gadget and the options, so the real reducer and the
  // reference run under the same setting in every test here.
  void SetUp() override {
    ListingTest::SetUp();
    gui::SetState(Gadgets.DoubleIdentCheck, 0);
    Listing.Options.AskDoubleIdents = false;
  }

  // Reduces the page both ways and compares everything the reduction leaves.
  void ExpectSameReduction(const std::string& pageBytes, const Text& workBefore = Text()) {
    // The reference starts from the same working text and the same current line "before" as the
    // real reducer, so text carried over from an earlier page is treated alike on both sides.
    reference::Reducer expected;
    expected.workText = workBefore;
    expected.currentLine = TXT("before");
    // Both reference passes run before anything is compared. The expected file text, working text,
    // current line and complaints are read from the reference afterwards.
    expected.FirstPass(DecodePage(pageBytes));
    expected.SecondPass();

    // The headless GUI is reset and the main window built again before the real reduction, so that
    // the dialog log read below belongs to this page.
    headless::Reset();
    BuildMainWindow();
    Listing.WorkText = workBefore;
    Listing.CurrentLine = TXT("before");
    // The real reducer reads the page from a file and writes page.txt. The same bytes go to both
    // sides, so both decode the same input.
    WriteBytes("ovn_work/page.html", pageBytes);
    ReducePage(TXT("ovn_work/page.html"), TXT("ovn_work/page.txt"));

    // The reference's text goes through the same file-byte conversion, so line ends and encoding
    // are compared as written.
    EXPECT_EQ(ReadBytes("ovn_work/page.txt"), TextToFileBytes(expected.reduced));
    EXPECT_EQ(S8(Listing.WorkText), S8(expected.workText));
    EXPECT_EQ(S8(Listing.CurrentLine), S8(expected.currentLine));
    // Only dialogs of kind "message" count as complaints. Each is kept as a title and text pair,
    // in the order shown.
    std::vector<std::pair<Text, Text>> shown;
    for (const headless::DialogRecord& d : headless::DialogLog())
      if (d.kind == "message") shown.emplace_back(d.title, d.text);
    // The count is checked on its own first, so a missing or extra complaint is reported plainly
    // before the whole list is compared.
    EXPECT_EQ(shown.size(), expected.complaints.size());
    EXPECT_TRUE(shown == expected.complaints);
    // The reduction must leave no temporary copy of the page behind.
    EXPECT_FALSE(fs::exists("ovn_work/page.html.tmp"));
  }
};

// One line of a wanted table: the text it adds to the temporary file and the
// working text it leaves.
TEST_F(ReducerEquivalenceTest, LineNormalisationMatchesTheRules) {
  // A fixed seed draws the same 20000 lines on every run, so a failing line shown by SCOPED_TRACE
  // can be met again.
  std::mt19937 random(1234);
  // Hand-picked lines come first. They cover places where two rules meet: a blank before ">", a
  // line break beside "&nbsp;", a div tag whose blank meets ">", tags in both cases and non-ASCII
  // bytes.
  std::vector<std::string> lines = {
      "", " ", "\t", "<td>x</td>", "<td>x</td> ", "</td >", "</td<br />>", "</TD&nbsp;>", "x<br />>y",
      "&nbsp;>", "\t>", "<div a>>", "<div <td>x>", "<<div x>td>", "<</div>div>", ">&nbsp;<br />",
      "<br />&nbsp;<", "<TR><TD class=\"k\">", "  <tr>  <td>a</td>  </tr>  ", "</TD></TR>", "</TR> ",
      "<div ", "<div x", "a<a b</a c<A", "\xC3\xA9<td>\xE2\x82\xAC</td>",
  };
  // Random lines hold 1 to 12 draws and never a line end, since each case is a single line of a
  // table.
  for (int i = 0; i < 20000; ++i) lines.push_back(RandomText(random, 1 + random() % 12, false));
  for (const std::string& bytes : lines) {
    const Text line = DecodePage(bytes);
    SCOPED_TRACE(bytes);
    Text work;
    // The reference returns the text the line adds to the temporary file, and fills `work` with
    // the working text it should leave.
    const Text written = reference::NormalisedLine(line, &work);
    // A fresh work file for each line keeps TempFileOut.bytes down to what this one line wrote.
    CreateWorkFile(Listing.TempFileOut, TXT("ovn_work/unused.tmp"));
    // WriteReducedLine takes its input from Listing.WorkText and changes it in place; that text is
    // then compared with `work`.
    Listing.WorkText = line;
    WriteReducedLine();
    ASSERT_EQ(Listing.TempFileOut.bytes, TextToFileBytes(written));
    ASSERT_EQ(S8(Listing.WorkText), S8(work));
  }
  // The writer is replaced by an empty one, so nothing of this test's work file stays in the
  // shared listing state.
  Listing.TempFileOut = WorkFileWriter{};
}

TEST_F(ReducerEquivalenceTest, TagHelpersMatchTheRules) {
  std::mt19937 random(99);
  // The starts cover both letter cases, a whole tag, a bare letter and an empty start.
  const Char* const starts[] = {TXT("<A"), TXT("</A"), TXT("<TD"), TXT("</TD"), TXT("<div "), TXT("<"),
                                TXT("<font"), TXT("</span"), TXT("<b"), TXT("<A>"), TXT("A"), TXT("")};
  for (int i = 0; i < 20000; ++i) {
    const Text text = DecodePage(RandomText(random, 1 + random() % 10, false));
    const Text start = starts[random() % std::size(starts)];
    Listing.WorkText = text;
    // StripTag works on Listing.WorkText, while the reference gets the same text by value.
    StripTag(start);
    ASSERT_EQ(S8(Listing.WorkText), S8(reference::StripTag(text, start))) << S8(text) << " / " << S8(start);
    const Text second = starts[random() % std::size(starts)];
    const Text third = starts[random() % std::size(starts)];
    Listing.WorkText = text;
    // The three starts are drawn independently and may repeat, so stripping the same start twice
    // is covered.
    StripTags({start, second, third});
    ASSERT_EQ(S8(Listing.WorkText), S8(reference::StripTags(text, {start, second, third})))
        << S8(text) << " / " << S8(start) << S8(second) << S8(third);
    // The one-sweep form of stripping tags and removing whole tags.
    const Text tagStarts[] = {TXT("<A"), TXT("</A"), TXT("<font"), TXT("</TD"), TXT("<TD")};
    // The two starts for the one-sweep form are drawn separately and may be the same.
    const Text blanked1 = tagStarts[random() % std::size(tagStarts)];
    const Text blanked2 = tagStarts[random() % std::size(tagStarts)];
    Listing.WorkText = text;
    // On true, the expected text strips the tags first and only then removes "<i>" and "</i>", so
    // an "<i>" inside a stripped tag goes with that tag. On false, the working text must be left
    // exactly as it was.
    if (StripApartTags({blanked1, blanked2}, {{TXT("<i>"), TXT("")}, {TXT("</i>"), TXT("")}})) {
      const Text expected = ReplaceAll(ReplaceAll(reference::StripTags(text, {blanked1, blanked2}), TXT("<i>"), Text()),
                                       TXT("</i>"), Text());
      ASSERT_EQ(S8(Listing.WorkText), S8(expected)) << S8(text) << " / " << S8(blanked1) << S8(blanked2);
    } else {
      ASSERT_EQ(S8(Listing.WorkText), S8(text));
    }
    // Replacing before stripping.
    Listing.WorkText = text;
    // Here the expected text is built the other way round: "<br>" becomes " : " before the tags
    // are stripped, so a "<br>" inside a tag is replaced first and then goes with that tag.
    if (StripApartTags({blanked1, blanked2}, {{TXT("<br>"), TXT(" : ")}})) {
      const Text expected = reference::StripTags(ReplaceAll(text, TXT("<br>"), TXT(" : ")), {blanked1, blanked2});
      ASSERT_EQ(S8(Listing.WorkText), S8(expected)) << S8(text) << " / " << S8(blanked1) << S8(blanked2);
    } else {
      ASSERT_EQ(S8(Listing.WorkText), S8(text));
    }
    // ShrinkBlanks changes a copy in place, which is checked against the reference's Shrink of the
    // same text.
    Text shrunk = text;
    listing_text::ShrinkBlanks(shrunk);
    ASSERT_EQ(S8(shrunk), S8(reference::Shrink(text))) << S8(text);
    Listing.WorkText = text;
    CutBefore(start);
    ASSERT_EQ(S8(Listing.WorkText), S8(reference::CutBefore(text, start))) << S8(text) << " / " << S8(start);
  }
}

TEST_F(ReducerEquivalenceTest, AudioFieldsParseAsTheRulesSay) {
  // The pieces mix numbers, colons, language pairs with one or more "=", the AC3 markers, blanks
  // and a tab. The fields therefore come out damaged as well as well formed.
  const std::vector<std::string> pieces = {
      "5011", "0", "$1F", "-3", "x", " ", "  ", "   ", ":", "::", ":AC3", ":AC3 :", "AC3", " aac ", "aac ",
      "English=eng", "=eng", "Deutsch=deu=x", "Version originale=vo", "=vo", "vo", "=", "Fr=fr", "Unknown=unk",
      "\xC3\xA9l=e", ";", "\t",
  };
  std::mt19937 random(4242);
  // The reference's language list lives across all 20000 fields, as Listing.LanguageTable does, so
  // a language met in an earlier field still counts later.
  std::vector<std::pair<Text, Text>> languages;
  for (int i = 0; i < 20000; ++i) {
    std::string audio;
    for (int k = 0, count = 1 + random() % 10; k < count; ++k) audio += pieces[random() % pieces.size()];
    // The field is converted with U for the parsers, while the raw bytes are kept for the failure
    // message.
    const Text text = U(audio);
    Text plain, ac3, expectedPlain, expectedAc3;
    ParseAudioField(text, plain, ac3);
    reference::ParseAudio(text, expectedPlain, expectedAc3, languages);
    ASSERT_EQ(S8(plain), S8(expectedPlain)) << audio;
    ASSERT_EQ(S8(ac3), S8(expectedAc3)) << audio;
    // The table size is checked after every field, so the first field that adds a language
    // differently is the one reported.
    ASSERT_EQ(Listing.LanguageTable.size(), languages.size()) << audio;
  }
  // Names and abbreviations must also match, in the order the languages were first met.
  for (size_t i = 0; i < languages.size(); ++i) {
    EXPECT_EQ(S8(Listing.LanguageTable[i].name), S8(languages[i].first));
    EXPECT_EQ(S8(Listing.LanguageTable[i].abbreviation), S8(languages[i].second));
  }
}

// Pages stitched together at random from the pieces.
TEST_F(ReducerEquivalenceTest, RandomPagesReduceAsTheRulesSay) {
  std::mt19937 random(20240502);
  for (int n = 0; n < 150; ++n) {
    SCOPED_TRACE(n);
    // Pages hold 50 to 3049 draws, line ends included. One page in four (n divisible by 4) starts
    // with "</TABLE>" as the working text left from before.
    ExpectSameReduction(RandomText(random, 50 + random() % 3000, true), n % 4 ? Text() : TXT("</TABLE>"));
  }
}

// Pages in the site's shape with random pieces put in at random places, so
// that the cell reducers meet damaged cells inside well-formed tables.
TEST_F(ReducerEquivalenceTest, DamagedSitePagesReduceAsTheRulesSay) {
  using namespace page_builder;
  std::mt19937 random(777);
  for (int n = 0; n < 60; ++n) {
    SCOPED_TRACE(n);
    // Each page has the satellite table first, then three pairs of header and service tables.
    std::string tables = SatelliteTable();
    for (int tp = 0; tp < 3; ++tp) {
      HeaderCells h;
      // One header in four has a stray empty cell before the frequency. One in five has 16APSK, a
      // modulation whose headers are skipped.
      h.strayEmptyCell = random() % 4 == 0;
      h.modulation = random() % 5 == 0 ? "16APSK" : "8PSK";
      // Multistream headers carry a second line in the system and modulation cells.
      if ((n + tp) % 3 == 0) h.system = "DVB-S2<br>PLS: Root+16416";
      // This works together with the % 3 rule above, so some headers get both second lines, some
      // one and some none.
      if ((n + tp) % 2 == 0) h.modulation += " ACM/VCM<br>Stream 2";
      tables += HeaderTable(h);
      std::vector<ServiceRow> rows;
      for (int s = 0; s < 6; ++s) {
        ServiceRow r = TvRow("Name " + std::to_string(s), std::to_string(s % 4));
        const char* pictures[] = {"/tv.gif", "/radio.gif", "/data.gif", "/zap.gif", "/other.gif"};
        // One picture in five is a name outside the other four.
        r.picture = pictures[random() % 5];
        r.feed = random() % 7 == 0;
        r.hd = random() % 2 == 0;
        r.threeD = random() % 5 == 0;
        r.providers = {"ARD", "Sky  Italia"};
        r.crypt = "Conax Irdeto";
        r.audio.push_back({"5103", "Version originale", "vo", true});
        rows.push_back(r);
      }
      tables += ServiceTable(rows);
    }
    std::string page = Page(tables, 0);
    // From 1 to 8 runs of 1 to 3 random pieces are inserted at random byte offsets, so they can
    // land inside tags, cells or line ends. Line ends are allowed in them only when n is divisible
    // by 3.
    for (int cut = 0; cut < 1 + n % 8; ++cut)
      page.insert(random() % page.size(), RandomText(random, 1 + random() % 3, n % 3 == 0));
    // One page in five starts with "</TABLE>" as the working text.
    ExpectSameReduction(page, n % 5 ? Text() : TXT("</TABLE>"));
  }
}

// Audio cells of the usual shape and just beside it.
TEST_F(ReducerEquivalenceTest, AudioCellsReduceAsTheRulesSay) {
  using namespace page_builder;
  // A language link in the usual shape. The cells below put it beside numbers, a line break, an
  // "=", "aac " and the AC3 marker, or break the quotes of its title.
  const std::string link = "<A title=\"Deutsch\"><font color=\"blue\">deu</font></A>";
  const std::vector<std::string> cells = {
      "<td>5102 " + link + " 5103<img src=\"/dd51.gif\"> " + link + "</td>",
      "<td>5102 <A title=\"AC3 (Dolby Digital 5.1)\"><font color=\"blue\">x</font></A></td>",
      "<td>5102<img src=\"/dd51.gif\"><A title=\"AC3 (Dolby Digital 5.1)\"></A></td>",
      "<td>5102 aac " + link + "</td>",
      "<td>5102" + link + "=x</td>",
      "<td>5102 " + link + "<br>5103   " + link + "</td>",
      "<td class=\"a=\\\">5102 <font color=\"blue\">x</font></td>",
      "<td>5102 <A title=\"Version originale\"><font color=\"blue\">vo</font></A></td>",
      "<td><A title=\"\"><font color=\"blue\"></font></A></td>",
      "<td>5102 <A title=\"De\"utsch\"><font color=\"blue\">deu</font></A></td>",
  };
  for (const std::string& cell : cells) {
    SCOPED_TRACE(cell);
    // The row's usual audio cell is found by its "<td>5102" start and replaced up to, but not
    // including, its line end. The rest of the row keeps the usual shape.
    std::string html = ServiceRowHtml(TvRow("Name", "1"));
    const size_t audio = html.find("<td>5102");
    html.replace(audio, html.find('\n', audio) - audio, cell);
    // The first header table of a page is the satellite's own, so the second one is the header the
    // service table belongs to.
    ExpectSameReduction(Page(HeaderTable(HeaderCells{}) + HeaderTable(HeaderCells{}) +
                                 "<table class=\"fl\">\n" + html + "</table>\n",
                             0));
  }
}

// Service rows whose cells are replaced at random by damaged cells, plain
// cells with odd texts, or cells holding tags, one cell per line.
TEST_F(ReducerEquivalenceTest, RandomServiceCellsReduceAsTheRulesSay) {
  using namespace page_builder;
  const std::vector<std::string> cellPieces = {
      "x", "7", ":", "::", " ", "  ", "<", ">", "<>", "<i>", "</i>", "<i", "i>", "<A href=\"/p\">", "</A>",
      "<A", "<font color=\"#1\">", "</font>", "<img src=\"/hd.gif\">", "<br>", "<TD>", "</TD", "&",
      "<b>", "\"", "=", "H.265", "\xC3\xA9",
  };
  std::mt19937 random(31337);
  // Each cell text holds 0 to 4 pieces, so empty cells come up too.
  auto cellText = [&] {
    std::string t;
    for (int k = 0, count = random() % 5; k < count; ++k) t += cellPieces[random() % cellPieces.size()];
    return t;
  };
  for (int n = 0; n < 150; ++n) {
    SCOPED_TRACE(n);
    std::string table = "<table class=\"fl\">\n";
    for (int row = 0; row < 8; ++row) {
      std::string html = ServiceRowHtml(TvRow("Name", std::to_string(row)));
      std::vector<std::string> lines;
      // Splitting needs the row's HTML to end in a line end. Each line runs up to the next '\n',
      // and the final '\n' takes begin to the size and ends the loop.
      for (size_t begin = 0; begin < html.size();) {
        const size_t end = html.find('\n', begin);
        lines.push_back(html.substr(begin, end - begin));
        begin = end + 1;
      }
      // Lines 3 to 14 are the cells after the picture, from the name on.
      for (size_t i = 3; i + 1 < lines.size(); ++i) {
        // Each line has a one-in-five chance of staying as built. Case 2 puts text after the cell
        // end. Case 3 puts text before the cell start and inside its opening tag.
        switch (random() % 5) {
          case 0: lines[i] = "<td>" + cellText() + "</td>"; break;
          case 1: lines[i] = "<td class=\"c\">" + cellText() + "</td>"; break;
          case 2: lines[i] = "<td>" + cellText() + "</td>" + cellText(); break;
          case 3: lines[i] = cellText() + "<td" + cellText() + ">" + cellText() + "</td>"; break;
          default: break;
        }
      }
      // Audio cells built from the pieces of the usual shape, now and then damaged.
      if (random() % 2) {
        const std::vector<std::string> audioPieces = {
            "5102", " ", "  ", ":", "<img src=\"/dd51.gif\">", "<br>", "=", "\"", "aac ",
            "<A title=\"Deutsch\"><font color=\"blue\">deu</font></A>",
            "<A title=\"Version originale\"><font color=\"blue\">vo</font></A>",
            "<A title=\"\"><font color=\"blue\"></font></A>",
            "<A title=\"AC3 (Dolby Digital 5.1)\">", "<A title=\"AC3 (Dolby Digital 5.1)\"><font color=\"blue\">x</font></A>",
            "<A title=\"", "\"><font color=\"blue\">", "</font></A>",
            "<font color=\"blue\">", " <font color=\"blue\">", "</font>", "</A>", ">", "<", "\xC3\xA9",
        };
        std::string audio;
        for (int k = 0, count = random() % 6; k < count; ++k) audio += audioPieces[random() % audioPieces.size()];
        lines[10] = (random() % 4 ? "<td>" : "<td class=\"a\">") + audio + "</td>";
      }
      for (const std::string& line : lines) table += line + "\n";
    }
    table += "</table>\n";
    // Two default header tables again, so the service table falls under the second header, not the
    // satellite's own.
    ExpectSameReduction(Page(HeaderTable(HeaderCells{}) + HeaderTable(HeaderCells{}) + table, 0));
  }
}

// The working text left by the first pass decides whether a service table
// that follows the skipped first header table yields rows.
TEST_F(ReducerEquivalenceTest, WorkingTextLeftByTheFirstPassCounts) {
  using namespace page_builder;
  // One header and service table with three tails: a table end with a final line end, the same
  // without one, and an unrelated line.
  const std::string tables = HeaderTable(HeaderCells{}) + ServiceTable({TvRow("A", "1")});
  for (const std::string& tail : {std::string("</table>\n"), std::string("<p>x</p>\n"), std::string("</table>")}) {
    SCOPED_TRACE(tail);
    // The default empty working text is used, so the page's last line is all that differs between
    // the three cases.
    ExpectSameReduction(tables + tail);
  }
}

}  // namespace
