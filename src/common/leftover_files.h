// Temporary files this program leaves behind when it is killed: waiting
// files (NAME.new, NAME.new.new) of its atomic writes, and in the work folder
// the partial downloads (.part), the table files (.html.tmp) and the reduced
// files (.txt) of the pages. They are removed at start and before each run.
#pragma once

#include <vector>

#include "common/text.h"

// Removes the work folder's leftovers: files ending in ".part", ".tmp",
// ".txt" or ".new". Page files (.html) and pictures stay.
void RemoveLeftoverWorkFiles(const Text& workFolder);

// Removes NAME.new and NAME.new.new beside each of the named files of folder.
void RemoveLeftoverNewFiles(const Text& folder, const std::vector<Text>& names);
