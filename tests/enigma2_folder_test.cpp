// Receiver settings folders: the two real lists read and written back, and
// folders written from bouquet entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enigma2/enigma2_list.h"
#include "enigma2_test_support.h"
#include "program_harness.h"

namespace {

using enigma2_test::Bytes;
using enigma2_test::CopyFolder;
using enigma2_test::Put;
using enigma2_test::T;

// Sums the items of every bouquet, so the counts can be compared with one total.
size_t ItemCount(const Enigma2Folder& f) {
  size_t n = 0;
  for (const auto& b : f.Bouquets) n += b.Items.size();
  return n;
}

// Reads a folder and returns its bouquets, recording a test failure with the reader's error text
// if reading fails.
std::vector<Enigma2Bouquet> Written(const fs::path& folder) {
  Enigma2Folder f;
  Text error;
  EXPECT_TRUE(ReadEnigma2Folder(T(folder), f, error)) << TextToUtf8(error);
  return f.Bouquets;
}

// Writes with default options and copies the report out only when a pointer is given. A failure is
// recorded here and also returned, so callers can ASSERT on it.
bool Write(const fs::path& folder, const std::vector<Enigma2Bouquet>& bouquets,
           Enigma2WriteReport* reportOut = nullptr) {
  Enigma2WriteReport report;
  Text error;
  const bool ok = WriteEnigma2Folder(T(folder), bouquets, Enigma2WriteOptions{}, report, error);
  EXPECT_TRUE(ok) << TextToUtf8(error);
  if (reportOut) *reportOut = report;
  return ok;
}

// The lamedb records a bouquet line stands for, as text lines.
std::string RecordsOf(const Lamedb& db, const ServiceRef& ref) {
  // Builds the lamedb key from reference fields 0 to 4 and 7, then looks up the service and its
  // transponder. Each missing piece is named ("absent", "no transponder"), so two lists compare as
  // plain strings even where a line does not resolve.
  const ServiceKey key{ref.Data[0], ref.Data[1], ref.Data[2],
                       ref.Data[3], ref.Data[4], ref.Data[7]};
  const LamedbService* s = FindService(db, key);
  if (!s) return "absent";
  const LamedbTransponder* t = FindTransponder(db, TransponderKeyOf(*s));
  return s->Name + "|" + FormatServiceData(*s) + "|" +
         (t ? FormatTransponderLine(*t) : "no transponder");
}

// Each test writes under the work_ path, so the folders of one test do not meet those of another.
class Enigma2Folders : public ::testing::Test {
 protected:
  TempWorkFolder work_;
};

TEST_F(Enigma2Folders, TheReceiverWrittenListIsRead) {
  SKIP_WITHOUT_REAL_LISTS(lists);
  Enigma2Folder f;
  Text error;
  ASSERT_TRUE(ReadEnigma2Folder(T(lists / "receiver"), f, error)) << TextToUtf8(error);
  EXPECT_EQ(f.Services.Transponders.size(), 250u);
  EXPECT_EQ(f.Services.Services.size(), 4253u);
  // Six TV bouquets, the missing LastScanned one, and the radio favourites.
  ASSERT_EQ(f.Bouquets.size(), 8u);
  // The six loaded bouquets add up to 176 items. The missing LastScanned bouquet adds none.
  EXPECT_EQ(ItemCount(f), 65u + 44 + 6 + 8 + 15 + 38);
  EXPECT_EQ(f.Bouquets[0].Name, TXT("Favourites (TV)"));
  // bouquets.tv names LastScanned but its file is absent. The bouquet is kept and marked
  // FileMissing rather than dropped.
  EXPECT_TRUE(f.Bouquets[6].Origin.FileMissing);
  EXPECT_TRUE(f.Bouquets[7].Radio);
  EXPECT_FALSE(f.Notes.empty());

  // The entry's columns come from joining the bouquet reference with its lamedb service and
  // transponder. The namespace 0x00C02CE5 is the reference's seventh field.
  const BouquetEntry& e = f.Bouquets[0].Items[0].Entry;  // 1:0:19:283D:3FB:1:C02CE5:0:0:0:
  EXPECT_EQ(e.BouquetType, TXT("User Bouquets TV"));
  EXPECT_EQ(e.BouquetName, TXT("Favourites (TV)"));
  EXPECT_EQ(e.ServiceName, TXT("Das Erste HD"));
  EXPECT_EQ(e.Package, TXT("ARD"));
  EXPECT_EQ(e.Type, 25);
  EXPECT_EQ(e.SatellitePosition, TXT("19.2"));
  EXPECT_EQ(e.SatelliteName, TXT("19.2E"));
  EXPECT_EQ(e.Frequency, TXT("11493750"));
  EXPECT_EQ(e.SymbolRate, TXT("22000000"));
  EXPECT_EQ(e.Polarization, TXT("H"));
  EXPECT_EQ(e.Fec, TXT("2/3"));
  EXPECT_EQ(e.ServiceId, TXT("10301"));
  EXPECT_EQ(e.TransponderId, TXT("1019"));
  EXPECT_EQ(e.NetworkId, TXT("1"));
  EXPECT_EQ(e.Namespace, 0x00C02CE5);
  EXPECT_EQ(e.VideoPid, TXT("5101"));
  EXPECT_EQ(e.AudioPid, TXT("5102"));
  EXPECT_EQ(e.TeletextPid, TXT("5104"));
  EXPECT_EQ(e.PcrPid, TXT("5101"));
  EXPECT_EQ(e.Ac3Pid, TXT(""));
  EXPECT_EQ(e.System, TXT("DVB-S2"));
  EXPECT_EQ(e.Modulation, TXT("8PSK"));
}

// Writing back into a copy of the folder must reproduce lamedb and every userbouquet file exactly.
TEST_F(Enigma2Folders, TheReceiverWrittenListComesBackByteForByteIntoACopyOfItsFolder) {
  SKIP_WITHOUT_REAL_LISTS(lists);
  const fs::path copy = work_.path() / "copy";
  CopyFolder(lists / "receiver", copy);
  Enigma2Folder f;
  Text error;
  ASSERT_TRUE(ReadEnigma2Folder(T(copy), f, error)) << TextToUtf8(error);
  ASSERT_TRUE(Write(copy, f.Bouquets));
  EXPECT_TRUE(Bytes(copy / "lamedb") == Bytes(lists / "receiver" / "lamedb")) << "lamedb differs";
  for (const auto& entry : fs::directory_iterator(lists / "receiver")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("userbouquet.", 0) == 0) {
      EXPECT_TRUE(Bytes(copy / name) == Bytes(entry.path())) << name << " differs";
    }
  }
  // The missing bouquet is not created as a file, yet bouquets.tv still lists it. No lamedb.new
  // staging file remains after a successful write.
  EXPECT_FALSE(fs::exists(copy / "userbouquet.LastScanned.tv"));
  EXPECT_NE(Bytes(copy / "bouquets.tv").find("\"userbouquet.LastScanned.tv\""), std::string::npos);
  EXPECT_FALSE(fs::exists(copy / "lamedb.new"));
}

// Format 5 of the same list gives the same records: written as format 4 it is
// the receiver's lamedb.
TEST_F(Enigma2Folders, TheReceiversLamedb5HoldsTheSameList) {
  SKIP_WITHOUT_REAL_LISTS(lists);
  Lamedb db;
  std::string reason;
  ASSERT_TRUE(ParseLamedb(Bytes(lists / "receiver" / "lamedb5"), db, reason)) << reason;
  // The formatted output is compared with the receiver's file as whole bytes, so any difference in
  // order or spacing fails.
  EXPECT_TRUE(FormatLamedb(db) == Bytes(lists / "receiver" / "lamedb"));
}

TEST_F(Enigma2Folders, TheEditorWrittenListIsReadInItsOlderForms) {
  SKIP_WITHOUT_REAL_LISTS(lists);
  Enigma2Folder f;
  Text error;
  ASSERT_TRUE(ReadEnigma2Folder(T(lists / "editor"), f, error)) << TextToUtf8(error);
  EXPECT_EQ(f.Services.Transponders.size(), 94u);
  EXPECT_EQ(f.Services.Services.size(), 1826u);
  ASSERT_EQ(f.Bouquets.size(),
            35u);  // 32 TV, 3 radio, through "#SERVICE:" lines without FROM BOUQUET
  EXPECT_EQ(f.Bouquets[0].Origin.FileName, "userbouquet.vh01.tv");
  EXPECT_EQ(f.Bouquets[0].Name, TXT("Top Italia "));
  // The file holds names as UTF-8. Utf8ToText gives the build's form, so this comparison works in
  // both builds.
  EXPECT_EQ(f.Bouquets[4].Name, Utf8ToText("Tiv\xC3\xB9Sat"));
  EXPECT_TRUE(f.Bouquets[32].Radio);

  const Enigma2Item& rai = f.Bouquets[4].Items[0];  // 1:0:19:d49:1450:13e:820000:0:0:0:
  EXPECT_TRUE(rai.Origin.InLamedb);
  EXPECT_EQ(rai.Entry.ServiceName, TXT("Rai 1 HD"));
  EXPECT_EQ(rai.Entry.Package, TXT("Rai"));
  EXPECT_EQ(rai.Entry.SatellitePosition, TXT("13.0"));
  EXPECT_EQ(rai.Entry.Frequency, TXT("11765000"));
  EXPECT_EQ(rai.Entry.Polarization, TXT("V"));
  EXPECT_EQ(rai.Entry.System, TXT("DVB-S"));
  size_t markers = 0;
  for (const auto& b : f.Bouquets)
    for (const auto& item : b.Items) markers += item.Origin.Kind == Enigma2ItemKind::Marker;
  // Markers are counted over all bouquets. Item 10 of the first bouquet is one of them, named from
  // its description.
  EXPECT_EQ(markers, 271u);
  EXPECT_EQ(f.Bouquets[0].Items[10].Entry.ServiceName, TXT("---------- Cinema ----------"));
  // Every reference the list has that lamedb lacks is kept and shown as such.
  for (const auto& b : f.Bouquets)
    for (const auto& item : b.Items)
      if (item.Origin.Kind == Enigma2ItemKind::Service && !item.Origin.InLamedb) {
        // References that lamedb lacks get "<n/a>" as their service name.
        EXPECT_EQ(item.Entry.ServiceName, TXT("<n/a>"));
      }
}

// Read, written to a new folder, read again: the same bouquets, lines and
// records for every service the bouquets use.
TEST_F(Enigma2Folders, BothRealListsGoThroughANewFolderWithoutLoss) {
  SKIP_WITHOUT_REAL_LISTS(lists);
  // Each list is read, written to a fresh folder and read again. Bouquet order, names, file names,
  // item counts, reference text and resolved records must all match.
  for (const char* which : {"receiver", "editor"}) {
    SCOPED_TRACE(which);
    Enigma2Folder original;
    Text error;
    ASSERT_TRUE(ReadEnigma2Folder(T(lists / which), original, error));
    const fs::path out = work_.path() / (std::string("new_") + which);
    ASSERT_TRUE(Write(out, original.Bouquets));
    Enigma2Folder back;
    ASSERT_TRUE(ReadEnigma2Folder(T(out), back, error)) << TextToUtf8(error);
    ASSERT_EQ(back.Bouquets.size(), original.Bouquets.size());
    for (size_t b = 0; b < original.Bouquets.size(); ++b) {
      const auto& ob = original.Bouquets[b];
      const auto& nb = back.Bouquets[b];
      EXPECT_EQ(nb.Name, ob.Name);
      EXPECT_EQ(nb.Origin.FileName, ob.Origin.FileName);
      ASSERT_EQ(nb.Items.size(), ob.Items.size()) << ob.Origin.FileName;
      for (size_t i = 0; i < ob.Items.size(); ++i) {
        EXPECT_EQ(FormatServiceRef(nb.Items[i].Origin.Ref),
                  FormatServiceRef(ob.Items[i].Origin.Ref));
        // Compares the service and transponder each line resolves to in the two lamedbs, so a
        // record lost or altered on writing shows up even when the reference text matches.
        EXPECT_EQ(RecordsOf(back.Services, nb.Items[i].Origin.Ref),
                  RecordsOf(original.Services, ob.Items[i].Origin.Ref));
      }
    }
    // Only what the bouquets use went into the new lamedb.
    EXPECT_LT(back.Services.Services.size(), original.Services.Services.size());
  }
}

// Builds an entry as a data file would give it, with a fixed provider, symbol rate, FEC, PIDs and
// DVB-S2/8PSK. The callers pass western positions as 3600 minus the tenths, e.g. -30.0 as 3300 <<
// 16, and eastern ones as the tenths, e.g. 192 << 16 = 0xC00000.
BouquetEntry DataFileEntry(const char* name, const char* sid, const char* position,
                           const char* frequency, const char* polarization, int ns) {
  BouquetEntry e;
  e.BouquetType = kTvBouquetType;
  e.ServiceName = Utf8ToText(name);
  e.Package = TXT("Provider");
  e.Type = 25;
  e.SatellitePosition = TextFromAscii(position);
  e.Frequency = TextFromAscii(frequency);
  e.SymbolRate = TXT("22000000");
  e.Polarization = TextFromAscii(polarization);
  e.Fec = TXT("2/3");
  e.ServiceId = TextFromAscii(sid);
  e.TransponderId = TXT("1019");
  e.NetworkId = TXT("1");
  e.Namespace = ns;
  e.VideoPid = TXT("5101");
  e.AudioPid = TXT("5102");
  e.System = TXT("DVB-S2");
  e.Modulation = TXT("8PSK");
  return e;
}

// Makes a bouquet with no origin, as a new bouquet from entries would be.
Enigma2Bouquet NewBouquet(const char* name, std::vector<Enigma2Item> items, bool radio = false) {
  Enigma2Bouquet b;
  b.Name = Utf8ToText(name);
  b.Radio = radio;
  b.Items = std::move(items);
  return b;
}

// Pairs an entry with optional multistream tuning; the default tuning is empty.
Enigma2Item Item(const BouquetEntry& e, MultistreamTuning tuning = {}) {
  Enigma2Item item;
  item.Entry = e;
  item.Tuning = tuning;
  return item;
}

// Covers a western position, a multistream entry given a root code, one with PLP settings, a name
// containing a colon with a non-ASCII provider, and a radio service.
TEST_F(Enigma2Folders, EntriesBecomeAFolderTheReceiverLoads) {
  BouquetEntry west = DataFileEntry("West", "100", "-30.0", "11222000", "H", 3300 << 16);
  BouquetEntry multistream = DataFileEntry("Stream 3", "200", "33.0", "12646000", "H", 330 << 16);
  multistream.TransponderId = TXT("5300");
  multistream.NetworkId = TXT("8292");
  multistream.Fec = TXT("3/4");
  multistream.Modulation = TXT("QPSK");
  MultistreamTuning root16416 =
      ParseMultistreamTuning(TXT("3"), TXT("Root"), TXT("16416"), TXT(""));
  BouquetEntry t2mi = DataFileEntry("T2MI", "300", "-5.0", "12585000", "V", 3550 << 16);
  t2mi.TransponderId = TXT("810");
  t2mi.NetworkId = TXT("9");
  MultistreamTuning plp = ParseMultistreamTuning(TXT("20"), TXT("Gold"), TXT("262140"), TXT("1"));
  BouquetEntry colon = DataFileEntry("News: 24/7", "400", "19.2", "11494000", "H", 192 << 16);
#ifdef OVN_UNICODE
  // Ü is spelt per build: a UTF-16 literal in the wide build, the Latin-1 byte 0xDC in the 8-bit
  // build. Both must come out as UTF-8 C3 9C in lamedb.
  colon.Package = u"Fernsehen \u00dcberall";
#else
  colon.Package =
      "Fernsehen \xDC"
      "berall";
#endif
  BouquetEntry radio = DataFileEntry("Radio", "500", "19.2", "11494000", "H", 192 << 16);
  radio.Type = 2;
  const fs::path out = work_.path() / "out";
  // Two bouquets share a name, to force a second, suffixed file name. The radio flag sends the
  // third bouquet to bouquets.radio.
  ASSERT_TRUE(Write(out, {NewBouquet("Mixed / \"Best\"", {Item(west), Item(multistream, root16416),
                                                          Item(t2mi, plp), Item(colon)}),
                          NewBouquet("Mixed / \"Best\"", {Item(colon)}),
                          NewBouquet("Radio", {Item(radio)}, true)}));
  const std::string lamedb = Bytes(out / "lamedb");
  // Namespace 3300 << 16 is 0x0CE40000 and tsid 1019 is 0x03FB. Position -30.0 is written as -300
  // tenths.
  EXPECT_NE(lamedb.find("0ce40000:03fb:0001\n\ts 11222000:22000000:0:2:-300:2:0:1:2:3:2\n/\n"),
            std::string::npos);
  const int gold = RootToGold(16416);
  // 330 << 16 is 0x014A0000, 5300 is 0x14B4 and 8292 is 0x2064. The root code 16416 is stored as
  // its RootToGold value.
  EXPECT_NE(lamedb.find("014a0000:14b4:2064\n\ts 12646000:22000000:0:3:330:2:0:1:1:3:2:3:" +
                        std::to_string(gold) + ":1\n/\n"),
            std::string::npos);
  EXPECT_NE(lamedb.find("\ts 12585000:22000000:1:2:-50:2:0:1:2:3:2:20:262140:1:1:4096\n"),
            std::string::npos);
  // Service id 400 is 0x0190. PIDs 5101 and 5102 appear as 0x13ED and 0x13EE after the 00 and 01
  // prefixes. The name keeps its colon because it sits on a line of its own.
  EXPECT_NE(lamedb.find("0190:00c00000:03fb:0001:25:0:0\nNews: 24/7\np:Fernsehen \xC3\x9C"
                        "berall,c:0013ed,c:0113ee\n"),
            std::string::npos);
  // lamedb uses LF only, while the bouquet files below end their lines in CR LF.
  EXPECT_EQ(lamedb.find('\r'), std::string::npos);
  // Safe, unique bouquet file names; every line resolves.
  EXPECT_TRUE(fs::exists(out / "userbouquet.mixed____best_.tv"));
  // Space, '/', space and '"' each become '_' in the lower-cased name. The second bouquet with the
  // same result gets "_2".
  EXPECT_TRUE(fs::exists(out / "userbouquet.mixed____best__2.tv"));
  EXPECT_EQ(
      Bytes(out / "bouquets.radio"),
      "#NAME Bouquets (Radio)\r\n"
      "#SERVICE 1:7:2:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.radio.radio\" ORDER BY bouquet\r\n");
  // Service id 400 appears as hex 190 in the reference.
  EXPECT_EQ(Bytes(out / "userbouquet.mixed____best__2.tv"),
            "#NAME Mixed / \"Best\"\r\n#SERVICE 1:0:19:190:3FB:1:C00000:0:0:0:\r\n");

  // Read back: the entries' values and the tuning beside them.
  const std::vector<Enigma2Bouquet> back = Written(out);
  ASSERT_EQ(back.size(), 3u);
  ASSERT_EQ(back[0].Items.size(), 4u);
  EXPECT_EQ(back[0].Items[0].Entry.SatellitePosition, TXT("-30.0"));
  EXPECT_EQ(back[0].Items[0].Entry.SatelliteName, TXT("30.0W"));
  // The root code 16416 reads back as its gold value, and the empty last column reads back as -1.
  EXPECT_EQ(back[0].Items[1].Tuning, (MultistreamTuning{3, 1, gold, -1}));
  EXPECT_EQ(back[0].Items[2].Tuning, (MultistreamTuning{20, 1, 262140, 1}));
  EXPECT_EQ(back[0].Items[3].Entry.ServiceName, TXT("News: 24/7"));
  EXPECT_EQ(back[0].Items[3].Entry.Package, colon.Package);
  EXPECT_EQ(back[2].Items[0].Entry.Type, 2);
  for (const auto& b : back)
    for (const auto& item : b.Items)
      EXPECT_TRUE(item.Origin.InLamedb) << TextToUtf8(item.Entry.ServiceName);
}

// A and B are on the same position with tsid 1019 and onid 1, so their transponder keys would
// collide.
TEST_F(Enigma2Folders, TransponderKeysThatCollideAreKeptApart) {
  BouquetEntry a = DataFileEntry("A", "1", "19.2", "11494000", "H", 192 << 16);
  BouquetEntry b = DataFileEntry("B", "2", "19.2", "12188000", "V", 192 << 16);  // same tsid:onid
  BouquetEntry c = DataFileEntry("C", "3", "19.2", "10773000", "H", 192 << 16);
  c.NetworkId = TXT("0");  // no real network id
  const fs::path out = work_.path() / "out";
  ASSERT_TRUE(Write(out, {NewBouquet("K", {Item(a), Item(b), Item(c)})}));
  const std::string lamedb = Bytes(out / "lamedb");
  // A keeps 0x00C00000. B's frequency gives 12188 = 0x2F9C, with 0x8000 set, 0xAF9C, in the low
  // half. C, with network id 0, gets 10773 = 0x2A15 without that bit and onid 0000.
  EXPECT_NE(lamedb.find("00c00000:03fb:0001\n"), std::string::npos);
  EXPECT_NE(lamedb.find("00c0af9c:03fb:0001\n"), std::string::npos);  // 0x8000 | 12188
  EXPECT_NE(lamedb.find("00c02a15:03fb:0000\n"), std::string::npos);  // 10773
  const std::vector<Enigma2Bouquet> back = Written(out);
  for (const auto& item : back[0].Items) EXPECT_TRUE(item.Origin.InLamedb);
}

// The existing lamedb holds a service that no bouquet uses, and it must survive the write.
TEST_F(Enigma2Folders, WritingIntoAFolderKeepsItsScannedServices) {
  const fs::path out = work_.path() / "box";
  Put(out / "lamedb",
      "eDVB services /4/\ntransponders\n"
      "00c00000:03fb:0001\n\ts 11494000:22000000:0:2:192:2:0:1:2:2:2\n/\n"
      "00820000:0001:0085\n\ts 11000000:27500000:1:3:130:2:0\n/\n"
      "end\nservices\n"
      "0001:00820000:0001:0085:1:0:0\nScanned\np:Box,C:0500,f:40\n"
      "0190:00c00000:03fb:0001:25:0:0\nOld name\np:Old,c:00140d,c:050001,C:1702,f:40\n"
      "end\nHave a lot of bugs!\n");
  // An existing bouquet file that the written list does not include.
  Put(out / "userbouquet.old.tv", "#NAME Old\r\n");
  BouquetEntry e = DataFileEntry("New name", "400", "19.2", "11494000", "H", 192 << 16);
  ASSERT_TRUE(Write(out, {NewBouquet("New", {Item(e)})}));
  const std::string lamedb = Bytes(out / "lamedb");
  EXPECT_NE(lamedb.find("0001:00820000:0001:0085:1:0:0\nScanned\np:Box,C:0500,f:40\n"),
            std::string::npos);
  // The new entry replaces the service of its key and keeps what it does not carry.
  EXPECT_NE(lamedb.find("0190:00c00000:03fb:0001:25:0:0\nNew "
                        "name\np:Provider,c:0013ed,c:0113ee,c:050001,C:1702,f:40\n"),
            std::string::npos);
  // The existing transponder line is kept as it was rather than rebuilt from the entry's columns.
  EXPECT_NE(lamedb.find("\ts 11494000:22000000:0:2:192:2:0:1:2:2:2\n"), std::string::npos);
  // The receiver would add the unnamed bouquet back; it is put aside as it does.
  EXPECT_FALSE(fs::exists(out / "userbouquet.old.tv"));
  // The unreferenced bouquet file is renamed with .del rather than deleted.
  EXPECT_TRUE(fs::exists(out / "userbouquet.old.tv.del"));
}

// A service read from a folder, changed and written again must update lamedb. A new service id
// changes the key, the audio PID joins the PID list, and the symbol rate changes the transponder.
TEST_F(Enigma2Folders, ChangedEntriesReachLamedbAndTheBouquetLinesFollow) {
  const fs::path box = work_.path() / "box";
  Put(box / "lamedb",
      "eDVB services /4/\ntransponders\n"
      "00c00000:03fb:0001\n\ts 11494000:22000000:0:2:192:2:0:1:2:2:2\n/\n"
      "end\nservices\n"
      "0190:00c00000:03fb:0001:25:0:0\n\xD0\x9F\xD0\xB5\xD1\x80\xD0\xB2\xD1\x8B\xD0\xB9\np:Old,c:"
      "00140d,C:1702,f:40\n"
      "end\nHave a lot of bugs!\n");
  Put(box / "bouquets.tv",
      "#NAME Bouquets (TV)\r\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER "
      "BY bouquet\r\n");
  Put(box / "userbouquet.a.tv", "#NAME A\r\n#SERVICE 1:0:19:190:3FB:1:C00000:0:0:0:\r\n");
  Enigma2Folder f;
  Text error;
  ASSERT_TRUE(ReadEnigma2Folder(T(box), f, error));
  // Unchanged, a name the 8-bit build cannot hold comes back as it was.
  const fs::path same = work_.path() / "same";
  // Written unchanged, lamedb comes back identical to the original file.
  ASSERT_TRUE(Write(same, f.Bouquets));
  EXPECT_EQ(Bytes(same / "lamedb"), Bytes(box / "lamedb"));
  // The update changed the audio PID and the service id.
  BouquetEntry& e = f.Bouquets[0].Items[0].Entry;
  e.AudioPid = TXT("5200");
  e.ServiceId = TXT("401");
  e.SymbolRate = TXT("22500000");
  const fs::path changed = work_.path() / "changed";
  ASSERT_TRUE(Write(changed, f.Bouquets));
  const std::string lamedb = Bytes(changed / "lamedb");
  // Service id 401 = 0x0191 is the new key, and audio PID 5200 = 0x1450 is added as a c:01 entry.
  // The existing c:00, C and f entries stay.
  EXPECT_NE(
      lamedb.find(
          "0191:00c00000:03fb:0001:25:0:0\n\xD0\x9F\xD0\xB5\xD1\x80\xD0\xB2\xD1\x8B\xD0\xB9\np:Old,"
          "c:00140d,c:011450,C:1702,f:40\n"),
      std::string::npos);
  EXPECT_NE(lamedb.find("\ts 11494000:22500000:0:2:192:2:0:1:2:2:2\n"), std::string::npos);
  // The bouquet line follows the new service id 191.
  EXPECT_EQ(Bytes(changed / "userbouquet.a.tv"),
            "#NAME A\r\n#SERVICE 1:0:19:191:3FB:1:C00000:0:0:0:\r\n");
}

// The mix bouquet holds a marker, a cable service, a stream, a sub-bouquet and a DVB-S line
// missing from lamedb. None of them carries data-file columns, so each is written back from its
// reference.
TEST_F(Enigma2Folders, ItemsWithoutEntryColumnsAreWrittenBackUnchanged) {
  const fs::path box = work_.path() / "box";
  Put(box / "lamedb",
      "eDVB services /4/\ntransponders\n"
      "ffff0000:0001:0001\n\tc 425000:6875000:2:5:0:0:0\n/\n"
      "end\nservices\n"
      "0002:ffff0000:0001:0001:1:0:0\nCable One\np:Net\n"
      "end\nHave a lot of bugs!\n");
  Put(box / "bouquets.tv",
      "#NAME Bouquets (TV)\n#SERVICE: 1:7:1:0:0:0:0:0:0:0:userbouquet.mix.tv\n");
  Put(box / "userbouquet.mix.tv",
      "#NAME Mix\n"
      "#SERVICE 1:64:0:0:0:0:0:0:0:0::News%3a here\n#DESCRIPTION News: here\n"
      "#SERVICE 1:0:1:2:1:1:FFFF0000:0:0:0:\n"
      "#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//example.invalid/a.ts:Web TV\n"
      "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.sub.tv\" ORDER BY bouquet\n"
      "#SERVICE 1:0:19:99:1:1:C00000:0:0:0:\n");
  Put(box / "userbouquet.sub.tv", "#NAME Sub\n#SERVICE 1:0:1:2:1:1:FFFF0000:0:0:0:\n");
  Enigma2Folder f;
  Text error;
  ASSERT_TRUE(ReadEnigma2Folder(T(box), f, error));
  // The sub bouquet is reached only through mix, so it is not a top-level bouquet.
  ASSERT_EQ(f.Bouquets.size(), 1u);
  const auto& items = f.Bouquets[0].Items;
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].Origin.Kind, Enigma2ItemKind::Marker);
  EXPECT_EQ(items[0].Entry.ServiceName, TXT("News: here"));
  EXPECT_EQ(items[1].Entry.ServiceName, TXT("Cable One"));
  EXPECT_EQ(items[1].Entry.System, TXT("DVB-C"));
  EXPECT_EQ(items[2].Origin.Kind, Enigma2ItemKind::Stream);
  EXPECT_EQ(items[3].Origin.Kind, Enigma2ItemKind::SubBouquet);
  EXPECT_EQ(items[3].Entry.ServiceName, TXT("Sub"));
  // Service id 0x99 has no lamedb record.
  EXPECT_FALSE(items[4].Origin.InLamedb);
  const fs::path out = work_.path() / "out";
  Enigma2WriteReport report;
  ASSERT_TRUE(Write(out, f.Bouquets, &report));
  // The one line without a lamedb record counts as unresolved, but it is still written.
  EXPECT_EQ(report.UnresolvedLines, 1);
  // The stream gains a #DESCRIPTION line with its name, and the marker keeps %3a in its reference.
  EXPECT_EQ(Bytes(out / "userbouquet.mix.tv"),
            "#NAME Mix\r\n"
            "#SERVICE 1:64:0:0:0:0:0:0:0:0::News%3a here\r\n#DESCRIPTION News: here\r\n"
            "#SERVICE 1:0:1:2:1:1:FFFF0000:0:0:0:\r\n"
            "#SERVICE 4097:0:1:0:0:0:0:0:0:0:http%3a//example.invalid/a.ts:Web TV\r\n#DESCRIPTION "
            "Web TV\r\n"
            "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.sub.tv\" ORDER BY bouquet\r\n"
            "#SERVICE 1:0:19:99:1:1:C00000:0:0:0:\r\n");
  // The sub-bouquet file comes out byte for byte, its LF endings included.
  EXPECT_EQ(Bytes(out / "userbouquet.sub.tv"), Bytes(box / "userbouquet.sub.tv"));
  // The cable transponder is carried into the new lamedb.
  EXPECT_NE(Bytes(out / "lamedb").find("ffff0000:0001:0001\n\tc 425000:6875000:2:5:0:0:0\n/\n"),
            std::string::npos);
}

TEST_F(Enigma2Folders, BouquetFilesOfTheSubfoldersGoBackWhereTheReceiverFindsThem) {
  // bouquets/ holds the userbouquet bouquets.tv names, beside an older copy
  // in the folder itself that the receiver does not read; alternatives/ holds
  // the alternatives it names.
  const fs::path box = work_.path() / "box";
  Put(box / "lamedb", "eDVB services /4/\ntransponders\nend\nservices\nend\n");
  Put(box / "bouquets.tv",
      "#NAME Bouquets (TV)\n"
      "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.y.tv\" ORDER BY bouquet\n");
  Put(box / "userbouquet.y.tv", "#NAME Shadowed\n");
  Put(box / "bouquets" / "userbouquet.y.tv",
      "#NAME Y\n#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.x.tv\" ORDER BY "
      "bouquet\n");
  Put(box / "alternatives" / "alternatives.x.tv", "#NAME X\r\n");
  // Only the bouquets/ copy is read: its name Y, and its one item named from the alternatives file
  // X.
  const std::vector<Enigma2Bouquet> read = Written(box);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].Name, TXT("Y"));
  ASSERT_EQ(read[0].Items.size(), 1u);
  EXPECT_EQ(read[0].Items[0].Entry.ServiceName, TXT("X"));
  const std::string written =
      "#NAME Y\r\n#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.x.tv\" ORDER BY "
      "bouquet\r\n";
  // Written both to a new folder and back into the same folder, the files land in the same
  // subfolders.
  for (const fs::path& out : {work_.path() / "new", box}) {
    SCOPED_TRACE(out.string());
    ASSERT_TRUE(Write(out, read));
    EXPECT_EQ(Bytes(out / "bouquets" / "userbouquet.y.tv"), written);
    EXPECT_EQ(Bytes(out / "alternatives" / "alternatives.x.tv"), "#NAME X\r\n");
    EXPECT_NE(Bytes(out / "bouquets.tv").find("FROM BOUQUET \"userbouquet.y.tv\""),
              std::string::npos);
  }
  // No top-level copy is created in the new folder, and the shadowed file in box is left
  // untouched.
  EXPECT_FALSE(fs::exists(work_.path() / "new" / "userbouquet.y.tv"));
  EXPECT_EQ(Bytes(box / "userbouquet.y.tv"), "#NAME Shadowed\n");
}

// Each case gives the lamedb text to place, or none, and a part of the expected error message.
TEST_F(Enigma2Folders, FoldersTheReceiverLoadsNothingFromAreRefused) {
  struct Case {
    const char* name;
    const char* lamedb;  // nullptr: none
    const char* errorPart;
  };
  // Each folder must fail to read with an error that names its reason.
  const Case cases[] = {
      {"no lamedb", nullptr, "no lamedb"},
      {"cr lf lamedb", "eDVB services /4/\r\ntransponders\r\nend\r\nservices\r\nend\r\n", "CR LF"},
      {"format 3", "eDVB services /3/\ntransponders\nend\nservices\nend\n", "format 4 or 5"},
  };
  for (const Case& c : cases) {
    const fs::path box = work_.path() / c.name;
    fs::create_directories(box);
    if (c.lamedb) Put(box / "lamedb", c.lamedb);
    Enigma2Folder f;
    Text error;
    EXPECT_FALSE(ReadEnigma2Folder(T(box), f, error)) << c.name;
    EXPECT_NE(TextToUtf8(error).find(c.errorPart), std::string::npos)
        << c.name << ": " << TextToUtf8(error);
  }
}

// A directory at bouquets.radio.new makes staging that file fail, so the whole write is abandoned.
// lamedb and the old bouquet stay as they were, and no staged or new files remain.
TEST_F(Enigma2Folders, AFailedWriteLeavesTheFolderAsItWas) {
  const fs::path box = work_.path() / "box";
  Put(box / "lamedb", "eDVB services /4/\ntransponders\nend\nservices\nend\nHave a lot of bugs!\n");
  Put(box / "userbouquet.old.tv", "#NAME Old\r\n");
  fs::create_directories(box / "bouquets.radio.new");  // the radio file cannot be staged
  BouquetEntry e = DataFileEntry("A", "1", "19.2", "11494000", "H", 192 << 16);
  Enigma2WriteReport report;
  Text error;
  EXPECT_FALSE(WriteEnigma2Folder(T(box), {NewBouquet("New", {Item(e)})}, Enigma2WriteOptions{},
                                  report, error));
  EXPECT_NE(TextToUtf8(error).find("bouquets.radio"), std::string::npos);
  EXPECT_EQ(Bytes(box / "lamedb"),
            "eDVB services /4/\ntransponders\nend\nservices\nend\nHave a lot of bugs!\n");
  EXPECT_FALSE(fs::exists(box / "userbouquet.new.tv"));
  EXPECT_FALSE(fs::exists(box / "userbouquet.new.tv.new"));
  EXPECT_FALSE(fs::exists(box / "lamedb.new"));
  EXPECT_TRUE(fs::exists(box / "userbouquet.old.tv"));
  // A lamedb that cannot be kept stops the write before anything is written.
  Put(box / "lamedb", "eDVB services /9/\n");
  // With a lamedb of an unreadable format, the write fails with an error saying it could not be
  // kept.
  EXPECT_FALSE(WriteEnigma2Folder(T(box), {NewBouquet("New", {Item(e)})}, Enigma2WriteOptions{},
                                  report, error));
  EXPECT_NE(TextToUtf8(error).find("could not be kept"), std::string::npos);
}

// bouquets.tv names "../secret.tv". The reader does not open that file outside the folder and
// marks the bouquet missing instead.
TEST_F(Enigma2Folders, HostileBouquetFileNamesAreNotFollowed) {
  const fs::path box = work_.path() / "box";
  Put(box / "lamedb", "eDVB services /4/\ntransponders\nend\nservices\nend\n");
  Put(work_.path() / "secret.tv", "#NAME Secret\n");
  Put(box / "bouquets.tv",
      "#NAME Bouquets (TV)\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"../secret.tv\" ORDER BY "
      "bouquet\n");
  Enigma2Folder f;
  Text error;
  ASSERT_TRUE(ReadEnigma2Folder(T(box), f, error));
  ASSERT_EQ(f.Bouquets.size(), 1u);
  EXPECT_TRUE(f.Bouquets[0].Origin.FileMissing);
  f.Bouquets[0].Items.push_back(Item(DataFileEntry("A", "1", "19.2", "11494000", "H", 192 << 16)));
  const fs::path out = work_.path() / "out";
  ASSERT_TRUE(Write(out, f.Bouquets));
  // On writing, the name becomes a file inside the folder, with '.', '.', '/' and '.' each
  // replaced by '_', and the file outside the folder is unchanged.
  EXPECT_TRUE(fs::exists(out / "userbouquet.___secret_tv.tv"));
  EXPECT_EQ(Bytes(work_.path() / "secret.tv"), "#NAME Secret\n");
}

}  // namespace
