// Start-up, event loop, handler table and shutdown.
#include "shell/orbvane_xmlplus.h"

#include "bouquets/bouqets.h"
#include "bouquets/service_update.h"
#include "common/files.h"
#include "common/leftover_files.h"
#include "data/settings_rows.h"
#include "data/xml_defs.h"
#include "listing/htmllib.h"
#include "platform/gui.h"
#include "platform/http_download.h"
#include "shell/main_window.h"
#include "shell/satellites_tab.h"
#include "shell/settings.h"

ShellState Shell;

namespace {

// Each pass blocks for one event. Gadget and drop events go to DispatchEvent with the window,
// kind, gadget and type. Closing the TRDF window applies its choices and closes it. Closing the
// main window returns, so RunProgram goes on to save and exit. Other closes and event kinds are
// ignored.
void RunEventLoop() {
  for (;;) {
    const gui::Event event = gui::WaitEvent();
    switch (event.kind) {
      case gui::kEventGadget:
      case gui::kEventGadgetDrop:
        DispatchEvent(event.window, event.kind, event.gadget, event.type);
        break;
      case gui::kEventCloseWindow:
        // TrdfWindow is 0 while no TRDF window is open, so the zero test keeps a close event for
        // window 0 from being taken as the TRDF window.
        if (Shell.TrdfWindow != 0 && event.window == Shell.TrdfWindow) {
          CloseTrdfWindow();
        } else if (event.window == Gadgets.MainWindow) {
          return;
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace

void ResetProgramState() {
  Shell = ShellState{};
  Gadgets = MainGadgets{};
  Trdf = TrdfState{};
  Folders = FolderState{};
  Settings = SettingsState{};
  ResetDocuments();
  ResetListingState();
  ResetBouquetState();
}

// Order matters: state is reset and folders are set before files are created or removed. The
// window is built before LoadSettings, whose list filling writes into its gadgets. The network is
// ready before events are handled.
void RunProgram() {
  ResetProgramState();
  Folders.ProgramFolder = WithTrailingSeparator(WorkingFolder());
  Folders.OutputFolder = Folders.ProgramFolder;
  CreateOutputSubfolders();
  RemoveLeftoverWorkFiles(kWorkFolder);
  RemoveLeftoverNewFiles(Folders.ProgramFolder, {kSettingsFile, kUpdateReportFile});
  Shell.TrdfWindow = 0;
  Listing.DoubleIdentDialog = 0;
  // PNG decoding needs no set-up: each picture is decoded on its own.
  BuildMainWindow();
  gui::PollEvent();  // shows the window before any requester of the settings
  LoadSettings();
  net::InitNetwork();
  RunEventLoop();
  SaveSettingsAndExit();
}

void EndProgram(int exitCode) {
  net::ReleaseNetwork();
  gui::Shutdown();
  gui::ExitProgram(exitCode);
}
