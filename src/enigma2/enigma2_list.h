// An Enigma2 channel list as bouquets of entries: reading a receiver's
// settings folder (lamedb, bouquets.tv, bouquets.radio, userbouquet files)
// into bouquets of BouquetEntry, and writing bouquets of entries as such a
// folder.
//
// Every item of a bouquet is a BouquetEntry (the 26 columns) with the
// multistream tuning beside it and an Enigma2Origin: how the item was read.
// Items the 26 columns cannot hold (markers, streams, sub-bouquets, cable and
// terrestrial services, references that lamedb lacks) and values a text build
// cannot hold (names outside ISO-8859-1 in the 8-bit build) are written back
// from the origin as long as the entry shows the values it was read with; an
// entry whose columns were changed (by the user or the update) gives its new
// values and keeps the rest of what was read (CA ids, flags, other cached
// values, roll-off, pilot). Entries without an origin (made from the data file)
// become new lamedb records.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "bouquets/bouquet_format.h"
#include "common/text.h"
#include "enigma2/lamedb.h"
#include "enigma2/userbouquets.h"

// Multistream tuning of an entry's transponder, beside its 26 columns (the
// data file's stream_id, pls_mode, pls_code and t2mi_plp).
struct MultistreamTuning {
  int StreamId = -1;  // -1: no input stream filter
  int PlsMode = 1;    // 0 Root, 1 Gold, 2 Combo
  int PlsCode = 0;
  int T2miPlp = -1;  // -1: no T2-MI
};
inline bool operator==(const MultistreamTuning& a, const MultistreamTuning& b) {
  return std::tie(a.StreamId, a.PlsMode, a.PlsCode, a.T2miPlp) ==
         std::tie(b.StreamId, b.PlsMode, b.PlsCode, b.T2miPlp);
}
inline bool operator!=(const MultistreamTuning& a, const MultistreamTuning& b) { return !(a == b); }

// From the data file's attribute texts: a stream id and codes in decimal, the
// PLS mode as "Root", "Gold", "Combo" (any case) or its number; an empty text
// is the default.
MultistreamTuning ParseMultistreamTuning(const Text& streamId, const Text& plsMode,
                                         const Text& plsCode, const Text& t2miPlp);

enum class Enigma2ItemKind {
  New,      // made by the program: becomes lamedb records and a reference
  Service,  // a DVB service reference (found in lamedb or not)
  Marker,
  Stream,      // a reference with a URL or of a player type
  SubBouquet,  // a bouquet or alternatives reference inside a bouquet
  Other,
};

// A file a sub-bouquet reference brings along, path relative to the folder.
struct CarriedFile {
  std::string RelativePath;
  std::string Bytes;
};

// How an item was read; the default is an item made by the program.
struct Enigma2Origin {
  Enigma2ItemKind Kind = Enigma2ItemKind::New;
  ServiceRef Ref;               // the "#SERVICE" line with its description
  bool InLamedb = false;        // Kind Service: lamedb holds the service
  bool HasTransponder = false;  // and its transponder
  LamedbService Service;
  LamedbTransponder Transponder;
  BouquetEntry Baseline;  // the entry as made from the above
  MultistreamTuning BaselineTuning;
  std::vector<CarriedFile> Files;  // Kind SubBouquet
};

struct Enigma2Item {
  BouquetEntry Entry;
  MultistreamTuning Tuning;
  Enigma2Origin Origin;
};

// How a bouquet was read.
struct Enigma2BouquetOrigin {
  bool FromFolder = false;
  std::string FileName;      // as named in bouquets.tv / .radio
  std::string RelativePath;  // where it was found: FileName, or in a subfolder
  ServiceRef RootRef;        // its line there (hidden bouquets keep their flags)
  std::string RawName;       // "#NAME" bytes
  Text NameAsRead;
  bool FileMissing = false;  // named in bouquets.tv but not found
};

struct Enigma2Bouquet {
  Text Name;
  bool Radio = false;
  std::vector<Enigma2Item> Items;
  Enigma2BouquetOrigin Origin;
};

// What a settings folder holds, in the order the receiver shows it: the
// bouquets of bouquets.tv, then of bouquets.radio.
struct Enigma2Folder {
  std::vector<Enigma2Bouquet> Bouquets;
  std::string TvRootName = "Bouquets (TV)";
  std::string RadioRootName = "Bouquets (Radio)";
  Lamedb Services;
  std::vector<Text> Notes;  // what was passed over or could not be resolved
};

// Where the receiver looks for a bouquet file a bouquet line names, in this
// order: subfolders of its folder, then the folder itself.
inline constexpr const char* kBouquetFileFolders[] = {"alternatives/", "bouquets/", ""};

// The path relative to folder of the bouquet file as the receiver would find
// it; "" when it is absent or the name would leave the folder.
std::string FindBouquetFile(const Text& folder, const std::string& fileName);

// Reads the folder holding lamedb. False with errorText when the receiver
// would load nothing: no lamedb, unreadable, not format 4 or 5, CR LF lines.
bool ReadEnigma2Folder(const Text& folder, Enigma2Folder& result, Text& errorText);

struct Enigma2WriteOptions {
  std::string TvRootName = "Bouquets (TV)";
  std::string RadioRootName = "Bouquets (Radio)";
  // Transponders and services of a lamedb already in the folder stay.
  bool KeepFolderServices = true;
  // userbouquet files of the folder that the new lists no longer name are
  // renamed to ".del", as the receiver does, so it does not add them back.
  bool RenameUnlinkedBouquets = true;
  // Services that lamedb holds without a bouquet line (made by the program,
  // such as every service of the data file); may be null.
  const std::vector<Enigma2Item>* ServicesWithoutLines = nullptr;
};

struct Enigma2WriteReport {
  int Bouquets = 0;
  int Transponders = 0;  // in the written lamedb
  int Services = 0;
  int UnresolvedLines = 0;  // written references lamedb does not hold
  int SkippedEntries = 0;   // entries without a service id
  std::vector<Text> Notes;
};

// Writes the bouquets (TV and radio in the given order) as the settings
// folder: userbouquet files, lamedb, bouquets.tv and bouquets.radio. Every
// file is written beside its place first and only then renamed over, so a
// failure leaves the folder as it was. False with errorText on failure.
bool WriteEnigma2Folder(const Text& folder, const std::vector<Enigma2Bouquet>& bouquets,
                        const Enigma2WriteOptions& options, Enigma2WriteReport& report,
                        Text& errorText);

// ---- conversions, used by the two above and by tests ----

// Satellite names by orbital position (0..3599), from a satellites.xml.
struct SatelliteNames {
  std::vector<std::pair<int, Text>> ByPosition;  // sorted by position
};
// Reads <sat name="..." position="..."> elements; false when the file is absent or no XML.
bool LoadSatelliteNames(const Text& path, SatelliteNames& names);

// "19.2E" / "30.0W" of a position in tenths (0..3599).
Text PositionText(int tenths);
// The "Satellite position" column: "19.2" / "-30.0".
Text PositionColumn(int tenths);

// The entry of a DVB service as lamedb describes it (transponder may be null).
void EntryFromRecords(const LamedbService& service, const LamedbTransponder* transponder,
                      const SatelliteNames& names, BouquetEntry& entry, MultistreamTuning& tuning);

// New lamedb records of an entry.
LamedbService ServiceFromEntry(const BouquetEntry& entry);
LamedbTransponder TransponderFromEntry(const BouquetEntry& entry, const MultistreamTuning& tuning);

// The item of a bouquet line of a read folder.
Enigma2Item ItemFromLine(const ServiceRef& ref, const Lamedb& db, const SatelliteNames& names);

// Records of an item for writing: its reference, and whether lamedb records go
// with it. Changed columns of an item read from a folder replace the values
// read; everything else stays as read.
struct ItemRecords {
  ServiceRef Ref;
  bool HasService = false;
  bool HasTransponder = false;
  LamedbService Service;
  LamedbTransponder Transponder;
};
ItemRecords RecordsOfItem(const Enigma2Item& item);

// Bouquet file name for a bouquet name as the receiver makes one:
// "userbouquet." + lower-case letters and digits, others as "_" + ".tv"/".radio".
std::string BouquetFileName(const Text& name, bool radio);
// A file name that is safe to write into the folder: letters, digits, ".",
// "_", "-" only, no leading ".".
bool IsSafeFileName(const std::string& name);
