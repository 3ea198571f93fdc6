// A download from the local listing site through the scenario driver: three
// ticked satellites, two usable pages full of header and row cases and one
// page below the usable size; the data file and the list files compared
// byte for byte with tests/fixtures/download/expected/, the summary, the
// filter lists, the questions and the work folder.
#include "listing_site_scenario.h"
#include "scenario_output.h"

#include <algorithm>
#include <memory>

namespace {

using listing_site::ExpectedBytes;
using listing_site::FileNames;

size_t Count(const std::string& text, const std::string& pattern) {
  size_t n = 0;
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + 1))
    ++n;
  return n;
}

class DownloadServerTest : public listing_site::RoadTest {
 protected:
  std::string Satellites() const override {
    return std::string(listing_site::kHotbird) + listing_site::kSmallSat + listing_site::kAstra;
  }

  // The page the server sends for a generator page name.
  static std::string GeneratedPage(const std::string& name) {
    const fs::path file = name + ".generated";
    listing_test::WriteListingPage(name, file);
    return ReadBytes(file);
  }
};

TEST_F(DownloadServerTest, TickedSatellitesFromTheSiteBecomeTheDataFileListFilesAndFilterLists) {
  const ScenarioResult r = RunScenario(std::string(listing_site::kDownloadSteps) +
                                       "no\n"
                                       "expect VersionText \"" +
                                       listing_site::kSummary +
                                       "\"\n"
                                       "dump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;

  // Each page was asked for once, under the address built from the settings'
  // url and the position. The pages are fetched ahead on parallel
  // connections, so the server sees them in any order (the data file, compared
  // below, shows they are used in the rows' order); sorted, both lists read
  // 13.0E, 19.2E, 5.0W.
  std::vector<std::string> requests = server_->Requests();
  std::sort(requests.begin(), requests.end());
  const std::vector<std::string> positions = {"13.0E", "19.2E", "5.0W"};
  ASSERT_EQ(requests.size(), positions.size());
  for (size_t i = 0; i < positions.size(); ++i)
    EXPECT_EQ(requests[i].rfind("/freqs.php?&pos=" + positions[i] + " 200 ", 0), 0u) << requests[i];
  // The small page: the question after the download, answered No.
  EXPECT_NE(r.out.find("question \"Download failed or small file size ?\" \"Small Sat\\r Try "
                       "downloading again ?\" -> No"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Count(r.out, "question "), 1u) << r.out;
  EXPECT_EQ(Count(r.out, "dialog \"Double service ident within transponder\""), 3u) << r.out;
  EXPECT_EQ(Count(r.out, "message "), 0u) << r.out;

  listing_site::ExpectDownloadedFiles("out", *server_);
  EXPECT_EQ(FileNames("out"),
            (std::vector<std::string>{"ALL", "FTA", "country.xml", "genre.xml", "language.xml",
                                      "orbvane.xml", "provider.xml"}));
  EXPECT_TRUE(fs::is_empty("out/ALL"));
  EXPECT_TRUE(fs::is_empty("out/FTA"));

  // The four filter lists of the second tab, as the dump shows them.
  const scenario_output::Dump lists = scenario_output::ParseDump(
      ExpectedBytes(listing_site::DownloadExpectedDir(), "filter_lists.txt", *server_));
  ASSERT_EQ(lists.gadgets.size(), 4u);
  const scenario_output::Dump dump = scenario_output::LastDump(r.out);
  for (const scenario_output::DumpGadget& list : lists.gadgets)
    EXPECT_EQ(dump.Gadget(list.name), list);

  // The pages stay as received, the small one too; no temporary, reduced or
  // partial file is left.
  std::vector<std::string> work;
  for (const std::string& name : FileNames("ovn_work"))
    if (fs::path(name).extension() != ".png") work.push_back(name);
  EXPECT_EQ(work,
            (std::vector<std::string>{"ASTRA_1KR.html", "HOTBIRD_13B.html", "Small_Sat.html"}));
  EXPECT_EQ(ReadBytes("ovn_work/HOTBIRD_13B.html"), GeneratedPage("hotbird"));

  // A second run on the kept pages asks the site nothing and gives the same files.
  fs::remove_all("out");
  fs::create_directories("out");
  const ScenarioResult again =
      RunScenario(std::string("click ReuseDownloadsCheck\n") + listing_site::kDownloadSteps +
                  "no\n"
                  "expect VersionText \"" +
                  listing_site::kSummary + "\"\n");
  ASSERT_EQ(again.exitCode, 0) << again.err << again.out;
  EXPECT_NE(again.out.find("question \"File not present or small file size ?\" \"Small Sat\\r Try "
                           "downloading ?\" -> No"),
            std::string::npos)
      << again.out;
  EXPECT_EQ(server_->Requests().size(), 3u);
  listing_site::ExpectDownloadedFiles("out", *server_);
}

// A page of multistream and ACM/VCM transponders and texts with character
// references, in the site's own header markup.
class MultistreamDownloadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<listing_test::ListingServer>(
        std::vector<std::string>{"--map", "9.0E=multistream"});
  }
  static void TearDownTestSuite() { server_.reset(); }
  void SetUp() override {
    SKIP_WITHOUT_LISTING_SERVER(*server_);
    CopyFlagPictures();
    fs::create_directories("out");
    listing_site::WriteSettings(
        *server_,
        "    <satellite name=\"EUTELSAT 9B\" position=\"9.0E\" selected=\"yes\" tv=\"yes\" "
        "radio=\"yes\" data=\"yes\" feed=\"yes\"/>\r\n");
  }

  static std::unique_ptr<listing_test::ListingServer> server_;
  TempWorkFolder folder_;
};

std::unique_ptr<listing_test::ListingServer> MultistreamDownloadTest::server_;

TEST_F(MultistreamDownloadTest, EveryHeaderShapeGivesItsRateFecAndStreamAndTextsAreDecoded) {
  const ScenarioResult r = RunScenario(
      "click DownloadButton\n"
      "folder out/\n"
      "expect VersionText \"Done. Satellites:1 Transponders:15 Tvs:30 (HD/3D=0) Radios:0 Datas:0 "
      "Feeds:0\"\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_EQ(Count(r.out, "message "), 0u) << r.out;
  EXPECT_EQ(Count(r.out, "dialog "), 0u) << r.out;
  const fs::path expected = SourceDir() / "tests" / "fixtures" / "download" / "multistream";
  for (const char* name :
       {"orbvane.xml", "country.xml", "genre.xml", "provider.xml", "language.xml"})
    EXPECT_EQ(ReadBytes(fs::path("out") / name), ExpectedBytes(expected, name, *server_)) << name;
}

}  // namespace
