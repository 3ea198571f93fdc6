// Reading a receiver's settings folder into bouquets of entries.
//
// Bouquet files are looked for where the receiver looks: "alternatives/",
// "bouquets/", then the folder itself. A file name from a bouquet line that
// would leave the folder is not followed.
#include <functional>
#include <set>

#include "common/encoding.h"
#include "common/files.h"
#include "enigma2/enigma2_list.h"

namespace {

// Sub-bouquet files are carried down to depth 8 below the line that names them. Depths 0 to 8 are
// read, and anything nested deeper is cut off.
constexpr int kMaxSubBouquetDepth = 8;

// Appends the relative path, such as "bouquets/userbouquet.a.tv", to the folder after a trailing
// separator, converting it from UTF-8.
Text FolderPath(const Text& folder, const std::string& relative) {
  return WithTrailingSeparator(folder) + Utf8ToText(relative);
}

// The files a sub-bouquet line brings along, nested ones included.
void CarryFiles(const Text& folder, const ServiceRef& ref, std::vector<CarriedFile>& files,
                std::set<std::string>& seen, int depth, std::string& name) {
  // An unsafe or unfindable file name gives an empty path, and then nothing is carried for this
  // line.
  const std::string relative = FindBouquetFile(folder, BouquetFileOf(ref));
  // The seen set stops repeats and cycles. If A names B and B names A, B is carried once. The
  // caller seeds seen with the userbouquet's own path, so a sub-bouquet naming its parent does not
  // carry the parent.
  if (relative.empty() || depth > kMaxSubBouquetDepth || !seen.insert(relative).second) return;
  CarriedFile file;
  file.RelativePath = relative;
  if (!ReadFileBytes(FolderPath(folder, relative), file.Bytes)) return;
  const BouquetFileContent content = ParseBouquetFile(file.Bytes);
  // Only the file named directly by the line supplies a name. Nested files pass a throwaway
  // string.
  if (depth == 0) name = content.Name;
  files.push_back(std::move(file));
  std::string ignored;
  for (const BouquetLine& line : content.Lines)
    if (IsSubBouquet(line.Ref)) CarryFiles(folder, line.Ref, files, seen, depth + 1, ignored);
}

Text Count(size_t n) { return FormatInteger(static_cast<int64_t>(n)); }

// Reads the folder's lamedb into result.Services, with notes on what the
// reader passed over; false with the reason when it cannot be used.
bool ReadLamedbOf(const Text& folder, Enigma2Folder& result, Text& errorText) {
  const Text lamedbPath = FolderPath(folder, "lamedb");
  // A missing lamedb, or one that cannot be read or parsed, ends the whole folder read with
  // errorText set.
  if (!FileExists(lamedbPath)) {
    errorText = TXT("There is no lamedb in ") + folder;
    return false;
  }
  std::string bytes;
  if (!ReadFileBytes(lamedbPath, bytes)) {
    errorText = TXT("Could not read ") + lamedbPath;
    return false;
  }
  std::string reason;
  if (!ParseLamedb(bytes, result.Services, reason)) {
    errorText = lamedbPath + TXT(" cannot be used: ") + Utf8ToText(reason);
    return false;
  }
  // The parser counts duplicates and skipped lines. They become notes here, never an error.
  const Lamedb& db = result.Services;
  if (db.DuplicateServices)
    result.Notes.push_back(Count(db.DuplicateServices) +
                           TXT(" services of lamedb repeat a key; the first of each is kept"));
  if (db.SkippedLines)
    result.Notes.push_back(Count(db.SkippedLines) +
                           TXT(" lines of lamedb were passed over as the receiver does"));
  return true;
}

// What the bouquets of one list share while they are read.
struct BouquetReading {
  // The struct holds only references. It must not outlive the folder text, the lamedb, the names
  // and the notes vector it was built from.
  const Text& folder;
  const Lamedb& db;
  const SatelliteNames& names;
  bool radio;
  std::vector<Text>& notes;
  size_t unresolved = 0;  // service lines that lamedb lacks
};

// The userbouquet a line of bouquets.tv or bouquets.radio names, as bouquet
// `number` of its list; a missing file gives an empty bouquet marked so.
Enigma2Bouquet ReadUserBouquet(BouquetReading& reading, const BouquetLine& rootLine, int number) {
  Enigma2Bouquet bouquet;
  bouquet.Radio = reading.radio;
  Enigma2BouquetOrigin& origin = bouquet.Origin;
  origin.FromFolder = true;
  origin.FileName = BouquetFileOf(rootLine.Ref);
  origin.RootRef = rootLine.Ref;
  const std::string relative = FindBouquetFile(reading.folder, origin.FileName);
  origin.RelativePath = relative;
  std::string bytes;
  BouquetFileContent content;
  // An unfindable file and an unreadable one are treated alike: FileMissing, no lines, and a name
  // taken from the root line, or from the file name when the line has none.
  if (relative.empty() || !ReadFileBytes(FolderPath(reading.folder, relative), bytes)) {
    origin.FileMissing = true;
    origin.RawName = rootLine.Ref.Name.empty() ? origin.FileName : rootLine.Ref.Name;
    reading.notes.push_back(TXT("The bouquet file ") + Utf8ToText(origin.FileName) +
                            TXT(" is missing"));
  } else {
    content = ParseBouquetFile(bytes);
    origin.RawName = content.Name;
    if (content.SkippedLines)
      reading.notes.push_back(Utf8ToText(origin.FileName) + TXT(": ") +
                              Count(content.SkippedLines) +
                              TXT(" lines the receiver would not take were passed over"));
  }
  origin.NameAsRead = Utf8ToText(origin.RawName);
  bouquet.Name = origin.NameAsRead;
  // Seeding seen with this bouquet's own path keeps its sub-bouquets from carrying it back again.
  std::set<std::string> seen{relative};
  int sequence = 0;
  for (const BouquetLine& line : content.Lines) {
    Enigma2Item item = ItemFromLine(line.Ref, reading.db, reading.names);
    if (item.Origin.Kind == Enigma2ItemKind::SubBouquet) {
      std::string subName;
      CarryFiles(reading.folder, line.Ref, item.Origin.Files, seen, 0, subName);
      // A sub-bouquet line without a name of its own takes the name found inside the first file it
      // carries.
      if (item.Entry.ServiceName.empty()) item.Entry.ServiceName = Utf8ToText(subName);
    }
    // Only service lines are counted as unresolved. Sub-bouquet lines and other kinds never are.
    if (item.Origin.Kind == Enigma2ItemKind::Service && !item.Origin.InLamedb) ++reading.unresolved;
    BouquetEntry& e = item.Entry;
    e.BouquetNumber = number;
    // Sequence numbers count every line of the file from 0, in file order.
    e.SequenceNumber = sequence++;
    e.BouquetType = reading.radio ? kRadioBouquetType : kTvBouquetType;
    e.BouquetName = bouquet.Name;
    // Baseline stores a copy of the entry as read, its bouquet numbering included.
    item.Origin.Baseline = e;
    bouquet.Items.push_back(std::move(item));
  }
  return bouquet;
}

}  // namespace

// Returns the first candidate path, tried in kBouquetFileFolders order, under which the file
// exists. It returns an empty string when the name fails IsSafeFileName or no candidate exists.
std::string FindBouquetFile(const Text& folder, const std::string& fileName) {
  if (!IsSafeFileName(fileName)) return std::string();
  for (const char* sub : kBouquetFileFolders) {
    const std::string relative = std::string(sub) + fileName;
    if (FileExists(FolderPath(folder, relative))) return relative;
  }
  return std::string();
}

bool ReadEnigma2Folder(const Text& folder, Enigma2Folder& result, Text& errorText) {
  // Starting from an empty result means nothing from an earlier call remains.
  result = Enigma2Folder{};
  errorText.clear();
  if (!ReadLamedbOf(folder, result, errorText)) return false;

  SatelliteNames names;
  const Text satellitesPath = FolderPath(folder, "satellites.xml");
  // satellites.xml is optional. Without it, names stays empty.
  if (FileExists(satellitesPath)) LoadSatelliteNames(satellitesPath, names);

  size_t unresolved = 0;
  // TV is read before radio, so result.Bouquets holds all TV bouquets first. A missing root file
  // just gives no bouquets of that kind, while an unreadable one fails the whole read.
  for (const bool radio : {false, true}) {
    const char* rootFile = radio ? "bouquets.radio" : "bouquets.tv";
    const Text rootPath = FolderPath(folder, rootFile);
    if (!FileExists(rootPath)) continue;
    std::string bytes;
    if (!ReadFileBytes(rootPath, bytes)) {
      errorText = TXT("Could not read ") + rootPath;
      return false;
    }
    const BouquetFileContent root = ParseBouquetFile(bytes);
    if (root.HasName) (radio ? result.RadioRootName : result.TvRootName) = root.Name;
    BouquetReading reading{folder, result.Services, names, radio, result.Notes};
    // Only bouquet lines take a number, so numbering has no gaps and restarts at 0 for radio. For
    // example, a bouquets.tv with a service line between two bouquets numbers them 0 and 1.
    int number = 0;
    for (const BouquetLine& rootLine : root.Lines) {
      if (!IsSubBouquet(rootLine.Ref)) {
        result.Notes.push_back(TextFromAscii(rootFile) +
                               TXT(": a line that is no bouquet was passed over: ") +
                               Utf8ToText(FormatServiceRef(rootLine.Ref)));
        continue;
      }
      result.Bouquets.push_back(ReadUserBouquet(reading, rootLine, number++));
    }
    // Both lists add to one total, so a single note covers them.
    unresolved += reading.unresolved;
  }
  if (unresolved)
    result.Notes.push_back(Count(unresolved) +
                           TXT(" bouquet lines name services that lamedb lacks; they are kept"));
  return true;
}
