// The loaded settings file as the lists show it: the element behind each row
// of the satellite and language lists, the chosen language and the places of
// the three lists among the children of the settings root.
#pragma once

#include <vector>

#include "common/text.h"
#include "platform/xml_doc.h"

// Host of the listing site. Its first label is the page language (for example
// "en." in front); the url attribute of the settings file can point elsewhere.
inline const Text kListingSiteHost = TXT("orbvane.example");

// Elements of the loaded settings file that the lists stand for. Each row keeps
// its own element, also when a language without picture got no row or a
// foreign element stands among the satellites.
struct SettingsState {
  xml::XmlNode* SatelliteListElement = nullptr;
  xml::XmlNode* LanguageListElement = nullptr;
  xml::XmlNode* BouquetListElement = nullptr;
  std::vector<xml::XmlNode*> SatelliteRows;  // element of SatelliteList row k
  std::vector<xml::XmlNode*> LanguageRows;   // element of LanguageList row k
  std::vector<int> LanguagePictures;         // flag picture of LanguageList row k
  int SelectedLanguage = -1;                 // row of LanguageList; -1: none
  // 1-based positions of these elements among the children of the settings root.
  int SatelliteListPosition = 1;
  int LanguageListPosition = 2;
  int BouquetListPosition = 3;
};

extern SettingsState Settings;

// A flag attribute counts as set only when its value is exactly "yes".
bool FlagIsSet(const xml::XmlNode* element, const Char* attribute);

// The satellite or language element of a row; nullptr when there is none.
xml::XmlNode* SatelliteOfRow(int row);
xml::XmlNode* LanguageOfRow(int row);
