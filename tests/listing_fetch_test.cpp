// Getting a satellite's page: used again or downloaded (from file:// sources
// here), the size check, the retries and the two questions.
#include <chrono>

#include "listing_harness.h"

#include "common/files.h"

namespace {

using page_builder::HeaderCells;
using page_builder::SatelliteTable;
using page_builder::ServiceTable;

// A page of exactly the given size with one transponder and one service.
std::string PageOfSize(size_t size) {
  // The page is built with a minimum size of 0, so it gets no padding and stays smaller than any
  // size the tests ask for.
  std::string page =
      page_builder::Page(SatelliteTable() + page_builder::HeaderTable(HeaderCells{}) +
                             ServiceTable({TvRow("One", "1")}),
                         0);
  // The padding comment costs 9 bytes of markers, "<!--" (4) plus "-->\r\n" (5), so the bare page
  // must leave room for them.
  EXPECT_LT(page.size() + 9, size);
  // The x run fills the page to exactly the given size; a 500-byte bare page asked to reach 30000
  // gets 29491 x's, and 500 + 4 + 29491 + 5 = 30000.
  page += "<!--" + std::string(size - page.size() - 9, 'x') + "-->\r\n";
  return page;
}

class FetchTest : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    // A zero wait keeps retries from slowing the tests; the auto-retry test sets its own wait
    // where it measures it.
    Listing.RetryWaitMilliseconds = 0;
    fs::create_directories("site");
    // At 30000 bytes, good.html is above the size below which a downloaded page counts as failed
    // or small.
    WriteBytes("site/good.html", PageOfSize(30000));
  }

  Text SourceUrl(const char* file) {
    // The generic string gives forward slashes, so the URL has the same shape on every platform.
    return Utf8ToText("file://" + (fs::current_path() / "site" / file).generic_string());
  }

  void Fetch(const Text& url) {
    // Every fetch is for "Sat" at 13.0E with the work path ovn_work/Sat, so the page, reduced and
    // temporary files the tests check are ovn_work/Sat.html, Sat.txt and Sat.html.tmp.
    FetchSatellitePage(TXT("Sat"), TXT("13.0E"), TXT("ovn_work/Sat"), url, Gadgets.VersionText);
  }

  std::vector<std::string> Questions() {
    std::vector<std::string> out;
    for (const headless::DialogRecord& r : headless::DialogLog())
      if (r.kind == "question") out.push_back(S8(r.title) + "|" + S8(r.text) + "|" + r.answer);
    return out;
  }

  // This means one satellite holding exactly one transponder with exactly one service, which is
  // what PageOfSize holds.
  bool Parsed() { return xml::ChildCount(Satellite()) == 1 && xml::ChildCount(Transponder()) == 1; }

  // The reduced text and the temporary download must both be removed once a fetch ends, whether it
  // succeeds or fails.
  void ExpectNoWorkFilesLeft() {
    EXPECT_FALSE(fs::exists("ovn_work/Sat.txt"));
    EXPECT_FALSE(fs::exists("ovn_work/Sat.html.tmp"));
  }
};

TEST_F(FetchTest, PageUsedAgainWithoutDownload) {
  Listing.Options.ReuseDownloads = true;
  WriteBytes("ovn_work/Sat.html", PageOfSize(25000));
  WriteBytes("ovn_work/Sat.txt", "stale");
  // The source does not exist, so a parse here can only come from the 25000-byte page already in
  // the work folder.
  Fetch(SourceUrl("missing.html"));
  EXPECT_TRUE(Parsed());
  EXPECT_EQ(ReadBytes("ovn_work/Sat.html").size(), 25000u) << "the page file stays as it was";
  EXPECT_EQ(S8(gui::GetText(Gadgets.VersionText)), "Done Sat");
  // The url attribute still records the source, even though nothing was downloaded.
  EXPECT_EQ(Attr(Satellite(), "url"), S8(SourceUrl("missing.html")));
  ExpectNoWorkFilesLeft();
  EXPECT_TRUE(Questions().empty());
}

TEST_F(FetchTest, DownloadReplacesTheOldPage) {
  WriteBytes("ovn_work/Sat.html", PageOfSize(25000));
  Fetch(SourceUrl("good.html"));
  EXPECT_TRUE(Parsed());
  // The old 25000-byte page is replaced byte for byte by the downloaded good.html.
  EXPECT_EQ(ReadBytes("ovn_work/Sat.html"), ReadBytes("site/good.html"));
  ExpectNoWorkFilesLeft();
}

TEST_F(FetchTest, SizeCheckAndQuestions) {
  WriteBytes("site/19455.html", PageOfSize(19455));
  WriteBytes("site/19456.html", PageOfSize(19456));
  struct Case {
    const char* what;
    bool reuse;
    const char* present;  // page file already in the work folder, or nullptr
    const char* source;
    std::vector<bool> answers;
    std::vector<std::string> questions;
    bool parsed;
  };
  // These are the two question texts without the answer; each case appends "Yes" or "No" for the
  // answer it queued.
  const std::string failed = "Download failed or small file size ?|Sat\r Try downloading again ?|";
  const std::string notPresent = "File not present or small file size ?|Sat\r Try downloading ?|";
  // A failed download's reason stands in the question.
  const std::string reason =
      "\rCouldn't open file " + (fs::current_path() / "site" / "missing.html").string();
  auto withReason = [&reason](std::string question) {
    // The reason goes in after the satellite name, before "\r Try".
    return question.insert(question.find("\r "), reason);
  };
  // The sizes 19455 (rejected) and 19456 (accepted) pin the size check at its boundary. A download
  // failure puts its reason into the question, while a page that is missing or small under reuse
  // does not. In the last case, the first question is about the small page and the second is about
  // the failed download.
  const Case cases[] = {
      {"19455 bytes are too few", false, nullptr, "19455.html", {false}, {failed + "No"}, false},
      {"19456 bytes are enough", false, nullptr, "19456.html", {}, {}, true},
      {"failed download, old page gone",
       false,
       "good.html",
       "missing.html",
       {true, false},
       {withReason(failed + "Yes"), withReason(failed + "No")},
       false},
      {"page missing, then downloaded",
       true,
       nullptr,
       "good.html",
       {true},
       {notPresent + "Yes"},
       true},
      {"small page present, download fails",
       true,
       "19455.html",
       "missing.html",
       {true, false},
       {notPresent + "Yes", withReason(notPresent + "No")},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with an empty dialog log, a fresh window and a new document, so questions
    // and satellites from earlier cases cannot count.
    headless::Reset();
    BuildMainWindow();
    NewDownloadDoc();
    fs::remove("ovn_work/Sat.html");
    if (c.present) fs::copy_file(fs::path("site") / c.present, "ovn_work/Sat.html");
    Listing.Options.ReuseDownloads = c.reuse;
    // Answers are taken in queue order, one for each question asked.
    for (bool yes : c.answers) headless::QueueYesNoAnswer(yes);
    Fetch(SourceUrl(c.source));
    EXPECT_EQ(Questions(), c.questions);
    EXPECT_EQ(Parsed(), c.parsed);
    EXPECT_EQ(Listing.SatelliteCount, c.parsed ? 1 : 0);
    // The satellite count is not reset by the steps at the top of the loop, so it is cleared here
    // by hand.
    Listing.SatelliteCount = 0;
    ExpectNoWorkFilesLeft();
  }
}

TEST_F(FetchTest, AutoRetryDownloadsThreeTimesWithoutAsking) {
  headless::UserClick(Gadgets.AutoRetryCheck, gui::kLeftClick);
  // The options are read back from the window, so auto-retry comes from the clicked checkbox.
  Listing.Options = ReadDownloadOptions();
  Listing.RetryWaitMilliseconds = 150;
  const auto start = std::chrono::steady_clock::now();
  Fetch(SourceUrl("missing.html"));
  const auto waited = std::chrono::steady_clock::now() - start;
  // A wait before the second and before the third download.
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  EXPECT_TRUE(Questions().empty());
  // When all tries fail, no satellite element is added.
  EXPECT_EQ(xml::ChildCount(xml::RootElement(DownloadDoc)), 0) << "the satellite is passed over";
  EXPECT_EQ(S8(gui::GetText(Gadgets.VersionText)), "Done Sat");

  // With the page used again, the small page present is the first check and
  // the retry downloads it.
  Listing.Options.ReuseDownloads = true;
  // At four bytes, this page is far below the size check, so it counts as small.
  WriteBytes("ovn_work/Sat.html", "tiny");
  Listing.RetryWaitMilliseconds = 0;
  Fetch(SourceUrl("good.html"));
  EXPECT_TRUE(Parsed());
  EXPECT_TRUE(Questions().empty());
}

}  // namespace
