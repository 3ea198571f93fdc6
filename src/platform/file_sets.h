// Files that belong together, replaced together: each is written beside its
// place first (path + ".new", flushed to the disk), and only when every one
// was written are they renamed into place, one after the other. A failure
// leaves every earlier file as it was.
#pragma once

#include <string>
#include <vector>

#include "common/text.h"

struct FileSet {
  std::vector<Text> paths;  // written beside their place, waiting
  bool failed = false;
  Text failedPath;  // the first file that could not be written
};

// Writes path + ".new"; after a failure the set takes no more files.
bool AddToFileSet(FileSet& set, const Text& path, const std::string& bytes);
// Renames every file of the set into place, or, after a failure, removes the
// waiting files. True when all went into place.
bool CommitFileSet(FileSet& set);
// Removes the waiting files; the earlier files stay.
void AbandonFileSet(FileSet& set);
