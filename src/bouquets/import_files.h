// The DreamboxEdit import files: one bouquet file per ticked filter row and
// kind of service, the HDTV/3DTV bouquet, the combined file and the services
// import file, all written from the loaded data file.
#pragma once

#include <vector>

#include "bouquets/bouquet_format.h"
#include "bouquets/bouquet_options.h"
#include "common/text.h"

// Kinds of bouquet, the index of the current and combined lists.
enum BouquetKind : int { kTvKind = 0, kHdtvKind = 1, kRadioKind = 2 };

// Every file of one press of "Make DreamboxEdit import files".
void MakeBouquetFiles(const ImportOptions& options);
// One bouquet per ticked row of a filter list.
void MakeListBouquets(int listGadget, const ImportOptions& options);
// The bouquet of every HDTV and 3DTV service, when the options ask for it.
void MakeHdtvBouquet(const ImportOptions& options);
// Fills the current lists from the data file: the row of a filter list, or
// with listGadget 0 the HDTV/3DTV pass.
void CollectBouquet(int listGadget, int row, const ImportOptions& options);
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
