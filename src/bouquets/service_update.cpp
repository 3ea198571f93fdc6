// The Update buttons: every service of a tree matched against the data file,
// changes taken over, services not found reported and removed.
#include "bouquets/service_update.h"

#include "bouquets/bouqets.h"
#include "data/data_file.h"
#include "data/failure_messages.h"
#include "data/gadgets.h"
#include "data/xml_defs.h"
#include "platform/gui.h"
#include "platform/xml_doc.h"

namespace {

bool IsLeft(int tree) { return tree == Gadgets.LeftTree; }

// Markers, streams and sub-bouquets of a settings folder are no services to look up.
bool IsLookedUp(const BouquetNode& node) { return node.level == 2 && !node.receiverOnly; }

}  // namespace

void UpdateServices(int tree, const UpdateOptions& options) {
  std::vector<BouquetNode>* treeNodes = TreeNodes(tree);
  if (!treeNodes) return;
  std::vector<BouquetNode>& nodes = *treeNodes;
  const int statusLine = TreeStatusLine(tree);
  ServiceUpdate.Counters = UpdateCounters{};
  OpenUpdateReport();
  BuildServiceIndex();
  StartForeignElementTally(ServiceUpdate.Strangers);
  ServiceUpdate.GatherStrangers = true;

  // The services are matched on copies: the tree changes only once the report
  // of every change and removal is on the disk.
  std::vector<BouquetEntry> updated;
  std::vector<char> found;
  for (const BouquetNode& node : nodes) {
    if (!IsLookedUp(node)) continue;
    BouquetEntry entry = node.entry;
    const Text progress = ProgressText(entry);
    gui::SetText(statusLine, progress);
    const bool isFound = FindService(entry, options.FindWithinSatellite, options.ForceComma);
    if (!isFound) {
      ++ServiceUpdate.Counters.NotFound;
      WriteReportLine(TXT("Removed ") + progress);
      gui::PollEvent();
    }
    updated.push_back(std::move(entry));
    found.push_back(isFound ? 1 : 0);
  }
  DropServiceIndex();
  ServiceUpdate.GatherStrangers = false;
  if (!CloseUpdateReport()) {
    CountWriteFailure();
    gui::ShowMessage(TXT("File write error."),
                     TXT("Could not write ") + UpdateReportPath() + TXT("\r") + LastWriteFailure() +
                         TXT("\rThe update stopped: no service was changed or removed."),
                     gui::kMessageOk);
    gui::SetText(statusLine,
                 TXT("FAILED, writing ") + kUpdateReportFile + TXT("; the tree stays as it was."));
    return;
  }

  size_t next = 0;
  for (size_t i = 0; i < nodes.size(); ++i) {
    BouquetNode& node = nodes[i];
    if (!IsLookedUp(node)) continue;
    // A service the user had marked is unmarked here; its colour goes with it.
    if (node.mark != 0)
      gui::SetItemColour(tree, static_cast<int>(i), Bouquets.DefaultItemBackColour);
    node.mark = !found[next] && options.RemoveNotFound ? 1 : 0;
    node.entry = std::move(updated[next]);
    ++next;
  }
  gui::SetText(statusLine, IsLeft(tree) ? TXT("Deleting unknown services...")
                                        : TXT("Deleting not found services..."));
  // The removal passes of "Delete": marked services, then marked bouquets and
  // bouquet types left without anything below them.
  DeleteMarked(tree);
  // One box for the run: the services not found, then the strange elements
  // of the data file with their count.
  Text wrong;
  if (ServiceUpdate.Counters.NotFound > 0)
    wrong = TXT("Not found services, see file: ") + kUpdateReportFile;
  if (ServiceUpdate.Strangers.count > 0)
    wrong += (wrong.empty() ? Text() : TXT("\r")) + TallyText(ServiceUpdate.Strangers);
  if (!wrong.empty()) gui::ShowMessage(kForeignElementTitle, wrong, gui::kMessageOk);
  gui::SetText(Gadgets.StatusLine1, ServiceSummaryLine());
  gui::SetText(Gadgets.StatusLine2, TransponderSummaryLine());
}

int UpdateTreePressed(int, int, int gadget, int) {
  const bool left = gadget == Gadgets.UpdateLeftButton;
  if (!xml::IsLoaded(DataDoc)) {
    gui::SetText(left ? Gadgets.StatusLine1 : Gadgets.StatusLine2, kMissingXmlFilesText);
    return 0;
  }
  UpdateServices(left ? Gadgets.LeftTree : Gadgets.RightTree, ReadUpdateOptions());
  return 0;
}
