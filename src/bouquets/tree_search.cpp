// Search in the bouquet trees: the search field above each tree's buttons
// finds services by a part of their name, goes from one to the next, and
// marks them all. Found services are looked up afresh on every event from the
// node lists, so loading, dropping or deleting never leaves a stale result.
#include "bouquets/tree_search.h"

#include "bouquets/bouqets.h"
#include "data/gadgets.h"
#include "platform/gui.h"

namespace {

int TreeOfSearch(int gadget) {
  if (gadget == Gadgets.LeftSearchString || gadget == Gadgets.MarkLeftMatchesButton)
    return Gadgets.LeftTree;
  if (gadget == Gadgets.RightSearchString || gadget == Gadgets.MarkRightMatchesButton)
    return Gadgets.RightTree;
  return 0;
}

int SearchOfTree(int tree) {
  if (tree == Gadgets.LeftTree) return Gadgets.LeftSearchString;
  if (tree == Gadgets.RightTree) return Gadgets.RightSearchString;
  return 0;
}

// The tree's current item becomes this one, and the tree shows it.
void GoTo(int tree, int item) {
  gui::SetState(tree, item);
  gui::ShowTreeItem(tree, item);
}

void ShowCount(int tree, const Text& text) { gui::SetText(TreeStatusLine(tree), text); }

}  // namespace

std::vector<int> FindServices(int tree, const Text& text) {
  std::vector<int> found;
  const std::vector<BouquetNode>* nodes = TreeNodes(tree);
  if (!nodes || text.empty()) return found;
  const Text wanted = LowerCase(text);
  for (size_t i = 0; i < nodes->size(); ++i) {
    const BouquetNode& node = (*nodes)[i];
    if (node.level == kServiceLevel && Find(LowerCase(node.entry.ServiceName), wanted) > 0)
      found.push_back(static_cast<int>(i));
  }
  return found;
}

int SearchStringEvent(int, int, int gadget, int eventType) {
  const int tree = TreeOfSearch(gadget);
  if (tree == 0 || (eventType != gui::kChange && eventType != gui::kEnter)) return 0;
  const Text text = gui::GetText(gadget);
  if (text.empty()) {
    ShowCount(tree, *TreeFileName(tree));
    return 0;
  }
  const std::vector<int> found = FindServices(tree, text);
  const Text count = FormatInteger(static_cast<int64_t>(found.size()));
  if (found.empty()) {
    ShowCount(tree, count + TXT(" found"));
    return 0;
  }
  if (eventType == gui::kChange) {
    GoTo(tree, found.front());
    ShowCount(tree, count + TXT(" found"));
    return 0;
  }
  // Enter: the first found after the current item, else the first of all.
  const int current = gui::GetState(tree);
  size_t next = 0;
  while (next < found.size() && found[next] <= current) ++next;
  if (next == found.size()) next = 0;
  GoTo(tree, found[next]);
  ShowCount(tree,
            FormatInteger(static_cast<int64_t>(next + 1)) + TXT(" of ") + count + TXT(" found"));
  return 0;
}

int MarkMatchesPressed(int, int, int gadget, int) {
  const int tree = TreeOfSearch(gadget);
  if (tree == 0 || gui::CountItems(tree) == 0) return 0;
  const std::vector<int> found = FindServices(tree, gui::GetText(SearchOfTree(tree)));
  std::vector<BouquetNode>& nodes = *TreeNodes(tree);
  UnmarkAll(tree);
  gui::BeginTreeBatch(tree);
  for (int item : found) {
    nodes[static_cast<size_t>(item)].mark = 1;
    gui::SetItemColour(tree, item, Bouquets.MarkedColour);
  }
  gui::EndTreeBatch(tree);
  // A Shift-click after this ranges from a fresh click, not from an old anchor.
  Bouquets.ShiftAnchor = -1;
  if (!found.empty()) GoTo(tree, found.front());
  ShowCount(tree, FormatInteger(static_cast<int64_t>(found.size())) + TXT(" marked"));
  gui::PollEvent();
  return 0;
}

bool DragsMarkedMatches(int tree, int item) {
  const std::vector<BouquetNode>* nodes = TreeNodes(tree);
  if (!nodes || item < 0 || item >= static_cast<int>(nodes->size())) return false;
  if ((*nodes)[static_cast<size_t>(item)].mark != 1) return false;
  const std::vector<int> found = FindServices(tree, gui::GetText(SearchOfTree(tree)));
  if (found.empty()) return false;
  size_t next = 0;
  for (size_t i = 0; i < nodes->size(); ++i) {
    const bool marked = (*nodes)[i].mark != 0;
    const bool isFound = next < found.size() && found[next] == static_cast<int>(i);
    if (marked != isFound) return false;
    if (isFound) ++next;
  }
  return true;
}
