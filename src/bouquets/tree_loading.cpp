// The two bouquet trees and their node lists: which state belongs to which
// tree, loading a bouquet list file into a tree, and clearing a tree.
#include "bouquets/tree_editor.h"

#include <vector>

#include "bouquets/bouqets.h"
#include "bouquets/line_as_read.h"
#include "common/encoding.h"
#include "common/files.h"
#include "data/gadgets.h"
#include "platform/gui.h"

std::vector<BouquetNode>* TreeNodes(int tree) {
  // The check for 0 comes first so that an id of 0 never matches a LeftTree or RightTree field
  // that still holds 0.
  if (tree == 0) return nullptr;
  if (tree == Gadgets.LeftTree) return &Bouquets.LeftNodes;
  if (tree == Gadgets.RightTree) return &Bouquets.RightNodes;
  return nullptr;
}

Text* TreeFileName(int tree) {
  if (tree == 0) return nullptr;
  if (tree == Gadgets.LeftTree) return &Bouquets.LeftTreeFile;
  if (tree == Gadgets.RightTree) return &Bouquets.RightTreeFile;
  return nullptr;
}

int TreeStatusLine(int tree) {
  if (tree == 0) return 0;
  if (tree == Gadgets.LeftTree) return Gadgets.StatusLine1;
  if (tree == Gadgets.RightTree) return Gadgets.StatusLine2;
  return 0;
}

// For FOLDER, the folder separator and "lamedb", this gives "Enigma2 settings: FOLDER". A path
// that is only the separator and "lamedb" stays as it is, because the length must be strictly
// greater.
Text TreeFileStatus(const Text& path) {
  const Text lamedb = kFolderSeparator + TXT("lamedb");
  if (path.size() > lamedb.size() &&
      path.compare(path.size() - lamedb.size(), lamedb.size(), lamedb) == 0)
    return TXT("Enigma2 settings: ") + path.substr(0, path.size() - lamedb.size());
  return path;
}

void ShowTreeFiles() {
  gui::SetText(Gadgets.StatusLine1, TreeFileStatus(Bouquets.LeftTreeFile));
  gui::SetText(Gadgets.StatusLine2, TreeFileStatus(Bouquets.RightTreeFile));
}

// Does nothing for a gadget other than the two trees; a new node starts unmarked.
void AppendNode(int tree, int level, const Text& line) {
  std::vector<BouquetNode>* nodes = TreeNodes(tree);
  if (!nodes) return;
  BouquetNode node;
  node.level = level;
  node.mark = 0;
  node.entry = ParseEntryLine(line);
  nodes->push_back(std::move(node));
}

void ClearTree(int tree) {
  std::vector<BouquetNode>* nodes = TreeNodes(tree);
  if (!nodes) return;
  // The items and the node list are both emptied, so their indexes stay matched from the start.
  gui::ClearItems(tree);
  TreeFileName(tree)->clear();
  nodes->clear();
  gui::SetText(TreeStatusLine(tree), kVersionText);
}

namespace {

const Text kTab = TXT("\t");

// Items and nodes of the file's lines after the header: a change of the type
// column opens a type and a bouquet item, a change of the name column under
// the same type a bouquet item; every line is one service item. Each node
// keeps the bytes of its line, so that an unchanged entry is saved as read.
void AddFileLines(int tree, const std::vector<std::string_view>& byteLines, Text lastType,
                  Text lastName) {
  // The dereference relies on LoadBouquetFileFrom having checked TreeNodes. The lambda takes
  // nodes.back() right after AppendNode's push_back, so SourceLine goes to the new node.
  std::vector<BouquetNode>& nodes = *TreeNodes(tree);
  auto appendNode = [&](int level, const Text& line, std::string_view bytes) {
    AppendNode(tree, level, line);
    nodes.back().entry.SourceLine.assign(bytes);
  };
  // Example: the lines A/x, A/x, B/y give items type A (0), bouquet x (1), service (2), service
  // (3), type B (4), bouquet y (5), service (6). The node levels are 0,1,2,2,0,1,2.
  int i = 0;
  for (size_t n = 1; n < byteLines.size(); ++n) {
    const std::string_view bytes = byteLines[n];
    const Text line = FileBytesToText(bytes);
    const Text type = Field(line, 3, kTab);
    const Text name = Field(line, 4, kTab);
    if (type != lastType) {
      gui::AddItem(tree, i, type, 0, 0);
      // Read from an item just added, so it is the colour an unmarked item has.
      Bouquets.DefaultItemBackColour = gui::GetItemColour(tree, i);
      appendNode(0, line, bytes);
      lastType = type;
      ++i;
      // A new type always opens a bouquet, even if the name repeats the previous type's last one.
      gui::AddItem(tree, i, name, 0, 1);
      appendNode(1, line, bytes);
      lastName = name;
      ++i;
    } else if (name != lastName) {
      gui::AddItem(tree, i, name, 0, 1);
      appendNode(1, line, bytes);
      lastName = name;
      ++i;
    }
    gui::AddItem(tree, -1, Field(line, 5, kTab), 0, 2);
    appendNode(2, line, bytes);
    ++i;
  }
}

}  // namespace

void LoadBouquetFile(int tree, const Text& prompt) {
  if (!TreeNodes(tree)) return;
  // Refreshes both status lines before the requester; an empty path means it was cancelled and
  // leaves the tree as it was.
  ShowTreeFiles();
  const Text path = gui::OpenFileRequester(prompt, TXT("*.txt"), TXT("*.txt"));
  if (path.empty()) return;
  LoadBouquetFileFrom(tree, path);
}

void LoadBouquetFileFrom(int tree, const Text& path) {
  std::vector<BouquetNode>* nodes = TreeNodes(tree);
  if (!nodes) return;
  // Clearing first means every early return below leaves the tree empty. An unreadable file gives
  // no message.
  ClearTree(tree);
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return;
  const std::vector<std::string_view> lines = SplitByteLines(bytes);
  Text& fileName = *TreeFileName(tree);
  const int statusLine = TreeStatusLine(tree);
  fileName = path;
  gui::SetText(statusLine, path);

  // An empty file gives an empty header, so it is reported as not a bouquet file.
  const Text header = lines.empty() ? Text() : FileBytesToText(lines[0]);
  const Text headerType = Field(header, 3, kTab);
  const Text headerName = Field(header, 4, kTab);
  if (headerType != TXT("Bouquet Type") || headerName != TXT("Bouquet Name")) {
    gui::ShowMessage(TXT("File read error."), TXT("Not a bouquet file: ") + path, gui::kMessageOk);
    fileName.clear();
    gui::SetText(statusLine, Text());
    return;
  }
  // For example, 100 lines reserve 150 nodes; each data line adds one to three nodes.
  nodes->reserve(lines.size() * 3 / 2);
  gui::BeginTreeBatch(tree);
  AddFileLines(tree, lines, headerType, headerName);
  gui::EndTreeBatch(tree);
}

int LoadTreePressed(int, int, int gadget, int) {
  if (gadget == Gadgets.LoadLeftButton)
    LoadBouquetFile(Gadgets.LeftTree, TXT("Where is the Orbvane bouquet file ?"));
  else if (gadget == Gadgets.LoadRightButton)
    LoadBouquetFile(Gadgets.RightTree, TXT("Where is the DreamBoxEdit bouquets file ?"));
  return 0;
}

int ClearTreePressed(int, int, int gadget, int) {
  if (gadget == Gadgets.ClearLeftButton)
    ClearTree(Gadgets.LeftTree);
  else if (gadget == Gadgets.ClearRightButton)
    ClearTree(Gadgets.RightTree);
  return 0;
}
