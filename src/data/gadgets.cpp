// The gadget handles, the handler table and the ticking of check-box list rows.
#include "data/gadgets.h"

#include "platform/gui.h"

MainGadgets Gadgets;

const Text kVersionText =
    TXT("VersionDate 2018-05-14  orbvane_xmlplus for Linux, Qt and expat, by the orbvane_xmlplus "
        "contributors");

void RegisterHandler(int gadget, Handler handler) {
  // A null handler or a handle that is not a gadget is dropped, so it can never be dispatched.
  if (handler == nullptr || !gui::IsGadget(gadget)) return;
  Gadgets.HandlerTable.push_back(HandlerEntry{gadget, handler});
}

void DispatchEvent(int window, int eventKind, int gadget, int eventType) {
  // Linear scan in registration order; the first entry for the gadget wins, so an earlier
  // registration takes over the button from later ones.
  for (const HandlerEntry& entry : Gadgets.HandlerTable) {
    if (entry.gadget == gadget) {
      entry.handler(window, eventKind, gadget, eventType);
      return;
    }
  }
}

void TickRows(int listGadget, bool tick) {
  const int rows = gui::CountItems(listGadget);
  bool anyHighlighted = false;
  // First pass: whether any row is highlighted decides if only those rows or all rows change.
  for (int row = 0; row < rows && !anyHighlighted; ++row)
    anyHighlighted = (gui::GetItemState(listGadget, row) & gui::kItemHighlighted) != 0;
  for (int row = 0; row < rows; ++row) {
    const int state = gui::GetItemState(listGadget, row);
    if (anyHighlighted && !(state & gui::kItemHighlighted)) continue;
    gui::SetItemState(listGadget, row, tick ? gui::kItemTicked : 0);
  }
}
