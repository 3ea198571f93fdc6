// The settings file "ovn_settings.xml": first-run creation, loading into the
// satellite and language lists, and saving at exit.
#pragma once

#include "common/text.h"
#include "data/settings_rows.h"
#include "platform/xml_doc.h"

// Reads the settings (writing a first-run file first when there is none) and
// fills the lists; ends the program when its files cannot be loaded.
void LoadSettings();

// Writes the first-run settings file: DreamboxEdit's satellites from the
// loaded DreamboxSatellitesDoc, or the four built-in satellites.
bool WriteFirstRunSettings(bool fromDreambox);

// Stores the list states into the settings, saves them and ends the program.
[[noreturn]] void SaveSettingsAndExit();

// Appends one bouquet element per ticked row of a filter list to the
// current bouquet_list element.
void WriteBouquetEntries(int listGadget, const Text& listName);

// Settings position of a DreamboxEdit position in tenths of a degree: 192 gives
// "19.2E", -50 gives "5.0W".
Text ConvertDreamboxPosition(const Text& tenths);

// Column 0 of a satellite row: position right-aligned in six characters, a
// blank and the name.
Text SatelliteRowText(const Text& position, const Text& name);
// Column 1: " t r d f" with "-" for each kind that is not wanted.
Text TrdfText(bool tv, bool radio, bool data, bool feed);
