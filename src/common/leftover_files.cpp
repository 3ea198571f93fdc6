// Removal of temporary files left by a killed run.
#include "common/leftover_files.h"

#include <filesystem>
#include <system_error>

#include "common/files.h"

namespace fs = std::filesystem;

namespace {

// Compares exactly, so case counts: "A.TMP" does not end with ".tmp".
bool EndsWith(const Text& text, const Char* end) {
  const Text tail = end;
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

void RemoveLeftoverWorkFiles(const Text& workFolder) {
  std::error_code ec;
  std::vector<fs::path> leftovers;
  // Any error, including a missing folder, ends the listing early; only the files gathered up to
  // then are removed.
  for (fs::directory_iterator it(ToFsPath(workFolder), ec), end; !ec && it != end;
       it.increment(ec)) {
    // Folders are skipped, and an error on one entry also skips it.
    if (!it->is_regular_file(ec)) continue;
    const Text name = FromFsPath(it->path().filename());
    if (EndsWith(name, TXT(".part")) || EndsWith(name, TXT(".tmp")) ||
        EndsWith(name, TXT(".txt")) || EndsWith(name, TXT(".new")))
      leftovers.push_back(it->path());
  }
  // Removes only after the listing is done, so the folder does not change while it is iterated;
  // errors are ignored.
  for (const fs::path& path : leftovers) fs::remove(path, ec);
}

void RemoveLeftoverNewFiles(const Text& folder, const std::vector<Text>& names) {
  for (const Text& name : names) {
    // The folder is joined straight to the name, so it needs its trailing separator; missing files
    // just give false.
    DeleteFileAt(folder + name + TXT(".new"));
    DeleteFileAt(folder + name + TXT(".new.new"));
  }
}
