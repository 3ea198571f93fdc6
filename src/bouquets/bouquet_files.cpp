// The bouquet files of the import: one walk over the data file per ticked row
// of the four filter lists (and one for the HDTV/3DTV bouquet), one file per
// bouquet and kind, and the combined file of every bouquet of the run.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "bouquets/bouqets.h"
#include "bouquets/import_files.h"
#include "bouquets/service_entry.h"
#include "common/files.h"
#include "data/folders.h"
#include "data/gadgets.h"
#include "data/xml_defs.h"
#include "platform/gui.h"
#include "platform/xml_doc.h"

namespace {

const Char* const kKindSuffix[] = {TXT("_tv.txt"), TXT("_3dtv.txt"), TXT("_radio.txt")};
constexpr BouquetKind kKinds[] = {kTvKind, kHdtvKind, kRadioKind};

const Text kHdtvBouquetName = TXT("HDTV 3DTV");

// Keeps the window painted during long work; the event itself is dropped.
void DrainOneEvent() { gui::PollEvent(); }

void ShowBouquetWriteError(const Text& text) {
  gui::ShowMessage(TXT("File write error."), text + TXT("\r") + LastWriteFailure(),
                   gui::kMessageOk);
}

bool IsBlank(char c) { return c == ' '; }

// The crypt value without its blanks is "FTA" in any letter case. Only ASCII
// letters map to F, T and A, so the stored bytes can be looked at directly.
bool IsFreeToAir(std::string_view crypt) {
  while (!crypt.empty() && IsBlank(crypt.front())) crypt.remove_prefix(1);
  while (!crypt.empty() && IsBlank(crypt.back())) crypt.remove_suffix(1);
  if (crypt.size() != 3) return false;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return upper(crypt[0]) == 'F' && upper(crypt[1]) == 'T' && upper(crypt[2]) == 'A';
}

// Appends the service at the walk's place to the current list of its kind.
void AddServiceToBouquet(const Text& bouquetName, bool hdtvPass, const DataFileNames& names,
                         const TransponderFields& fields, const xml::XmlNode* transponder,
                         const xml::XmlNode* service, const ImportOptions& options) {
  bool isRadio = false;
  const int32_t code = ServiceTypeCode(names, transponder, service, isRadio);
  const BouquetKind kind = isRadio ? kRadioKind : hdtvPass ? kHdtvKind : kTvKind;
  std::vector<BouquetEntry>& list = Bouquets.CurrentBouquetLists[kind];
  // Provisional numbers; WriteBouquetFiles numbers the sorted list.
  const int32_t sequence = static_cast<int32_t>(list.size());
  list.emplace_back();
  FillEntryWith(list.back(), 0, sequence, isRadio ? kRadioBouquetType : kTvBouquetType, bouquetName,
                code, names, fields, service, options);
}

void ClearCurrentLists() {
  for (auto& list : Bouquets.CurrentBouquetLists) list.clear();
}

void ClearCombinedLists() {
  for (auto& list : Bouquets.CombinedLists) list.clear();
}

}  // namespace

void MakeBouquetFiles(const ImportOptions& options) {
  StartForeignElementTally(Bouquets.ImportStrangers);
  Bouquets.ImportStrangersNoted = false;
  ClearCombinedLists();
  BuildDataFileWalk(Bouquets.ImportWalk, xml::RootElement(DataDoc));
  for (const TickedListRow& row : options.TickedRows) MakeListBouquet(row, options);
  MakeHdtvBouquet(options);
  WriteCombinedFile(TXT("Orbvane"), options);
  if (!Bouquets.KeepCombinedLists) ClearCombinedLists();
  Bouquets.ImportWalk = DataFileWalk{};
  ShowTally(Bouquets.ImportStrangers);
}

void MakeListBouquet(const TickedListRow& row, const ImportOptions& options) {
  ClearCurrentLists();
  CollectBouquet(row.list, row.text, options);
  WriteBouquetFiles(row.text, options);
  AppendToCombined();
  DrainOneEvent();
}

void MakeHdtvBouquet(const ImportOptions& options) {
  if (!options.HdtvBouquet) return;
  ClearCurrentLists();
  CollectBouquet(0, Text(), options);
  WriteBouquetFiles(TXT("hdtv"), options);
  AppendToCombined();
}

namespace {

// Which distinct values of a column pass the test: each is compared once per
// walk, not once per service.
template <typename Test>
std::vector<char> ValuesWhere(const DataWalkColumn& column, Test&& test) {
  std::vector<char> result(column.values.size());
  for (size_t v = 0; v < column.values.size(); ++v) result[v] = test(column.values[v]) ? 1 : 0;
  return result;
}

// The services a row of a list takes: those whose value in the matched
// column (or, for a language, in either audio column) passes the row's test.
struct RowMatch {
  const DataWalkColumn* matched = nullptr;
  const DataWalkColumn* alsoMatched = nullptr;
  std::vector<char> takes;
  std::vector<char> alsoTakes;

  bool Takes(size_t service) const {
    return (matched && takes[matched->ofService[service]]) ||
           (alsoMatched && alsoTakes[alsoMatched->ofService[service]]);
  }
};

// listGadget 0 is the HDTV pass: services of type "hdtv" or "3dtv".
RowMatch MatchOfRow(const DataFileWalk& walk, int listGadget, const Text& matchKey) {
  auto equalsKey = [&matchKey](std::string_view held) {
    return xml::HeldValueEquals(held, matchKey);
  };
  auto containsKey = [&matchKey](std::string_view held) {
    return xml::HeldValueContains(held, matchKey);
  };
  auto isHdtv = [](std::string_view held) {
    return xml::HeldValueEquals(held, TXT("hdtv")) || xml::HeldValueEquals(held, TXT("3dtv"));
  };
  RowMatch match;
  if (listGadget == 0) {
    match.matched = &walk.type;
    match.takes = ValuesWhere(walk.type, isHdtv);
  } else if (listGadget == Gadgets.LanguageFilterList) {
    match.matched = &walk.audio;
    match.alsoMatched = &walk.audioAc3;
    match.takes = ValuesWhere(walk.audio, containsKey);
    match.alsoTakes = ValuesWhere(walk.audioAc3, containsKey);
  } else {
    if (listGadget == Gadgets.CountryList) match.matched = &walk.country;
    if (listGadget == Gadgets.ProviderList) match.matched = &walk.provider;
    if (listGadget == Gadgets.GenreList) match.matched = &walk.genre;
    if (match.matched) match.takes = ValuesWhere(*match.matched, equalsKey);
  }
  return match;
}

}  // namespace

void CollectBouquet(int listGadget, const Text& itemText, const ImportOptions& options) {
  const bool hdtvPass = listGadget == 0;
  const bool languagePass = listGadget == Gadgets.LanguageFilterList;
  const Text matchKey = languagePass ? LanguageAbbreviation(itemText) : itemText;

  // A run of MakeBouquetFiles flattens the data file once for all its walks.
  DataFileWalk ownWalk;
  const DataFileWalk* walk = &Bouquets.ImportWalk;
  if (!walk->built) {
    BuildDataFileWalk(ownWalk, xml::RootElement(DataDoc));
    walk = &ownWalk;
  }
  const DataFileNames& names = walk->names;
  const bool noteStrangers = walk == &ownWalk || !Bouquets.ImportStrangersNoted;
  if (walk != &ownWalk) Bouquets.ImportStrangersNoted = true;

  const RowMatch match = MatchOfRow(*walk, listGadget, matchKey);
  const std::vector<char> freeToAir = ValuesWhere(walk->crypt, IsFreeToAir);
  // In the HDTV pass the progress text shows the type of the last service looked at.
  const xml::XmlNode* lastExamined = nullptr;

  const xml::XmlNode* satellite = nullptr;
  const xml::XmlNode* transponder = nullptr;
  // Made when the transponder's first service is taken.
  TransponderFields fields;
  bool fieldsMade = false;
  size_t index = 0;  // of the service among all services
  for (const DataWalkStep& step : walk->steps) {
    switch (step.kind) {
      case DataElement::NotSatellite:
      case DataElement::NotTransponder:
      case DataElement::NotChannel:
        if (noteStrangers) NoteForeignElement(Bouquets.ImportStrangers, step.kind, step.node);
        continue;
      case DataElement::Satellite: {
        satellite = step.node;
        const Text shown = hdtvPass ? xml::GetAttribute(lastExamined, names.type) : itemText;
        gui::SetText(Gadgets.VersionText, TXT("Bouquet ") + shown + TXT(" ") +
                                              xml::GetAttribute(satellite, names.name) + TXT("\n"));
        continue;
      }
      case DataElement::Transponder:
        transponder = step.node;
        fieldsMade = false;
        continue;
      case DataElement::Service:
        break;
    }
    const size_t i = index++;
    if (options.FtaOnly && !freeToAir[walk->crypt.ofService[i]]) continue;
    if (hdtvPass) lastExamined = step.node;
    if (!match.Takes(i)) continue;
    if (!fieldsMade) {
      MakeTransponderFields(fields, names, satellite, transponder, options.ForceComma);
      fieldsMade = true;
    }
    AddServiceToBouquet(hdtvPass ? kHdtvBouquetName : itemText, hdtvPass, names, fields,
                        transponder, step.node, options);
  }
}

void WriteBouquetFiles(const Text& bouquetText, const ImportOptions& options) {
  const Text fileText = BouquetFileNameText(bouquetText);
  for (BouquetKind kind : kKinds) {
    std::vector<BouquetEntry>& list = Bouquets.CurrentBouquetLists[kind];
    if (!list.empty()) {
      SortByServiceName(list);
      for (size_t i = 0; i < list.size(); ++i) {
        list[i].BouquetNumber = 0;
        list[i].SequenceNumber = static_cast<int32_t>(i);
      }
      const Text path = ImportFolder(options) + TXT("Bouquet_") + fileText + kKindSuffix[kind];
      EntryFile file;
      BeginEntryFile(file, path, true);
      file.bytes.reserve(list.size() * kLineBytesGuess);
      for (const BouquetEntry& entry : list) WriteEntryLine(file, entry, true);
      if (FinishEntryFile(file)) {
        DrainOneEvent();
      } else {
        // The list keeps its order and numbers for the combined file.
        ShowBouquetWriteError(TXT("Could not create bouquet ") + path);
      }
    }
    if (kind == kTvKind) DrainOneEvent();
  }
  DrainOneEvent();
  DrainOneEvent();
}

void AppendToCombined() {
  for (BouquetKind kind : kKinds) {
    std::vector<BouquetEntry>& current = Bouquets.CurrentBouquetLists[kind];
    if (current.empty()) continue;
    // The current list is cleared before the next bouquet, so its entries move.
    std::deque<BouquetEntry>& combined = Bouquets.CombinedLists[kind];
    combined.insert(combined.end(), std::make_move_iterator(current.begin()),
                    std::make_move_iterator(current.end()));
    current.clear();
    DrainOneEvent();
  }
}

void WriteCombinedFile(const Text& text, const ImportOptions& options) {
  const Text path = ImportFolder(options) + TXT("Bouquet_") + ReplaceAll(text, TXT(" "), TXT("_")) +
                    TXT("_ALL.txt");
  EntryFile file;
  BeginEntryFile(file, path, true);
  size_t entries = 0;
  for (const auto& list : Bouquets.CombinedLists) entries += list.size();
  file.bytes.reserve(entries * kLineBytesGuess);
  // TV bouquets and then the HDTV/3DTV bouquet are numbered on from 0, radio
  // bouquets from 0 again; a bouquet begins where the sequence number is 0.
  auto writeNumbered = [&file](std::deque<BouquetEntry>& list, int32_t& counter) {
    for (BouquetEntry& entry : list) {
      if (entry.SequenceNumber == 0) ++counter;
      entry.BouquetNumber = counter;
      WriteEntryLine(file, entry, true);
    }
    DrainOneEvent();
  };
  int32_t counter = -1;
  writeNumbered(Bouquets.CombinedLists[kTvKind], counter);
  writeNumbered(Bouquets.CombinedLists[kHdtvKind], counter);
  counter = -1;
  writeNumbered(Bouquets.CombinedLists[kRadioKind], counter);
  DrainOneEvent();
  if (!FinishEntryFile(file)) ShowBouquetWriteError(TXT("Could not create bouquet ") + path);
}
