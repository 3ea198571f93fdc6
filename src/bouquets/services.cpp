// The services import file: every service of the data file once, in the
// services layout of the bouquet list format, sorted by name.
#include "bouquets/bouqets.h"
#include "bouquets/import_files.h"
#include "bouquets/service_entry.h"
#include "common/files.h"
#include "platform/gui.h"
#include "platform/xml_doc.h"
#include "data/gadgets.h"
#include "data/xml_defs.h"

namespace {

// Strange elements of the data file, told once per services file.
MessageTally Strangers;

void SomethingIsWrong(const Char* what, const xml::XmlNode* node) {
  NoteTallyItem(Strangers, what + xml::Name(node));
}

}  // namespace

void MakeServicesFile(const ImportOptions& options) {
  Bouquets.ServicesList.clear();
  StartTally(Strangers, TXT("Something is wrong"));
  CollectServices(options);
  ShowTally(Strangers);
  WriteServicesFile(TXT("Orbvane"), options);
  Bouquets.ServicesList.clear();
}

void CollectServices(const ImportOptions& options) {
  const xml::XmlNode* root = xml::RootElement(DataDoc);
  if (!xml::NameIs(root, "orbvane_list")) return;
  const DataFileNames names = InternDataFileNames(root);
  for (const xml::XmlNode* satellite = FirstElementChild(root); satellite;
       satellite = NextElement(satellite)) {
    if (!xml::NameIs(satellite, names.satellite)) {
      SomethingIsWrong(TXT("Not a satellite "), satellite);
      continue;
    }
    gui::SetText(Gadgets.VersionText, xml::GetAttribute(satellite, names.name) + TXT("\n"));
    for (const xml::XmlNode* transponder = FirstElementChild(satellite); transponder;
         transponder = NextElement(transponder)) {
      if (!xml::NameIs(transponder, names.transponder)) {
        SomethingIsWrong(TXT("Not a transponder "), transponder);
        continue;
      }
      TransponderFields fields;
      MakeTransponderFields(fields, names, satellite, transponder, options.ForceComma);
      for (const xml::XmlNode* service = FirstElementChild(transponder); service;
           service = NextElement(service)) {
        if (!xml::NameIs(service, names.service)) {
          SomethingIsWrong(TXT("Not a channel "), service);
          continue;
        }
        // Every service, whatever its kind or encryption.
        bool isRadio = false;
        const int32_t code = ServiceTypeCode(names, transponder, service, isRadio);
        Bouquets.ServicesList.emplace_back();
        FillEntryWith(Bouquets.ServicesList.back(), 0, 0, Text(), Text(), code, names, fields,
                      service, options);
      }
    }
  }
}

void WriteServicesFile(const Text& text, const ImportOptions& options) {
  const Text path = ImportFolder(options) + TXT("Services_") + ReplaceAll(text, TXT(" "), TXT("_")) +
                    TXT("_ALL.txt");
  std::vector<BouquetEntry>& list = Bouquets.ServicesList;
  SortByServiceName(list);
  EntryFile file;
  BeginEntryFile(file, path, false);
  file.bytes.reserve(list.size() * kLineBytesGuess);
  for (const BouquetEntry& entry : list) WriteEntryLine(file, entry, false);
  if (!FinishEntryFile(file)) {
    gui::ShowMessage(TXT("File write error."),
                     TXT("Could not create services file ") + path + TXT("\r") + LastWriteFailure(),
                     gui::kMessageOk);
  }
}
