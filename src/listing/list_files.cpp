// The four list files of a download (countries, genres, providers, audio
// languages) and the countries derived from the providers.
#include "listing/list_files.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/files.h"
#include "data/data_file.h"
#include "data/failure_messages.h"
#include "data/gadgets.h"
#include "data/xml_defs.h"
#include "data/xml_escape.h"
#include "listing/htmllib.h"
#include "listing/listing_text.h"
#include "platform/durable_write.h"
#include "platform/file_sets.h"
#include "platform/gui.h"
#include "platform/xml_doc.h"

using namespace listing_text;

namespace {

// All four lists are sorted with this comparison, which ignores case. Because the sorts are
// stable, names that differ only in case keep their first-seen order.
bool SortsBefore(const Text& a, const Text& b) { return CompareNoCase(a, b) < 0; }

// An attribute value in UTF-8: markup characters as entities, so that the
// program reads back the text it wrote; characters XML cannot hold dropped.
std::string AttributeValue(const Text& text) {
  return TextToUtf8(EscapeAttributeValue(text, AttributeEscapes::Full));
}

// A numeric character reference of the page means a text the site did not
// decode; such entries stay out of the list files.
bool HasCharacterReference(const Text& text) { return Contains(text, TXT("&#")); }

// The whole file is built in memory: an XML declaration, the root element, one line per entry, and
// CRLF line ends throughout. With a file set, the write waits for the set to be committed. Without
// one, the file is written atomically and a failure is shown at once. The PollEvent call keeps the
// window responsive between files.
void WriteListFile(int statusGadget, const Text& folder, const Char* file, const Char* root,
                   const std::vector<std::string>& entryLines, FileSet* set) {
  const Text fileName = file;
  std::string bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n";
  bytes += "<" + TextToUtf8(root) + ">\r\n";
  for (const std::string& line : entryLines) bytes += line + "\r\n";
  bytes += "</" + TextToUtf8(root) + ">\r\n";
  if (set) {
    AddToFileSet(*set, folder + fileName, bytes);  // the set's owner reports a failure
  } else if (!WriteFileAtomically(folder + fileName, bytes)) {
    ShowWriteError(folder + fileName);
  }
  gui::PollEvent();
}

// Each name becomes a line such as `   <country name="X" />`. A name that contains a character
// reference yields no line, so the output can hold fewer entries than names.
std::vector<std::string> NameLines(const char* element, const std::vector<Text>& names) {
  std::vector<std::string> lines;
  for (const Text& name : names)
    if (!HasCharacterReference(name))
      lines.push_back(std::string("   <") + element + " name=\"" + AttributeValue(name) + "\" />");
  return lines;
}

}  // namespace

// Each collection is sorted in place before it is written, so the lists stay sorted after this
// call. The files are made in a fixed order: country, genre, provider, then language.
void WriteListFiles(int statusGadget, const Text& folder, FileSet* set) {
  ListingState& l = Listing;

  gui::SetText(statusGadget, TXT("Creating country.xml"));
  std::stable_sort(l.CountryNames.begin(), l.CountryNames.end(), SortsBefore);
  WriteListFile(statusGadget, folder, TXT("country.xml"), TXT("country_list"),
                NameLines("country", l.CountryNames), set);

  gui::SetText(statusGadget, TXT("Creating genre.xml"));
  std::stable_sort(l.GenreNames.begin(), l.GenreNames.end(), SortsBefore);
  WriteListFile(statusGadget, folder, TXT("genre.xml"), TXT("genre_list"),
                NameLines("genre", l.GenreNames), set);

  gui::SetText(statusGadget, TXT("Creating provider.xml"));
  std::stable_sort(
      l.ProviderTable.begin(), l.ProviderTable.end(),
      [](const ProviderRecord& a, const ProviderRecord& b) { return SortsBefore(a.name, b.name); });
  // Sorting moves the provider records, so the key-to-index look-up is rebuilt afterwards. Without
  // this, ProviderCountry would read the wrong record.
  l.ProviderByKey.clear();
  for (size_t i = 0; i < l.ProviderTable.size(); ++i)
    l.ProviderByKey.emplace(l.ProviderTable[i].key, i);
  std::vector<Text> providerNames;
  for (const ProviderRecord& record : l.ProviderTable) providerNames.push_back(record.name);
  WriteListFile(statusGadget, folder, TXT("provider.xml"), TXT("provider_list"),
                NameLines("provider", providerNames), set);

  gui::SetText(statusGadget, TXT("Creating language.xml"));
  std::stable_sort(
      l.LanguageTable.begin(), l.LanguageTable.end(),
      [](const LanguageRecord& a, const LanguageRecord& b) { return SortsBefore(a.name, b.name); });
  std::vector<std::string> languageLines;
  // A language is left out if either its name or its abbreviation holds a character reference.
  for (const LanguageRecord& record : l.LanguageTable)
    if (!HasCharacterReference(record.name) && !HasCharacterReference(record.abbreviation))
      languageLines.push_back("   <language name=\"" + AttributeValue(record.name) +
                              "\" abbreviation=\"" + AttributeValue(record.abbreviation) + "\" />");
  WriteListFile(statusGadget, folder, TXT("language.xml"), TXT("language_list"), languageLines,
                set);
}

// The look-up uses the upper-case key, but a country is returned only when the name matches the
// record's first-seen spelling exactly. For example, "sky" against a record named "Sky" gives an
// empty text, as does a name that is not found at all.
Text ProviderCountry(const Text& providerName) {
  const ListingState& l = Listing;
  const auto found = l.ProviderByKey.find(UpperCase(providerName));
  if (found == l.ProviderByKey.end()) return Text();
  const ProviderRecord& record = l.ProviderTable[found->second];
  return record.name == providerName ? record.country : Text();
}

// This walks DownloadDoc and fills in the country only for services whose country is blank after
// trimming; a country already present is kept. Satellites only let the window handle events, and
// any unexpected elements are collected and reported in one message at the end.
void DeriveCountries() {
  gui::SetText(Gadgets.VersionText, TXT("Deriving country names..."));
  // Foreign elements, told once at the end.
  MessageTally strangers;
  StartForeignElementTally(strangers);
  WalkDataFile(xml::RootElement(DownloadDoc), [&strangers](DataElement kind, xml::XmlNode* node) {
    switch (kind) {
      case DataElement::Satellite:
        gui::PollEvent();
        break;
      case DataElement::Transponder:
        break;
      case DataElement::Service:
        if (Trim(DataAttribute(node, schema::kCountry)).empty())
          SetDataAttribute(node, schema::kCountry,
                           ProviderCountry(Trim(DataAttribute(node, schema::kProvider))));
        break;
      default:
        NoteForeignElement(strangers, kind, node);
    }
  });
  ShowTally(strangers);
}
