// The folders of a run: the working folder, the output folder the user picked
// and its "ALL" and "FTA" subfolders, and the files kept in the working folder.
#pragma once

#include "common/text.h"

// Relative to the working folder, which never changes during a run.
inline const Text kSettingsFile = TXT("ovn_settings.xml");
extern const Text kWorkFolder;  // "ovn_work" and the folder separator

// Each folder text ends with the folder separator.
struct FolderState {
  Text ProgramFolder;
  Text OutputFolder;
  Text AllFolder;
  Text FtaFolder;
};

extern FolderState Folders;

// Recomputes AllFolder and FtaFolder from OutputFolder and creates both;
// existing or uncreatable folders are passed over silently.
void CreateOutputSubfolders();
