// The main window and its gadgets.
#include "shell/main_window.h"

#include "bouquets/bouqets.h"
#include "data/settings_rows.h"
#include "enigma2/enigma2_handlers.h"
#include "listing/htmllib.h"
#include "platform/gui.h"
#include "receiver/receiver_box.h"
#include "shell/satellites_tab.h"

const Text kMainWindowTitle = TXT("Orbvane in XML, <eXpat/> compatible");

namespace {

// The height is always 20. The state is set to 1 when ticked and 0 otherwise.
int CheckBox(const char* name, int x, int y, int w, const Char* label, bool ticked) {
  const int gadget = gui::CreateCheckBox(name, x, y, w, 20, label);
  gui::SetState(gadget, ticked ? 1 : 0);
  return gadget;
}

// defaultStyle is passed straight through. It is set for the main action of a page: Download, Make
// import files and the two Save buttons.
int Button(const char* name, int x, int y, int w, int h, const Char* label, bool defaultStyle) {
  return gui::CreateButton(name, x, y, w, h, label, defaultStyle);
}

// All four filter lists take the same rectangle, each on its own tab of ListPanel.
int FilterList(const char* name, const Char* column) {
  return gui::CreateCheckList(name, 10, 10, 321, 478, column, 300);
}

// One of the two bouquet trees; both take dropped text, copied or moved.
int BouquetTree(const char* name, int x) {
  // Both trees start at y 15 with a width of 290 and a height of 505. The left one at x 15 and the
  // right one at x 470 leave the column from 310 to 465 between them for the buttons.
  const int gadget = gui::CreateTree(name, x, 15, 290, 505);
  gui::EnableTextDrop(gadget);
  return gadget;
}

void BuildSatellitesPage() {
  MainGadgets& g = Gadgets;
  // SatellitePanel is built between the main panel's first AddPanelTab and this page's ClosePanel.
  // Its two tabs hold the satellite list and the language list in the same rectangle.
  g.SatellitePanel = gui::CreatePanel("SatellitePanel", 5, 5, 350, 525);
  gui::AddPanelTab(g.SatellitePanel, TXT("Satellites"));
  g.SatelliteList = gui::CreateCheckList("SatelliteList", 10, 10, 322, 478, TXT("Satellites"), 256);
  // A second column, "TRDF", 45 pixels wide, at index 1 beside the satellite names.
  gui::AddListColumn(g.SatelliteList, 1, TXT("TRDF"), 45);
  gui::AddPanelTab(g.SatellitePanel, TXT("Language/Langue/Idioma"));
  g.LanguageList = gui::CreateIconList("LanguageList", 10, 10, 322, 478);
  gui::ClosePanel();

  // The option check boxes stand at x 375, 20 pixels apart from y 25. Of these, only
  // DoubleIdentCheck starts ticked.
  g.DiscardHiddenCheck =
      CheckBox("DiscardHiddenCheck", 375, 25, 200, TXT("Discard hidden transponders"), false);
  g.ReuseDownloadsCheck =
      CheckBox("ReuseDownloadsCheck", 375, 45, 200, TXT("Use downloaded pages again"), false);
  g.ApplyTrdfAllCheck = CheckBox("ApplyTrdfAllCheck", 375, 65, 240,
                                 TXT("Apply TRDF to all checked satellites"), false);
  g.AutoRetryCheck = CheckBox("AutoRetryCheck", 375, 85, 170, TXT("Auto retry download 3x"), false);
  g.CountryViaProviderCheck = CheckBox("CountryViaProviderCheck", 375, 105, 220,
                                       TXT("Find country via provider name"), false);
  g.TranspondersOnlyCheck =
      CheckBox("TranspondersOnlyCheck", 375, 125, 200, TXT("Save transponders only"), false);
  g.DoubleIdentCheck = CheckBox("DoubleIdentCheck", 375, 145, 320,
                                TXT("Check on double service idents within transponder"), true);
  g.DeselectAllSatellitesButton =
      Button("DeselectAllSatellitesButton", 375, 195, 140, 20, TXT("Deselect all"), false);
  g.SelectAllSatellitesButton =
      Button("SelectAllSatellitesButton", 375, 225, 140, 20, TXT("Select all"), false);
  g.LanguageFlagImage = gui::CreatePictureBox("LanguageFlagImage", 375, 255, 32, 32);
  g.LanguageNameText = gui::CreateTextLabel("LanguageNameText", 415, 267, 100, 20, TXT("English"));
  g.DownloadButton = Button("DownloadButton", 375, 315, 180, 40, TXT("Download"), true);
  // Shown by a run that reports its progress.
  g.DownloadProgressBar = gui::CreateProgressBar("DownloadProgressBar", 375, 370, 390, 18);
  // The bar stays hidden until a run shows it.
  gui::HideGadget(g.DownloadProgressBar, true);
}

void BuildBouquetsPage() {
  MainGadgets& g = Gadgets;
  g.ListPanel = gui::CreatePanel("ListPanel", 5, 5, 350, 525);
  gui::AddPanelTab(g.ListPanel, TXT("Countries"));
  g.CountryList = FilterList("CountryList", TXT("Countries"));
  gui::AddPanelTab(g.ListPanel, TXT("Providers"));
  g.ProviderList = FilterList("ProviderList", TXT("Providers"));
  gui::AddPanelTab(g.ListPanel, TXT("Genres"));
  g.GenreList = FilterList("GenreList", TXT("Genres"));
  gui::AddPanelTab(g.ListPanel, TXT("Language"));
  g.LanguageFilterList = FilterList("LanguageFilterList", TXT("Language"));
  gui::ClosePanel();

  g.ForceCommaCheck =
      CheckBox("ForceCommaCheck", 375, 25, 210, TXT("Force a comma in the position"), false);
  g.ServicesFileCheck =
      CheckBox("ServicesFileCheck", 375, 45, 210, TXT("Generate services import file"), true);
  g.HdtvBouquetCheck =
      CheckBox("HdtvBouquetCheck", 375, 65, 190, TXT("add HDTV bouquet (+3D)"), false);
  g.FtaOnlyCheck = CheckBox("FtaOnlyCheck", 375, 85, 165, TXT("FTA services only"), false);
  // Indented to x 390 under FtaOnlyCheck and hidden at the start. Items are appended with -1, and
  // state 0 selects the first one, " No prefix or postfix".
  g.FtaMarkCombo = gui::CreateComboBox("FtaMarkCombo", 390, 105, 165, 20);
  gui::AddItem(g.FtaMarkCombo, -1, TXT(" No prefix or postfix"));
  gui::AddItem(g.FtaMarkCombo, -1, TXT(" \"FTA\"  prefix service"));
  gui::AddItem(g.FtaMarkCombo, -1, TXT(" service postfix \"FTA\""));
  gui::SetState(g.FtaMarkCombo, 0);
  gui::HideGadget(g.FtaMarkCombo, true);
  // Placed at y 275, below the Select all and Deselect all buttons at 195 and 225, although it is
  // created before them.
  g.LoadBouquetsButton =
      Button("LoadBouquetsButton", 375, 275, 180, 25, TXT("Load bouquets"), false);
  g.SelectAllListButton =
      Button("SelectAllListButton", 375, 195, 140, 20, TXT("Select all"), false);
  g.DeselectAllListButton =
      Button("DeselectAllListButton", 375, 225, 140, 20, TXT("Deselect all"), false);
  g.MakeImportButton =
      Button("MakeImportButton", 375, 325, 180, 40, TXT("Make DreamboxEdit import files"), true);
  // Read by the import run; no handler of its own.
  g.Enigma2Check =
      CheckBox("Enigma2Check", 375, 145, 200, TXT("Also write Enigma2 settings"), false);
}

// A labelled text entry of the receiver box: the label left, the field right.
int ReceiverField(const char* labelName, const Char* label, int& labelGadget, const char* name,
                  int y, const Char* text, int flags) {
  // The label at x 310, 47 wide and 2 pixels lower, lines up with the 18-pixel field at x 358. The
  // field is 107 wide, so it ends at 465, the column's right edge.
  labelGadget = gui::CreateTextLabel(labelName, 310, y + 2, 47, 15, label);
  return gui::CreateStringGadget(name, 358, y, 107, 18, text, flags);
}

// Below the tree buttons, in the column between the trees: a search field and
// a "Mark found" button for each tree (the left one under the left buttons),
// then the receiver's address and the buttons that get a tree from the
// receiver or send it there. Rows are 19 pixels apart so that everything fits
// the designed size. The search gadgets' handlers are the bouquets module's;
// the receiver gadgets' the transfer's.
void BuildSearchAndReceiverBox() {
  MainGadgets& g = Gadgets;
  // The two search fields share the row at y 300: the left one at x 310 and the right one at x
  // 395, each 70 wide. The Mark found buttons below each one match it.
  g.LeftSearchString = gui::CreateStringGadget("LeftSearchString", 310, 300, 70, 18, Text(), 0);
  gui::SetStringHint(g.LeftSearchString, TXT("Search"));
  g.RightSearchString = gui::CreateStringGadget("RightSearchString", 395, 300, 70, 18, Text(), 0);
  gui::SetStringHint(g.RightSearchString, TXT("Search"));
  g.MarkLeftMatchesButton =
      Button("MarkLeftMatchesButton", 310, 319, 70, 18, TXT("Mark found"), false);
  g.MarkRightMatchesButton =
      Button("MarkRightMatchesButton", 395, 319, 70, 18, TXT("Mark found"), false);

  // Host starts empty, the web port as "80", the user as "root" and the password empty. Only the
  // password field gets kStringPassword.
  g.ReceiverHostString = ReceiverField("ReceiverHostText", TXT("Receiver"), g.ReceiverHostText,
                                       "ReceiverHostString", 342, TXT(""), 0);
  gui::SetStringHint(g.ReceiverHostString, TXT("host or host:port"));
  g.ReceiverWebPortString =
      ReceiverField("ReceiverWebPortText", TXT("Web port"), g.ReceiverWebPortText,
                    "ReceiverWebPortString", 361, TXT("80"), 0);
  g.ReceiverUserString = ReceiverField("ReceiverUserText", TXT("User"), g.ReceiverUserText,
                                       "ReceiverUserString", 380, TXT("root"), 0);
  g.ReceiverPasswordString =
      ReceiverField("ReceiverPasswordText", TXT("Password"), g.ReceiverPasswordText,
                    "ReceiverPasswordString", 399, TXT(""), gui::kStringPassword);
  // Made without SetState, so it starts in the state CreateCheckBox gives it.
  g.RememberPasswordCheck =
      gui::CreateCheckBox("RememberPasswordCheck", 310, 418, 155, 18, TXT("Remember password"));
  // The left tree's buttons start at the left edge of the column, the right
  // tree's end at its right edge.
  g.GetLeftButton =
      gui::CreateButton("GetLeftButton", 310, 441, 100, 18, TXT("Get from receiver"), false);
  // The four buttons stand 19 pixels apart, from y 441 to 498. The left tree's buttons span x 310
  // to 410, and the right tree's span 365 to 465.
  g.GetRightButton =
      gui::CreateButton("GetRightButton", 365, 460, 100, 18, TXT("Get from receiver"), false);
  g.SendLeftButton =
      gui::CreateButton("SendLeftButton", 310, 479, 100, 18, TXT("Send to receiver"), false);
  g.SendRightButton =
      gui::CreateButton("SendRightButton", 365, 498, 100, 18, TXT("Send to receiver"), false);
}

void BuildTreesPage() {
  MainGadgets& g = Gadgets;
  g.LeftTree = BouquetTree("LeftTree", 15);
  g.RightTree = BouquetTree("RightTree", 470);
  // The column's buttons come in pairs, each 70 wide: the left tree's at x 310 and the right
  // tree's at x 395.
  g.LoadRightButton = Button("LoadRightButton", 395, 25, 70, 20, TXT("Load right"), false);
  g.LoadLeftButton = Button("LoadLeftButton", 310, 25, 70, 20, TXT("Load left"), false);
  g.SaveRightButton = Button("SaveRightButton", 395, 55, 70, 20, TXT("Save right"), true);
  g.SaveLeftButton = Button("SaveLeftButton", 310, 55, 70, 20, TXT("Save left"), true);
  g.ClearRightButton = Button("ClearRightButton", 395, 85, 70, 20, TXT("Clear right"), false);
  g.ClearLeftButton = Button("ClearLeftButton", 310, 85, 70, 20, TXT("Clear left"), false);
  g.DeleteRightButton = Button("DeleteRightButton", 395, 125, 70, 20, TXT("Delete right"), false);
  g.DeleteLeftButton = Button("DeleteLeftButton", 310, 125, 70, 20, TXT("Delete left"), false);
  g.MoveServicesCheck = CheckBox("MoveServicesCheck", 335, 165, 120, TXT("Move services"), false);
  g.EditModeCheck = CheckBox("EditModeCheck", 335, 185, 120, TXT("Edit mode"), false);
  g.UpdateRightButton = Button("UpdateRightButton", 395, 225, 70, 20, TXT("Update"), false);
  g.UpdateLeftButton = Button("UpdateLeftButton", 310, 225, 70, 20, TXT("Update"), false);
  g.FindWithinSatelliteCheck =
      CheckBox("FindWithinSatelliteCheck", 335, 255, 130, TXT("Find within satellite"), true);
  g.RemoveNotFoundCheck =
      CheckBox("RemoveNotFoundCheck", 335, 275, 130, TXT("Remove not found"), true);
  // Called last, so the search fields and the receiver box follow the tree buttons in the column.
  BuildSearchAndReceiverBox();
}

// The handlers of the shell's own gadgets: the tabs and the satellites tab.
void RegisterShellHandlers() {
  const MainGadgets& g = Gadgets;
  RegisterHandler(g.MainPanel, MainPanelChanged);
  RegisterHandler(g.SatelliteList, SatelliteListEvent);
  RegisterHandler(g.LanguageList, SelectLanguage);
  // Only these three option check boxes get a handler here; the other check boxes of the first tab
  // get none from this function.
  RegisterHandler(g.DiscardHiddenCheck, OptionCheckChanged);
  RegisterHandler(g.ReuseDownloadsCheck, OptionCheckChanged);
  RegisterHandler(g.TranspondersOnlyCheck, OptionCheckChanged);
  RegisterHandler(g.DeselectAllSatellitesButton, TickSatellitesPressed);
  RegisterHandler(g.SelectAllSatellitesButton, TickSatellitesPressed);
}

}  // namespace

void BuildMainWindow() {
  MainGadgets& g = Gadgets;
  // Opened at the designed size, kMainWindowWidth by kMainWindowHeight, centred and resizable.
  g.MainWindow = gui::OpenWindow("MainWindow", 0, 0, kMainWindowWidth, kMainWindowHeight,
                                 kMainWindowTitle, gui::kWindowCentered | gui::kWindowResizable);
  g.MainPanel = gui::CreatePanel("MainPanel", 5, 5, 785, 560);
  gui::AddPanelTab(g.MainPanel, TXT("Orbvane in XML"));
  BuildSatellitesPage();
  gui::AddPanelTab(g.MainPanel, TXT("Bouquets + Services"));
  BuildBouquetsPage();
  gui::AddPanelTab(g.MainPanel, TXT("Drag/Drop bouquets"));
  BuildTreesPage();
  gui::ClosePanel();

  // VersionText, at y 575, overlaps the two status lines at 568 and 583. Only one or the other is
  // shown, as MainPanelChanged decides; the status lines start hidden.
  g.VersionText = gui::CreateTextLabel("VersionText", 5, 575, 790, 15, kVersionText);
  g.StatusLine1 = gui::CreateTextLabel("StatusLine1", 5, 568, 790, 15, Text());
  gui::HideGadget(g.StatusLine1, true);
  g.StatusLine2 = gui::CreateTextLabel("StatusLine2", 5, 583, 790, 15, Text());
  gui::HideGadget(g.StatusLine2, true);
  // Called only after every gadget exists, since the growth table reads each member of Gadgets.
  ApplyMainWindowGrowth();

  // Set to -1 before any handler is registered.
  Settings.SelectedLanguage = -1;

  // Handlers are registered last, after every gadget and its growth are in place.
  RegisterShellHandlers();
  RegisterListingHandlers();
  // The Load, Save and Make buttons are the enigma2 module's: they take a
  // receiver's settings folder besides a bouquet file or the import files.
  RegisterEnigma2Handlers();
  RegisterBouquetHandlers();
  RegisterReceiverHandlers();
}

int MainPanelChanged(int, int, int, int) {
  // Tabs are numbered in the order BuildMainWindow adds them, so state 2 is "Drag/Drop bouquets".
  // The handler's arguments are unused.
  const bool treesTab = gui::GetState(Gadgets.MainPanel) == 2;
  if (treesTab) {
    gui::HideGadget(Gadgets.VersionText, true);
    gui::HideGadget(Gadgets.StatusLine1, false);
    gui::HideGadget(Gadgets.StatusLine2, false);
    // On the trees tab, the two status lines take the place of the version text.
    ShowTreeFiles();
  } else {
    gui::HideGadget(Gadgets.VersionText, false);
    // The version text is set again whenever another tab is chosen.
    gui::SetText(Gadgets.VersionText, kVersionText);
    gui::HideGadget(Gadgets.StatusLine1, true);
    gui::HideGadget(Gadgets.StatusLine2, true);
  }
  return 0;
}
