// The "Bouquets + Services" tab and the DreamboxEdit import files: one bouquet
// file per ticked filter row and kind of service, the HDTV/3DTV bouquet, the
// combined file and the services import file, all written from the loaded
// data file. import_tab.cpp holds the tab's handlers, bouquet_files.cpp the
// bouquet files, services.cpp the services file and utils.cpp what they share.
#pragma once

#include <vector>

#include "bouquets/bouquet_format.h"
#include "bouquets/bouquet_options.h"
#include "common/text.h"

// Handlers of the "Bouquets + Services" tab.
int ListPanelChanged(int window, int eventKind, int gadget, int eventType);
int IgnoreFilterListEvent(int window, int eventKind, int gadget, int eventType);
int HdtvBouquetChanged(int window, int eventKind, int gadget, int eventType);
int FtaOnlyChanged(int window, int eventKind, int gadget, int eventType);
int LoadBouquetsPressed(int window, int eventKind, int gadget, int eventType);
int TickFilterListPressed(int window, int eventKind, int gadget, int eventType);
// The import files without the receiver's settings; the button calls the
// enigma2 module's handler, which writes those too when asked.
int MakeImportPressed(int window, int eventKind, int gadget, int eventType);
// True when the data file and the four list files are loaded; otherwise the
// status line says which is missing.
bool ImportDocumentsLoaded();
// The import files with the options given: the bouquet files and, when asked
// for, the services file; the status line tells how it went.
void MakeImportFiles(const ImportOptions& options);

// Kinds of bouquet, the index of the current and combined lists.
enum BouquetKind : int { kTvKind = 0, kHdtvKind = 1, kRadioKind = 2 };

// Every file of one press of "Make DreamboxEdit import files".
void MakeBouquetFiles(const ImportOptions& options);
// The bouquet of one ticked row of a filter list.
void MakeListBouquet(const TickedListRow& row, const ImportOptions& options);
// The bouquet of every HDTV and 3DTV service, when the options ask for it.
void MakeHdtvBouquet(const ImportOptions& options);
// Fills the current lists from the data file: the services of a filter list's
// row (its text), or with listGadget 0 the HDTV/3DTV pass.
void CollectBouquet(int listGadget, const Text& itemText, const ImportOptions& options);
// Sorts, numbers and writes the current lists, one file per kind.
void WriteBouquetFiles(const Text& bouquetText, const ImportOptions& options);
void AppendToCombined();
void WriteCombinedFile(const Text& text, const ImportOptions& options);
// Room to reserve per entry line when a file is put together.
constexpr size_t kLineBytesGuess = 192;

// By "Service Name" without regard to case, stable.
void SortByServiceName(std::vector<BouquetEntry>& list);
// "Sky / Movies?" gives "Sky__Movies_".
Text BouquetFileNameText(const Text& bouquetText);
// AllFolder, or FtaFolder for free-to-air services only.
Text ImportFolder(const ImportOptions& options);

// The abbreviation of a language of the language list file, or the empty text.
Text LanguageAbbreviation(const Text& languageName);

// Services_Orbvane_ALL.txt: every service of the data file.
void MakeServicesFile(const ImportOptions& options);
void CollectServices(const ImportOptions& options);
void WriteServicesFile(const Text& text, const ImportOptions& options);
