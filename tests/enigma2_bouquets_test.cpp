// Bouquet files and service references: every form the receiver reads, and
// the form it writes back.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "enigma2/userbouquets.h"

namespace {

// One reference case: a label for failure messages, the text given to ParseServiceRef, and the
// text FormatServiceRef must write back.
struct RefCase {
  const char* name;
  const char* read;
  const char* written;
};

// Hex fields are written in upper case without leading zeros, and a missing final colon is added.
// The name and URL fields, percent escapes included, come back exactly as read. Parsing does
// unescape the name, so %3a reads as ":".
TEST(Enigma2Bouquets, ReferencesComeBackInTheReceiversForm) {
  const RefCase cases[] = {
      {"service", "1:0:19:283D:3FB:1:C02CE5:0:0:0:", "1:0:19:283D:3FB:1:C02CE5:0:0:0:"},
      {"lower case, leading zeros",
       "1:0:19:0d49:1450:013e:820000:0:0:0:", "1:0:19:D49:1450:13E:820000:0:0:0:"},
      {"without the last colon", "1:0:1:2EE3:441:1:C02F9B:0:0:0", "1:0:1:2EE3:441:1:C02F9B:0:0:0:"},
      {"renamed", "1:0:19:283D:3FB:1:C00000:0:0:0::My Name",
       "1:0:19:283D:3FB:1:C00000:0:0:0::My Name"},
      {"stream url", "1:0:1:1F8:2BD6:7E9:0:0:0:0:http%3a//localhost%3a9999/a:La 1 HD",
       "1:0:1:1F8:2BD6:7E9:0:0:0:0:http%3a//localhost%3a9999/a:La 1 HD"},
      {"name with colon and percent", "1:64:1:0:0:0:0:0:0:0::a%3ab%25c",
       "1:64:1:0:0:0:0:0:0:0::a%3ab%25c"},
      {"hidden bouquet", "1:519:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.x.tv\" ORDER BY bouquet",
       "1:519:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.x.tv\" ORDER BY bouquet"},
  };
  for (const RefCase& c : cases) {
    ServiceRef ref;
    ASSERT_TRUE(ParseServiceRef(c.read, ref)) << c.name;
    EXPECT_EQ(FormatServiceRef(ref), c.written) << c.name;
  }
  ServiceRef ref;
  EXPECT_FALSE(ParseServiceRef("#garbage", ref));
  ASSERT_TRUE(ParseServiceRef("1:64:1:0:0:0:0:0:0:0::a%3ab", ref));
  EXPECT_EQ(ref.Name, "a:b");
}

// Only the four #SERVICE lines become Lines. #NAME keeps its trailing space, and the second
// #DESCRIPTION and the #SORT line are dropped. On writing, "#SERVICE:" loses its colon and a bare
// bouquet file name becomes the FROM BOUQUET form. A marker's description goes both into its
// reference and onto its own #DESCRIPTION line, and every line ends in CR LF. The last marker's
// name is a single space, because one space after #DESCRIPTION only separates.
TEST(Enigma2Bouquets, OlderLinesAreReadAndWrittenAsTheReceiverWrites) {
  const std::string read =
      "#NAME Top Italia \n"
      "#SERVICE: 1:7:1:0:0:0:0:0:0:0:userbouquet.vh01.tv\n"
      "#SERVICE 1:0:19:d49:1450:13e:820000:0:0:0:\n"
      "#SERVICE 1:64:0:0:0:0:0:0:0:0:\n"
      "#DESCRIPTION ---------- Cinema ----------\n"
      "#DESCRIPTION: a second one is ignored\n"
      "#SORT something the receiver passes over\n"
      "#SERVICE 1:320:0:0:0:0:0:0:0:0:\n"
      "#DESCRIPTION  \n";
  const BouquetFileContent content = ParseBouquetFile(read);
  EXPECT_EQ(content.Name, "Top Italia ");
  ASSERT_EQ(content.Lines.size(), 4u);
  EXPECT_TRUE(IsSubBouquet(content.Lines[0].Ref));
  EXPECT_EQ(BouquetFileOf(content.Lines[0].Ref), "userbouquet.vh01.tv");
  EXPECT_TRUE(IsDvbService(content.Lines[1].Ref));
  EXPECT_TRUE(IsMarker(content.Lines[2].Ref));
  EXPECT_EQ(content.Lines[2].Ref.Name, "---------- Cinema ----------");
  EXPECT_EQ(FormatBouquetFile(content),
            "#NAME Top Italia \r\n"
            "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.vh01.tv\" ORDER BY bouquet\r\n"
            "#SERVICE 1:0:19:D49:1450:13E:820000:0:0:0:\r\n"
            "#SERVICE 1:64:0:0:0:0:0:0:0:0::---------- Cinema ----------\r\n"
            "#DESCRIPTION ---------- Cinema ----------\r\n"
            "#SERVICE 1:320:0:0:0:0:0:0:0:0:: \r\n"
            "#DESCRIPTION  \r\n");
}

// After "\n\n" the second service is not read, but after "\r\n\r\n" it is, so the LF file has one
// line and the CR LF file two.
TEST(Enigma2Bouquets, AnEmptyLfLineEndsTheFileAnEmptyCrLfLineDoesNot) {
  const BouquetFileContent crlf = ParseBouquetFile(
      "#NAME A\r\n#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\r\n\r\n#SERVICE "
      "1:0:1:2:1:1:C00000:0:0:0:\r\n");
  EXPECT_EQ(crlf.Lines.size(), 2u);
  const BouquetFileContent lf = ParseBouquetFile(
      "#NAME A\n#SERVICE 1:0:1:1:1:1:C00000:0:0:0:\n\n#SERVICE 1:0:1:2:1:1:C00000:0:0:0:\n");
  EXPECT_EQ(lf.Lines.size(), 1u);
}

// The fixed seed makes the 2000 rounds repeatable. Each round takes a prefix of the good text,
// overwrites up to three bytes with characters from the nine-character set, and runs parse and
// format. Nothing is checked, so the test passes as long as neither call crashes.
TEST(Enigma2Bouquets, BrokenFilesNeverCrash) {
  const std::string good =
      "#NAME A\n#SERVICE: 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"x\n#SERVICE 1:64:0:0:0:0:0:0:0:0::%3\n"
      "#DESCRIPTION\n#SERVICE 1:0:1:1:1:1:C00000:0:0:0:%:\n";
  std::mt19937 random(5);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes = good.substr(0, random() % (good.size() + 1));
    for (int flips = static_cast<int>(random() % 4); flips > 0 && !bytes.empty(); --flips)
      bytes[random() % bytes.size()] = "\n:%\"#\r 1x"[random() % 9];
    FormatBouquetFile(ParseBouquetFile(bytes));
  }
}

}  // namespace
