// The folders of a run and the creation of the output subfolders.
#include "data/folders.h"

#include "common/files.h"

const Text kWorkFolder = TXT("ovn_work") + kFolderSeparator;

FolderState Folders;

namespace {

// Strips trailing blanks, slashes and backslashes before creating the folder.
void CreateFolderQuietly(Text path) {
  while (!path.empty() && (path.back() == ' ' || path.back() == '/' || path.back() == '\\'))
    path.pop_back();
  if (!path.empty()) CreateFolder(path);
}

}  // namespace

void CreateOutputSubfolders() {
  Folders.AllFolder = Folders.OutputFolder + TXT("ALL") + kFolderSeparator;
  Folders.FtaFolder = Folders.OutputFolder + TXT("FTA") + kFolderSeparator;
  CreateFolderQuietly(Folders.AllFolder);
  CreateFolderQuietly(Folders.FtaFolder);
}
