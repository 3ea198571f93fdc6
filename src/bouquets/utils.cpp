// What the import files share: the sort by service name, the folder and file
// names, and the look-ups in the loaded list files.
#include "bouquets/import_files.h"

#include <algorithm>

#include "bouquets/service_entry.h"
#include "data/folders.h"
#include "data/xml_defs.h"
#include "platform/xml_doc.h"

Text LanguageAbbreviation(const Text& languageName) {
  const xml::XmlNode* root = xml::RootElement(LanguageDoc);
  for (const xml::XmlNode* language = FirstElementChild(root); language;
       language = NextElement(language)) {
    if (xml::GetAttribute(language, TXT("name")) == languageName)
      return xml::GetAttribute(language, TXT("abbreviation"));
  }
  return Text();
}

void SortByServiceName(std::vector<BouquetEntry>& list) {
  // The names with A to Z made a to z compare by character code as the
  // comparison without regard to case does; they are made once per entry.
  std::vector<Text> keys(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    keys[i] = list[i].ServiceName;
    for (Char& c : keys[i]) {
      if (c >= TXT('A') && c <= TXT('Z')) c = static_cast<Char>(c + 32);
    }
  }
  // Entries are large: the order is found on positions, then each entry moves once.
  std::vector<uint32_t> order(list.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&keys](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
  std::vector<BouquetEntry> sorted;
  sorted.reserve(list.size());
  for (uint32_t i : order) sorted.push_back(std::move(list[i]));
  list.swap(sorted);
}

Text ImportFolder(const ImportOptions& options) {
  return options.FtaOnly ? Folders.FtaFolder : Folders.AllFolder;
}

Text BouquetFileNameText(const Text& bouquetText) {
  Text text = ReplaceAll(bouquetText, TXT(" "), TXT("_"));
  text = ReplaceAll(text, TXT("\\"), TXT("_"));
  text = ReplaceAll(text, TXT("/"), TXT("_"));
  text = ReplaceAll(text, TXT("?"), TXT("_"));
  return ReplaceAll(text, TXT("__"), TXT("_"));
}
