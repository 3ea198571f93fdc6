// Import file generation, the two-tree bouquet editor and the service update:
// the module's state and registration. The functions of each stage are
// declared by its own header: import_files.h (the second tab and the import
// files), tree_editor.h (the third tab's trees) and service_update.h (the
// Update buttons); this header includes them for the module's users.
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "bouquets/bouquet_format.h"
#include "bouquets/bouquet_options.h"
#include "bouquets/import_files.h"
#include "bouquets/service_entry.h"
#include "bouquets/service_update.h"
#include "bouquets/tree_editor.h"
#include "bouquets/tree_search.h"
#include "common/text.h"

// Levels of tree items and nodes.
constexpr int kTypeLevel = 0;
constexpr int kBouquetLevel = 1;
constexpr int kServiceLevel = 2;

// What an item read from a receiver's settings folder was read as; the module
// that reads such folders defines it. Shared and never changed, so copies of a
// node (drag and drop) carry it along.
struct ReceiverOrigin;

// One item of a bouquet tree: node i of a tree's node list belongs to item i
// of the tree, items counted in display order over all levels.
struct BouquetNode {
  int32_t level = 0;   // 0 bouquet type, 1 bouquet, 2 service
  int32_t mark = 0;    // 0 not marked, 1 marked, 2 marked and copied by the drop in progress
  BouquetEntry entry;  // the file line that created the item
  std::shared_ptr<const ReceiverOrigin> origin;  // null for items of bouquet list files
  // A marker, stream or sub-bouquet of a settings folder: no service of the
  // data file, and no line of a bouquet list file.
  bool receiverOnly = false;
};

struct BouquetState {
  // Paths of the bouquet files last loaded into or saved from each tree.
  Text LeftTreeFile;
  Text RightTreeFile;
  std::vector<BouquetNode> LeftNodes;
  std::vector<BouquetNode> RightNodes;
  // Background colour of a new tree item; given back to unmarked items.
  int DefaultItemBackColour = -1;
  // Background of a marked item, packed 0xBBGGRR (red 4, green 194, blue 251).
  int MarkedColour = 16499204;
  // Service item of the last plain click, in either tree; -1 after a click on
  // a bouquet or type item. Shift-clicks mark the range up to it.
  int ShiftAnchor = -1;
  // Tree (0: none) and item of the label edit begun last.
  int EditTree = 0;
  int EditItem = 0;
  // Text of the drag this program started last, until its drop is taken; a
  // drop of any other text is not ours and is ignored.
  Text DragInFlight;

  // Import file generation, one list per kind of bouquet (BouquetKind): the
  // bouquet being built, and every bouquet of the run for the combined file.
  std::array<std::vector<BouquetEntry>, 3> CurrentBouquetLists;
  // (A deque: appending a bouquet never moves the ones before it.)
  std::array<std::deque<BouquetEntry>, 3> CombinedLists;
  // Every service of the data file, for the services import file.
  std::vector<BouquetEntry> ServicesList;
  // The combined lists stay after a run of MakeBouquetFiles, for a caller
  // that writes them once more in another form and then empties them.
  bool KeepCombinedLists = false;
  // The data file flattened for the walks of one run of MakeBouquetFiles.
  DataFileWalk ImportWalk;
  // Foreign elements of the data file, told once per run of the import (the
  // run walks the file once per ticked row; the first walk notes them) and
  // once per services file.
  MessageTally ImportStrangers;
  bool ImportStrangersNoted = false;
  MessageTally ServicesStrangers;
};

extern BouquetState Bouquets;

void ResetBouquetState();

// Registers the handlers of the gadgets of the second and third tabs; the shell
// calls it once the main window is built.
void RegisterBouquetHandlers();
