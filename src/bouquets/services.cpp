// The services import file: every service of the data file once, in the
// services layout of the bouquet list format, sorted by name.
#include "bouquets/bouqets.h"
#include "bouquets/import_files.h"
#include "bouquets/service_entry.h"
#include "common/files.h"
#include "data/data_file.h"
#include "data/gadgets.h"
#include "data/xml_defs.h"
#include "platform/gui.h"
#include "platform/xml_doc.h"

// Starts and ends with an empty ServicesList, so no services carry over from an earlier run; the
// strange elements are shown in one box before the file is written.
void MakeServicesFile(const ImportOptions& options) {
  Bouquets.ServicesList.clear();
  StartForeignElementTally(Bouquets.ServicesStrangers);
  CollectServices(options);
  ShowTally(Bouquets.ServicesStrangers);
  WriteServicesFile(TXT("Orbvane"), options);
  Bouquets.ServicesList.clear();
}

void CollectServices(const ImportOptions& options) {
  const xml::XmlNode* root = xml::RootElement(DataDoc);
  // Without the data root nothing is collected, yet MakeServicesFile still writes a services file
  // with no lines.
  if (!xml::NameIs(root, schema::kDataRoot)) return;
  const DataFileNames names = InternDataFileNames(root);
  // The walk's most recent satellite and transponder; each service is filled with the fields of
  // the transponder met before it.
  const xml::XmlNode* satellite = nullptr;
  const xml::XmlNode* transponder = nullptr;
  TransponderFields fields;
  WalkDataFile(root, [&](DataElement kind, const xml::XmlNode* node) {
    switch (kind) {
      case DataElement::Satellite:
        satellite = node;
        gui::SetText(Gadgets.VersionText, xml::GetAttribute(satellite, names.name) + TXT("\n"));
        return;
      case DataElement::Transponder:
        transponder = node;
        // Built once per transponder and reused for each of its services.
        MakeTransponderFields(fields, names, satellite, transponder, options.ForceComma);
        return;
      case DataElement::Service: {
        // Every service, whatever its kind or encryption.
        bool isRadio = false;
        const int32_t code = ServiceTypeCode(names, transponder, node, isRadio);
        Bouquets.ServicesList.emplace_back();
        FillEntryWith(Bouquets.ServicesList.back(), 0, 0, Text(), Text(), code, names, fields, node,
                      options);
        return;
      }
      default:
        // Noted once in the tally instead of showing a box per element.
        NoteForeignElement(Bouquets.ServicesStrangers, kind, node);
    }
  });
}

void WriteServicesFile(const Text& text, const ImportOptions& options) {
  // Spaces in the text become underscores, e.g. "My List" gives "Services_My_List_ALL.txt".
  const Text path = ImportFolder(options) + TXT("Services_") +
                    ReplaceAll(text, TXT(" "), TXT("_")) + TXT("_ALL.txt");
  std::vector<BouquetEntry>& list = Bouquets.ServicesList;
  // Sorted in place, so ServicesList stays sorted until MakeServicesFile clears it.
  SortByServiceName(list);
  EntryFile file;
  BeginEntryFile(file, path, false);
  file.bytes.reserve(list.size() * kLineBytesGuess);
  for (const BouquetEntry& entry : list) WriteEntryLine(file, entry, false);
  // A failure only shows a box; the caller gets no result.
  if (!FinishEntryFile(file)) {
    gui::ShowMessage(TXT("File write error."),
                     TXT("Could not create services file ") + path + TXT("\r") + LastWriteFailure(),
                     gui::kMessageOk);
  }
}
