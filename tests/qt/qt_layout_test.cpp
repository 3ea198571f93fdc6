// Qt backend: the main window at its designed size and larger (every gadget's
// place, no label cut by its gadget), text entries, progress bars and bringing
// a tree item into view.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <string>

#include "qt/qt_test_util.h"
#include "shell/main_window.h"
#include "shell/orbvane_xmlplus.h"

using qt_test::As;
using qt_test::Drain;

namespace {

// Formats a rectangle as "x y w h" so it can be compared with the strings in the cases tables and
// printed readably on failure.
std::string Describe(const QRect& r) {
  return std::to_string(r.x()) + " " + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         " " + std::to_string(r.height());
}

// Pixels a label needs inside its gadget, by the gadget's own font: a check
// box its indicator and text, a button its text within the part of the button
// that the style draws labels in.
int NeededWidth(QWidget* w) {
  if (auto* box = qobject_cast<QCheckBox*>(w)) return box->sizeHint().width();
  // A button needs its text's advance plus the width the style keeps outside its contents area.
  // For example, a 70-pixel button with a 60-pixel contents rect needs 10 plus the text.
  if (auto* button = qobject_cast<QPushButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return button->fontMetrics().horizontalAdvance(button->text()) + button->width() -
           contents.width();
  }
  // An empty label needs no width.
  if (auto* label = qobject_cast<QLabel*>(w)) {
    return label->text().isEmpty() ? 0 : label->fontMetrics().horizontalAdvance(label->text());
  }
  // Other kinds of gadget carry no label to check.
  return 0;
}

class QtMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // State is reset before building, so each test starts from a fresh main window. Drain then
    // processes what building left pending.
    ResetProgramState();
    BuildMainWindow();
    window_ = As<QWidget>(Gadgets.MainWindow);
    ASSERT_NE(window_, nullptr);
    Drain();
  }
  void TearDown() override {
    gui::CloseWindow(Gadgets.MainWindow);
    Drain();
  }

  // Every gadget of the main window with its handle.
  template <class F>
  void ForEachGadget(F f) {
    // Records are indexed by handle, and index 0 is skipped because handles start at 1. Only live
    // widgets of the main window that are not windows themselves are passed to f.
    gui_qt::State& s = gui_qt::S();
    for (size_t h = 1; h < s.records.size(); ++h) {
      gui_qt::Record& r = s.records[h];
      if (r.widget && r.kind != gui_qt::kKindWindow && r.window == Gadgets.MainWindow) f(r);
    }
  }

  // Each labelled gadget shown on its tab holds its whole label.
  void ExpectNoLabelCut() {
    auto* panel = As<QTabWidget>(Gadgets.MainPanel);
    // Each of the three tabs is made current in turn, so every gadget is measured while its page
    // is the one shown.
    for (int tab = 0; tab < 3; ++tab) {
      panel->setCurrentIndex(tab);
      ForEachGadget([&](gui_qt::Record& r) {
        // The bottom lines take texts of any length; they are not labels.
        if (r.name == "VersionText" || r.name == "StatusLine1" || r.name == "StatusLine2") return;
        const int needed = NeededWidth(r.widget);
        EXPECT_LE(needed, r.widget->width()) << r.name << " is cut";
      });
    }
    // The tab switches may have queued work, so Drain runs before the test goes on.
    Drain();
  }

  QWidget* window_ = nullptr;
};

TEST_F(QtMainWindow, DesignedSizeGivesTheDesignedPlaces) {
  // Unlike the fixed test window, the main window opens at 800 by 600, cannot shrink below that,
  // and can grow.
  EXPECT_EQ(window_->size(), QSize(800, 600));
  EXPECT_EQ(window_->minimumSize(), QSize(800, 600));
  EXPECT_GT(window_->maximumWidth(), 800);  // resizable
  const struct {
    int handle;
    const char* rect;
  } cases[] = {
      {Gadgets.MainPanel, "5 5 785 560"},           {Gadgets.SatelliteList, "10 10 322 478"},
      {Gadgets.DoubleIdentCheck, "375 145 320 20"}, {Gadgets.LeftTree, "15 15 290 505"},
      {Gadgets.RightTree, "470 15 290 505"},        {Gadgets.LoadLeftButton, "310 25 70 20"},
      {Gadgets.VersionText, "5 575 790 15"},        {Gadgets.SendRightButton, "365 498 100 18"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Describe(gui_qt::Widget(c.handle)->geometry()), c.rect) << c.handle;
  // The cases above spot-check a few places; this checks that every gadget sits exactly at its
  // designed rectangle.
  ForEachGadget([](gui_qt::Record& r) {
    const gui::Rect d = r.designed;
    EXPECT_EQ(r.widget->geometry(), QRect(d.x, d.y, d.w, d.h)) << r.name;
  });
  ExpectNoLabelCut();
}

TEST_F(QtMainWindow, ResizedByTheUserTheListsAndTreesGrow) {
  // Growing by 400 by 250: the panel and the lists take the whole increase (785 by 560 becomes
  // 1185 by 810). The two trees split the width, each 200 wider, with the right one shifted 200 to
  // the right. The bottom lines move down 250, from 568 to 818.
  window_->resize(1200, 850);  // as the window manager does when the frame is dragged
  QCoreApplication::processEvents();
  EXPECT_EQ(gui::WindowWidth(Gadgets.MainWindow), 1200);
  const struct {
    int handle;
    const char* rect;
  } cases[] = {
      {Gadgets.MainPanel, "5 5 1185 810"},        {Gadgets.SatelliteList, "10 10 522 728"},
      {Gadgets.DownloadButton, "575 315 180 40"}, {Gadgets.CountryList, "10 10 521 728"},
      {Gadgets.LeftTree, "15 15 490 755"},        {Gadgets.RightTree, "670 15 490 755"},
      {Gadgets.EditModeCheck, "535 185 120 20"},  {Gadgets.RightSearchString, "595 300 70 18"},
      {Gadgets.StatusLine1, "5 818 1190 15"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Describe(gui_qt::Widget(c.handle)->geometry()), c.rect) << c.handle;
  // The satellites column takes the list's extra width.
  EXPECT_EQ(As<QTreeWidget>(Gadgets.SatelliteList)->columnWidth(0), 256 + 200);
  // The same no-cut rule must hold at the larger size.
  ExpectNoLabelCut();

  gui::SetWindowSize(Gadgets.MainWindow, 300, 200);  // never below the design
  QCoreApplication::processEvents();
  // The window goes back to the design size rather than 300 by 200, and the gadgets and column
  // widths return to their designed values.
  EXPECT_EQ(window_->size(), QSize(800, 600));
  EXPECT_EQ(Describe(gui_qt::Widget(Gadgets.RightTree)->geometry()), "470 15 290 505");
  EXPECT_EQ(As<QTreeWidget>(Gadgets.SatelliteList)->columnWidth(0), 256);
}

using QtEntry = qt_test::WindowTest;

TEST_F(QtEntry, TypedTextAndEnterAreEventsSetTextIsNot) {
  // Typing into the entry is reported, but setting its text from the program is not.
  const int entry = gui::CreateStringGadget("Search", 5, 5, 100, 20, TXT("ab"), 0);
  auto* line = As<QLineEdit>(entry);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->echoMode(), QLineEdit::Normal);
  gui::SetText(entry, TXT("Das"));
  EXPECT_EQ(gui::PollEvent().kind, gui::kEventNone);
  // Focus is given and the cursor moved to the end, so the typed "e" is appended to "Das", giving
  // "Dase". Return then queues kEnter after the kChange.
  line->setFocus();
  line->end(false);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
  QApplication::sendEvent(line, &key);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(line, &enter);
  EXPECT_EQ(gui::GetText(entry), TXT("Dase"));
  const gui::Event changed = gui::PollEvent();
  EXPECT_TRUE(qt_test::SameEvent(changed, gui::kEventGadget, entry, gui::kChange, window_));
  const gui::Event entered = gui::PollEvent();
  EXPECT_TRUE(qt_test::SameEvent(entered, gui::kEventGadget, entry, gui::kEnter, window_));

  // The hint becomes the line edit's placeholder text.
  gui::SetStringHint(entry, TXT("Search"));
  EXPECT_EQ(line->placeholderText(), QStringLiteral("Search"));
  // kStringPassword hides what is typed, while GetText still returns the real text.
  const int password =
      gui::CreateStringGadget("Pw", 5, 30, 100, 20, TXT("x"), gui::kStringPassword);
  EXPECT_EQ(As<QLineEdit>(password)->echoMode(), QLineEdit::Password);
  EXPECT_EQ(gui::GetText(password), TXT("x"));
}

TEST_F(QtEntry, ProgressBarShowsValueMaximumAndText) {
  // A new bar has value 0, maximum 0 and no text. Qt's minimum and maximum are still kept apart,
  // because equal values would make Qt draw a busy indicator.
  const int bar = gui::CreateProgressBar("Bar", 5, 5, 200, 18);
  auto* progress = As<QProgressBar>(bar);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(gui::GetState(bar), 0);
  EXPECT_EQ(gui::ProgressMaximum(bar), 0);
  EXPECT_FALSE(progress->isTextVisible());
  EXPECT_NE(progress->minimum(), progress->maximum());  // not a busy bar
  gui::SetProgress(bar, 2, 5);
  // Setting text makes it visible on the bar.
  gui::SetText(bar, TXT("Satellite 2 of 5"));
  EXPECT_EQ(progress->value(), 2);
  EXPECT_EQ(progress->maximum(), 5);
  EXPECT_EQ(progress->text(), QStringLiteral("Satellite 2 of 5"));
  EXPECT_TRUE(progress->isTextVisible());
  EXPECT_EQ(gui::GetText(bar), TXT("Satellite 2 of 5"));
  // A value above the maximum is held at the maximum, 5.
  gui::SetProgress(bar, 9, 5);
  EXPECT_EQ(gui::GetState(bar), 5);
  // A maximum of 0 reads back as 0, while Qt's range stays non-empty, as it was at the start.
  gui::SetProgress(bar, 0, 0);
  EXPECT_EQ(gui::ProgressMaximum(bar), 0);
  EXPECT_NE(progress->minimum(), progress->maximum());
  gui::HideGadget(bar, true);
  EXPECT_TRUE(gui::IsGadgetHidden(bar));
}

TEST_F(QtEntry, ShowTreeItemScrollsItIntoView) {
  const int tree = gui::CreateTree("T", 5, 5, 200, 120);
  // 300 rows in a tree 120 pixels high put row 250 far below the viewport. processEvents lets the
  // view lay out before it is measured.
  for (int i = 0; i < 300; ++i) gui::AddItem(tree, -1, TXT("item"), 0, 0);
  auto* view = As<QTreeWidget>(tree);
  QCoreApplication::processEvents();
  QTreeWidgetItem* item = view->topLevelItem(250);
  EXPECT_FALSE(view->viewport()->rect().intersects(view->visualItemRect(item)));
  // ShowTreeItem scrolls until the whole row lies inside the viewport, not just part of it.
  gui::ShowTreeItem(tree, 250);
  EXPECT_TRUE(view->viewport()->rect().contains(view->visualItemRect(item)));
  gui::ShowTreeItem(tree, 9999);  // no such item: nothing happens
}

}  // namespace
