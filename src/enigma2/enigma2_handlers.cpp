// Registration of the enigma2 module's handlers.
#include "enigma2/enigma2_handlers.h"

#include "data/gadgets.h"
#include "enigma2/enigma2_import.h"
#include "enigma2/enigma2_trees.h"

void RegisterEnigma2Handlers() {
  const MainGadgets& g = Gadgets;
  // Must run before the bouquets module's registration: DispatchEvent calls the first entry per
  // gadget, so these handlers win for the shared buttons.
  RegisterHandler(g.MakeImportButton, MakeImportWithEnigma2Pressed);
  RegisterHandler(g.LoadRightButton, LoadTreeOrFolderPressed);
  RegisterHandler(g.LoadLeftButton, LoadTreeOrFolderPressed);
  RegisterHandler(g.SaveRightButton, SaveTreeOrFolderPressed);
  RegisterHandler(g.SaveLeftButton, SaveTreeOrFolderPressed);
}
