// lamedb: reading formats 4 and 5 as the receiver does, writing format 4 in
// its own form, refusing what the receiver would load nothing from.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "enigma2/lamedb.h"

namespace {

// Builds a format 4 file around the given entries: header, a "transponders" section and a
// "services" section, each closed by "end", then the trailer line. Each argument must already end
// in a newline, and an empty argument gives an empty section.
std::string Lamedb4(const std::string& transponders, const std::string& services) {
  return "eDVB services /4/\ntransponders\n" + transponders + "end\nservices\n" + services +
         "end\nHave a lot of bugs!\n";
}

// A failed parse counts as a non-fatal failure that prints the reason, and the test goes on with
// whatever ParseLamedb left in db, so the size checks after each call report the failure too.
Lamedb Parsed(const std::string& bytes) {
  Lamedb db;
  std::string reason;
  EXPECT_TRUE(ParseLamedb(bytes, db, reason)) << reason;
  return db;
}

struct FrontendCase {
  const char* name;
  const char* read;     // frontend line as found in a file
  const char* written;  // as the receiver writes it back
};

// Each case is wrapped as the only transponder of the file, and its line is formatted back on its
// own. Equal read and written strings mean the line must survive a round trip unchanged.
TEST(Enigma2Lamedb, FrontendLinesComeBackInTheReceiversForm) {
  const FrontendCase cases[] = {
      {"dvb-s, seven fields", "s 12480000:27500000:1:3:192:2:0", "s 12480000:27500000:1:3:192:2:0"},
      {"dvb-s2 8psk", "s 10773250:22000000:0:3:192:2:0:1:2:2:2",
       "s 10773250:22000000:0:3:192:2:0:1:2:2:2"},
      {"west written negative", "s 11222000:30000000:0:3:-300:2:0:1:2:0:2",
       "s 11222000:30000000:0:3:-300:2:0:1:2:0:2"},
      {"west read as 3600 minus", "s 11222000:30000000:0:3:3300:2:0",
       "s 11222000:30000000:0:3:-300:2:0"},
      {"dvb-s drops an s2 block", "s 11137000:27500000:0:3:130:2:0:0:1:0:2",
       "s 11137000:27500000:0:3:130:2:0"},
      {"multistream", "s 12646000:13910000:0:3:330:2:0:1:1:0:2:3:210115:1",
       "s 12646000:13910000:0:3:330:2:0:1:1:0:2:3:210115:1"},
      {"multistream with t2-mi", "s 11545000:14180000:1:3:-140:2:0:1:2:0:2:-1:0:1:0:4096",
       "s 11545000:14180000:1:3:-140:2:0:1:2:0:2:-1:0:1:0:4096"},
      {"default stream block dropped", "s 10773250:22000000:0:3:192:2:0:1:2:2:2:-1:0:1",
       "s 10773250:22000000:0:3:192:2:0:1:2:2:2"},
      {"root code 1 is gold 0", "s 12646000:13910000:0:3:330:2:0:1:1:0:2:3:1:0",
       "s 12646000:13910000:0:3:330:2:0:1:1:0:2:3:0:1"},
      {"cable kept as read", "c 425000:6875000:2:5:0:0:0", "c 425000:6875000:2:5:0:0:0"},
      {"terrestrial kept as read", "t 690000000:0:5:5:3:2:4:4:2:0:0:0",
       "t 690000000:0:5:5:3:2:4:4:2:0:0:0"},
  };
  for (const FrontendCase& c : cases) {
    // Key line of namespace, tid and onid in hex, the frontend line indented by a tab, and "/"
    // closing the entry.
    const Lamedb db = Parsed(Lamedb4(std::string("00c00000:0001:0085\n\t") + c.read + "\n/\n", ""));
    ASSERT_EQ(db.Transponders.size(), 1u) << c.name;
    EXPECT_EQ(FormatTransponderLine(db.Transponders[0]), c.written) << c.name;
  }
}

TEST(Enigma2Lamedb, RootCodesBecomeGoldCodes) {
  EXPECT_EQ(RootToGold(1), 0);
  // -1 and 262144 (2^18) map to Gold 0 just as 1 does.
  EXPECT_EQ(RootToGold(-1), 0);
  EXPECT_EQ(RootToGold(262144), 0);
  // One step of the scrambling sequence from 1 gives 2^17: Gold 1.
  EXPECT_EQ(RootToGold(1 << 17), 1);
  // A second step from 2^17 gives 2^16, so it is Gold 2.
  EXPECT_EQ(RootToGold(1 << 16), 2);
}

struct DataCase {
  const char* name;
  const char* read;
  const char* written;
};

// The expected forms show that the provider is written first, c: items are sorted and written in
// lower-case hex, f:0001 becomes f:1, flag 0x100 is cleared, and items of other receivers are
// kept. Parsing ends at the first item without a colon, so later items are lost.
TEST(Enigma2Lamedb, ServiceDataLinesComeBackInTheReceiversForm) {
  const DataCase cases[] = {
      {"provider only", "p:ORF", "p:ORF"},
      {"empty provider and flags", "p:,f:40", "p:,f:40"},
      {"cached values and ca ids", "p:BSkyB,c:00090d,c:010912,C:0000,C:1702,f:40",
       "p:BSkyB,c:00090d,c:010912,C:0000,C:1702,f:40"},
      {"provider last, flags with zeros", "c:0113ee,c:0013ed,f:0001,p:ARD Digital",
       "p:ARD Digital,c:0013ed,c:0113ee,f:1"},
      {"very old line is the provider", "ARD", "p:ARD"},
      {"parsing stops at an item without colon", "p:A,xyz,c:001234", "p:A"},
      {"flag 0x100 is dropped", "p:X,f:140", "p:X,f:40"},
      {"items of other receivers kept", "p:X,a:http%3a//x,A:1", "p:X,a:http%3a//x,A:1"},
      {"upper-case hex read", "p:X,c:0013ED", "p:X,c:0013ed"},
  };
  for (const DataCase& c : cases) {
    // Key line of sid, namespace, tid, onid, type, number and a seventh field, then the name line,
    // then the data line that is checked.
    const Lamedb db =
        Parsed(Lamedb4("", std::string("0001:00c00000:0001:0085:1:0:0\nName\n") + c.read + "\n"));
    ASSERT_EQ(db.Services.size(), 1u) << c.name;
    EXPECT_EQ(FormatServiceData(db.Services[0]), c.written) << c.name;
  }
}

TEST(Enigma2Lamedb, ServiceKeysOfEveryFormTheReceiverTakes) {
  const Lamedb db =
      Parsed(Lamedb4("",
                     "283D:00C00000:03FB:0001:25:0\nSix fields\np:\n"  // 6 fields, upper case
                     "283e:c00000:3fb:1:25:7:0\nShort hex\np:\n"       // no zero padding, number 7
                     "283f:00c00000:03fb\nDropped\np:\n"               // too short: skipped
                     "2840:00c00000:03fb:0001:1:0:0\nLast\np:\n"));
  // The three-field key is too short and counts as skipped, so of four keys only three services
  // remain.
  ASSERT_EQ(db.Services.size(), 3u);
  EXPECT_EQ(db.Services[0].Sid, 0x283Du);
  EXPECT_EQ(db.Services[0].Type, 25);
  EXPECT_EQ(db.Services[0].Name, "Six fields");
  EXPECT_EQ(db.Services[1].Namespace, 0x00C00000u);
  // The skipped key line makes the receiver read on line by line; "Dropped"
  // and "p:" are no keys either, so the next service is found again.
  EXPECT_EQ(db.Services[2].Name, "Last");
  EXPECT_GE(db.SkippedLines, 1);
  // Written with the receiver's widths, service number 0 and source id.
  const std::string out = FormatLamedb(db);
  // Keys are written as lower-case hex padded to 4, 8, 4 and 4 digits. The number 7 read in "Short
  // hex" is written as 0, and a seventh field 0 is added to the six-field key.
  EXPECT_NE(out.find("\n283d:00c00000:03fb:0001:25:0:0\nSix fields\np:\n"), std::string::npos);
  EXPECT_NE(out.find("\n283e:00c00000:03fb:0001:25:0:0\n"), std::string::npos);
}

// The key compares namespace without regard to case, since 00c00000 and 00C00000 collide. Type is
// part of the key, so "Other type" is kept. DuplicateServices counts the one dropped.
TEST(Enigma2Lamedb, TheFirstOfTwoServicesWithOneKeyIsKept) {
  const Lamedb db = Parsed(Lamedb4("",
                                   "0001:00c00000:0001:0085:1:0:0\nFirst\np:A\n"
                                   "0001:00C00000:0001:0085:1:0:0\nSecond\np:B\n"
                                   "0001:00c00000:0001:0085:2:0:0\nOther type\np:C\n"));
  ASSERT_EQ(db.Services.size(), 2u);
  EXPECT_EQ(db.Services[0].Name, "First");
  EXPECT_EQ(db.DuplicateServices, 1);
}

// Unlike services, a later transponder with the same key replaces the earlier one.
TEST(Enigma2Lamedb, TheLastOfTwoTranspondersWithOneKeyIsKept) {
  const Lamedb db =
      Parsed(Lamedb4("00c00000:0001:0085\n\ts 11000000:22000000:0:3:192:2:0\n/\n"
                     "00c00000:0001:0085\n\ts 12000000:22000000:0:3:192:2:0\n/\n",
                     ""));
  ASSERT_EQ(db.Transponders.size(), 1u);
  EXPECT_EQ(db.Transponders[0].Satellite.Frequency, 12000000);
}

struct RefusedCase {
  const char* name;
  std::string bytes;
  const char* reasonPart;
};

// Every case must fail, and its reason must contain reasonPart, so the user learns why nothing was
// loaded.
TEST(Enigma2Lamedb, FilesTheReceiverLoadsNothingFromAreRefusedWithAReason) {
  const RefusedCase cases[] = {
      {"empty", "", "empty"},
      {"cr lf", "eDVB services /4/\r\ntransponders\r\nend\r\nservices\r\nend\r\n", "CR LF"},
      {"format 3", "eDVB services /3/\ntransponders\nend\nservices\nend\n", "format 4 or 5"},
      {"no header", "transponders\nend\n", "eDVB services"},
      {"no slash after a transponder",
       "eDVB services /4/\ntransponders\n00c00000:0001:0085\n\ts 1:2:0:0:192:2:0\nx\nend\n",
       "\"/\""},
      {"second line", "eDVB services /4/\nservices\nend\n", "transponders"},
  };
  for (const RefusedCase& c : cases) {
    Lamedb db;
    std::string reason;
    EXPECT_FALSE(ParseLamedb(c.bytes, db, reason)) << c.name;
    EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << c.name << ": " << reason;
  }
  // A reader that only keeps a folder's services may take CR LF all the same.
  Lamedb db;
  std::string reason;
  // AcceptCrLf lifts only the CR LF refusal. The same file is refused under the default options,
  // as the "cr lf" case shows.
  LamedbReadOptions tolerant;
  tolerant.AcceptCrLf = true;
  EXPECT_TRUE(
      ParseLamedb("eDVB services /4/\r\ntransponders\r\n00c00000:0001:0085\r\n\ts "
                  "11000000:22000000:0:3:192:2:0\r\n"
                  "/\r\nend\r\nservices\r\n0001:00c00000:0001:0085:1:0:0\r\nName\r\np:P\r\nend\r\n",
                  db, reason, tolerant))
      << reason;
  ASSERT_EQ(db.Services.size(), 1u);
  EXPECT_EQ(db.Services[0].Name, "Name");
  EXPECT_EQ(db.Services[0].Provider, "P");
}

// Format 5 puts each entry on one line. A t: key is followed by its frontend after a comma, with
// optional MIS/PLS and T2MI blocks. An s: key is followed by the quoted name and the data items.
// The lines starting with "#" do not stop the parse.
TEST(Enigma2Lamedb, Format5IsRead) {
  const std::string v5 =
      "eDVB services /5/\n# Transponders: ...\n"
      "t:00c02a15:041d:0001,s:10773250:22000000:0:3:192:2:0:1:2:2:2\n"
      "t:014a0000:14b4:2064,s:12646000:13910000:0:3:330:2:0:1:1:0:2,MIS/PLS:3:210115:1\n"
      "t:0dde3129:032a:0000,s:12585000:35500000:0:2:-50:2:0:1:2:0:2,MIS/"
      "PLS:20:262140:1,T2MI:1:4096\n"
      "s:332d:00c03176:045b:0001:1:0:0,\"ORF III\",p:ORF\n"
      "s:0088:00822b58:3264:013e:1:0:0,\"Kabelio Info\",p:KABELIO.CH,c:00551,c:03551,f:40\n"
      "s:0089:00822b58:3264:013e:1:0:0,\"No provider\"\n"
      "# done. 3 channels and 3 services\n";
  const Lamedb db = Parsed(v5);
  ASSERT_EQ(db.Transponders.size(), 3u);
  ASSERT_EQ(db.Services.size(), 3u);
  EXPECT_EQ(FormatTransponderLine(db.Transponders[1]),
            "s 12646000:13910000:0:3:330:2:0:1:1:0:2:3:210115:1");
  // The T2MI block's two values follow the MIS/PLS values in the written format 4 line.
  EXPECT_EQ(FormatTransponderLine(db.Transponders[2]),
            "s 12585000:35500000:0:2:-50:2:0:1:2:0:2:20:262140:1:1:4096");
  EXPECT_EQ(db.Services[1].Name, "Kabelio Info");
  // Cached values read with five hex digits are padded to six: 00551 becomes 000551.
  EXPECT_EQ(FormatServiceData(db.Services[1]), "p:KABELIO.CH,c:000551,c:030551,f:40");
  // A service with no data items is written with an empty provider.
  EXPECT_EQ(FormatServiceData(db.Services[2]), "p:");
}

// The name, the provider and 60 CA ids together would pass 254 characters, so the writer must
// shorten lines. The last check shows the provider, the cached PIDs and at least the first CA id
// kept in that order.
TEST(Enigma2Lamedb, WrittenLinesStayWithinTheReceiversBuffer) {
  LamedbService s;
  s.Sid = 1;
  s.Type = 1;
  s.Name = std::string(300, 'n');
  s.Provider = std::string(100, 'p');
  for (uint32_t caid = 0; caid < 60; ++caid) s.Caids.push_back(0x1700 + caid);
  // Each cached PID is written as c: with the type in two hex digits and the PID in four, so {1,
  // 0x101} becomes c:010101.
  s.CachedPids = {{0, 0x100}, {1, 0x101}};
  Lamedb db;
  PutService(db, s);
  const std::string out = FormatLamedb(db);
  // Measures every line up to its newline, without the newline itself. Text after the last newline
  // is not measured.
  size_t start = 0, longest = 0;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
    longest = std::max(longest, end - start);
  EXPECT_LE(longest, 254u);
  EXPECT_NE(out.find("p:" + std::string(100, 'p') + ",c:000100,c:010101,C:1700"),
            std::string::npos);
}

// Fuzzes the parser with truncated and damaged copies of a valid file. The fixed seed 11 makes
// every run use the same 2000 inputs. The test only requires that parsing, and formatting whatever
// was accepted, return at all.
TEST(Enigma2Lamedb, BrokenFilesNeverCrashOrHang) {
  const std::string good =
      Lamedb4("00c00000:0001:0085\n\ts 11000000:22000000:0:3:192:2:0:1:2:0:2:3:5:0:1:4096\n/\n",
              "0001:00c00000:0001:0085:1:0:0\nName\np:P,c:001234,C:0500,f:4\n");
  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    // The modulo by size+1 lets a round keep the whole file or cut it down to nothing.
    std::string bytes = good.substr(0, random() % (good.size() + 1));
    for (int flips = static_cast<int>(random() % 4); flips > 0 && !bytes.empty(); --flips)
      bytes[random() % bytes.size()] = "\n:/,-\t x0fps\"%"[random() % 14];
    Lamedb db;
    std::string reason;
    if (ParseLamedb(bytes, db, reason)) FormatLamedb(db);
  }
}

}  // namespace
