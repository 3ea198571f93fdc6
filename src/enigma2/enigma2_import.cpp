// "Also write Enigma2 settings" of the "Bouquets + Services" tab: the run of
// "Make DreamboxEdit import files" also writes the settings folder enigma2/
// inside the import folder, with the bouquets of the combined file in its
// order and every service of the data file in lamedb.
//
// The data file's multistream attributes of a transponder (stream_id,
// pls_mode, pls_code, t2mi_plp) are found for each entry by its transponder
// columns, made by the same code that fills the entries.
#include "enigma2/enigma2_import.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "bouquets/bouqets.h"
#include "bouquets/import_files.h"
#include "bouquets/service_entry.h"
#include "common/files.h"
#include "data/data_file.h"
#include "data/failure_messages.h"
#include "data/gadgets.h"
#include "data/xml_defs.h"
#include "enigma2/enigma2_list.h"
#include "platform/gui.h"
#include "platform/xml_doc.h"

namespace {

const Text kSettingsFolderName = TXT("enigma2");

Text TransponderKey(int32_t nameSpace, const Text& tsid, const Text& onid, const Text& frequency,
                    const Text& polarization, const Text& symbolRate) {
  const Text tab = TXT("\t");
  return FormatInteger(nameSpace) + tab + tsid + tab + onid + tab + frequency + tab + polarization +
         tab + symbolRate;
}

Text EntryTransponderKey(const BouquetEntry& e) {
  return TransponderKey(e.Namespace, e.TransponderId, e.NetworkId, e.Frequency, e.Polarization,
                        e.SymbolRate);
}

// Tuning of every transponder of the data file that has a multistream attribute.
using TuningByTransponder = std::unordered_map<Text, MultistreamTuning>;

TuningByTransponder CollectTunings(bool comma) {
  TuningByTransponder tunings;
  const xml::XmlNode* root = xml::RootElement(DataDoc);
  if (!xml::NameIs(root, schema::kDataRoot)) return tunings;
  const DataFileNames names = InternDataFileNames(root);
  const xml::XmlNode* satellite = nullptr;
  WalkDataFile(root, [&](DataElement kind, const xml::XmlNode* node) {
    if (kind == DataElement::Satellite) satellite = node;
    if (kind != DataElement::Transponder) return;
    const MultistreamTuning tuning = ParseMultistreamTuning(
        DataAttribute(node, schema::kStreamId), DataAttribute(node, schema::kPlsMode),
        DataAttribute(node, schema::kPlsCode), DataAttribute(node, schema::kT2miPlp));
    if (tuning == MultistreamTuning{}) return;
    TransponderFields f;
    MakeTransponderFields(f, names, satellite, node, comma);
    tunings.emplace(TransponderKey(f.nameSpace, f.transponderId, f.networkId, f.frequency,
                                   f.polarization, f.symbolRate),
                    tuning);
  });
  return tunings;
}

Enigma2Item NewItem(const BouquetEntry& entry, const TuningByTransponder& tunings) {
  Enigma2Item item;
  item.Entry = entry;
  if (!tunings.empty()) {
    const auto found = tunings.find(EntryTransponderKey(entry));
    if (found != tunings.end()) item.Tuning = found->second;
  }
  return item;
}

// The combined file's bouquets: TV, the HDTV/3DTV bouquet, then radio; a
// bouquet begins where the sequence number is 0.
std::vector<Enigma2Bouquet> CombinedBouquets(const TuningByTransponder& tunings) {
  std::vector<Enigma2Bouquet> bouquets;
  for (BouquetKind kind : {kTvKind, kHdtvKind, kRadioKind}) {
    for (const BouquetEntry& entry : Bouquets.CombinedLists[kind]) {
      if (bouquets.empty() || entry.SequenceNumber == 0 ||
          bouquets.back().Radio != (kind == kRadioKind)) {
        bouquets.emplace_back();
        bouquets.back().Name = entry.BouquetName;
        bouquets.back().Radio = kind == kRadioKind;
      }
      bouquets.back().Items.push_back(NewItem(entry, tunings));
    }
  }
  return bouquets;
}

void DropImportLists() {
  for (auto& list : Bouquets.CombinedLists) list.clear();
  Bouquets.ServicesList.clear();
  Bouquets.ServicesList.shrink_to_fit();
  Bouquets.KeepCombinedLists = false;
}

}  // namespace

Text ImportSettingsFolder(const ImportOptions& import) {
  return ImportFolder(import) + kSettingsFolderName;
}

bool WriteImportSettingsFolder(Enigma2WriteReport& report, const ImportOptions& import) {
  const TuningByTransponder tunings = CollectTunings(import.ForceComma);
  const std::vector<Enigma2Bouquet> bouquets = CombinedBouquets(tunings);
  Bouquets.ServicesList.clear();
  CollectServices(import);
  std::vector<Enigma2Item> services;
  services.reserve(Bouquets.ServicesList.size());
  for (const BouquetEntry& entry : Bouquets.ServicesList)
    services.push_back(NewItem(entry, tunings));
  Bouquets.ServicesList.clear();

  Enigma2WriteOptions options;
  // The folder is this program's own: a previous run's services do not stay.
  options.KeepFolderServices = false;
  options.ServicesWithoutLines = &services;
  Text error;
  const Text folder = ImportSettingsFolder(import);
  if (!WriteEnigma2Folder(folder, bouquets, options, report, error)) {
    gui::ShowMessage(TXT("File write error."), error, gui::kMessageOk);
    return false;
  }
  return true;
}

int MakeImportWithEnigma2Pressed(int, int, int, int) {
  const ImportOptions options = ReadImportOptions();
  const bool wanted = options.Enigma2Settings;
  DropImportLists();
  Bouquets.KeepCombinedLists = wanted;
  const int failuresBefore = WriteFailureCount();
  const bool loaded = ImportDocumentsLoaded();
  if (loaded) MakeImportFiles(options);
  // Written only after a complete run: no settings folder beside import files that failed.
  if (wanted && loaded && WriteFailureCount() == failuresBefore) {
    Enigma2WriteReport report;
    if (WriteImportSettingsFolder(report, options))
      gui::SetText(Gadgets.VersionText, TXT("Created Enigma2 settings: ") +
                                            ImportSettingsFolder(options) + TXT(" (") +
                                            FormatInteger(report.Bouquets) + TXT(" bouquets, ") +
                                            FormatInteger(report.Services) + TXT(" services)"));
    else
      gui::SetText(Gadgets.VersionText, TXT("FAILED, writing Enigma2 settings."));
  }
  DropImportLists();
  return 0;
}
