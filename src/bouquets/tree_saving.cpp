// Saving a tree as a bouquet list file: every service item becomes one line,
// numbered and named after the bouquet and type items above it.
#include "bouquets/tree_editor.h"

#include <fstream>
#include <vector>

#include "bouquets/bouqets.h"
#include "common/files.h"
#include "data/gadgets.h"
#include "platform/gui.h"

namespace {

// True when a file can be written beside the path and, where the path names
// an existing file, that file may be written: the save is refused before any
// line is made, as the file could not be created.
bool CanReplaceFile(const Text& path) {
  if (FolderExists(path)) return false;
  if (FileExists(path)) {
    std::ofstream existing(ToFsPath(path), std::ios::binary | std::ios::app);
    if (!existing.is_open()) return false;
  }
  const Text probe = path + TXT(".new");
  OutTextFile file;
  const bool created = OpenOutTextFile(file, probe);
  CloseOutTextFile(file);
  if (created) DeleteFileAt(probe);
  return created;
}

// The reason is told when a write failed; a folder of that name needs none.
void ShowTreeWriteError(const Text& path) {
  const Text reason = FolderExists(path) ? Text() : TXT("\r") + LastWriteFailure();
  gui::ShowMessage(TXT("File write error."), TXT("Could not create bouquet ") + path + reason,
                   gui::kMessageOk);
}

}  // namespace

void SaveBouquetFile(int tree) {
  if (!TreeNodes(tree)) return;
  ShowTreeFiles();
  const Text title =
      tree == Gadgets.LeftTree ? TXT("Save Left bouquet") : TXT("Save Right bouquet");
  const Text path = gui::SaveFileRequester(title, *TreeFileName(tree), TXT("*.txt"));
  if (path.empty()) return;
  SaveBouquetFileTo(tree, path);
}

void SaveBouquetFileTo(int tree, const Text& path) {
  std::vector<BouquetNode>* nodes = TreeNodes(tree);
  if (!nodes) return;
  int bouquetNumber = -1;
  int sequenceNumber = -1;
  int leftOut = 0;
  Text typeText;
  Text nameText;
  if (!CanReplaceFile(path)) {
    ShowTreeWriteError(path);
    return;
  }
  // The numbered entries are kept aside and given to the nodes only once the
  // file is in place, so a failed save changes nothing.
  EntryFile file;
  BeginEntryFile(file, path, true);
  std::vector<BouquetEntry> written;
  written.reserve(nodes->size());
  for (const BouquetNode& node : *nodes) {
    if (node.level == kTypeLevel) {
      typeText = node.entry.BouquetType;
      bouquetNumber = -1;
      sequenceNumber = 0;
    } else if (node.level == kBouquetLevel) {
      sequenceNumber = 0;
      ++bouquetNumber;
      nameText = node.entry.BouquetName;
    } else if (node.level == kServiceLevel && node.receiverOnly) {
      ++leftOut;
    } else if (node.level == kServiceLevel) {
      BouquetEntry entry = node.entry;
      entry.BouquetNumber = bouquetNumber;
      entry.SequenceNumber = sequenceNumber;
      entry.BouquetType = typeText;
      entry.BouquetName = nameText;
      WriteEntryLine(file, entry, true);
      written.push_back(std::move(entry));
      ++sequenceNumber;
    }
  }
  if (!FinishEntryFile(file)) {
    ShowTreeWriteError(path);
    return;
  }
  size_t next = 0;
  for (BouquetNode& node : *nodes)
    if (node.level == kServiceLevel && !node.receiverOnly) node.entry = std::move(written[next++]);
  *TreeFileName(tree) = path;
  gui::SetText(TreeStatusLine(tree), leftOut == 0
                                         ? path
                                         : path + TXT("  (") + FormatInteger(leftOut) +
                                               TXT(" markers, streams or sub-bouquets left out: a "
                                                   "bouquet list file holds services only)"));
}

int SaveTreePressed(int, int, int gadget, int) {
  if (gadget == Gadgets.SaveLeftButton)
    SaveBouquetFile(Gadgets.LeftTree);
  else if (gadget == Gadgets.SaveRightButton)
    SaveBouquetFile(Gadgets.RightTree);
  return 0;
}
