// Qt backend: windows, panels, lists, simple gadgets, events, texts, pictures,
// message boxes and requesters.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>

#include "common/files.h"
#include "platform/png_image.h"
#include "qt/qt_test_util.h"

using qt_test::As;
using qt_test::Drain;
using qt_test::SameEvent;

namespace {

using QtWindow = qt_test::WindowTest;
using QtGadgets = qt_test::WindowTest;
using QtEvents = qt_test::WindowTest;

TEST_F(QtWindow, FixedSizeTitleAndCloseBoxThatOnlyReports) {
  QWidget* w = gui_qt::Widget(window_);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isWindow());
  EXPECT_EQ(w->objectName(), QStringLiteral("TestWindow"));
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Test"));
  EXPECT_EQ(w->width(), 800);
  EXPECT_EQ(w->height(), 600);
  EXPECT_EQ(w->minimumSize(), w->maximumSize());
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(gui::IsWindow(window_));
  EXPECT_EQ(gui::GetText(window_), TXT("Test"));

  // close() returns false and the window stays visible: the backend refuses the close and queues a
  // kEventCloseWindow for this window, so the program's own event loop decides whether and when to
  // close it.
  EXPECT_FALSE(w->close());  // refused: the program decides
  EXPECT_TRUE(w->isVisible());
  const gui::Event e = gui::PollEvent();
  EXPECT_TRUE(SameEvent(e, gui::kEventCloseWindow, 0, gui::kEventTypeNone, window_));
  // Reading the close event does not remove the window; only gui::CloseWindow does that.
  EXPECT_TRUE(gui::IsWindow(window_));
}

// This test opens and closes its own window, without the fixture's window, so it can check what
// handles do once their window is gone.
TEST(QtWindowPlace, PlacedAtTheGivenInnerPosition) {
  // The position given is the inner position: WindowX and WindowY report back 40 and 30 exactly.
  const int w = gui::OpenWindow("Placed", 40, 30, 200, 100, TXT("Placed"), 0);
  EXPECT_EQ(gui::WindowX(w), 40);
  EXPECT_EQ(gui::WindowY(w), 30);
  // With w the only open window, the button is created inside it; no window is named in the call.
  const int button = gui::CreateButton("InPlaced", 1, 2, 50, 20, TXT("B"), false);
  gui::CloseWindow(w);
  EXPECT_FALSE(gui::IsWindow(w));
  // Handles of a closed window and of its gadgets are unknown from now on.
  EXPECT_EQ(gui_qt::Widget(button), nullptr);
  // A dead gadget handle reads like any unknown handle: width 0 and empty text.
  EXPECT_FALSE(gui::IsGadget(button));
  EXPECT_EQ(gui::GadgetWidth(button), 0);
  EXPECT_EQ(gui::GetText(button), TXT(""));
  // Setting text on a dead handle and closing an already closed window must both do nothing; the
  // test would crash otherwise.
  gui::SetText(button, TXT("x"));
  gui::CloseWindow(w);
  // With no window open, creating a gadget fails and gives handle 0.
  EXPECT_EQ(gui::CreateButton("Orphan", 1, 2, 50, 20, TXT("B"), false), 0);
}

// Gadgets made after AddPanelTab go onto that tab's page; panels nest, and ClosePanel returns to
// the enclosing panel's current page, or to the window after the outermost one.
TEST_F(QtGadgets, PanelsHoldTheirGadgetsAtPagePositions) {
  const int main = gui::CreatePanel("MainPanel", 5, 5, 785, 560);
  gui::AddPanelTab(main, TXT("One"));
  const int inner = gui::CreatePanel("InnerPanel", 5, 5, 350, 525);
  gui::AddPanelTab(inner, TXT("Inner A"));
  const int list = gui::CreateCheckList("InnerList", 10, 10, 322, 478, TXT("Col"), 100);
  gui::AddPanelTab(inner, TXT("Inner B"));
  const int icons = gui::CreateIconList("InnerIcons", 10, 10, 322, 478);
  // Closing the inner panel puts later gadgets back on the main panel's page "One", which is where
  // the cases table expects the check box.
  gui::ClosePanel();
  const int check = gui::CreateCheckBox("OneCheck", 375, 25, 170, 20, TXT("Check"));
  // A tab added to main after the inner panel closed becomes page 1 and receives the default
  // button.
  gui::AddPanelTab(main, TXT("Two & more"));
  const int button = gui::CreateButton("TwoButton", 375, 195, 140, 20, TXT("Go"), true);
  gui::ClosePanel();
  // The second ClosePanel leaves no panel open, so this label is a direct child of the window.
  const int text = gui::CreateTextLabel("WindowText", 5, 575, 790, 15, TXT("Version"));

  auto* mainTabs = As<QTabWidget>(main);
  auto* innerTabs = As<QTabWidget>(inner);
  ASSERT_NE(mainTabs, nullptr);
  ASSERT_NE(innerTabs, nullptr);
  ASSERT_EQ(mainTabs->count(), 2);
  ASSERT_EQ(innerTabs->count(), 2);
  // Qt reads a single & in a tab text as a mnemonic marker, so the backend doubles it; GetItemText
  // undoes the doubling and gives back the program's own text.
  EXPECT_EQ(mainTabs->tabText(1), QStringLiteral("Two && more"));
  EXPECT_EQ(gui::GetItemText(main, 1), TXT("Two & more"));
  EXPECT_EQ(gui::CountItems(main), 2);

  // For each gadget: its widget's parent is the page it was built on, or the window; its geometry
  // is the rectangle passed at creation, relative to that parent; its object name is the name
  // passed.
  const struct {
    int gadget;
    QWidget* parent;
    QRect geometry;
    const char* name;
  } cases[] = {
      {main, gui_qt::Widget(window_), QRect(5, 5, 785, 560), "MainPanel"},
      {inner, mainTabs->widget(0), QRect(5, 5, 350, 525), "InnerPanel"},
      {list, innerTabs->widget(0), QRect(10, 10, 322, 478), "InnerList"},
      {icons, innerTabs->widget(1), QRect(10, 10, 322, 478), "InnerIcons"},
      {check, mainTabs->widget(0), QRect(375, 25, 170, 20), "OneCheck"},
      {button, mainTabs->widget(1), QRect(375, 195, 140, 20), "TwoButton"},
      {text, gui_qt::Widget(window_), QRect(5, 575, 790, 15), "WindowText"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* w = gui_qt::Widget(c.gadget);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), c.parent);
    EXPECT_EQ(w->geometry(), c.geometry);
    EXPECT_EQ(w->objectName(), QString::fromLatin1(c.name));
    // GadgetWidth and GadgetHeight report the same sizes that Qt holds for the widget.
    EXPECT_EQ(gui::GadgetWidth(c.gadget), c.geometry.width());
    EXPECT_EQ(gui::GadgetHeight(c.gadget), c.geometry.height());
  }
  // Passing true as the last argument of CreateButton makes a default button; the events test
  // shows that false does not.
  EXPECT_TRUE(As<QPushButton>(button)->isDefault());
  // Building the tabs raised no tab-change event.
  EXPECT_EQ(gui::PollEvent().kind, gui::kEventNone);
}

TEST_F(QtGadgets, CheckListRowsColumnsTicksAndHighlights) {
  // The last argument, 256, is the width of column 0. AddListColumn then adds column 1 with a
  // width of 45.
  const int list = gui::CreateCheckList("Sats", 10, 10, 322, 478, TXT("Satellites"), 256);
  gui::AddListColumn(list, 1, TXT("TRDF"), 45);
  auto* view = As<QTreeWidget>(list);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->columnCount(), 2);
  EXPECT_FALSE(view->isHeaderHidden());
  EXPECT_EQ(view->headerItem()->text(0), QStringLiteral("Satellites"));
  EXPECT_EQ(view->headerItem()->text(1), QStringLiteral("TRDF"));
  EXPECT_EQ(view->columnWidth(0), 256);
  EXPECT_EQ(view->columnWidth(1), 45);
  EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_NE(view->selectionMode(), QAbstractItemView::SingleSelection);

  // Insertion trace: -1 appends (B, then B C), index 0 inserts at the front (A B C), and index 99
  // lies past the end, so it appends (A B C D).
  gui::AddItem(list, -1, TXT("B"));
  gui::AddItem(list, -1, TXT("C"));
  gui::AddItem(list, 0, TXT("A"));
  gui::AddItem(list, 99, TXT("D"));
  // The final argument is the column: this sets column 1 of row 1 ("B"), leading space included.
  gui::SetItemText(list, 1, TXT(" t r"), 1);
  ASSERT_EQ(gui::CountItems(list), 4);
  const Text rows[] = {TXT("A"), TXT("B"), TXT("C"), TXT("D")};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(gui::GetItemText(list, i), rows[i]);
  EXPECT_EQ(gui::GetItemText(list, 1, 1), TXT(" t r"));
  // A column never set, or a column index past the last one, reads as empty text rather than
  // failing.
  EXPECT_EQ(gui::GetItemText(list, 0, 1), TXT(""));
  EXPECT_EQ(gui::GetItemText(list, 1, 2), TXT(""));
  EXPECT_TRUE(view->topLevelItem(0)->flags().testFlag(Qt::ItemIsUserCheckable));
  // GetState of a check list is the first highlighted row, or -1 while none is highlighted.
  EXPECT_EQ(gui::GetState(list), -1);

  // Ticks and highlights are independent; setting replaces both.
  const int states[] = {0, gui::kItemTicked, gui::kItemHighlighted | gui::kItemTicked,
                        gui::kItemHighlighted};
  // The four combinations are set in turn: neither, ticked only, both, highlighted only. Both the
  // backend's state and Qt's check state and selection must agree for each row.
  for (int i = 0; i < 4; ++i) gui::SetItemState(list, i, states[i]);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(gui::GetItemState(list, i), states[i]) << "row " << i;
    EXPECT_EQ(view->topLevelItem(i)->checkState(0) == Qt::Checked,
              (states[i] & gui::kItemTicked) != 0);
    EXPECT_EQ(view->topLevelItem(i)->isSelected(), (states[i] & gui::kItemHighlighted) != 0);
  }
  // Rows 2 and 3 are highlighted and the lowest one is reported. Setting row 2 to ticked only
  // removes its highlight, so the next check expects 3.
  EXPECT_EQ(gui::GetState(list), 2);  // first highlighted of 2 and 3
  gui::SetItemState(list, 2, gui::kItemTicked);
  EXPECT_EQ(gui::GetState(list), 3);

  // SetState makes one row current and the only highlighted row. It clears every other highlight
  // but leaves the ticks alone.
  gui::SetState(list, 1);
  EXPECT_EQ(gui::GetState(list), 1);
  EXPECT_EQ(view->currentItem(), view->topLevelItem(1));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ((gui::GetItemState(list, i) & gui::kItemHighlighted) != 0, i == 1) << "row " << i;
  }
  EXPECT_EQ(gui::GetItemState(list, 2), gui::kItemTicked);  // ticks stay
  // GetText of a list gives the text of its current row.
  EXPECT_EQ(gui::GetText(list), TXT("B"));
  // -1 clears the selection.
  gui::SetState(list, -1);
  EXPECT_EQ(gui::GetState(list), -1);
  // The backend's own changes raise no events.
  EXPECT_EQ(gui::PollEvent().kind, gui::kEventNone);

  // Unknown rows and columns change nothing.
  gui::SetItemState(list, 4, gui::kItemTicked);
  // Row -1, column 5 of a two-column list, and rows at or past the count of 4 are all ignored;
  // reading an unknown row's state gives 0.
  gui::SetItemText(list, -1, TXT("x"));
  gui::SetItemText(list, 0, TXT("x"), 5);
  gui::RemoveItem(list, 4);
  EXPECT_EQ(gui::GetItemState(list, 4), 0);
  EXPECT_EQ(gui::CountItems(list), 4);

  // Removing row 0 shifts the others up: "B" becomes row 0, and the old row 2, ticked only since
  // the change above, becomes row 1.
  gui::RemoveItem(list, 0);
  EXPECT_EQ(gui::CountItems(list), 3);
  EXPECT_EQ(gui::GetItemText(list, 0), TXT("B"));
  EXPECT_EQ(gui::GetItemState(list, 1), gui::kItemTicked);
  // After ClearItems nothing is selected, so the state falls back to -1.
  gui::ClearItems(list);
  EXPECT_EQ(gui::CountItems(list), 0);
  EXPECT_EQ(gui::GetState(list), -1);
}

// Setting the check state on the Qt item stands for a user's click. The backend must turn it into
// exactly one kChange event for the list in window_, and GetItemState must read the tick back.
TEST_F(QtEvents, UserTickOfARowPushesChange) {
  const int list = gui::CreateCheckList("Ticks", 10, 10, 300, 200, TXT("Rows"), 200);
  gui::AddItem(list, -1, TXT("r0"));
  gui::AddItem(list, -1, TXT("r1"));
  auto* view = As<QTreeWidget>(list);
  view->topLevelItem(1)->setCheckState(0, Qt::Checked);  // as the check box click does
  EXPECT_TRUE(SameEvent(gui::PollEvent(), gui::kEventGadget, list, gui::kChange, window_));
  EXPECT_EQ(gui::GetItemState(list, 1), gui::kItemTicked);
  // A text change of the row is no toggle.
  view->topLevelItem(1)->setText(0, QStringLiteral("renamed"));
  EXPECT_EQ(gui::PollEvent().kind, gui::kEventNone);
  // Unticking is a toggle too and is reported the same way.
  view->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
  EXPECT_TRUE(SameEvent(gui::PollEvent(), gui::kEventGadget, list, gui::kChange, window_));
  EXPECT_EQ(gui::GetItemState(list, 1), 0);
}

// A tab switch made on the Qt side, as a user's click would make it, is queued as a kChange for
// the panel. WaitEvent returns it just as PollEvent would.
TEST_F(QtEvents, TabChangeIsReportedToWaitAndPoll) {
  const int panel = gui::CreatePanel("Tabs", 5, 5, 400, 300);
  gui::AddPanelTab(panel, TXT("A"));
  gui::AddPanelTab(panel, TXT("B"));
  gui::AddPanelTab(panel, TXT("C"));
  gui::ClosePanel();
  auto* tabs = As<QTabWidget>(panel);
  EXPECT_EQ(gui::GetState(panel), 0);

  tabs->setCurrentIndex(1);  // as a click on the tab does
  EXPECT_TRUE(SameEvent(gui::WaitEvent(), gui::kEventGadget, panel, gui::kChange, window_));
  // A panel's state is the index of its current tab, and its text is that tab's title.
  EXPECT_EQ(gui::GetState(panel), 1);
  EXPECT_EQ(gui::GetText(panel), TXT("B"));
  tabs->setCurrentIndex(2);
  EXPECT_TRUE(SameEvent(gui::PollEvent(), gui::kEventGadget, panel, gui::kChange, window_));
  // Each switch queues one event and no more.
  EXPECT_EQ(gui::PollEvent().kind, gui::kEventNone);

  // Switching tabs from the program raises no event. Index 7 lies outside the three tabs and is
  // ignored, so tab 0 stays current.
  gui::SetState(panel, 0);
  EXPECT_EQ(tabs->currentIndex(), 0);
  gui::SetState(panel, 7);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(gui::PollEvent().kind, gui::kEventNone);
}

TEST_F(QtEvents, ButtonsCheckBoxesAndDropDownsReport) {
  const int check = gui::CreateCheckBox("Check", 10, 10, 170, 20, TXT("Tick & go"));
  const int button = gui::CreateButton("Button", 10, 40, 140, 20, TXT("Press"), false);
  const int combo = gui::CreateComboBox("Combo", 10, 70, 165, 20);
  EXPECT_EQ(gui::GetText(check), TXT("Tick & go"));
  EXPECT_FALSE(As<QPushButton>(button)->isDefault());

  // click() acts like a user's click: the check box toggles to state 1, and both gadgets report
  // kLeftClick.
  As<QCheckBox>(check)->click();
  EXPECT_TRUE(SameEvent(gui::PollEvent(), gui::kEventGadget, check, gui::kLeftClick, window_));
  EXPECT_EQ(gui::GetState(check), 1);
  As<QPushButton>(button)->click();
  EXPECT_TRUE(SameEvent(gui::WaitEvent(), gui::kEventGadget, button, gui::kLeftClick, window_));

  // Unticking from the program is silent.
  gui::SetState(check, 0);
  EXPECT_EQ(gui::GetState(check), 0);
  EXPECT_EQ(gui::PollEvent().kind, gui::kEventNone);

  // Insertion trace: " first" and " third" are appended, then " second" goes in at index 1, giving
  // first, second, third. Leading spaces are kept as given.
  gui::AddItem(combo, -1, TXT(" first"));
  gui::AddItem(combo, -1, TXT(" third"));
  gui::AddItem(combo, 1, TXT(" second"));
  // Choosing an item from the program raises no event.
  gui::SetState(combo, 0);
  EXPECT_EQ(gui::CountItems(combo), 3);
  EXPECT_EQ(gui::GetItemText(combo, 1), TXT(" second"));
  EXPECT_EQ(gui::GetText(combo), TXT(" first"));
  EXPECT_EQ(gui::PollEvent().kind, gui::kEventNone);
  // A Down key moves the combo box from item 0 to item 1, as a user's choice would, and that is
  // reported as kChange.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(As<QComboBox>(combo), &down);  // the user picks the next item
  EXPECT_TRUE(SameEvent(gui::PollEvent(), gui::kEventGadget, combo, gui::kChange, window_));
  EXPECT_EQ(gui::GetState(combo), 1);
  // After removing item 0, " second" moves to index 0.
  gui::RemoveItem(combo, 0);
  EXPECT_EQ(gui::GetItemText(combo, 0), TXT(" second"));
}

TEST_F(QtEvents, PollWithoutEventsGivesNone) {
  // An empty queue gives an event whose kind is kEventNone and whose gadget and window handles are
  // 0.
  const gui::Event e = gui::PollEvent();
  EXPECT_EQ(e.kind, gui::kEventNone);
  EXPECT_EQ(e.gadget, 0);
  EXPECT_EQ(e.window, 0);
}

TEST_F(QtGadgets, WindowImageIsAPngOfTheInnerArea) {
  const int label = gui::CreateTextLabel("Shown", 5, 5, 100, 20, TXT("Shown"));
  // IsGadget is true for gadget handles only; a window handle is not a gadget.
  EXPECT_TRUE(gui::IsGadget(label));
  EXPECT_FALSE(gui::IsGadget(window_));
  std::error_code ec;
  // The file name carries a clock count so that separate runs do not write to the same file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path(ec) /
      ("ovn_qt_shot_" +
       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".png");
  // The image holds the window's inner area: the decoded PNG is 800 by 600, the fixture window's
  // inner size.
  ASSERT_TRUE(gui::SaveWindowImage(window_, FromFsPath(file)));
  RgbaImage image;
  ASSERT_TRUE(DecodePngFile(FromFsPath(file), image));
  EXPECT_EQ(image.width, 800);
  EXPECT_EQ(image.height, 600);
  std::filesystem::remove(file, ec);
  // Only window handles can be saved, so a label fails. A path below the just-removed file, in
  // folders that do not exist, also fails.
  EXPECT_FALSE(gui::SaveWindowImage(label, FromFsPath(file)));
  EXPECT_FALSE(gui::SaveWindowImage(window_, FromFsPath(file / "no" / "such" / "folder.png")));
}

TEST_F(QtGadgets, HideShowAndUnknownHandles) {
  const int text = gui::CreateTextLabel("Status", 5, 568, 790, 15, TXT(""));
  EXPECT_FALSE(gui::IsGadgetHidden(text));
  gui::HideGadget(text, true);
  EXPECT_TRUE(gui::IsGadgetHidden(text));
  // HideGadget hides the Qt widget itself, not just a flag in the backend.
  EXPECT_TRUE(gui_qt::Widget(text)->isHidden());
  gui::HideGadget(text, false);
  EXPECT_FALSE(gui::IsGadgetHidden(text));
  gui::SetText(text, TXT("Loaded x"));
  EXPECT_EQ(gui::GetText(text), TXT("Loaded x"));
  // Labels show plain text, so text set through SetText is never read as rich-text markup.
  EXPECT_EQ(As<QLabel>(text)->textFormat(), Qt::PlainText);

  // Handle 0, a negative handle and one far past any created handle: setters do nothing, and
  // getters give 0, empty text or false.
  for (int unknown : {0, -3, 99999}) {
    gui::HideGadget(unknown, true);
    gui::SetState(unknown, 1);
    gui::AddItem(unknown, -1, TXT("x"));
    EXPECT_EQ(gui::GetState(unknown), 0);
    EXPECT_EQ(gui::CountItems(unknown), 0);
    EXPECT_EQ(gui::GetText(unknown), TXT(""));
    EXPECT_FALSE(gui::IsGadgetHidden(unknown));
    EXPECT_FALSE(gui::IsWindow(unknown));
    EXPECT_FALSE(gui::IsGadget(unknown));
  }
}

TEST_F(QtGadgets, PicturesInPictureBoxesAndIconLists) {
  // Pixels are given as 4 bytes each, in the order red, green, blue, alpha, so 2 by 1 needs 8
  // bytes. 2 by 2 would need 16, so that call fails with 0, and so does a width of 0.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 128};  // red, half-clear blue
  const int picture = gui::CreatePicture(2, 1, rgba);
  ASSERT_GT(picture, 0);
  EXPECT_EQ(gui::CreatePicture(2, 2, rgba), 0);  // too few bytes
  EXPECT_EQ(gui::CreatePicture(0, 1, {}), 0);
  const int second = gui::CreatePicture(1, 1, {1, 2, 3, 4});
  // Picture handles count up by one per picture made; the two failed calls used up no number.
  EXPECT_EQ(second, picture + 1);

  const int box = gui::CreatePictureBox("Flag", 375, 255, 32, 32);
  // A picture box's state is the handle of the picture it shows, 0 for none.
  EXPECT_EQ(gui::GetState(box), 0);
  gui::SetState(box, picture);
  EXPECT_EQ(gui::GetState(box), picture);
  const QImage shown = As<QLabel>(box)->pixmap().toImage();
  ASSERT_EQ(shown.size(), QSize(2, 1));
  // Every channel comes through unchanged, including the alpha of 128.
  EXPECT_EQ(shown.pixelColor(0, 0), QColor(255, 0, 0, 255));
  EXPECT_EQ(shown.pixelColor(1, 0), QColor(0, 0, 255, 128));
  // State 0 clears the pixmap. An unknown picture handle such as 9999 shows nothing, and the state
  // stays 0.
  gui::SetState(box, 0);
  EXPECT_EQ(gui::GetState(box), 0);
  EXPECT_TRUE(As<QLabel>(box)->pixmap().isNull());
  gui::SetState(box, 9999);
  EXPECT_EQ(gui::GetState(box), 0);

  const int icons = gui::CreateIconList("Languages", 10, 10, 322, 478);
  auto* view = As<QListWidget>(icons);
  // Icon lists show 32 by 32 icons in icon mode and allow only one highlighted item.
  EXPECT_EQ(view->viewMode(), QListView::IconMode);
  EXPECT_EQ(view->iconSize(), QSize(32, 32));
  EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
  // Insertion trace: English, Deutsch, then Dansk at the front, giving Dansk, English, Deutsch.
  // Picture 0 means no icon.
  gui::AddItem(icons, -1, TXT("English"), picture);
  gui::AddItem(icons, -1, TXT("Deutsch"), second);
  gui::AddItem(icons, 0, TXT("Dansk"), 0);
  EXPECT_EQ(gui::CountItems(icons), 3);
  EXPECT_EQ(gui::GetItemText(icons, 1), TXT("English"));
  EXPECT_FALSE(view->item(1)->icon().isNull());
  EXPECT_TRUE(view->item(0)->icon().isNull());
  EXPECT_EQ(gui::GetState(icons), -1);
  gui::SetState(icons, 2);
  EXPECT_EQ(gui::GetState(icons), 2);
  EXPECT_EQ(gui::GetItemState(icons, 2), gui::kItemHighlighted);
  // Single selection: picking row 1 takes the highlight away from row 2.
  gui::SetState(icons, 1);
  EXPECT_EQ(gui::GetItemState(icons, 2), 0);
  EXPECT_EQ(gui::GetText(icons), TXT("English"));
  gui::SetState(icons, -1);
  EXPECT_EQ(gui::GetState(icons), -1);
  EXPECT_EQ(gui::PollEvent().kind, gui::kEventNone);
}

TEST(QtText, ConversionsBothWays) {
  // Char values up to 0xFF map to the code points of the same value, so the text converts to a
  // QString and back unchanged.
  const Text latin1 =
      TXT("caf") + Text(1, static_cast<Char>(0xE9)) + TXT(" ") + Text(1, static_cast<Char>(0xFF));
  const QString q = gui_qt::ToQString(latin1);
  EXPECT_EQ(q, QString::fromUtf8("caf\xc3\xa9 \xc3\xbf"));
  EXPECT_EQ(gui_qt::FromQString(q), latin1);
  EXPECT_EQ(gui_qt::FromQString(QString()), TXT(""));
  // With OVN_UNICODE, Text holds characters beyond 0xFF and they round-trip; without it, each such
  // character becomes '?'.
  const QString beyond = QString::fromUtf8(
      "a\xe2\x98\xba"
      "b");  // U+263A
#ifdef OVN_UNICODE
  EXPECT_EQ(gui_qt::FromQString(beyond), Text(u"a\u263Ab"));
  EXPECT_EQ(gui_qt::ToQString(Text(u"a\u263Ab")), beyond);
#else
  EXPECT_EQ(gui_qt::FromQString(beyond), TXT("a?b"));
#endif
  // An embedded NUL is kept, because the length comes from the Text's size and not from a
  // terminator.
  const Text withNul(TXT("a\0b"), 3);
  EXPECT_EQ(gui_qt::ToQString(withNul).size(), 3);
}

TEST(QtText, CarriageReturnBreaksMessageLines) {
  // A bare \r becomes \n, the pair \r\n becomes a single \n, and an existing \n stays as it is.
  const struct {
    Text in;
    const char* out;
  } cases[] = {
      {TXT("one"), "one"},
      {TXT("We are sorry\rinsist you provide\r/path/x.png"),
       "We are sorry\ninsist you provide\n/path/x.png"},
      {TXT("a\r\nb"), "a\nb"},
      {TXT("a\nb"), "a\nb"},
      {TXT("\r\r"), "\n\n"},
      {TXT("end\r"), "end\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gui_qt::MessageToQString(c.in), QString::fromLatin1(c.out));
  }
}

TEST(QtText, RequesterFilters) {
  // A bare pattern list becomes its own description, with spaces in place of the semicolons inside
  // the parentheses. Description|pattern pairs are joined with ";;", an empty description falls
  // back to the pattern, and an empty filter gives an empty string.
  const struct {
    Text in;
    const char* out;
  } cases[] = {
      {TXT("*.xml"), "*.xml (*.xml)"},
      {TXT("*.txt;*.tv"), "*.txt;*.tv (*.txt *.tv)"},
      {TXT("Bouquets|*.tv;*.radio|All files|*.*"), "Bouquets (*.tv *.radio);;All files (*.*)"},
      {TXT("|*.txt"), "*.txt (*.txt)"},
      {TXT(""), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(gui_qt::FileFilterToQt(c.in), QString::fromLatin1(c.out));
  }
}

TEST(QtText, LabelsKeepAmpersands) {
  // LabelToQString doubles & so Qt does not treat it as a mnemonic, and LabelFromQString reverses
  // this exactly.
  EXPECT_EQ(gui_qt::LabelToQString(TXT("A & B")), QStringLiteral("A && B"));
  EXPECT_EQ(gui_qt::LabelFromQString(QStringLiteral("A && B")), TXT("A & B"));
}

// Runs action on the modal dialog as soon as it is up; the dialog's own event
// loop delivers the timer.
void WhenModal(std::function<void(QWidget*)> action) {
  // The timer is made on the heap because it must outlive this call. It keeps polling until the
  // dialog opened after WhenModal returns is up. It stops before calling action, so action runs
  // once, and deleteLater frees the timer.
  auto* poll = new QTimer;
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, [poll, action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    poll->stop();
    poll->deleteLater();
    action(modal);
  });
  poll->start();
}

// For each flags value, the pressed button must map to the answer that ShowMessage returns. The
// title shown is the first argument, and the text has its \r turned into \n.
TEST_F(QtGadgets, MessageBoxAnswers) {
  const struct {
    int flags;
    QMessageBox::StandardButton press;
    int answer;
  } cases[] = {
      {gui::kMessageOk, QMessageBox::Ok, gui::kAnswerOk},
      {gui::kMessageYesNo, QMessageBox::Yes, gui::kAnswerYes},
      {gui::kMessageYesNo, QMessageBox::No, gui::kAnswerNo},
  };
  for (const auto& c : cases) {
    QString shownText;
    QString shownTitle;
    // The timer is armed first because ShowMessage blocks inside the dialog's loop until the
    // button is clicked.
    WhenModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      shownText = box->text();
      shownTitle = box->windowTitle();
      box->button(c.press)->click();
    });
    EXPECT_EQ(gui::ShowMessage(TXT("File not found!!"), TXT("first\rsecond"), c.flags), c.answer);
    EXPECT_EQ(shownText, QStringLiteral("first\nsecond"));
    EXPECT_EQ(shownTitle, QStringLiteral("File not found!!"));
  }
}

TEST_F(QtGadgets, FileRequestersLeaveTheWorkingFolder) {
  // The counter is added to the clock count in the folder name, so two folders made in the same
  // clock tick still get different names.
  static std::atomic<unsigned> counter{0};
  std::error_code ec;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path(ec) /
      ("ovn_qt_req_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
       "_" + std::to_string(counter++));
  ASSERT_TRUE(std::filesystem::create_directory(folder, ec));
  const std::filesystem::path file = folder / "satellites.xml";
  std::ofstream(file) << "<x/>";
  const std::filesystem::path saved = folder / "left.txt";
  std::ofstream(saved) << "old";
  const QString savedQ = QString::fromStdString(saved.string());
  const QString folderQ = QString::fromStdString(folder.string());
  const QString fileQ = QString::fromStdString(file.string());
  // The working folder is recorded so the test can check afterwards that no requester changed it.
  const QString before = QDir::currentPath();

  QStringList filters;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    filters = dialog->nameFilters();
    // Steering the dialog to the folder and the file, then accepting it, stands for the user's
    // choice.
    dialog->setDirectory(folderQ);
    dialog->selectFile(fileQ);
    static_cast<QDialog*>(dialog)->accept();
  });
  const Text opened =
      gui::OpenFileRequester(TXT("Where is it ?"), TXT("satellites.xml"), TXT("*.xml"));
  EXPECT_EQ(gui_qt::ToQString(opened), fileQ);
  // The single pattern "*.xml" reaches the dialog in Qt's "description (patterns)" form.
  EXPECT_EQ(filters, QStringList{QStringLiteral("*.xml (*.xml)")});
  EXPECT_EQ(QDir::currentPath(), before);

  // Cancelling a requester gives empty text.
  WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(gui::OpenFileRequester(TXT("Cancel me"), TXT("*.txt"), TXT("*.txt")), TXT(""));

  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    // An overwrite question would be a second modal dialog that no timer answers. With
    // DontConfirmOverwrite set, choosing the existing left.txt returns its path at once.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    dialog->setDirectory(folderQ);
    dialog->selectFile(savedQ);  // an existing file is taken without asking
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(gui_qt::ToQString(
                gui::SaveFileRequester(TXT("Save Left bouquet"), TXT("left.txt"), TXT("*.txt"))),
            savedQ);

  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->setDirectory(folderQ);
    static_cast<QDialog*>(dialog)->accept();
  });
  // The folder requester's result ends with '/', and the working folder is still the one recorded
  // before.
  const Text chosen = gui::FolderRequester(TXT("Select the directory"), FromFsPath(folder));
  EXPECT_EQ(gui_qt::ToQString(chosen), folderQ + QLatin1Char('/'));
  EXPECT_EQ(QDir::currentPath(), before);

  std::filesystem::remove_all(folder, ec);
}

}  // namespace
