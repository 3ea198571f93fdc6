// The settings file.
#include "shell/settings.h"

#include <cstdlib>

#include "common/encoding.h"
#include "common/files.h"
#include "data/failure_messages.h"
#include "data/filter_lists.h"
#include "data/xml_defs.h"
#include "data/xml_escape.h"
#include "platform/durable_write.h"
#include "platform/gui.h"
#include "receiver/receiver_box.h"
#include "shell/main_window.h"
#include "shell/orbvane_xmlplus.h"

namespace {

// The "yes" value written for every flag attribute on save.
const Text kYes = TXT("yes");

struct DefaultSatellite {
  const Char* name;
  const Char* position;
  const Char* selected;
};

// The built-in satellites for a first run without satellites.xml; only the first two start ticked.
const DefaultSatellite kDefaultSatellites[] = {
    {TXT("HOTBIRD 6,7A,8 - Europe, Middle East"), TXT("13.0E"), TXT("yes")},
    {TXT("ASTRA 1F,1G,1H,1KR,1L - Europe"), TXT("19.2E"), TXT("yes")},
    {TXT("ASTRA 1E,3A - Europe"), TXT("23.5E"), TXT("no")},
    {TXT("ASTRA 2A,B,C,D, EUROBIRD 1 - Europe"), TXT("28.2E"), TXT("no")},
};

// Names and positions read from satellites.xml are escaped before they go between quotes. The
// built-in values are written as they stand.
Text EscapeAttribute(const Text& value) {
  return EscapeAttributeValue(value, AttributeEscapes::Required);
}

}  // namespace

// Two blanks of indentation per level, CR LF line ends, UTF-8. False, after
// the write-error box, when the file could not be written.
bool WriteFirstRunSettings(bool fromDreambox) {
  std::vector<Text> lines;
  lines.push_back(TXT("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  // The "&amp;" is already escaped inside the literal, so it is written unchanged.
  lines.push_back(TXT("<orbvane_settings url=\"http://en.") + kListingSiteHost +
                  TXT("/freqs.php?&amp;pos=0.0\">"));
  lines.push_back(TXT("  <language_list>"));
  lines.push_back(
      TXT("    <language name=\"English\" pad=\"en\" img=\"en.png\" selected=\"yes\"/>"));
  lines.push_back(TXT("  </language_list>"));
  lines.push_back(TXT("  <satellite_list>"));
  if (fromDreambox) {
    // Only "sat" children are taken. They get no selected attribute, so every row starts unticked.
    for (xml::XmlNode* sat = xml::ChildByPosition(xml::RootElement(DreamboxSatellitesDoc), 1); sat;
         sat = xml::NextSibling(sat)) {
      if (!xml::NameIs(sat, "sat")) continue;
      lines.push_back(
          TXT("    <satellite name=\"") + EscapeAttribute(xml::GetAttribute(sat, TXT("name"))) +
          TXT("\" position=\"") +
          EscapeAttribute(ConvertDreamboxPosition(xml::GetAttribute(sat, TXT("position")))) +
          TXT("\"/>"));
    }
  } else {
    for (const DefaultSatellite& s : kDefaultSatellites)
      lines.push_back(TXT("    <satellite name=\"") + Text(s.name) + TXT("\" position=\"") +
                      Text(s.position) + TXT("\" selected=\"") + Text(s.selected) + TXT("\"/>"));
  }
  lines.push_back(TXT("  </satellite_list>"));
  lines.push_back(TXT("</orbvane_settings>"));
  std::string bytes;
  // Every line, the last one included, is converted to UTF-8 and ends in CR LF.
  for (const Text& line : lines) bytes += TextToUtf8(line) + "\r\n";
  if (WriteFileAtomically(kSettingsFile, bytes)) return true;
  ShowWriteError(Folders.ProgramFolder + kSettingsFile);
  return false;
}

namespace {

// The row is counted before AddItem and its element is pushed after it, so SatelliteRows[i] is the
// element of list row i. Column 1 holds the TRDF text, and a selected attribute ticks the row.
void FillSatelliteList(xml::XmlNode* list) {
  gui::ClearItems(Gadgets.SatelliteList);
  Settings.SatelliteRows.clear();
  Settings.SatelliteListElement = list;
  for (xml::XmlNode* sat = xml::ChildByPosition(list, 1); sat; sat = xml::NextSibling(sat)) {
    if (!xml::NameIs(sat, "satellite")) continue;
    const int row = gui::CountItems(Gadgets.SatelliteList);
    gui::AddItem(Gadgets.SatelliteList, -1,
                 SatelliteRowText(xml::GetAttribute(sat, TXT("position")),
                                  xml::GetAttribute(sat, TXT("name"))));
    gui::SetItemText(Gadgets.SatelliteList, row,
                     TrdfText(FlagIsSet(sat, TXT("tv")), FlagIsSet(sat, TXT("radio")),
                              FlagIsSet(sat, TXT("data")), FlagIsSet(sat, TXT("feed"))),
                     1);
    if (FlagIsSet(sat, TXT("selected")))
      gui::SetItemState(Gadgets.SatelliteList, row, gui::kItemTicked);
    Settings.SatelliteRows.push_back(sat);
  }
}

// A language whose picture does not load gets a message and is skipped. LanguageRows and
// LanguagePictures therefore hold only the listed rows, index for index. When several languages
// are marked selected, the last one wins.
void FillLanguageList(xml::XmlNode* list) {
  gui::ClearItems(Gadgets.LanguageList);
  Settings.LanguageRows.clear();
  Settings.LanguagePictures.clear();
  Settings.LanguageListElement = list;
  for (xml::XmlNode* language = xml::ChildByPosition(list, 1); language;
       language = xml::NextSibling(language)) {
    if (!xml::NameIs(language, "language")) continue;
    const Text path = Folders.ProgramFolder + kWorkFolder + xml::GetAttribute(language, TXT("img"));
    const int picture = gui::LoadPicture(path);
    if (picture == 0) {
      gui::ShowMessage(TXT("File not found!!"),
                       TXT("We are sorry for the inconveniency but\rinsist you provide the "
                           "correct file and not:\r") +
                           path,
                       gui::kMessageOk);
      continue;
    }
    const Text name = xml::GetAttribute(language, TXT("name"));
    const int row = gui::CountItems(Gadgets.LanguageList);
    gui::AddItem(Gadgets.LanguageList, -1, name, picture);
    Settings.LanguageRows.push_back(language);
    Settings.LanguagePictures.push_back(picture);
    if (FlagIsSet(language, TXT("selected"))) {
      Settings.SelectedLanguage = row;
      gui::SetState(Gadgets.LanguageFlagImage, picture);
      gui::SetText(Gadgets.LanguageNameText, name + TXT(" pages"));
    }
  }
}

// The program stops when a file it needs is not usable; the box says which
// file and why, unless a box of LoadXmlFile has said so already (an XML error
// or a wrong name): only its "FAILED, loading " status goes without one.
[[noreturn]] void StopOnUnusableFile(const Text& path, const char* rootName) {
  // The status still starts with these 16 characters only when LoadXmlFile showed no box of its
  // own. A file with content is then blamed on its main element, an empty or unreadable one on its
  // state. Exit code 1 follows in both cases.
  if (Left(gui::GetText(Gadgets.VersionText), 16) == TXT("FAILED, loading ")) {
    const Text why = FileSize(path) > 0
                         ? TXT("Its main element is not <") + Utf8ToText(rootName) + TXT(">.")
                         : TXT("It is empty or cannot be read.");
    gui::ShowMessage(TXT("Not a usable file !!"),
                     TXT("We are sorry for the inconveniency but\rinsist you provide the correct "
                         "file and not:\r") +
                         path + TXT("\r") + why + TXT("\rThe program ends."),
                     gui::kMessageOk);
  }
  EndProgram(1);
}

}  // namespace

// "  -50" skips the blanks, reads the sign and gives n = 50, which becomes "5.0W". "-0" gives
// "0.0E", and an empty text gives "0.0E". Digits stop being read once n reaches 10^11, which keeps
// n inside int64.
Text ConvertDreamboxPosition(const Text& tenths) {
  // Whole tenths of a degree: blanks and tabs skipped, a sign, decimal digits.
  size_t i = 0;
  while (i < tenths.size() && (tenths[i] == ' ' || tenths[i] == '\t')) ++i;
  bool negative = false;
  if (i < tenths.size() && (tenths[i] == '+' || tenths[i] == '-')) negative = tenths[i++] == '-';
  int64_t n = 0;
  while (i < tenths.size() && tenths[i] >= '0' && tenths[i] <= '9' && n < 100000000000LL)
    n = n * 10 + (tenths[i++] - '0');
  const Text degrees = FormatInteger(n / 10) + TXT(".") + FormatInteger(n % 10);
  return degrees + ((negative && n != 0) ? TXT("W") : TXT("E"));
}

Text SatelliteRowText(const Text& position, const Text& name) {
  // A position such as "13.0E" is padded to six characters, so names line up after it.
  return RightAlign(position, 6) + TXT(" ") + name;
}

// The letters stand at characters 1, 3, 5 and 7; SaveSettingsAndExit reads the flags back at those
// places.
Text TrdfText(bool tv, bool radio, bool data, bool feed) {
  Text text;
  text += tv ? TXT(" t") : TXT(" -");
  text += radio ? TXT(" r") : TXT(" -");
  text += data ? TXT(" d") : TXT(" -");
  text += feed ? TXT(" f") : TXT(" -");
  return text;
}

void LoadSettings() {
  Settings.BouquetListPosition = -1;
  Settings = SettingsState{};
  // First run: with no settings file, a requester asks for satellites.xml. A cancelled or
  // unreadable choice falls back to the built-in satellites. A file that fails to load stops the
  // program. The Dreambox document is freed whether or not the write succeeded; a failed write has
  // already shown its box and ends with 1.
  if (!CanOpenForReading(kSettingsFile)) {
    const Text path = gui::OpenFileRequester(TXT("Where is DreamBoxEdit satellites.xml ?"),
                                             TXT("satellites.xml"), TXT("*.xml"));
    bool fromDreambox = false;
    if (!path.empty() && CanOpenForReading(path)) {
      if (!LoadXmlFile(DreamboxSatellitesDoc, path, "satellites"))
        StopOnUnusableFile(path, "satellites");
      fromDreambox = true;
    }
    const bool written = WriteFirstRunSettings(fromDreambox);
    xml::FreeSlot(DreamboxSatellitesDoc);
    if (!written) EndProgram(1);
  }
  // Stays -1 unless a listed language is marked selected.
  Settings.SelectedLanguage = -1;
  if (!LoadXmlFile(SettingsDoc, kSettingsFile, "orbvane_settings"))
    StopOnUnusableFile(Folders.ProgramFolder + kSettingsFile, "orbvane_settings");

  // position counts every child from 1, the way ChildByPosition counts, so the bouquet_list found
  // here can be deleted by position at save. A repeated list element overrides the earlier one.
  int position = 1;
  for (xml::XmlNode* child = xml::ChildByPosition(xml::RootElement(SettingsDoc), 1); child;
       child = xml::NextSibling(child), ++position) {
    if (xml::NameIs(child, "satellite_list")) {
      Settings.SatelliteListPosition = position;
      FillSatelliteList(child);
    } else if (xml::NameIs(child, "language_list")) {
      Settings.LanguageListPosition = position;
      FillLanguageList(child);
    } else if (xml::NameIs(child, "bouquet_list")) {
      Settings.BouquetListPosition = position;
      Settings.BouquetListElement = child;
    }
  }
  gui::SetState(Gadgets.Enigma2Check,
                FlagIsSet(xml::RootElement(SettingsDoc), TXT("enigma2_settings")) ? 1 : 0);
  RestoreMainWindowSize();
  RestoreReceiverAddress(xml::RootElement(SettingsDoc));
}

// Without a bouquet_list element nothing is written. Each ticked row adds one bouquet with its
// list name, the row text and selected="yes".
void WriteBouquetEntries(int listGadget, const Text& listName) {
  if (!Settings.BouquetListElement) return;
  const int rows = gui::CountItems(listGadget);
  for (int row = 0; row < rows; ++row) {
    if (!(gui::GetItemState(listGadget, row) & gui::kItemTicked)) continue;
    xml::XmlNode* bouquet = xml::AppendElement(Settings.BouquetListElement, TXT("bouquet"));
    xml::SetAttribute(bouquet, TXT("list"), listName);
    xml::SetAttribute(bouquet, TXT("name"), gui::GetItemText(listGadget, row));
    xml::SetAttribute(bouquet, TXT("selected"), kYes);
  }
}

void SaveSettingsAndExit() {
  struct Flag {
    size_t at;  // 0-based character of the TRDF text
    Char letter;
    const Char* attribute;
  };
  // Index and letter of each kind in the TRDF text built by TrdfText.
  static const Flag kFlags[] = {
      {1, 't', TXT("tv")}, {3, 'r', TXT("radio")}, {5, 'd', TXT("data")}, {7, 'f', TXT("feed")}};

  // List states are copied back into the elements. A tick sets selected; each kind is set only
  // when its letter stands at its place, so a short text clears the flags it lacks.
  const int rows = gui::CountItems(Gadgets.SatelliteList);
  for (int row = 0; row < rows; ++row) {
    xml::XmlNode* sat = SatelliteOfRow(row);
    if (!sat) continue;
    if (gui::GetItemState(Gadgets.SatelliteList, row) & gui::kItemTicked)
      xml::SetAttribute(sat, TXT("selected"), kYes);
    else
      xml::RemoveAttribute(sat, TXT("selected"));
    const Text trdf = gui::GetItemText(Gadgets.SatelliteList, row, 1);
    for (const Flag& flag : kFlags) {
      if (flag.at < trdf.size() && trdf[flag.at] == flag.letter)
        xml::SetAttribute(sat, flag.attribute, kYes);
      else
        xml::RemoveAttribute(sat, flag.attribute);
    }
  }

  // root may be null; every use below is guarded.
  xml::XmlNode* root = xml::RootElement(SettingsDoc);
  if (root && gui::GetState(Gadgets.Enigma2Check) == 1)
    xml::SetAttribute(root, TXT("enigma2_settings"), kYes);
  else if (root)
    xml::RemoveAttribute(root, TXT("enigma2_settings"));
  // The element at the position recorded at load is deleted. A fresh bouquet_list is then appended
  // at the end of root and filled from the four filter lists' current ticks.
  if (Settings.BouquetListPosition != -1) {
    xml::DeleteNode(xml::ChildByPosition(root, Settings.BouquetListPosition));
  }
  Settings.BouquetListElement = root ? xml::AppendElement(root, TXT("bouquet_list")) : nullptr;
  WriteBouquetEntries(Gadgets.CountryList, TXT("country"));
  WriteBouquetEntries(Gadgets.ProviderList, TXT("provider"));
  WriteBouquetEntries(Gadgets.GenreList, TXT("genre"));
  WriteBouquetEntries(Gadgets.LanguageFilterList, TXT("language"));

  StoreMainWindowSize();
  // A remembered password makes the settings file its owner's alone.
  const bool holdsPassword = StoreReceiverAddress(root);
  // Without a root nothing is written and saved stays true, so the program exits with 0.
  bool saved = true;
  if (root) {
    // The document is laid out again before saving.
    xml::Relayout(SettingsDoc);
    saved = xml::SaveFile(SettingsDoc, kSettingsFile,
                          holdsPassword ? FileReaders::OwnerOnly : FileReaders::Anyone);
    if (!saved) ShowWriteError(Folders.ProgramFolder + kSettingsFile);
  }
  // The document and list files are freed in every case; the exit code is 1 only when the write
  // failed.
  xml::FreeSlot(SettingsDoc);
  FreeListFiles();
  EndProgram(saved ? 0 : 1);
}
