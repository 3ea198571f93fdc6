// The settings folder written beside the DreamboxEdit import files when
// "Also write Enigma2 settings" (Enigma2Check) is ticked.
#pragma once

#include "bouquets/bouquet_options.h"
#include "common/text.h"
#include "enigma2/enigma2_list.h"

// The folder enigma2 inside the import folder (ALL/ or FTA/).
Text ImportSettingsFolder(const ImportOptions& import);

// Writes the settings folder from the combined lists of the run just made
// (kept by it) and every service of the data file. On failure shows a message
// and returns false; the folder keeps its old files.
bool WriteImportSettingsFolder(Enigma2WriteReport& report, const ImportOptions& import);

// Handler of "Make DreamboxEdit import files": the import files, and the
// settings folder when Enigma2Check is ticked and every import file was written.
int MakeImportWithEnigma2Pressed(int window, int eventKind, int gadget, int eventType);
