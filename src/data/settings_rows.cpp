// The rows of the satellite and language lists and their settings elements.
#include "data/settings_rows.h"

SettingsState Settings;

bool FlagIsSet(const xml::XmlNode* element, const Char* attribute) {
  return xml::GetAttribute(element, attribute) == TXT("yes");
}

xml::XmlNode* SatelliteOfRow(int row) {
  if (row < 0 || row >= static_cast<int>(Settings.SatelliteRows.size())) return nullptr;
  return Settings.SatelliteRows[row];
}

xml::XmlNode* LanguageOfRow(int row) {
  if (row < 0 || row >= static_cast<int>(Settings.LanguageRows.size())) return nullptr;
  return Settings.LanguageRows[row];
}
