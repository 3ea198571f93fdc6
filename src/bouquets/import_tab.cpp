// Handlers of the "Bouquets + Services" tab.
#include "bouquets/bouqets.h"
#include "bouquets/import_files.h"
#include "common/files.h"
#include "data/failure_messages.h"
#include "data/filter_lists.h"
#include "data/folders.h"
#include "data/gadgets.h"
#include "data/xml_defs.h"
#include "platform/gui.h"
#include "platform/xml_doc.h"

// Shows the hint of the filter page now open in the status line. Pages 0 to 3 are country,
// provider, genre and language, in the same order TickFilterListPressed uses. Any other page
// leaves the status text as it was.
int ListPanelChanged(int, int, int, int) {
  static const Char* const kHints[] = {
      TXT("WARNING: Many Radio stations have no country indication....."),
      TXT("WARNING: Many Radio stations have no provider indication....."),
      TXT("WARNING: Many Radio stations have no genre indication....."),
      TXT("Almost all Radio stations have a language indication."),
  };
  // The state of the list panel is the index of its open page.
  const int page = gui::GetState(Gadgets.ListPanel);
  if (page >= 0 && page < 4) gui::SetText(Gadgets.VersionText, kHints[page]);
  return 0;
}

int IgnoreFilterListEvent(int, int, int, int) { return 0; }

// Only ticking the box sets a hint; unticking it leaves the status text as it was.
int HdtvBouquetChanged(int, int, int, int) {
  if (gui::GetState(Gadgets.HdtvBouquetCheck) == 1)
    gui::SetText(Gadgets.VersionText, TXT("Adds a bouquet with only HDTV and 3DTV channels."));
  return 0;
}

// Ticking shows the combo for where the FTA mark goes, and unticking hides it.
int FtaOnlyChanged(int, int, int, int) {
  // FtaMarkCombo keeps its chosen row while it is hidden.
  if (gui::GetState(Gadgets.FtaOnlyCheck) == 1) {
    gui::SetText(Gadgets.VersionText, TXT("WARNING: some TV stations are only partially FTA."));
    gui::HideGadget(Gadgets.FtaMarkCombo, false);
  } else {
    gui::HideGadget(Gadgets.FtaMarkCombo, true);
  }
  return 0;
}

int LoadBouquetsPressed(int, int, int, int) {
  // The requester starts in the last chosen folder. An empty result means it was cancelled.
  Text folder = gui::FolderRequester(TXT("Select the directory to load all files from."),
                                     Folders.OutputFolder);
  if (!folder.empty()) folder = WithTrailingSeparator(folder);
  // A cancelled requester is remembered too: the next one starts at the default.
  Folders.OutputFolder = folder;
  if (folder.empty()) return 0;
  // When the lists cannot be reloaded, no subfolders are made and the status line is not set here.
  if (!ReloadFilterLists(Folders.OutputFolder)) return 0;
  CreateOutputSubfolders();
  gui::SetText(Gadgets.VersionText, TXT("Loaded XML files"));
  return 0;
}

// The same handler serves both buttons. gadget says which one was pressed: "Select all" passes
// true to TickRows, and any other button passes false.
int TickFilterListPressed(int, int, int gadget, int) {
  // Page 0, and any page not listed below, acts on the country list.
  int list = Gadgets.CountryList;
  switch (gui::GetState(Gadgets.ListPanel)) {
    case 1:
      list = Gadgets.ProviderList;
      break;
    case 2:
      list = Gadgets.GenreList;
      break;
    case 3:
      list = Gadgets.LanguageFilterList;
      break;
    default:
      break;
  }
  TickRows(list, gadget == Gadgets.SelectAllListButton);
  return 0;
}

bool ImportDocumentsLoaded() {
  struct Needed {
    int document;
    const Char* missing;
  };
  // The documents are checked in table order, so only the first missing one is reported.
  static const Needed kNeeded[] = {
      {DataDoc, TXT("Missing one or more xml files, use button 'load bouquets'")},
      {CountryDoc, TXT("Missing country.xml, use button 'load bouquets'")},
      {ProviderDoc, TXT("Missing provider.xml, use button 'load bouquets'")},
      {GenreDoc, TXT("Missing genre.xml, use button 'load bouquets'")},
      {LanguageDoc, TXT("Missing language.xml, use button 'load bouquets'")},
  };
  for (const Needed& n : kNeeded) {
    if (!xml::IsLoaded(n.document)) {
      gui::SetText(Gadgets.VersionText, n.missing);
      return false;
    }
  }
  return true;
}

int MakeImportPressed(int, int, int, int) {
  if (ImportDocumentsLoaded()) MakeImportFiles(ReadImportOptions());
  return 0;
}

// Success is judged by the write-failure counter, not by return values. For example, a count of 3
// before and 3 after MakeBouquetFiles means every bouquet file was written.
void MakeImportFiles(const ImportOptions& options) {
  // "Created" only when every file of the step was written.
  const int failuresBefore = WriteFailureCount();
  MakeBouquetFiles(options);
  const bool bouquetsWritten = WriteFailureCount() == failuresBefore;
  gui::SetText(Gadgets.VersionText, bouquetsWritten ? TXT("Created bouquet files.")
                                                    : TXT("FAILED, writing bouquet files."));
  if (options.ServicesFile) {
    const int failuresBeforeServices = WriteFailureCount();
    MakeServicesFile(options);
    // A services failure overwrites the bouquet message. After a bouquet failure, a good services
    // file leaves "FAILED, writing bouquet files." showing.
    if (WriteFailureCount() != failuresBeforeServices)
      gui::SetText(Gadgets.VersionText, TXT("FAILED, writing services file."));
    else if (bouquetsWritten)
      gui::SetText(Gadgets.VersionText, TXT("Created services file."));
  }
}
