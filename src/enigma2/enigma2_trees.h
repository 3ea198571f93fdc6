// Receiver settings folders in the two bouquet trees of the "Drag/Drop
// bouquets" tab: a folder read into a tree, a tree written as a folder. The
// tree's nodes keep what each item was read as, so unchanged items are
// written back unchanged.
#pragma once

#include "common/text.h"
#include "enigma2/enigma2_list.h"

// Reads the settings folder into the tree (LeftTree or RightTree gadget
// handle). On failure shows a message, returns false and leaves the tree as it
// was.
bool LoadEnigma2FolderIntoTree(int tree, const Text& folder);

// Writes the tree as a settings folder (an existing or a new folder). On
// failure shows a message and returns false; the folder keeps its old files.
// report may be null.
bool SaveTreeAsEnigma2Folder(int tree, const Text& folder, Enigma2WriteReport* report);

// Handlers of "Load left"/"Load right" and "Save left"/"Save right": the
// requester takes a bouquet list file or, named lamedb (bouquets.tv also for
// loading), a settings folder.
int LoadTreeOrFolderPressed(int window, int eventKind, int gadget, int eventType);
int SaveTreeOrFolderPressed(int window, int eventKind, int gadget, int eventType);
