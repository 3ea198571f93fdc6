// The four filter lists of the second tab, filled from the loaded list files.
#pragma once

#include "common/text.h"

// Loads the data file and the four list files of a folder and fills the four
// filter lists of the second tab, their ticks restored from the settings file;
// true only when all five files loaded.
bool ReloadFilterLists(const Text& folder);

// Refills a filter list from its list document and ticks the rows remembered
// under key ("country", "provider", "genre", "language") in the settings.
void FillFilterList(int listGadget, int document, const Text& key);
