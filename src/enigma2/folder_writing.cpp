// Writing bouquets of entries as a receiver's settings folder.
//
// All files are first written beside their places (name + ".new") and renamed
// over only when every one of them was written, so a failure leaves the
// folder as it was. A lamedb already in the folder is the base: its records
// stay unless the bouquets bring a record with the same key.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "common/encoding.h"
#include "common/files.h"
#include "enigma2/enigma2_list.h"

namespace fs = std::filesystem;

namespace {

// One file to write: its path relative to the folder, separated by '/', and its whole contents.
struct PlannedFile {
  std::string Relative;
  std::string Bytes;
};

// Lowercases ASCII letters only. Names are compared in this form, so names differing only in case
// count as the same name.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Line breaks become spaces, so a name cannot spill past its single line in a bouquet file.
std::string NameBytes(const Text& text) {
  std::string bytes = TextToUtf8(text);
  for (char& c : bytes)
    if (c == '\r' || c == '\n') c = ' ';
  return bytes;
}

// The receiver keeps apart transponders whose network id is not a real one by
// the frequency and polarization in the low half of the namespace.
bool IsValidOnidTsid(uint32_t onid, uint32_t tsid) {
  // An onid of 0, an onid of 1 with a tsid of 0 or 1, and any onid of 0xFF00 or above count as
  // invalid. Onid 1 with tsid 2 is valid.
  return !(onid == 0 || (onid == 1 && tsid < 2) || onid >= 0xFF00);
}

// Keeps the namespace's high half, puts frequency/1000 in the low bits, and sets bit 15 from the
// polarization. For example, namespace 0x00C00000 with frequency 11778000 (11778 = 0x2E02) and
// polarization 1 gives 0x00C0AE02.
uint32_t SubnetworkNamespace(const LamedbTransponder& t) {
  const SatelliteTuning& s = t.Satellite;
  return (t.Namespace & 0xFFFF0000u) | (static_cast<uint32_t>(s.Frequency / 1000) & 0xFFFF) |
         (static_cast<uint32_t>(s.Polarization & 1) << 15);
}

bool SameTransponder(const LamedbTransponder& a, const LamedbTransponder& b) {
  // Non-satellite transponders match on kind alone. Satellite ones need the same polarization bit
  // and frequencies less than 2000 apart, so 11778000 and 11779500 match but 11778000 and 11780000
  // do not.
  if (a.Kind != 's' || b.Kind != 's') return a.Kind == b.Kind;
  const int64_t df = a.Satellite.Frequency - b.Satellite.Frequency;
  return (a.Satellite.Polarization & 1) == (b.Satellite.Polarization & 1) && df < 2000 &&
         df > -2000;
}

// Values the entry does not carry are kept from the record of the same key.
void KeepUnknownTuning(LamedbTransponder& t, const LamedbTransponder& old) {
  // Values are carried over only between two satellite records. Other kinds take the new record
  // whole.
  if (old.Kind != 's' || t.Kind != 's') return;
  t.Satellite.Inversion = old.Satellite.Inversion;
  t.Satellite.Flags = old.Satellite.Flags;
  t.Satellite.RollOff = old.Satellite.RollOff;
  t.Satellite.Pilot = old.Satellite.Pilot;
  t.Satellite.T2miPid = old.Satellite.T2miPid;
}

void KeepUnknownServiceData(LamedbService& s, const LamedbService& old) {
  // CA ids, flags and other data always come from the old record.
  s.Caids = old.Caids;
  s.Flags = old.Flags;
  s.OtherData = old.OtherData;
  // Cached values with ids up to kCacheAc3Pid come only from the entry. Higher ids are added from
  // the old record when the entry lacks them, inserted in id order, which relies on CachedPids
  // being sorted by id.
  for (const auto& [id, value] : old.CachedPids) {
    if (id <= kCacheAc3Pid) continue;
    auto it = std::find_if(s.CachedPids.begin(), s.CachedPids.end(),
                           [&](const auto& p) { return p.first >= id; });
    if (it == s.CachedPids.end() || it->first != id) s.CachedPids.insert(it, {id, value});
  }
}

// A new entry's records into the lamedb: its namespace gets the frequency
// bits when the network id is no real one or another transponder holds the key.
void PutNewRecords(Lamedb& db, ItemRecords& r) {
  LamedbTransponder& t = r.Transponder;
  const LamedbTransponder* held = FindTransponder(db, TransponderKeyOf(t));
  // Only satellite records whose namespace low 16 bits are still zero are rewritten.
  if ((t.Namespace & 0xFFFF) == 0 && t.Kind == 's' &&
      (!IsValidOnidTsid(t.Onid, t.Tsid) || (held && !SameTransponder(*held, t)))) {
    // The service and the bouquet reference get the same namespace, so both keep pointing at this
    // transponder.
    t.Namespace = SubnetworkNamespace(t);
    r.Service.Namespace = t.Namespace;
    r.Ref.Data[4] = t.Namespace;
    // The record is looked up again under the new key, because the one found before belonged to
    // the old key.
    held = FindTransponder(db, TransponderKeyOf(t));
  }
  // Tuning values the entry lacks survive only when the record under the key is the same
  // transponder. Otherwise it is overwritten whole.
  if (held && SameTransponder(*held, t)) KeepUnknownTuning(t, *held);
  PutTransponder(db, t);
  if (const LamedbService* old = FindService(db, ServiceKeyOf(r.Service)))
    KeepUnknownServiceData(r.Service, *old);
  PutService(db, r.Service);
}

// wanted must end in the list's extension. If "userbouquet.news.tv" and "userbouquet.news_2.tv"
// are both taken, the result is "userbouquet.news_3.tv". The chosen name is added to taken.
std::string UniqueName(const std::string& wanted, bool radio, std::set<std::string>& taken) {
  const std::string extension = radio ? ".radio" : ".tv";
  std::string stem = wanted.substr(0, wanted.size() - extension.size());
  std::string name = wanted;
  for (int n = 2; taken.count(Lower(name)); ++n) name = stem + "_" + std::to_string(n) + extension;
  taken.insert(Lower(name));
  return name;
}

bool IsSafeRelativePath(const std::string& path) {
  // A path passes when it begins with one of the bouquet folders and the rest is a safe file name.
  // If that list has an empty entry, a bare safe name passes as well.
  for (const std::string sub : kBouquetFileFolders)
    if (path.compare(0, sub.size(), sub) == 0 && IsSafeFileName(path.substr(sub.size())))
      return true;
  return false;
}

// Whether relative is fileName in one of the receiver's bouquet subfolders.
bool InSubfolder(const std::string& relative, const std::string& fileName) {
  // The length test and the "/" before the name reject a bare file name, so only a path such as
  // "alternatives/x.tv" counts.
  return relative.size() > fileName.size() && IsSafeRelativePath(relative) &&
         EndsWith(relative, "/" + fileName);
}

void RemoveStaged(const std::vector<fs::path>& staged) {
  // Errors are ignored, so a staged file that cannot be removed stays on disk.
  std::error_code ec;
  for (const fs::path& p : staged) fs::remove(p, ec);
}

}  // namespace

bool WriteEnigma2Folder(const Text& folder, const std::vector<Enigma2Bouquet>& bouquets,
                        const Enigma2WriteOptions& options, Enigma2WriteReport& report,
                        Text& errorText) {
  // The report and error text are reset, so the caller sees only this call's results.
  report = Enigma2WriteReport{};
  errorText.clear();
  const Text dir = WithTrailingSeparator(folder);
  if (!FolderExists(folder) && !CreateFolder(folder)) {
    errorText = TXT("Could not create the folder ") + folder;
    return false;
  }

  Lamedb db;
  const Text lamedbPath = dir + TXT("lamedb");
  // Without KeepFolderServices, the lamedb is built from the bouquets alone and replaces any old
  // one. With it, the old file must read and parse, CR LF accepted, or nothing is written.
  if (options.KeepFolderServices && FileExists(lamedbPath)) {
    std::string bytes, reason;
    if (!ReadFileBytes(lamedbPath, bytes)) {
      errorText = TXT("Could not read ") + lamedbPath +
                  TXT(", so its services could not be kept; nothing was written");
      return false;
    }
    LamedbReadOptions readOptions;
    readOptions.AcceptCrLf = true;
    if (!ParseLamedb(bytes, db, reason, readOptions)) {
      errorText = lamedbPath + TXT(" cannot be read (") + Utf8ToText(reason) +
                  TXT("), so its services could not be kept; nothing was written");
      return false;
    }
  }

  // Names the receiver would find first in its search folders are not used again.
  std::set<std::string> taken{"lamedb", "lamedb5", "bouquets.tv", "bouquets.radio"};
  // Each subfolder's entries join taken in lowercase. The folder itself is skipped here, and a
  // subfolder that cannot be listed adds nothing.
  for (const char* sub : kBouquetFileFolders) {
    if (!*sub) continue;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(ToFsPath(dir + TextFromAscii(sub)), ec))
      taken.insert(Lower(TextToUtf8(FromFsPath(entry.path().filename()))));
  }

  std::vector<PlannedFile> files;
  std::set<std::string> plannedRelative;
  // roots[0] becomes bouquets.tv and roots[1] becomes bouquets.radio. Each holds one line per
  // bouquet, in list order.
  BouquetFileContent roots[2];
  roots[0].Name = options.TvRootName;
  roots[1].Name = options.RadioRootName;
  std::vector<ServiceRef> writtenRefs;
  // linked collects, in lowercase, every file name and carried path the new list refers to. It
  // keeps a subfolder name from being reused twice, and later keeps those files from being renamed
  // to .del.
  std::set<std::string> linked;

  for (const Enigma2Bouquet& bouquet : bouquets) {
    const Enigma2BouquetOrigin& origin = bouquet.Origin;
    const std::string extension = bouquet.Radio ? ".radio" : ".tv";
    std::string fileName, relative;
    // A name read from the folder is reused only when it is safe and ends in this list's
    // extension. A TV bouquet moved to radio therefore gets a new name.
    const bool keepsName = origin.FromFolder && IsSafeFileName(origin.FileName) &&
                           EndsWith(origin.FileName, extension);
    // A file read from a subfolder goes back there, where the receiver looks
    // first; a name this list gave already is not used twice.
    if (keepsName && InSubfolder(origin.RelativePath, origin.FileName) &&
        !linked.count(Lower(origin.FileName))) {
      fileName = origin.FileName;
      relative = origin.RelativePath;
      taken.insert(Lower(fileName));
    } else if (keepsName && !taken.count(Lower(origin.FileName))) {
      // A name read from the top folder is kept unless a subfolder file or an earlier bouquet
      // already took it.
      fileName = origin.FileName;
      taken.insert(Lower(fileName));
    } else {
      // Otherwise a name is made from the bouquet's name and made unique against taken.
      fileName = UniqueName(BouquetFileName(bouquet.Name, bouquet.Radio), bouquet.Radio, taken);
    }
    if (relative.empty()) relative = fileName;
    linked.insert(Lower(fileName));
    // A root reference read from the folder keeps its other fields. Only its path is set to the
    // chosen file name.
    ServiceRef rootRef =
        origin.FromFolder ? origin.RootRef : BouquetFileRef(fileName, bouquet.Radio);
    rootRef.Path = "FROM BOUQUET \"" + fileName + "\" ORDER BY bouquet";
    roots[bouquet.Radio ? 1 : 0].Lines.push_back(BouquetLine{rootRef});
    ++report.Bouquets;
    // A bouquet whose file was missing and that gained no items still gets its root line, but no
    // file is written for it.
    if (origin.FileMissing && bouquet.Items.empty()) continue;  // kept as named, as read

    BouquetFileContent content;
    // An unchanged name is written back as its raw bytes, so bytes that are not valid UTF-8
    // survive. An edited name is encoded afresh.
    content.Name = origin.FromFolder && bouquet.Name == origin.NameAsRead ? origin.RawName
                                                                          : NameBytes(bouquet.Name);
    for (const Enigma2Item& item : bouquet.Items) {
      // A new entry without a service id cannot form a record, so it is counted and left out.
      if (item.Origin.Kind == Enigma2ItemKind::New && Trim(item.Entry.ServiceId).empty()) {
        ++report.SkippedEntries;
        continue;
      }
      ItemRecords r = RecordsOfItem(item);
      if (item.Origin.Kind == Enigma2ItemKind::New) {
        // New entries go through PutNewRecords. Entries that were read overwrite the records under
        // their keys with the values the item holds.
        PutNewRecords(db, r);
      } else {
        if (r.HasTransponder) PutTransponder(db, r.Transponder);
        if (r.HasService) PutService(db, r.Service);
      }
      for (const CarriedFile& carried : item.Origin.Files) {
        // Each carried file is planned once per lowercased path, and the first bouquet carrying it
        // supplies its bytes. Unsafe paths are dropped.
        if (!IsSafeRelativePath(carried.RelativePath) ||
            !plannedRelative.insert(Lower(carried.RelativePath)).second)
          continue;
        linked.insert(Lower(carried.RelativePath));
        files.push_back(PlannedFile{carried.RelativePath, carried.Bytes});
      }
      writtenRefs.push_back(r.Ref);
      content.Lines.push_back(BouquetLine{std::move(r.Ref)});
    }
    // If this bouquet's path is already planned, for example as a file another bouquet carried,
    // the earlier bytes are kept and no second copy is planned.
    if (!plannedRelative.insert(Lower(relative)).second) continue;
    files.push_back(PlannedFile{relative, FormatBouquetFile(content)});
  }

  // Items listed in no bouquet still add records to lamedb, but only new ones that have a service
  // id.
  if (options.ServicesWithoutLines)
    for (const Enigma2Item& item : *options.ServicesWithoutLines) {
      if (item.Origin.Kind != Enigma2ItemKind::New || Trim(item.Entry.ServiceId).empty()) continue;
      ItemRecords r = RecordsOfItem(item);
      PutNewRecords(db, r);
    }

  for (const ServiceRef& ref : writtenRefs) {
    if (!IsDvbService(ref)) continue;
    // Builds the lamedb key from the reference's data words. Only DVB references are checked. One
    // with Data[5] or Data[6] set, or whose key db lacks, counts as unresolved.
    const ServiceKey key{ref.Data[0], ref.Data[1], ref.Data[2],
                         ref.Data[3], ref.Data[4], ref.Data[7]};
    if (ref.Data[5] || ref.Data[6] || !FindService(db, key)) ++report.UnresolvedLines;
  }
  if (report.UnresolvedLines)
    report.Notes.push_back(
        FormatInteger(report.UnresolvedLines) +
        TXT(" bouquet lines name services that lamedb does not hold; they were kept as read"));
  if (report.SkippedEntries)
    report.Notes.push_back(FormatInteger(report.SkippedEntries) +
                           TXT(" entries without a service id were left out"));

  // lamedb and the two root files are planned last, so they are renamed into place after every
  // bouquet file they name.
  files.push_back(PlannedFile{"lamedb", FormatLamedb(db)});
  files.push_back(PlannedFile{"bouquets.tv", FormatBouquetFile(roots[0])});
  files.push_back(PlannedFile{"bouquets.radio", FormatBouquetFile(roots[1])});
  // These counts are taken after every record is in, records kept from the old lamedb included.
  report.Transponders = static_cast<int>(db.Transponders.size());
  report.Services = static_cast<int>(db.Services.size());

  // Stage every file, then put them in place.
  std::vector<fs::path> staged;
  for (const PlannedFile& file : files) {
    // Only the folder before the first '/' is created when missing.
    const size_t slash = file.Relative.find('/');
    if (slash != std::string::npos) {
      const Text sub = dir + Utf8ToText(file.Relative.substr(0, slash));
      if (!FolderExists(sub) && !CreateFolder(sub)) {
        RemoveStaged(staged);
        errorText = TXT("Could not create the folder ") + sub + TXT("; nothing was written");
        return false;
      }
    }
    // Each file is staged as its final path plus ".new". It enters staged only once opened, so a
    // failure removes exactly the files already opened.
    const fs::path temporary = ToFsPath(dir + Utf8ToText(file.Relative) + TXT(".new"));
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    bool ok = out.is_open();
    if (ok) {
      staged.push_back(temporary);
      out.write(file.Bytes.data(), static_cast<std::streamsize>(file.Bytes.size()));
      out.close();
      // close flushes the stream, so a failed write or flush shows up in fail().
      ok = !out.fail();
    }
    if (!ok) {
      RemoveStaged(staged);
      errorText =
          TXT("Could not write ") + dir + Utf8ToText(file.Relative) + TXT("; nothing was written");
      return false;
    }
  }
  // Every file is staged by now, so staged[i] belongs to files[i].
  for (size_t i = 0; i < files.size(); ++i) {
    std::error_code ec;
    fs::rename(staged[i], ToFsPath(dir + Utf8ToText(files[i].Relative)), ec);
    if (ec) {
      // Files before i are already in place and remain. Only the ones still staged are removed.
      RemoveStaged(
          std::vector<fs::path>(staged.begin() + static_cast<std::ptrdiff_t>(i), staged.end()));
      errorText = TXT("Could not put ") + dir + Utf8ToText(files[i].Relative) +
                  TXT(" in place; the folder holds only part of the new list");
      return false;
    }
  }

  // Top-level regular files whose name contains "userbouquet", ends in .tv or .radio, and is not
  // in linked get ".del" appended. They are collected first and renamed after the listing is done.
  // A failed rename is skipped without a note.
  if (options.RenameUnlinkedBouquets) {
    std::error_code ec;
    std::vector<fs::path> unlinked;
    for (const auto& entry : fs::directory_iterator(ToFsPath(folder), ec)) {
      const std::string name = TextToUtf8(FromFsPath(entry.path().filename()));
      std::error_code typeError;
      if (entry.is_regular_file(typeError) && name.find("userbouquet") != std::string::npos &&
          (EndsWith(name, ".tv") || EndsWith(name, ".radio")) && !linked.count(Lower(name)))
        unlinked.push_back(entry.path());
    }
    for (const fs::path& path : unlinked) {
      const std::string name = TextToUtf8(FromFsPath(path.filename()));
      std::error_code renameError;
      fs::rename(path, fs::path(path).concat(".del"), renameError);
      if (!renameError)
        report.Notes.push_back(TXT("The bouquet file ") + Utf8ToText(name) +
                               TXT(" that the list no longer names was renamed to .del"));
    }
  }
  return true;
}
