// The four filter lists of the second tab: filled from the loaded list files,
// their ticks restored from the settings file.
#include "data/filter_lists.h"

#include "data/data_file.h"
#include "data/gadgets.h"
#include "data/settings_rows.h"
#include "data/xml_defs.h"
#include "platform/gui.h"
#include "platform/xml_doc.h"

bool ReloadFilterLists(const Text& folder) {
  // A failed set leaves the documents in use and the four lists as they were.
  if (LoadListFiles(folder) != 1) return false;
  FillFilterList(Gadgets.CountryList, CountryDoc, TXT("country"));
  FillFilterList(Gadgets.ProviderList, ProviderDoc, TXT("provider"));
  FillFilterList(Gadgets.GenreList, GenreDoc, TXT("genre"));
  FillFilterList(Gadgets.LanguageFilterList, LanguageDoc, TXT("language"));
  return true;
}

void FillFilterList(int listGadget, int document, const Text& key) {
  gui::ClearItems(listGadget);
  // One row per entry in file order, duplicates included.
  for (const xml::XmlNode* entry = FirstElementChild(xml::RootElement(document)); entry;
       entry = NextElement(entry)) {
    // Rows show the trimmed name attribute; the remembered names below must match this text
    // exactly.
    gui::AddItem(listGadget, -1, Trim(xml::GetAttribute(entry, TXT("name"))));
  }
  gui::PollEvent();

  // Without a bouquet list element in the settings, the rows stay as filled.
  const xml::XmlNode* remembered = Settings.BouquetListElement;
  if (!remembered) return;
  for (const xml::XmlNode* bouquet = FirstElementChild(remembered); bouquet;
       bouquet = NextElement(bouquet)) {
    // Only bouquet elements remembered for this list count; any other child of the bouquet list is
    // passed over.
    if (!xml::NameIs(bouquet, "bouquet") || xml::GetAttribute(bouquet, TXT("list")) != key)
      continue;
    const Text name = xml::GetAttribute(bouquet, TXT("name"));
    const int rows = gui::CountItems(listGadget);
    // Every row with the remembered text is ticked, so duplicate entries are ticked together; an
    // empty remembered name ticks nothing.
    if (rows > 0 && !name.empty()) {
      for (int row = 0; row < rows; ++row) {
        if (gui::GetItemText(listGadget, row) == name)
          gui::SetItemState(listGadget, row, gui::kItemTicked);
      }
    }
    gui::PollEvent();
  }
}
