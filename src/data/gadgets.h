// The handles of the main window's gadgets and the table of their handlers.
// The shell builds the window; each module registers the handlers of its own
// gadgets, and every module reads the handles from here.
#pragma once

#include <vector>

#include "common/text.h"

// What VersionText shows at rest: "VersionDate 2018-05-14" and the authorship line.
extern const Text kVersionText;

// A gadget handler: (window, event kind, gadget, event type); its result is ignored.
using Handler = int (*)(int window, int eventKind, int gadget, int eventType);

struct HandlerEntry {
  int gadget = 0;
  Handler handler = nullptr;
};

// Handles of the main window's gadgets, 0 until the window is built.
struct MainGadgets {
  int MainWindow = 0;
  int MainPanel = 0;
  int SatellitePanel = 0;
  int SatelliteList = 0;
  int LanguageList = 0;
  int DiscardHiddenCheck = 0;
  int ReuseDownloadsCheck = 0;
  int ApplyTrdfAllCheck = 0;
  int AutoRetryCheck = 0;
  int CountryViaProviderCheck = 0;
  int TranspondersOnlyCheck = 0;
  int DoubleIdentCheck = 0;
  int DeselectAllSatellitesButton = 0;
  int SelectAllSatellitesButton = 0;
  int LanguageFlagImage = 0;
  int LanguageNameText = 0;
  int DownloadButton = 0;
  int ListPanel = 0;
  int CountryList = 0;
  int ProviderList = 0;
  int GenreList = 0;
  int LanguageFilterList = 0;
  int ForceCommaCheck = 0;
  int ServicesFileCheck = 0;
  int HdtvBouquetCheck = 0;
  int FtaOnlyCheck = 0;
  int FtaMarkCombo = 0;
  int LoadBouquetsButton = 0;
  int SelectAllListButton = 0;
  int DeselectAllListButton = 0;
  int MakeImportButton = 0;
  int LeftTree = 0;
  int RightTree = 0;
  int LoadRightButton = 0;
  int LoadLeftButton = 0;
  int SaveRightButton = 0;
  int SaveLeftButton = 0;
  int ClearRightButton = 0;
  int ClearLeftButton = 0;
  int DeleteRightButton = 0;
  int DeleteLeftButton = 0;
  int MoveServicesCheck = 0;
  int EditModeCheck = 0;
  int UpdateRightButton = 0;
  int UpdateLeftButton = 0;
  int FindWithinSatelliteCheck = 0;
  int RemoveNotFoundCheck = 0;
  int VersionText = 0;
  int StatusLine1 = 0;
  int StatusLine2 = 0;
  // Added to the designed window later; created after the gadgets above.
  int DownloadProgressBar = 0;
  int Enigma2Check = 0;
  int LeftSearchString = 0;
  int RightSearchString = 0;
  int MarkLeftMatchesButton = 0;
  int MarkRightMatchesButton = 0;
  int ReceiverHostText = 0;  // labels of the four fields
  int ReceiverWebPortText = 0;
  int ReceiverUserText = 0;
  int ReceiverPasswordText = 0;
  int ReceiverHostString = 0;
  int ReceiverWebPortString = 0;
  int ReceiverUserString = 0;
  int ReceiverPasswordString = 0;
  int RememberPasswordCheck = 0;
  int GetLeftButton = 0;
  int GetRightButton = 0;
  int SendLeftButton = 0;
  int SendRightButton = 0;
  // {gadget, handler} in order of registration; the first entry for a gadget wins.
  std::vector<HandlerEntry> HandlerTable;
};

extern MainGadgets Gadgets;

// Appends {gadget, handler} when the gadget exists.
void RegisterHandler(int gadget, Handler handler);
// Calls the first handler registered for the event's gadget, if any.
void DispatchEvent(int window, int eventKind, int gadget, int eventType);

// Ticks (tick true) or unticks the highlighted rows of a check-box list, or all
// rows when none is highlighted; changed rows lose their highlight.
void TickRows(int listGadget, bool tick);
