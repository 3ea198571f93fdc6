// XML file loading and the list files set.
#include "data/xml_defs.h"

#include "data/gadgets.h"

#include <algorithm>
#include <fstream>

#include "common/encoding.h"
#include "common/files.h"
#include "platform/gui.h"
#include "platform/xml_doc.h"

namespace {

const Text kSorryText = TXT("We are sorry for the inconveniency but");
const Text kInsistText = TXT("insist you provide the correct file and not:");

// The part after the last slash or backslash; the whole path when it has neither.
Text FileNamePart(const Text& path) {
  const size_t cut = path.find_last_of(TXT("\\/"));
  return cut == Text::npos ? path : path.substr(cut + 1);
}

void FreeIfLoaded(int document) {
  if (xml::IsLoaded(document)) xml::FreeSlot(document);
}

// Five slots past the program's own, where LoadListFiles loads a new set.
constexpr int kSpareListSlots = DownloadDoc + 1;
// Slots DownloadDoc + 1 to DownloadDoc + 5 must exist for LoadListFiles.
static_assert(kSpareListSlots + 5 <= xml::kSlotCount, "room for a set of list files");

// A line of a file can be megabytes long; the box quotes the part around the
// fault, "..." standing for what was left out.
constexpr int kExcerptReach = 60;

// Example: a 200-character line with the fault at character 150 gives "..." and characters 90 to
// 200, with no trailing "..." as the end is reached. Lines of at most 120 characters come back
// whole, and a character past the end counts as the last one.
Text ExcerptAround(const Text& line, int character) {
  const int length = static_cast<int>(line.size());
  if (length <= 2 * kExcerptReach) return line;
  const int from = std::max(1, std::min(character, length) - kExcerptReach);
  const int to = std::min(length, from + 2 * kExcerptReach - 1);
  return (from > 1 ? TXT("...") : Text()) + Mid(line, from, to - from + 1) +
         (to < length ? TXT("...") : Text());
}

}  // namespace

void ResetDocuments() {
  // Frees all kSlotCount slots, loaded or not, without touching any list gadget.
  for (int slot = 0; slot < xml::kSlotCount; ++slot) xml::FreeSlot(slot);
}

bool LoadXmlFile(int document, const Text& path, const char* rootName) {
  gui::SetText(Gadgets.VersionText, TXT("loading ") + path);
  // The check is on the last four characters and case-sensitive, so "LIST.XML" is refused before
  // any read.
  if (Right(path, 4) != TXT(".xml")) {
    gui::ShowMessage(TXT("Not an xml file !!"),
                     kSorryText + TXT("\r") + kInsistText + TXT("\r") + path, gui::kMessageOk);
    FreeIfLoaded(document);
    return false;
  }
  // Every failure path frees the slot, so after false the document never holds an earlier file.
  FreeIfLoaded(document);
  xml::LoadFile(document, path);
  if (xml::ParseStatus(document) != 0) {
    // The faulty line is read again from disk and only the part around the fault character is
    // quoted.
    const int line = xml::ErrorLine(document);
    gui::ShowMessage(TXT("XML Error ") + FileNamePart(path),
                     TXT("Error in the XML file:") + path + TXT("\r") + TXT("Message: ") +
                         xml::ErrorText(document) + TXT("\r") + TXT("Line: ") +
                         FormatInteger(line) + TXT("   Character: ") +
                         FormatInteger(xml::ErrorCharacter(document)) + TXT("\r") +
                         ExcerptAround(ReadFileLine(path, line), xml::ErrorCharacter(document)),
                     gui::kMessageOk);
    gui::SetText(Gadgets.VersionText, TXT("Failed to XML load file ") + path + TXT(" !!!"));
    FreeIfLoaded(document);
    return false;
  }
  // A wrong root shows no box, only the status line, and frees the document.
  if (xml::NameIs(xml::RootElement(document), rootName)) {
    gui::SetText(Gadgets.VersionText, TXT("Loaded ") + path);
    return true;
  }
  gui::SetText(Gadgets.VersionText, TXT("FAILED, loading ") + path);
  FreeIfLoaded(document);
  return false;
}

int LoadListFiles(const Text& folder) {
  struct ListFile {
    int document;
    const Char* file;
    const char* root;
  };
  static const ListFile kFiles[] = {
      {DataDoc, TXT("orbvane.xml"), "orbvane_list"},
      {GenreDoc, TXT("genre.xml"), "genre_list"},
      {CountryDoc, TXT("country.xml"), "country_list"},
      {ProviderDoc, TXT("provider.xml"), "provider_list"},
      {LanguageDoc, TXT("language.xml"), "language_list"},
  };
  // The five files are loaded into spare slots and swapped in together, so a
  // failed load leaves the documents in use as they were.
  int spare = kSpareListSlots;
  for (const ListFile& f : kFiles) {
    // spare++ advances before a failure, so the cleanup below also frees the slot just tried.
    if (!LoadXmlFile(spare++, folder + f.file, f.root)) {
      for (int slot = kSpareListSlots; slot < spare; ++slot) FreeIfLoaded(slot);
      // Overwrites the status LoadXmlFile left, naming the file where the set stopped.
      gui::SetText(Gadgets.VersionText, TXT("FAILED loading ") + folder + f.file);
      return 0;
    }
  }
  spare = kSpareListSlots;
  for (const ListFile& f : kFiles) {
    // Each program slot takes its new document; the spare slot then holds the old one, which is
    // freed.
    xml::SwapSlots(f.document, spare);
    FreeIfLoaded(spare++);
  }
  return 1;
}

void FreeListFiles() {
  // The data document has no filter list to empty.
  FreeIfLoaded(DataDoc);
  const std::pair<int, int> kLists[] = {{GenreDoc, Gadgets.GenreList},
                                        {ProviderDoc, Gadgets.ProviderList},
                                        {CountryDoc, Gadgets.CountryList},
                                        {LanguageDoc, Gadgets.LanguageFilterList}};
  for (const auto& [document, list] : kLists) {
    if (xml::IsLoaded(document)) {
      gui::ClearItems(list);
      xml::FreeSlot(document);
    }
  }
}

Text ReadFileLine(const Text& path, int n) {
  if (n < 1) return Text();
  // Binary mode keeps every CR, so the three kinds of line end are told apart here.
  std::ifstream in(ToFsPath(path), std::ios::binary);
  if (!in) return Text();
  // Lines end at CR LF, LF or CR; read only as far as line n.
  std::string line;
  int number = 1;
  char c;
  while (in.get(c)) {
    if (c == '\r' || c == '\n') {
      if (number == n) return FileBytesToText(line);
      // A CR followed by LF is one line end. Example: "a\r\nb\nc" has three lines, and n = 3 gives
      // "c".
      if (c == '\r' && in.peek() == '\n') in.get(c);
      ++number;
      line.clear();
    } else if (number == n) {
      line.push_back(c);
    }
  }
  // The last line needs no line end; an unopened file or n past the last line gives the empty
  // text.
  return number == n ? FileBytesToText(line) : Text();
}
