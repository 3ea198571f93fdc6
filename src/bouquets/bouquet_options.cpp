// Reading the options records of the second and third tabs from their gadgets.
#include "bouquets/bouquet_options.h"

#include "data/gadgets.h"
#include "platform/gui.h"

namespace {

// Only state 1 counts as ticked; any other state of the box reads as false.
bool Ticked(int checkBox) { return gui::GetState(checkBox) == 1; }

}  // namespace

ImportOptions ReadImportOptions() {
  ImportOptions o;
  o.ForceComma = Ticked(Gadgets.ForceCommaCheck);
  o.FtaOnly = Ticked(Gadgets.FtaOnlyCheck);
  // The combo's state is stored as it is: the row that chooses how an FTA bouquet's name is
  // marked.
  o.FtaMark = gui::GetState(Gadgets.FtaMarkCombo);
  o.HdtvBouquet = Ticked(Gadgets.HdtvBouquetCheck);
  o.ServicesFile = Ticked(Gadgets.ServicesFileCheck);
  o.Enigma2Settings = Ticked(Gadgets.Enigma2Check);
  // Rows are gathered list by list in this fixed order (country, provider, genre, language), and
  // within each list from top to bottom; MakeBouquetFiles makes the bouquets in this order.
  for (int list :
       {Gadgets.CountryList, Gadgets.ProviderList, Gadgets.GenreList, Gadgets.LanguageFilterList})
    for (int row = 0; row < gui::CountItems(list); ++row)
      if (gui::GetItemState(list, row) & gui::kItemTicked)
        o.TickedRows.push_back(TickedListRow{list, gui::GetItemText(list, row)});
  return o;
}

UpdateOptions ReadUpdateOptions() {
  UpdateOptions o;
  o.FindWithinSatellite = Ticked(Gadgets.FindWithinSatelliteCheck);
  o.RemoveNotFound = Ticked(Gadgets.RemoveNotFoundCheck);
  o.ForceComma = Ticked(Gadgets.ForceCommaCheck);
  return o;
}

EditorOptions ReadEditorOptions() {
  EditorOptions o;
  o.MoveServices = Ticked(Gadgets.MoveServicesCheck);
  o.EditMode = Ticked(Gadgets.EditModeCheck);
  return o;
}
