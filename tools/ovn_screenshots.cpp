// Renders the main window's tabs, the TRDF window and the double service
// ident dialog into PNG files, so the layout can be looked at without a
// display (run with QT_QPA_PLATFORM=offscreen).
// Usage: ovn_screenshots OUTPUT_FOLDER
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "bouquets/bouqets.h"
#include "bouquets/tree_search.h"
#include "common/encoding.h"
#include "common/files.h"
#include "data/filter_lists.h"
#include "enigma2/enigma2_trees.h"
#include "listing/htmllib.h"
#include "platform/durable_write.h"
#include "platform/gui.h"
#include "shell/main_window.h"
#include "shell/orbvane_xmlplus.h"
#include "shell/satellites_tab.h"
#include "shell/settings.h"

namespace fs = std::filesystem;

namespace {

// PollEvent lets the toolkit work at most once per screen frame.
void Settle() {
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(17));
    gui::PollEvent();
  }
}

bool Shoot(int window, const fs::path& file) {
  Settle();
  const bool ok = gui::SaveWindowImage(window, FromFsPath(file));
  std::cout << (ok ? "wrote " : "FAILED ") << file.string() << std::endl;
  return ok;
}

// The second tab as after "Load bouquets" on the test fixture folder, with a
// country ticked and the FTA options shown.
void LoadSampleBouquetFolder() {
  const fs::path folder = fs::path(OVN_SOURCE_DIR) / "tests" / "fixtures" / "imports" / "folder";
  ReloadFilterLists(WithTrailingSeparator(FromFsPath(folder)));
  gui::SetItemState(Gadgets.CountryList, 2, gui::kItemTicked);
  gui::SetState(Gadgets.HdtvBouquetCheck, 1);
  gui::SetState(Gadgets.FtaOnlyCheck, 1);
  gui::HideGadget(Gadgets.FtaMarkCombo, false);
  gui::SetState(Gadgets.FtaMarkCombo, 1);
  gui::SetState(Gadgets.Enigma2Check, 1);
}

void AddSampleRows() { LoadSampleBouquetFolder(); }

// The two trees of the third tab loaded from the sample bouquet files, the
// bouquet "Italy" dropped into the right tree, three services marked.
void LoadSampleTrees() {
  const fs::path samples = fs::path(OVN_SOURCE_DIR) / "tests" / "fixtures" / "trees";
  // The samples are UTF-8; each build gets them in its own file encoding.
  for (const char* name : {"left.txt", "export.txt"}) {
    std::string bytes;
    ReadFileBytes(FromFsPath(samples / name), bytes);
    WriteFileAtomically(FromFsPath(name), TextToFileBytes(Utf8ToText(bytes)));
  }
  LoadBouquetFileFrom(Gadgets.LeftTree, TXT("left.txt"));
  LoadBouquetFileFrom(Gadgets.RightTree, TXT("export.txt"));
  auto mark = [](int tree, int from, int to) {
    for (int i = from; i <= to; ++i) {
      (*TreeNodes(tree))[static_cast<size_t>(i)].mark = 1;
      gui::SetItemColour(tree, i, Bouquets.MarkedColour);
    }
  };
  mark(Gadgets.LeftTree, 5, 7);
  gui::SetState(Gadgets.RightTree, 5);
  DropItems(Gadgets.RightTree, Gadgets.LeftTree, 5, ReadEditorOptions());
  mark(Gadgets.LeftTree, 2, 4);
  gui::SetState(Gadgets.LeftTree, 4);
  gui::SetState(Gadgets.RightTree, -1);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path out = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path("screenshots"));
  const fs::path work = out / "work";
  fs::create_directories(work / "ovn_work");
  for (const auto& entry : fs::directory_iterator(fs::path(OVN_SOURCE_DIR) / "data" / "ovn_work"))
    fs::copy_file(entry.path(), work / "ovn_work" / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  fs::current_path(work);
  fs::remove("ovn_settings.xml");

  gui::Init(argc, argv);
  ResetProgramState();
  Folders.ProgramFolder = WithTrailingSeparator(WorkingFolder());
  Folders.OutputFolder = Folders.ProgramFolder;
  BuildMainWindow();
  WriteFirstRunSettings(false);
  LoadSettings();
  AddSampleRows();
  LoadSampleTrees();

  bool ok = true;
  const char* tabs[] = {"satellites_tab.png", "bouquets_tab.png", "trees_tab.png"};
  for (int tab = 0; tab < 3; ++tab) {
    gui::SetState(Gadgets.MainPanel, tab);
    MainPanelChanged(Gadgets.MainWindow, gui::kEventGadget, Gadgets.MainPanel, gui::kChange);
    ok &= Shoot(Gadgets.MainWindow, out / tabs[tab]);
  }
  gui::SetState(Gadgets.MainPanel, 0);
  gui::SetState(Gadgets.SatellitePanel, 1);
  ok &= Shoot(Gadgets.MainWindow, out / "language_tab.png");
  gui::SetState(Gadgets.SatellitePanel, 0);

  // The end of a download: the summary in the bottom line.
  gui::SetText(
      Gadgets.VersionText,
      TXT("Done. Satellites:2 Transponders:140 Tvs:812 (HD/3D=97) Radios:301 Datas:12 Feeds:4"));
  ok &= Shoot(Gadgets.MainWindow, out / "download_done.png");
  gui::SetText(Gadgets.VersionText, kVersionText);

  // The receiver box filled in, after a send from the right tree.
  gui::SetState(Gadgets.MainPanel, 2);
  MainPanelChanged(Gadgets.MainWindow, gui::kEventGadget, Gadgets.MainPanel, gui::kChange);
  gui::SetText(Gadgets.ReceiverHostString, TXT("192.168.1.20"));
  gui::SetText(Gadgets.ReceiverPasswordString, TXT("dreambox"));
  gui::SetState(Gadgets.RememberPasswordCheck, 1);
  gui::SetText(Gadgets.StatusLine2,
               TXT("192.168.1.20: sent 9 files, backup in ovn_work/receiver/192.168.1.20/"
                   "2026-12-13 20-15-07 backup/"));
  ok &= Shoot(Gadgets.MainWindow, out / "trees_tab_receiver.png");
  gui::SetText(Gadgets.ReceiverHostString, Text());
  gui::SetText(Gadgets.ReceiverPasswordString, Text());
  gui::SetState(Gadgets.RememberPasswordCheck, 0);
  gui::SetState(Gadgets.MainPanel, 0);
  MainPanelChanged(Gadgets.MainWindow, gui::kEventGadget, Gadgets.MainPanel, gui::kChange);

  int buttons[5];
  const int dialog = OpenDoubleIdentDialog(TXT("HOTBIRD 13B"), TXT("10719V"), TXT("28106"),
                                           TXT("Das Erste HD"), TXT("Das Erste"), buttons);
  ok &= Shoot(dialog, out / "double_ident_dialog.png");
  gui::CloseWindow(dialog);

  // The window made larger by the user, the trees sharing the width, and a
  // search in the right tree: the first service found current, then marked.
  gui::SetWindowSize(Gadgets.MainWindow, 1200, 850);
  gui::SetState(Gadgets.MainPanel, 2);
  MainPanelChanged(Gadgets.MainWindow, gui::kEventGadget, Gadgets.MainPanel, gui::kChange);
  gui::SetText(Gadgets.RightSearchString, TXT("hd"));
  SearchStringEvent(Gadgets.MainWindow, gui::kEventGadget, Gadgets.RightSearchString, gui::kChange);
  ok &= Shoot(Gadgets.MainWindow, out / "trees_tab_grown_search.png");
  MarkMatchesPressed(Gadgets.MainWindow, gui::kEventGadget, Gadgets.MarkRightMatchesButton,
                     gui::kLeftClick);
  ok &= Shoot(Gadgets.MainWindow, out / "trees_tab_grown_marked.png");
  gui::SetState(Gadgets.MainPanel, 0);
  MainPanelChanged(Gadgets.MainWindow, gui::kEventGadget, Gadgets.MainPanel, gui::kChange);
  gui::HideGadget(Gadgets.DownloadProgressBar, false);
  gui::SetProgress(Gadgets.DownloadProgressBar, 2, 5);
  gui::SetText(Gadgets.DownloadProgressBar, TXT("Satellite 3 of 5"));
  ok &= Shoot(Gadgets.MainWindow, out / "satellites_tab_grown.png");
  gui::HideGadget(Gadgets.DownloadProgressBar, true);
  gui::SetWindowSize(Gadgets.MainWindow, kMainWindowWidth, kMainWindowHeight);

  // A receiver's settings folder in the right tree: the folder the import
  // run writes from the sample data, with a marker put into one bouquet.
  const fs::path written =
      fs::path(OVN_SOURCE_DIR) / "tests" / "fixtures" / "enigma2_import" / "expected";
  fs::create_directories("receiver");
  for (const auto& entry : fs::directory_iterator(written))
    fs::copy_file(entry.path(), fs::path("receiver") / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  std::string germany;
  ReadFileBytes(TXT("receiver/userbouquet.germany.tv"), germany);
  germany.insert(germany.find("\r\n") + 2, "#SERVICE 1:64:0:0:0:0:0:0:0:0::--- Germany ---\r\n");
  WriteFileAtomically(TXT("receiver/userbouquet.germany.tv"), germany);
  ClearTree(Gadgets.RightTree);
  UnmarkAll(Gadgets.LeftTree);
  gui::SetState(Gadgets.MainPanel, 2);
  MainPanelChanged(Gadgets.MainWindow, gui::kEventGadget, Gadgets.MainPanel, gui::kChange);
  ok &= LoadEnigma2FolderIntoTree(Gadgets.RightTree, TXT("receiver"));
  gui::SetState(Gadgets.RightTree, 3);
  ok &= Shoot(Gadgets.MainWindow, out / "trees_tab_enigma2.png");
  gui::SetState(Gadgets.MainPanel, 0);
  MainPanelChanged(Gadgets.MainWindow, gui::kEventGadget, Gadgets.MainPanel, gui::kChange);

  OpenTrdfWindow(1, SatelliteOfRow(1));
  gui::SetState(Trdf.TvKindCheck, 1);
  gui::SetState(Trdf.RadioKindCheck, 1);
  ok &= Shoot(Shell.TrdfWindow, out / "trdf_window.png");
  gui::Shutdown();
  return ok ? 0 : 1;
}
