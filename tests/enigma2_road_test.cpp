// The whole road to a receiver: two satellites downloaded from the local
// listing site, the import run with "Also write Enigma2 settings", that
// settings folder loaded into the right tree, "Update" against a newer data
// file (a transport stream id, a symbol rate and PIDs changed) and the tree
// saved as a settings folder: the changes reach lamedb and every bouquet line
// still names a service and transponder of it.
#include "common/files.h"
#include "enigma2/enigma2_list.h"
#include "listing_site_scenario.h"

namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

using Enigma2RoadTest = listing_site::RoadTest;

TEST_F(Enigma2RoadTest, DownloadImportLoadUpdateAndSaveAsEnigma2) {
  ScenarioResult r = RunScenario(std::string(listing_site::kDownloadSteps) +
                                 "expect VersionText \"" + listing_site::kSummary +
                                 "\"\n"
                                 "tab MainPanel 1\n"
                                 "tab ListPanel 2\n"
                                 "tick GenreList 5 on\n"
                                 "click Enigma2Check\n"
                                 "click MakeImportButton\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const fs::path imported = fs::path("out") / "ALL" / "enigma2";
  ASSERT_TRUE(fs::exists(imported / "lamedb")) << r.out;
  const std::string importedLamedb = ReadBytes(imported / "lamedb");
  // Rai 3 TGR (News) on 10719 V: its transponder with tid 12400 (3070) and 27500 kBd.
  ASSERT_NE(importedLamedb.find("00820000:3070:013e\n\ts 10719000:27500000:1:3:130:2:0:1:2"),
            std::string::npos)
      << importedLamedb;

  // The newer data file: that transponder's tid and symbol rate, Rai 3 TGR's video and PCR PID.
  fs::create_directories("newer");
  for (const char* name : {"country.xml", "genre.xml", "language.xml", "provider.xml"})
    fs::copy_file(fs::path("out") / name, fs::path("newer") / name);
  std::string data = ReadBytes("out/orbvane.xml");
  data = Replaced(data, "tid=\"12400\" msys=\"DVB-S2\" mtyp=\"8PSK\" symbol_rate=\"27500\"",
                  "tid=\"12401\" msys=\"DVB-S2\" mtyp=\"8PSK\" symbol_rate=\"27000\"");
  data = Replaced(data, "sid=\"3401\" vpid=\"513\"", "sid=\"3401\" vpid=\"523\"");
  data = Replaced(data, "pmt=\"262\" pcr=\"513\"", "pmt=\"262\" pcr=\"523\"");
  WriteBytes("newer/orbvane.xml", data);

  r = RunScenario(
      "folder newer/\n"
      "click LoadBouquetsButton\n"
      "expect VersionText \"Loaded XML files\"\n"
      "tab MainPanel 2\n"
      "file " +
      (imported / "lamedb").string() +
      "\n"
      "click LoadRightButton\n"
      "click UpdateRightButton\n"
      "file receiver/lamedb\n"
      "click SaveRightButton\n"
      "expect StatusLine2 \"Enigma2 settings: receiver  (written 1 bouquets, 3 items)\"\n");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;

  const std::string lamedb = ReadBytes("receiver/lamedb");
  EXPECT_NE(lamedb.find("00820000:3071:013e\n\ts 10719000:27000000:1:3:130:2:0:1:2"),
            std::string::npos)
      << lamedb;
  EXPECT_NE(lamedb.find("0d49:00820000:3071:013e:25:0:0\nRai 3 TGR\np:Rai,c:00020b,"),
            std::string::npos)
      << lamedb;
  EXPECT_NE(lamedb.find("c:03020b"), std::string::npos) << lamedb;
  const std::string news = ReadBytes("receiver/userbouquet.news.tv");
  EXPECT_NE(news.find("#SERVICE 1:0:19:D49:3071:13E:820000:0:0:0:\r\n"), std::string::npos) << news;
  EXPECT_EQ(news.find(":3070:"), std::string::npos) << news;

  Enigma2Folder read;
  Text error;
  ASSERT_TRUE(ReadEnigma2Folder(FromFsPath(fs::path("receiver")), read, error))
      << TextToUtf8(error);
  int lines = 0;
  for (const Enigma2Bouquet& b : read.Bouquets)
    for (const Enigma2Item& item : b.Items) {
      ++lines;
      EXPECT_EQ(item.Origin.Kind, Enigma2ItemKind::Service);
      EXPECT_TRUE(item.Origin.InLamedb && item.Origin.HasTransponder)
          << FormatServiceRef(item.Origin.Ref);
    }
  EXPECT_EQ(lines, 3);
}

}  // namespace
