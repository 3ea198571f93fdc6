// The options of the "Bouquets + Services" and "Drag/Drop bouquets" tabs, read
// from their gadgets once by the handler of a press and passed down, so that
// nothing below a handler looks at a check box or a list's ticks.
#pragma once

#include <vector>

#include "common/text.h"

// A ticked row of a filter list of the second tab: one bouquet of the import.
struct TickedListRow {
  int list = 0;  // CountryList, ProviderList, GenreList or LanguageFilterList
  Text text;     // the row as shown: the bouquet's name
};

// The import files' options (second tab).
struct ImportOptions {
  bool ForceComma = false;       // ForceCommaCheck: "19,2" rather than "19.2"
  bool FtaOnly = false;          // FtaOnlyCheck: free-to-air services only, in FtaFolder
  int FtaMark = 0;               // FtaMarkCombo's row: how an FTA bouquet's name is marked
  bool HdtvBouquet = false;      // HdtvBouquetCheck: the HDTV/3DTV bouquet too
  bool ServicesFile = false;     // ServicesFileCheck: the services import file too
  bool Enigma2Settings = false;  // Enigma2Check: the receiver's settings too
  // The ticked rows of the country, provider, genre and language lists, list
  // by list, each in its list's order.
  std::vector<TickedListRow> TickedRows;
};

// The Update buttons' options (third tab).
struct UpdateOptions {
  bool FindWithinSatellite = false;  // FindWithinSatelliteCheck
  bool RemoveNotFound = false;       // RemoveNotFoundCheck
  bool ForceComma = false;           // ForceCommaCheck, for the satellite positions
};

// The tree editor's options (third tab).
struct EditorOptions {
  bool MoveServices = false;  // MoveServicesCheck: a drop removes what it copied
  bool EditMode = false;      // EditModeCheck: a click edits a label
};

ImportOptions ReadImportOptions();
UpdateOptions ReadUpdateOptions();
EditorOptions ReadEditorOptions();
