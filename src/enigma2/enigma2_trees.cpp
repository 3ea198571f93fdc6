// Receiver settings folders in the bouquet trees: a folder read into a tree
// (types, bouquets and items, each node keeping what it was read as), a tree
// written as a folder, and the Load/Save buttons of the "Drag/Drop bouquets"
// tab that take either a bouquet list file or a folder's lamedb.
#include "enigma2/enigma2_trees.h"

#include <memory>
#include <vector>

#include "bouquets/bouqets.h"
#include "common/encoding.h"
#include "common/files.h"
#include "data/gadgets.h"
#include "platform/gui.h"

// Defined here for the trees' nodes: type items keep the root file's name,
// bouquet items how the bouquet was read, service items the item's origin
// and tuning.
struct ReceiverOrigin {
  // Set only on type nodes, from the folder's TV or radio root name; on save an empty value leaves
  // the write options' default root name in place.
  std::string RootName;
  Enigma2BouquetOrigin Bouquet;
  // Copied back into an Enigma2Item on save, so the writer can compare the edited entry with the
  // Baseline it was read with and write unchanged items back as read.
  Enigma2Origin Item;
  MultistreamTuning Tuning;
};

namespace {

// After a folder read or write, the tree's file name becomes the folder path plus this name. The
// Save requester then offers lamedb, which NamesSettingsFolder routes back to the folder writer.
const Text kLamedbName = TXT("lamedb");

// Label prefix of an item that is no service of lamedb; taken off again when
// the label is edited and the item saved.
Text KindPrefix(const Enigma2Origin& origin) {
  // New items and services that lamedb holds get no prefix, so their labels are the bare service
  // name.
  switch (origin.Kind) {
    case Enigma2ItemKind::Marker:
      return TXT("[Marker] ");
    case Enigma2ItemKind::Stream:
      return TXT("[Stream] ");
    case Enigma2ItemKind::SubBouquet:
      return TXT("[Sub-bouquet] ");
    case Enigma2ItemKind::Other:
      return TXT("[Other] ");
    case Enigma2ItemKind::Service:
      return origin.InLamedb ? Text() : TXT("[Not in lamedb] ");
    case Enigma2ItemKind::New:
      break;
  }
  return Text();
}

// These are the kinds the 26 columns cannot describe; their nodes are flagged receiverOnly. A
// Service missing from lamedb is prefixed but not counted here.
bool IsReceiverOnly(Enigma2ItemKind kind) {
  return kind == Enigma2ItemKind::Marker || kind == Enigma2ItemKind::Stream ||
         kind == Enigma2ItemKind::SubBouquet || kind == Enigma2ItemKind::Other;
}

// Only an exact leading match is removed: '[Marker] News' with prefix '[Marker] ' gives 'News'. If
// the user edited the prefix itself, the label is kept whole.
Text WithoutPrefix(const Text& label, const Text& prefix) {
  if (!prefix.empty() && label.size() >= prefix.size() &&
      label.compare(0, prefix.size(), prefix) == 0)
    return label.substr(prefix.size());
  return label;
}

// The part after the last separator, or the whole path when there is none.
Text FileNameOf(const Text& path) {
  const size_t slash = path.find_last_of(kFolderSeparator);
  return slash == Text::npos ? path : path.substr(slash + 1);
}

// With no separator this returns '.', so a bare 'lamedb' names the current folder.
Text FolderOf(const Text& path) {
  const size_t slash = path.find_last_of(kFolderSeparator);
  return slash == Text::npos ? TXT(".") : path.substr(0, slash);
}

// The status line of a tree holding a settings folder, with the first note of
// the read or write.
Text FolderStatus(int tree, const Text& verb, int bouquets, int items,
                  const std::vector<Text>& notes) {
  // Example: with three notes the status ends '(read 3 bouquets, 120 items; <first note>; 2 more
  // notes)'.
  Text status = TreeFileStatus(*TreeFileName(tree)) + TXT("  (") + verb + TXT(" ") +
                FormatInteger(bouquets) + TXT(" bouquets, ") + FormatInteger(items) + TXT(" items");
  if (!notes.empty()) status += TXT("; ") + notes.front();
  if (notes.size() > 1)
    status +=
        TXT("; ") + FormatInteger(static_cast<int64_t>(notes.size() - 1)) + TXT(" more notes");
  return status + TXT(")");
}

void AddNode(int tree, std::vector<BouquetNode>& nodes, int level, const Text& label,
             BouquetNode node) {
  // The gadget row and the nodes vector must grow together. The new row's index equals
  // nodes.size() before push_back, which is the index the colour is read with.
  gui::AddItem(tree, -1, label, 0, level);
  // Only the first type-level row added while the colour is still -1 records the default
  // background colour.
  if (Bouquets.DefaultItemBackColour == -1 && level == kTypeLevel)
    Bouquets.DefaultItemBackColour = gui::GetItemColour(tree, static_cast<int>(nodes.size()));
  node.level = level;
  nodes.push_back(std::move(node));
}

}  // namespace

bool LoadEnigma2FolderIntoTree(int tree, const Text& folder) {
  // Returns false without a message when the handle has no node list.
  if (!TreeNodes(tree)) return false;
  Enigma2Folder read;
  Text error;
  // The tree is cleared only after a successful read, so a failed read leaves it as it was.
  if (!ReadEnigma2Folder(folder, read, error)) {
    gui::ShowMessage(TXT("File read error."), error, gui::kMessageOk);
    return false;
  }
  ClearTree(tree);
  std::vector<BouquetNode>& nodes = *TreeNodes(tree);
  int items = 0;
  int bouquetNumber = -1;
  bool typeOpen = false;
  bool radioOpen = false;
  gui::BeginTreeBatch(tree);
  for (const Enigma2Bouquet& bouquet : read.Bouquets) {
    const Text& type = bouquet.Radio ? kRadioBouquetType : kTvBouquetType;
    // A type node opens at the first bouquet and again whenever Radio flips. Bouquet numbering
    // restarts with each type node.
    if (!typeOpen || radioOpen != bouquet.Radio) {
      auto origin = std::make_shared<ReceiverOrigin>();
      origin->RootName = bouquet.Radio ? read.RadioRootName : read.TvRootName;
      BouquetNode node;
      node.entry.BouquetType = type;
      node.origin = std::move(origin);
      AddNode(tree, nodes, kTypeLevel, type, std::move(node));
      typeOpen = true;
      radioOpen = bouquet.Radio;
      bouquetNumber = -1;
    }
    // Numbers count within a type: TV bouquets get 0, 1, 2, and the first radio bouquet after the
    // switch gets 0 again.
    ++bouquetNumber;
    {
      auto origin = std::make_shared<ReceiverOrigin>();
      origin->Bouquet = bouquet.Origin;
      BouquetNode node;
      node.entry.BouquetType = type;
      node.entry.BouquetName = bouquet.Name;
      node.entry.BouquetNumber = bouquetNumber;
      node.origin = std::move(origin);
      AddNode(tree, nodes, kBouquetLevel, bouquet.Name, std::move(node));
    }
    // Sequence numbers restart at 0 in every bouquet.
    int sequence = 0;
    for (const Enigma2Item& item : bouquet.Items) {
      auto origin = std::make_shared<ReceiverOrigin>();
      origin->Item = item.Origin;
      origin->Tuning = item.Tuning;
      BouquetNode node;
      // Copies the entry as read, then overwrites its bouquet columns with the item's place in the
      // tree.
      node.entry = item.Entry;
      node.entry.BouquetType = type;
      node.entry.BouquetName = bouquet.Name;
      node.entry.BouquetNumber = bouquetNumber;
      node.entry.SequenceNumber = sequence++;
      node.receiverOnly = IsReceiverOnly(item.Origin.Kind);
      const Text label = KindPrefix(item.Origin) + item.Entry.ServiceName;
      node.origin = std::move(origin);
      AddNode(tree, nodes, kServiceLevel, label, std::move(node));
      ++items;
      // At 1024, 2048 and so on items (items & 1023 is 0), pending events are handled so the
      // window keeps responding during a large read.
      if ((items & 1023) == 0) gui::PollEvent();
    }
  }
  gui::EndTreeBatch(tree);
  *TreeFileName(tree) = WithTrailingSeparator(folder) + kLamedbName;
  gui::SetText(
      TreeStatusLine(tree),
      FolderStatus(tree, TXT("read"), static_cast<int>(read.Bouquets.size()), items, read.Notes));
  return true;
}

bool SaveTreeAsEnigma2Folder(int tree, const Text& folder, Enigma2WriteReport* report) {
  const std::vector<BouquetNode>* nodes = TreeNodes(tree);
  if (!nodes) return false;
  std::vector<Enigma2Bouquet> bouquets;
  Enigma2WriteOptions options;
  bool radio = false;
  // Walks the nodes in tree order. A type node sets radio for the bouquets after it, each bouquet
  // node starts a new bouquet, and each service node joins the last bouquet.
  for (const BouquetNode& node : *nodes) {
    if (node.level == kTypeLevel) {
      radio = node.entry.BouquetType == kRadioBouquetType;
      // The root name is assigned to whichever side the type node just set.
      if (node.origin && !node.origin->RootName.empty())
        (radio ? options.RadioRootName : options.TvRootName) = node.origin->RootName;
    } else if (node.level == kBouquetLevel) {
      Enigma2Bouquet bouquet;
      bouquet.Name = node.entry.BouquetName;
      bouquet.Radio = radio;
      // A bouquet node made in the tree has no origin and keeps the default one (FromFolder
      // false).
      if (node.origin) bouquet.Origin = node.origin->Bouquet;
      bouquets.push_back(std::move(bouquet));
    } else if (node.level == kServiceLevel) {
      if (bouquets.empty()) {
        // Services above any bouquet item (possible only in a hand-made file).
        bouquets.emplace_back();
        bouquets.back().Name = node.entry.BouquetName;
        bouquets.back().Radio = radio;
      }
      Enigma2Item item;
      item.Entry = node.entry;
      // Without an origin the item stays Kind New and is written as new lamedb records.
      if (node.origin) {
        item.Origin = node.origin->Item;
        item.Tuning = node.origin->Tuning;
        // The prefix is computed from the same stored origin the loader used, so it matches the
        // one LoadEnigma2FolderIntoTree added.
        item.Entry.ServiceName = WithoutPrefix(item.Entry.ServiceName, KindPrefix(item.Origin));
      }
      bouquets.back().Items.push_back(std::move(item));
    }
  }
  Enigma2WriteReport written;
  Text error;
  // On failure the tree's file name and status line stay unchanged.
  if (!WriteEnigma2Folder(folder, bouquets, options, written, error)) {
    gui::ShowMessage(TXT("File write error."), error, gui::kMessageOk);
    return false;
  }
  int items = 0;
  // The item count includes receiver-only items; the bouquet count comes from the writer's report.
  for (const Enigma2Bouquet& b : bouquets) items += static_cast<int>(b.Items.size());
  *TreeFileName(tree) = WithTrailingSeparator(folder) + kLamedbName;
  gui::SetText(TreeStatusLine(tree),
               FolderStatus(tree, TXT("written"), written.Bouquets, items, written.Notes));
  if (report) *report = std::move(written);
  return true;
}

// ---- the Load and Save buttons ---------------------------------------------

namespace {

const Text kLoadFilter =
    TXT("Bouquet list file|*.txt|Enigma2 settings (lamedb)|lamedb;bouquets.tv");
const Text kSaveFilter = TXT("Bouquet list file|*.txt|Enigma2 settings (lamedb)|lamedb");

// Only the file name decides. Choosing lamedb, or bouquets.tv or bouquets.radio when loading,
// means the containing folder; any other name is treated as a bouquet list file.
bool NamesSettingsFolder(const Text& path, bool forLoad) {
  const Text name = FileNameOf(path);
  return name == kLamedbName ||
         (forLoad && (name == TXT("bouquets.tv") || name == TXT("bouquets.radio")));
}

void LoadInto(int tree, const Text& prompt) {
  ShowTreeFiles();
  const Text path = gui::OpenFileRequester(prompt, TXT("*.txt"), kLoadFilter);
  // An empty path means the requester was cancelled.
  if (path.empty()) return;
  if (NamesSettingsFolder(path, true))
    LoadEnigma2FolderIntoTree(tree, FolderOf(path));
  else
    LoadBouquetFileFrom(tree, path);
}

void SaveFrom(int tree, const Text& title) {
  ShowTreeFiles();
  // The default is the tree's current file, which is the folder's lamedb after a folder read, so
  // accepting it writes the folder back.
  const Text path = gui::SaveFileRequester(title, *TreeFileName(tree), kSaveFilter);
  if (path.empty()) return;
  if (NamesSettingsFolder(path, false))
    SaveTreeAsEnigma2Folder(tree, FolderOf(path), nullptr);
  else
    SaveBouquetFileTo(tree, path);
}

}  // namespace

// Only the gadget argument is used; any other gadget does nothing, and the handler always returns
// 0.
int LoadTreeOrFolderPressed(int, int, int gadget, int) {
  if (gadget == Gadgets.LoadLeftButton)
    LoadInto(Gadgets.LeftTree, TXT("Where is the Orbvane bouquet file ?"));
  else if (gadget == Gadgets.LoadRightButton)
    LoadInto(Gadgets.RightTree, TXT("Where is the DreamBoxEdit bouquets file ?"));
  return 0;
}

int SaveTreeOrFolderPressed(int, int, int gadget, int) {
  if (gadget == Gadgets.SaveLeftButton)
    SaveFrom(Gadgets.LeftTree, TXT("Save Left bouquet"));
  else if (gadget == Gadgets.SaveRightButton)
    SaveFrom(Gadgets.RightTree, TXT("Save Right bouquet"));
  return 0;
}
