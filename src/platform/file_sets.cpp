// Files replaced together.
#include "platform/file_sets.h"

#include <filesystem>
#include <system_error>

#include "common/files.h"
#include "platform/durable_write.h"

namespace fs = std::filesystem;

bool AddToFileSet(FileSet& set, const Text& path, const std::string& bytes) {
  if (set.failed) return false;
  // The writer of single files leaves a whole file at path + ".new" only for
  // the moment of its rename; a set keeps it there until the commit.
  const Text waiting = path + TXT(".new");
  if (!WriteFileAtomically(waiting, bytes)) {
    set.failed = true;
    set.failedPath = path;
    return false;
  }
  set.paths.push_back(path);
  return true;
}

bool CommitFileSet(FileSet& set) {
  if (set.failed) {
    AbandonFileSet(set);
    return false;
  }
  for (const Text& path : set.paths) {
    std::error_code ec;
    fs::rename(ToFsPath(path + TXT(".new")), ToFsPath(path), ec);
    if (ec && !set.failed) {
      set.failed = true;
      set.failedPath = path;
    }
    SyncFolder(ToFsPath(path).parent_path());
  }
  set.paths.clear();
  return !set.failed;
}

void AbandonFileSet(FileSet& set) {
  for (const Text& path : set.paths) DeleteFileAt(path + TXT(".new"));
  set.paths.clear();
}
