// The four list files (country, genre, provider, language) of a download and
// the country derivation through the providers.
#pragma once

#include "common/text.h"

struct FileSet;

// With a file set, the four files wait in the set for the data file.
void WriteListFiles(int statusGadget, const Text& folder, FileSet* set = nullptr);
void DeriveCountries();
Text ProviderCountry(const Text& providerName);
