// The satellites tab.
#include "shell/satellites_tab.h"

#include "platform/gui.h"
#include "shell/main_window.h"
#include "shell/orbvane_xmlplus.h"
#include "shell/settings.h"

TrdfState Trdf;

namespace {

// Creates a 150 by 20 check box at x 10 in the window in use, ticked or not from the flag, and
// returns its gadget number.
int KindCheck(const char* name, int y, const Char* label, bool ticked) {
  const int gadget = gui::CreateCheckBox(name, 10, y, 150, 20, label);
  gui::SetState(gadget, ticked ? 1 : 0);
  return gadget;
}

}  // namespace

// Only a left double click opens the window, and only while none is open, so at most one TRDF
// window exists. The row is the list's current state; when SatelliteOfRow gives no element,
// nothing opens.
int SatelliteListEvent(int, int, int, int eventType) {
  if (eventType != gui::kLeftDoubleClick || Shell.TrdfWindow != 0) return 0;
  const int row = gui::GetState(Gadgets.SatelliteList);
  xml::XmlNode* satellite = SatelliteOfRow(row);
  if (satellite) OpenTrdfWindow(row, satellite);
  return 0;
}

// The window is titled with the satellite's position attribute. Its four boxes stand 20 apart from
// y 15. UseWindow hands later gadget calls back to the main window. Trdf keeps the row and element
// until CloseTrdfWindow.
void OpenTrdfWindow(int row, xml::XmlNode* satellite) {
  Shell.TrdfWindow =
      gui::OpenWindow("TrdfWindow", 0, 0, 160, 140, xml::GetAttribute(satellite, TXT("position")),
                      gui::kWindowCentered);
  Trdf.Row = row;
  Trdf.Satellite = satellite;
  Trdf.TvKindCheck =
      KindCheck("TvKindCheck", 15, TXT("TV channels"), FlagIsSet(satellite, TXT("tv")));
  Trdf.RadioKindCheck =
      KindCheck("RadioKindCheck", 35, TXT("Radio channels"), FlagIsSet(satellite, TXT("radio")));
  Trdf.DataKindCheck =
      KindCheck("DataKindCheck", 55, TXT("Data channels"), FlagIsSet(satellite, TXT("data")));
  Trdf.FeedKindCheck =
      KindCheck("FeedKindCheck", 75, TXT("Feeds"), FlagIsSet(satellite, TXT("feed")));
  gui::UseWindow(Gadgets.MainWindow);
}

// This reads the TRDF window's boxes, so it must run before that window closes. A ticked box sets
// its attribute to "yes"; an unticked one removes it. Column 1 of the row is rewritten: TV and
// feed ticked gives " t - - f".
void ApplyTrdf(int row, xml::XmlNode* satellite) {
  struct Kind {
    int check;
    const Char* attribute;
  };
  const Kind kinds[] = {{Trdf.TvKindCheck, TXT("tv")},
                        {Trdf.RadioKindCheck, TXT("radio")},
                        {Trdf.DataKindCheck, TXT("data")},
                        {Trdf.FeedKindCheck, TXT("feed")}};
  for (const Kind& kind : kinds) {
    if (gui::GetState(kind.check) == 1)
      xml::SetAttribute(satellite, kind.attribute, TXT("yes"));
    else
      xml::RemoveAttribute(satellite, kind.attribute);
  }
  gui::SetItemText(
      Gadgets.SatelliteList, row,
      TrdfText(gui::GetState(Trdf.TvKindCheck) == 1, gui::GetState(Trdf.RadioKindCheck) == 1,
               gui::GetState(Trdf.DataKindCheck) == 1, gui::GetState(Trdf.FeedKindCheck) == 1),
      1);
}

// When ApplyTrdfAllCheck is ticked and the list has rows, the opened window's choices go to every
// ticked row, whether or not that includes the row it was opened for. Otherwise only the opened
// row changes. The window is closed and Trdf is cleared only after the boxes have been read.
void CloseTrdfWindow() {
  const int rows = gui::CountItems(Gadgets.SatelliteList);
  if (gui::GetState(Gadgets.ApplyTrdfAllCheck) == 1 && rows > 0) {
    for (int row = 0; row < rows; ++row) {
      if (gui::GetItemState(Gadgets.SatelliteList, row) & gui::kItemTicked)
        ApplyTrdf(row, SatelliteOfRow(row));
    }
  } else {
    ApplyTrdf(Trdf.Row, Trdf.Satellite);
  }
  gui::CloseWindow(Shell.TrdfWindow);
  Shell.TrdfWindow = 0;
  Trdf = TrdfState{};
}

// The old row loses its selected attribute, so only one language element carries it. The picture
// is shown only when the row has an entry in LanguagePictures.
int SelectLanguage(int, int, int, int) {
  const int row = gui::GetState(Gadgets.LanguageList);
  if (row < 0) return 0;
  if (Settings.SelectedLanguage != -1)
    xml::RemoveAttribute(LanguageOfRow(Settings.SelectedLanguage), TXT("selected"));
  Settings.SelectedLanguage = row;
  if (row < static_cast<int>(Settings.LanguagePictures.size()))
    gui::SetState(Gadgets.LanguageFlagImage, Settings.LanguagePictures[row]);
  gui::SetText(Gadgets.LanguageNameText,
               gui::GetItemText(Gadgets.LanguageList, row) + TXT(" pages"));
  xml::SetAttribute(LanguageOfRow(row), TXT("selected"), TXT("yes"));
  return 0;
}

int TickSatellitesPressed(int, int, int gadget, int) {
  TickRows(Gadgets.SatelliteList, gadget == Gadgets.SelectAllSatellitesButton);
  return 0;
}

// Each box updates only its own mirror flag; other gadgets leave all three flags as they are.
int OptionCheckChanged(int, int, int gadget, int) {
  const bool ticked = gui::GetState(gadget) == 1;
  if (gadget == Gadgets.DiscardHiddenCheck) Shell.DiscardHiddenFlag = ticked;
  if (gadget == Gadgets.ReuseDownloadsCheck) Shell.ReuseDownloadsFlag = ticked;
  if (gadget == Gadgets.TranspondersOnlyCheck) Shell.TranspondersOnlyFlag = ticked;
  return 0;
}
