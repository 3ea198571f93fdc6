// Import file generation, the two-tree bouquet editor and the service update:
// the shared state. The behaviour lives beside this file, one file per concern:
// bouquet_format (the text format), import_tab (the second tab and the filter
// lists), tree_editor (the third tab) and service_update (the Update buttons).
#include "bouquets/bouqets.h"

#include "bouquets/service_update.h"
#include "bouquets/tree_search.h"
#include "data/gadgets.h"
#include "platform/gui.h"

BouquetState Bouquets;

void ResetBouquetState() {
  Bouquets = BouquetState{};
  ResetServiceUpdateState();
}

void RegisterBouquetHandlers() {
  const MainGadgets& g = Gadgets;
  RegisterHandler(g.ListPanel, ListPanelChanged);
  for (int list :
       {g.CountryList, g.ProviderList, g.GenreList, g.LanguageFilterList, g.FtaMarkCombo})
    RegisterHandler(list, IgnoreFilterListEvent);
  RegisterHandler(g.HdtvBouquetCheck, HdtvBouquetChanged);
  RegisterHandler(g.FtaOnlyCheck, FtaOnlyChanged);
  RegisterHandler(g.LoadBouquetsButton, LoadBouquetsPressed);
  RegisterHandler(g.SelectAllListButton, TickFilterListPressed);
  RegisterHandler(g.DeselectAllListButton, TickFilterListPressed);

  RegisterHandler(g.LeftTree, TreeEvent);
  RegisterHandler(g.RightTree, TreeEvent);
  RegisterHandler(g.ClearRightButton, ClearTreePressed);
  RegisterHandler(g.ClearLeftButton, ClearTreePressed);
  RegisterHandler(g.DeleteRightButton, DeleteTreePressed);
  RegisterHandler(g.DeleteLeftButton, DeleteTreePressed);
  RegisterHandler(g.EditModeCheck, EditModeChanged);
  RegisterHandler(g.UpdateRightButton, UpdateTreePressed);
  RegisterHandler(g.UpdateLeftButton, UpdateTreePressed);
  RegisterHandler(g.LeftSearchString, SearchStringEvent);
  RegisterHandler(g.RightSearchString, SearchStringEvent);
  RegisterHandler(g.MarkLeftMatchesButton, MarkMatchesPressed);
  RegisterHandler(g.MarkRightMatchesButton, MarkMatchesPressed);
  gui::SetLabelEditCallback(g.MainWindow, EndLabelEdit);
}
