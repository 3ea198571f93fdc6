// Qt 6 Widgets backend of the GUI facility (gui.h): set-up, windows, panels,
// gadgets other than trees, rows, events, message boxes, requesters, pictures.
// Trees, in-place label editing and drag and drop are in gui_qt_tree.cpp.
//
// Implements: every function of gui.h except LoadPicture (gui_picture.cpp,
// shared with the headless backend). Qt signals and event handlers only push
// into the event queue; WaitEvent and PollEvent run Qt's event processing,
// PollEvent at most once per kPollIntervalMs.
// Lacks: text drops on gadgets other than trees (EnableTextDrop is a no-op
// there), AddItem on tab panels, several open panels filled at once in
// different windows (the panel stack belongs to the current window), the
// kWindowDialog flag beyond making the window a dialog of the current one.
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>

#include <cstdlib>
#include <cstring>

#include "common/files.h"
#include "platform/durable_write.h"
#include "platform/gui.h"
#include "platform/gui_qt_internal.h"

namespace gui_qt {

// One State for the whole process, built on first use and reached only through here. Every helper
// below reads and changes the records, queue, pictures and panel stack through it, so all of them
// share one event queue and one handle space.
State& S() {
  static State state;
  return state;
}

// A handle is an index into s.records. Init leaves slot 0 as an empty record, so 0 never names
// anything. The result is null for a handle out of range, a slot that CloseWindow reset to an
// empty Record, a record whose widget pointer is empty, or a kind other than the one asked for.
// Passing kKindNone as kind accepts any kind.
Record* Find(int handle, int kind) {
  State& s = S();
  if (handle <= 0 || handle >= static_cast<int>(s.records.size())) return nullptr;
  Record& r = s.records[static_cast<size_t>(handle)];
  if (r.kind == kKindNone || !r.widget) return nullptr;
  if (kind != kKindNone && r.kind != kind) return nullptr;
  return &r;
}

QWidget* Widget(int handle) {
  Record* r = Find(handle);
  return r ? r->widget.data() : nullptr;
}

// Only queues the event; Qt signal handlers call this and return at once. For a window record the
// event's window is the window itself, otherwise the gadget's owning window. An unknown or closed
// handle drops the event silently.
void Push(int gadget, int type) {
  Record* r = Find(gadget);
  if (!r) return;
  QueuedEvent q;
  q.event.kind = gui::kEventGadget;
  q.event.gadget = gadget;
  q.event.type = type;
  q.event.window = r->kind == kKindWindow ? gadget : r->window;
  S().queue.push_back(q);
}

// The drop's text and action travel in the QueuedEvent beside the plain event. Take keeps the
// whole entry in lastTaken so that EventDropText and EventDropAction can report it after the event
// has been handed out.
void PushDrop(int gadget, const Text& text, int action) {
  Record* r = Find(gadget);
  if (!r) return;
  QueuedEvent q;
  q.event.kind = gui::kEventGadgetDrop;
  q.event.gadget = gadget;
  q.event.window = r->window;
  q.dropKind = gui::kDropText;
  q.dropText = text;
  q.dropAction = action;
  S().queue.push_back(q);
}

// ---- text -------------------------------------------------------------------

QString ToQString(const Text& text) {
#ifdef OVN_UNICODE
  // Text holds UTF-16 code units here, so its size is a count of code units, not characters.
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
#else
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
#endif
}

Text FromQString(const QString& text) {
#ifdef OVN_UNICODE
  return Text(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
#else
  const QByteArray latin1 = text.toLatin1();  // characters beyond Latin-1 become "?"
  return Text(latin1.constData(), static_cast<size_t>(latin1.size()));
#endif
}

// CR LF must become LF before lone CRs are replaced. In the other order "a\r\nb" would turn into
// "a\n\nb" and show an empty line.
QString MessageToQString(const Text& text) {
  QString q = ToQString(text);
  q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  q.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return q;
}

// Qt reads a single & in a button or tab label as a mnemonic marker and hides it. Doubling it
// shows the character itself, so "Save & Quit" becomes "Save && Quit". LabelFromQString undoes
// this.
QString LabelToQString(const Text& text) {
  return ToQString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

Text LabelFromQString(const QString& label) {
  QString q = label;
  return FromQString(q.replace(QStringLiteral("&&"), QStringLiteral("&")));
}

QString FileFilterToQt(const Text& filter) {
  const QString given = ToQString(filter).trimmed();
  if (given.isEmpty()) return QString();
  // Splits a pattern list on ';', trims each part and drops parts that become empty after
  // trimming. The rest are joined with spaces, as Qt expects inside the parentheses: " *.a ; ;*.b"
  // becomes "*.a *.b".
  auto patterns = [](const QString& list) {
    QStringList parts = list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : parts) p = p.trimmed();
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' '));
  };
  QStringList filters;
  if (given.contains(QLatin1Char('|'))) {
    const QStringList fields = given.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < fields.size(); i += 2) {
      const QString description = fields[i].trimmed();
      // An odd final field with no pattern field after it is read as its own pattern list.
      // "Docs|*.doc|*.txt" therefore ends with the entry "*.txt (*.txt)".
      const QString pattern =
          i + 1 < fields.size() ? patterns(fields[i + 1]) : patterns(description);
      // A pair whose pattern list is empty after trimming adds no entry at all.
      if (pattern.isEmpty()) continue;
      filters << (description.isEmpty() ? pattern : description) + QStringLiteral(" (") + pattern +
                     QLatin1Char(')');
    }
  } else {
    // A bare pattern serves as its own description.
    filters << given + QStringLiteral(" (") + patterns(given) + QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace gui_qt

using namespace gui_qt;

namespace {

// Places every gadget of the window by its growth for the window's present size.
void LayOut(int window) {
  // extraW and extraH are how far the window now exceeds its designed size. GrownRect treats
  // negative extras as 0, so a window smaller than its design never shrinks gadgets. Only live
  // gadgets whose record belongs to this window are placed. Windows and freed slots are skipped.
  State& s = S();
  Record* win = Find(window, kKindWindow);
  if (!win) return;
  const int extraW = win->widget->width() - win->designed.w;
  const int extraH = win->widget->height() - win->designed.h;
  for (size_t h = 1; h < s.records.size(); ++h) {
    Record& r = s.records[h];
    if (r.kind == kKindNone || r.kind == kKindWindow || r.window != window || !r.widget) continue;
    const gui::Rect g = gui::GrownRect(r.designed, r.growth, extraW, extraH);
    // setGeometry is called only on a real change, so a layout pass with nothing to do triggers no
    // move or resize work in Qt.
    if (r.widget->geometry() != QRect(g.x, g.y, g.w, g.h))
      r.widget->setGeometry(g.x, g.y, g.w, g.h);
    // The first column of a check list takes up the gadget's extra width. Example: a column
    // designed at 200 in a list designed 300 wide and now 380 wide becomes 200 + 380 - 300 = 280.
    if (r.kind == kKindCheckList) {
      static_cast<QTreeWidget*>(r.widget.data())
          ->setColumnWidth(0, r.designedColumnWidth + g.w - r.designed.w);
    }
  }
}

// Close box: the program decides, so the close is refused and reported.
// A resize lays the window's gadgets out.
class WindowFilter : public QObject {
 public:
  // Installed on every window by OpenWindow. The window record is found by comparing widgets over
  // all records. Returning false after a resize lets Qt go on with its own resize handling once
  // LayOut has placed the gadgets.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      State& s = S();
      for (size_t h = 1; h < s.records.size(); ++h) {
        if (s.records[h].kind == kKindWindow && s.records[h].widget == watched) {
          LayOut(static_cast<int>(h));
          break;
        }
      }
      return false;
    }
    if (event->type() != QEvent::Close) return false;
    State& s = S();
    for (size_t h = 1; h < s.records.size(); ++h) {
      const Record& r = s.records[h];
      if (r.kind == kKindWindow && r.widget == watched) {
        QueuedEvent q;
        q.event.kind = gui::kEventCloseWindow;
        q.event.window = static_cast<int>(h);
        s.queue.push_back(q);
        break;
      }
    }
    // The close is refused and only reported as kEventCloseWindow. The window stays on screen
    // until the program itself calls CloseWindow.
    event->ignore();
    return true;
  }
};

// Created by Init, shared by all windows, deleted by Shutdown. OpenWindow installs it before any
// window can receive a close or resize.
WindowFilter* windowFilter = nullptr;

class IconList : public QListWidget {
 public:
  IconList(int handle, QWidget* parent) : QListWidget(parent), handle_(handle) {}

 protected:
  // The base class runs first, so the row under the pointer is already selected when the program
  // reads GetState after taking the click event.
  void mousePressEvent(QMouseEvent* e) override {
    QListWidget::mousePressEvent(e);
    if (e->button() == Qt::LeftButton) Push(handle_, gui::kLeftClick);
    if (e->button() == Qt::RightButton) Push(handle_, gui::kRightClick);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    QListWidget::mouseDoubleClickEvent(e);
    if (e->button() == Qt::LeftButton) Push(handle_, gui::kLeftDoubleClick);
  }
  // Arrow and other keys push kChange only when they actually moved the current row. A key at the
  // last row, for example, reports nothing.
  void keyPressEvent(QKeyEvent* e) override {
    const int before = currentRow();
    QListWidget::keyPressEvent(e);
    if (currentRow() != before) Push(handle_, gui::kChange);
  }

 private:
  int handle_;
};

// Handles are never reused. Records only grow until Shutdown, and CloseWindow resets slots without
// removing them, so an old handle finds an empty record instead of a newer gadget.
int NewHandle() {
  State& s = S();
  s.records.emplace_back();
  return static_cast<int>(s.records.size() - 1);
}

// Where a new gadget goes: the tab being filled of the innermost open panel,
// else the current window.
QWidget* Container() {
  // A panel on the stack that has no tab yet has no page. In that case the gadget goes to the
  // current window. Without a current window the result is null and every Create function returns
  // 0.
  State& s = S();
  if (!s.openPanels.empty()) {
    Record* panel = Find(s.openPanels.back(), kKindPanel);
    if (panel && panel->page) return panel->page;
  }
  Record* window = Find(s.currentWindow, kKindWindow);
  return window ? window->widget.data() : nullptr;
}

// Negative sizes are clamped to 0 both on the widget and in the designed rectangle that LayOut
// grows from later. The gadget belongs to the current window even when its Qt parent is a tab
// page. It is shown at once, because widgets added to an already shown window stay hidden
// otherwise.
int AddGadget(int handle, int kind, const char* name, QWidget* widget, int x, int y, int w, int h) {
  Record& r = S().records[static_cast<size_t>(handle)];
  r.kind = kind;
  r.widget = widget;
  r.name = name ? name : "";
  r.window = S().currentWindow;
  widget->setObjectName(QString::fromUtf8(r.name.c_str()));
  widget->setGeometry(x, y, w < 0 ? 0 : w, h < 0 ? 0 : h);
  r.designed = gui::Rect{x, y, w < 0 ? 0 : w, h < 0 ? 0 : h};
  widget->show();
  return handle;
}

// An unchecked cast: callers must have found the record as a check list or tree.
QTreeWidget* TreeWidget(Record& r) { return static_cast<QTreeWidget*>(r.widget.data()); }

// Check-list rows are top-level items of the tree widget. A row outside 0..count-1 gives null,
// which the callers treat as "no such row".
Item* ListRow(Record& r, int row) {
  QTreeWidget* list = TreeWidget(r);
  if (row < 0 || row >= list->topLevelItemCount()) return nullptr;
  return static_cast<Item*>(list->topLevelItem(row));
}

QListWidgetItem* IconRow(Record& r, int row) {
  auto* list = static_cast<QListWidget*>(r.widget.data());
  return row >= 0 && row < list->count() ? list->item(row) : nullptr;
}

// Picture handles are 1-based positions in s.pictures, as returned by CreatePicture. Handle 0 or
// one beyond the list gives an empty icon.
QIcon PictureIcon(int picture) {
  State& s = S();
  if (picture <= 0 || picture > static_cast<int>(s.pictures.size())) return QIcon();
  return QIcon(s.pictures[static_cast<size_t>(picture - 1)]);
}

// A negative colour means the default. The default clears BackgroundRole so the view's own palette
// shows again. Other colours are packed with red in the low byte: 0x336699 gives red 0x99, green
// 0x66, blue 0x33. An item not yet in a tree is coloured in one column only.
void SetItemBackground(Item* item, int colour) {
  item->colour = colour < 0 ? gui::kDefaultColour : colour;
  const int columns = item->treeWidget() ? item->treeWidget()->columnCount() : 1;
  for (int c = 0; c < columns; ++c) {
    if (item->colour == gui::kDefaultColour) {
      item->setData(c, Qt::BackgroundRole, QVariant());
    } else {
      item->setBackground(c, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    }
  }
}

// The selection model does not list rows in order, so the smallest row is kept. The result is -1
// when nothing is highlighted.
int FirstSelectedRow(QTreeWidget* list) {
  int first = -1;
  for (const QModelIndex& index : list->selectionModel()->selectedRows()) {
    if (first < 0 || index.row() < first) first = index.row();
  }
  return first;
}

int FirstSelectedRow(QListWidget* list) {
  int first = -1;
  for (const QModelIndex& index : list->selectionModel()->selectedIndexes()) {
    if (first < 0 || index.row() < first) first = index.row();
  }
  return first;
}

// The active window comes first, so a box opened while a dialog window has focus sits over that
// dialog. Otherwise the current window is used. With neither, the result is null and the box is a
// top-level window of its own.
QWidget* DialogParent() {
  QWidget* parent = QApplication::activeWindow();
  if (parent) return parent;
  Record* window = Find(S().currentWindow, kKindWindow);
  return window ? window->widget.data() : nullptr;
}

// A proposed name made of wildcards ("*.txt") is no file to preselect; only
// its folder part is kept.
QString RequesterStart(const Text& proposed) {
  const QString p = ToQString(proposed);
  if (!p.contains(QLatin1Char('*')) && !p.contains(QLatin1Char('?'))) return p;
  const QString folder = QFileInfo(p).path();
  return folder == QStringLiteral(".") ? QString() : folder;
}

// Requesters are Qt's own dialogs, the same on every desktop (a path can be
// typed into their file name field). Qt does not change the working folder,
// but a dialog of the platform might; the folder is put back so that relative paths keep their
// meaning.
void RestoreWorkingFolder(const QString& folder) {
  if (QDir::currentPath() != folder) QDir::setCurrent(folder);
}

// Widgets that CloseWindow handed to deleteLater are freed here, but only under the same condition
// CloseWindow used to decide deletion was safe: no program callback running and no drag in
// progress.
void FlushDeferredDeletes() {
  State& s = S();
  if (s.callbackDepth == 0 && !s.drag.running) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Processes Qt's pending events when a frame has passed since they were last
// processed.
void ProcessEventsOncePerFrame() {
  State& s = S();
  // lastProcessed is reset to the clock's epoch by Init, so the first PollEvent after Init always
  // processes Qt's events.
  if (FrameClock::now() - s.lastProcessed < std::chrono::milliseconds(kPollIntervalMs)) return;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  FlushDeferredDeletes();
  s.lastProcessed = FrameClock::now();
}

// Precondition: the queue is not empty. Only drop events replace lastTaken, so the EventDrop
// functions go on describing the latest drop taken even after other events have been taken since.
gui::Event Take() {
  State& s = S();
  QueuedEvent q = std::move(s.queue.front());
  s.queue.pop_front();
  const gui::Event event = q.event;
  if (event.kind == gui::kEventGadgetDrop) s.lastTaken = std::move(q);
  return event;
}

}  // namespace

namespace gui {

// ---- set-up -----------------------------------------------------------------

void Init(int& argc, char** argv) {
  State& s = S();
  // A second Init while the application object exists changes nothing.
  if (s.app) return;
  s.argc = argc;
  // QApplication keeps references to argc and argv for its whole life, so they are copied into
  // State, which outlives it. The copy ends with a null pointer as argv lists do.
  s.argv.assign(argv, argv + (argc > 0 ? argc : 0));
  s.argv.push_back(nullptr);
  // An application object made elsewhere, for example by a test harness, is reused and neither
  // owned nor given the font below.
  s.app = qobject_cast<QApplication*>(QCoreApplication::instance());
  s.ownsApp = s.app == nullptr;
  if (s.ownsApp) {
    s.app = new QApplication(s.argc, s.argv.data());
    // Qt takes its own options out; the caller sees the same.
    for (int i = 0; i < s.argc; ++i) argv[i] = s.argv[static_cast<size_t>(i)];
    if (s.argc < argc) argv[s.argc] = nullptr;
    argc = s.argc;
  }
  if (!s.app) return;
  if (s.ownsApp) {
    // Gadget places and sizes are fixed pixels laid out for a font of 11
    // pixels (8 points at 96 dpi); a larger desktop font would cut labels.
    // A condensed face, where the desktop has one, fits the narrow labels.
    QFont font = QApplication::font();
    font.setPixelSize(11);
    font.setStretch(QFont::SemiCondensed);
    QApplication::setFont(font);
  }
  // Slot 0 is re-created as the empty record that makes handle 0 mean "none".
  s.records.clear();
  s.records.emplace_back();
  windowFilter = new WindowFilter;
  s.lastProcessed = FrameClock::time_point();
}

void Shutdown() {
  State& s = S();
  if (!s.app) return;
  // Only windows are deleted here. Every gadget is a child widget of a window or of a tab page
  // inside one, and Qt deletes children with their parent.
  for (Record& r : s.records) {
    if (r.kind == kKindWindow && r.widget) delete r.widget.data();
  }
  s.records.clear();
  s.queue.clear();
  s.lastTaken = QueuedEvent();
  s.pictures.clear();
  s.openPanels.clear();
  s.currentWindow = 0;
  s.dragCallback = nullptr;
  s.drag = DragState();
  delete windowFilter;
  windowFilter = nullptr;
  // Widgets queued by deleteLater are freed while the application object still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  if (s.ownsApp) delete s.app;
  s.app = nullptr;
  s.ownsApp = false;
}

void ExitProgram(int code) {
  // std::exit does not unwind the stack, so the windows and the application object are torn down
  // here first.
  Shutdown();
  std::exit(code);
}

// ---- windows ------------------------------------------------------------------

int OpenWindow(const char* name, int x, int y, int innerWidth, int innerHeight, const Text& title,
               int flags) {
  State& s = S();
  if (!s.app) return 0;
  Record* opener = Find(s.currentWindow, kKindWindow);
  // A dialog window becomes a child of the current window only when one exists. Otherwise it is a
  // top-level dialog with no parent.
  QWidget* parent = (flags & kWindowDialog) && opener ? opener->widget.data() : nullptr;
  auto* window = new QWidget(parent);
  const Qt::WindowFlags type = (flags & kWindowDialog) ? Qt::Dialog : Qt::Window;
  window->setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  window->setObjectName(QString::fromUtf8(name ? name : ""));
  window->setWindowTitle(ToQString(title));
  // Sizes below 1 become 1. A resizable window may grow but never become smaller than its designed
  // size; any other window keeps exactly that size.
  const int w = innerWidth > 0 ? innerWidth : 1;
  const int h = innerHeight > 0 ? innerHeight : 1;
  if (flags & kWindowResizable) {
    window->setMinimumSize(w, h);
  } else {
    window->setFixedSize(w, h);
  }
  // Centring ignores x and y. Example: an available area of 1920x1040 at 0,0 and a 640x480 window
  // give x = 640, y = 280. Without a primary screen the area is the window's own size, giving 0,0.
  if (flags & kWindowCentered) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, w, h);
    x = area.x() + (area.width() - w) / 2;
    y = area.y() + (area.height() - h) / 2;
  }
  window->setGeometry(x, y, w, h);
  window->installEventFilter(windowFilter);

  const int handle = NewHandle();
  Record& r = s.records[static_cast<size_t>(handle)];
  r.kind = kKindWindow;
  r.widget = window;
  r.name = name ? name : "";
  // A window's record names itself as its window. This lets Push report events on it, and lets
  // CloseWindow clear it together with its gadgets.
  r.window = handle;
  r.designed = Rect{0, 0, w, h};
  r.resizable = (flags & kWindowResizable) != 0;
  // The new window receives the following gadgets, and the panel stack of any earlier window is
  // dropped.
  s.currentWindow = handle;
  s.openPanels.clear();
  window->show();
  return handle;
}

void CloseWindow(int window) {
  State& s = S();
  Record* r = Find(window, kKindWindow);
  if (!r) return;
  // The widget is taken before the loop, because the loop also resets the window's own record,
  // since its window field equals its handle.
  QWidget* widget = r->widget.data();
  for (size_t h = 1; h < s.records.size(); ++h) {
    Record& g = s.records[h];
    if (g.window == window) g = Record();
  }
  if (s.currentWindow == window) {
    s.currentWindow = 0;
    s.openPanels.clear();
  }
  widget->hide();
  // Inside a callback of the program Qt may still be using the widget.
  if (s.callbackDepth > 0 || s.drag.running) {
    widget->deleteLater();
  } else {
    delete widget;
  }
}

bool IsWindow(int window) { return Find(window, kKindWindow) != nullptr; }

// Switching windows drops the panel stack, so new gadgets go straight onto the chosen window until
// CreatePanel is called again.
void UseWindow(int window) {
  if (!IsWindow(window)) return;
  S().currentWindow = window;
  S().openPanels.clear();
}

// These read the widget's geometry, which covers the inner area without the window frame.
int WindowX(int window) {
  Record* r = Find(window, kKindWindow);
  return r ? r->widget->geometry().x() : 0;
}

int WindowY(int window) {
  Record* r = Find(window, kKindWindow);
  return r ? r->widget->geometry().y() : 0;
}

int WindowWidth(int window) {
  Record* r = Find(window, kKindWindow);
  return r ? r->widget->width() : 0;
}

int WindowHeight(int window) {
  Record* r = Find(window, kKindWindow);
  return r ? r->widget->height() : 0;
}

void SetWindowSize(int window, int innerWidth, int innerHeight) {
  Record* r = Find(window, kKindWindow);
  if (!r || !r->resizable) return;
  // Non-resizable windows ignore the call, and the size never goes below the designed size.
  // Example: designed 400x300 and a request of 350x500 give 400x500.
  r->widget->resize(std::max(innerWidth, r->designed.w), std::max(innerHeight, r->designed.h));
  LayOut(window);  // at once, also where the resize event comes later
}

// ---- gadgets --------------------------------------------------------------------

int CreatePanel(const char* name, int x, int y, int w, int h) {
  QWidget* parent = Container();
  if (!parent) return 0;
  const int handle = NewHandle();
  auto* tabs = new QTabWidget(parent);
  // Qt also emits currentChanged for the backend's own tab changes. kChange is pushed only while
  // S().quiet is 0.
  QObject::connect(tabs, &QTabWidget::currentChanged, [handle](int) {
    if (S().quiet == 0) Push(handle, kChange);
  });
  AddGadget(handle, kKindPanel, name, tabs, x, y, w, h);
  // Until ClosePanel pops it, gadgets created next go onto the latest tab page of this panel.
  S().openPanels.push_back(handle);
  return handle;
}

void AddPanelTab(int panel, const Text& title) {
  Record* r = Find(panel, kKindPanel);
  if (!r) return;
  auto* tabs = static_cast<QTabWidget*>(r->widget.data());
  auto* page = new QWidget;
  {
    Quiet quiet;
    // The tab widget takes ownership of the page. The first addTab makes it the current tab, and
    // that change happens inside the Quiet scope.
    tabs->addTab(page, LabelToQString(title));
  }
  // The newest tab becomes the page that Container places further gadgets on.
  r->page = page;
}

void ClosePanel() {
  if (!S().openPanels.empty()) S().openPanels.pop_back();
}

bool IsGadget(int handle) {
  Record* r = Find(handle);
  return r && r->kind != kKindWindow;
}

int CreateCheckList(const char* name, int x, int y, int w, int h, const Text& firstColumnTitle,
                    int firstColumnWidth) {
  QWidget* parent = Container();
  if (!parent) return 0;
  const int handle = NewHandle();
  // NewCheckList builds the Qt tree widget that serves as a one-level check list.
  QTreeWidget* list = NewCheckList(handle, parent);
  list->setColumnCount(1);
  list->headerItem()->setText(0, ToQString(firstColumnTitle));
  list->setColumnWidth(0, firstColumnWidth);
  // Kept so that LayOut can grow the first column from its designed width when the window grows.
  S().records[static_cast<size_t>(handle)].designedColumnWidth = firstColumnWidth;
  return AddGadget(handle, kKindCheckList, name, list, x, y, w, h);
}

void AddListColumn(int list, int column, const Text& title, int width) {
  Record* r = Find(list, kKindCheckList);
  // Columns 0 to 255 are accepted. Naming a column beyond the present count widens the list to
  // that column.
  if (!r || column < 0 || column > 255) return;
  QTreeWidget* view = TreeWidget(*r);
  if (column >= view->columnCount()) view->setColumnCount(column + 1);
  view->headerItem()->setText(column, ToQString(title));
  view->setColumnWidth(column, width);
}

int CreateIconList(const char* name, int x, int y, int w, int h) {
  QWidget* parent = Container();
  if (!parent) return 0;
  const int handle = NewHandle();
  auto* list = new IconList(handle, parent);
  // Rows are 32-pixel icons with wrapped captions, flowing left to right and re-flowing when the
  // gadget is resized. Only one row can be selected, and the user can neither drag nor rename
  // rows.
  list->setViewMode(QListView::IconMode);
  list->setIconSize(QSize(32, 32));
  list->setMovement(QListView::Static);
  list->setResizeMode(QListView::Adjust);
  list->setFlow(QListView::LeftToRight);
  list->setWrapping(true);
  list->setWordWrap(true);
  list->setSpacing(6);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setDragEnabled(false);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return AddGadget(handle, kKindIconList, name, list, x, y, w, h);
}

int CreateTree(const char* name, int x, int y, int w, int h) {
  QWidget* parent = Container();
  if (!parent) return 0;
  const int handle = NewHandle();
  QTreeWidget* tree = NewTree(handle, parent);
  // The tree's own bookkeeping lives in TreeData. It must exist before any tree function is called
  // on the new handle.
  S().records[static_cast<size_t>(handle)].tree = std::make_unique<TreeData>();
  return AddGadget(handle, kKindTree, name, tree, x, y, w, h);
}

int CreateCheckBox(const char* name, int x, int y, int w, int h, const Text& label) {
  QWidget* parent = Container();
  if (!parent) return 0;
  const int handle = NewHandle();
  auto* box = new QCheckBox(LabelToQString(label), parent);
  // clicked comes only from the user, not from setChecked, so SetState on a check box reports
  // nothing.
  QObject::connect(box, &QCheckBox::clicked, [handle](bool) { Push(handle, kLeftClick); });
  return AddGadget(handle, kKindCheckBox, name, box, x, y, w, h);
}

int CreateButton(const char* name, int x, int y, int w, int h, const Text& label,
                 bool defaultStyle) {
  QWidget* parent = Container();
  if (!parent) return 0;
  const int handle = NewHandle();
  auto* button = new QPushButton(LabelToQString(label), parent);
  // With autoDefault off, focus does not make other buttons look like the default. Only a button
  // created with defaultStyle is shown as default.
  button->setAutoDefault(false);
  button->setDefault(defaultStyle);
  QObject::connect(button, &QPushButton::clicked, [handle](bool) { Push(handle, kLeftClick); });
  return AddGadget(handle, kKindButton, name, button, x, y, w, h);
}

int CreateComboBox(const char* name, int x, int y, int w, int h) {
  QWidget* parent = Container();
  if (!parent) return 0;
  const int handle = NewHandle();
  auto* combo = new QComboBox(parent);
  // activated comes from the user only, not from the backend's own changes.
  QObject::connect(combo, &QComboBox::activated, [handle](int) { Push(handle, kChange); });
  return AddGadget(handle, kKindCombo, name, combo, x, y, w, h);
}

int CreateTextLabel(const char* name, int x, int y, int w, int h, const Text& text) {
  QWidget* parent = Container();
  if (!parent) return 0;
  const int handle = NewHandle();
  auto* label = new QLabel(parent);
  // Plain-text format, so & and text that looks like markup are shown exactly as given.
  label->setTextFormat(Qt::PlainText);
  label->setText(ToQString(text));
  return AddGadget(handle, kKindText, name, label, x, y, w, h);
}

int CreatePictureBox(const char* name, int x, int y, int w, int h) {
  QWidget* parent = Container();
  if (!parent) return 0;
  const int handle = NewHandle();
  auto* label = new QLabel(parent);
  // The box shows nothing until SetState gives it a picture handle.
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return AddGadget(handle, kKindPicture, name, label, x, y, w, h);
}

int CreateStringGadget(const char* name, int x, int y, int w, int h, const Text& text, int flags) {
  QWidget* parent = Container();
  if (!parent) return 0;
  const int handle = NewHandle();
  auto* line = new QLineEdit(ToQString(text), parent);
  if (flags & kStringPassword) line->setEchoMode(QLineEdit::Password);
  // textEdited comes from the user only, not from SetText.
  QObject::connect(line, &QLineEdit::textEdited,
                   [handle](const QString&) { Push(handle, kChange); });
  // kEnter comes from Return in the field, independent of kChange, which comes only from typing.
  QObject::connect(line, &QLineEdit::returnPressed, [handle]() { Push(handle, kEnter); });
  return AddGadget(handle, kKindString, name, line, x, y, w, h);
}

void SetStringHint(int gadget, const Text& hint) {
  if (Record* r = Find(gadget, kKindString)) {
    static_cast<QLineEdit*>(r->widget.data())->setPlaceholderText(ToQString(hint));
  }
}

int CreateProgressBar(const char* name, int x, int y, int w, int h) {
  QWidget* parent = Container();
  if (!parent) return 0;
  const int handle = NewHandle();
  auto* bar = new QProgressBar(parent);
  // An empty range would show a busy bar; this one stays empty until SetProgress.
  bar->setRange(0, 1);
  bar->setValue(0);
  bar->setTextVisible(false);
  bar->setAlignment(Qt::AlignCenter);
  return AddGadget(handle, kKindProgress, name, bar, x, y, w, h);
}

void SetProgress(int bar, int value, int maximum) {
  Record* r = Find(bar, kKindProgress);
  if (!r) return;
  auto* progress = static_cast<QProgressBar*>(r->widget.data());
  // A negative maximum counts as 0. ProgressMaximum reports the stored maximum even when Qt's
  // range was widened to 1. Example: (7, 5) gives range 0..5 and value 5; (3, 0) gives range 0..1
  // and value 0.
  maximum = std::max(0, maximum);
  r->maximum = maximum;
  // A maximum of 0 would make Qt's bar busy; it shows an empty bar instead.
  progress->setRange(0, std::max(1, maximum));
  progress->setValue(std::clamp(value, 0, maximum));
}

int ProgressMaximum(int bar) {
  Record* r = Find(bar, kKindProgress);
  if (!r) return 0;
  return r->maximum;
}

void SetGadgetGrowth(int gadget, const Growth& growth) {
  Record* r = Find(gadget);
  if (!r || r->kind == kKindWindow) return;
  r->growth = growth;
  // The gadget is placed at once by its new growth for the window's present size.
  LayOut(r->window);
}

Rect GadgetRect(int gadget) {
  Record* r = Find(gadget);
  if (!r) return Rect{};
  // The present place, not the designed one, relative to the Qt parent: a gadget on a panel is
  // measured from its tab page.
  const QRect g = r->widget->geometry();
  return Rect{g.x(), g.y(), g.width(), g.height()};
}

void EnableTextDrop(int gadget) {
  // Only trees accept drops. For any other kind the call does nothing.
  Record* r = Find(gadget, kKindTree);
  if (!r) return;
  r->tree->dropTarget = true;
  auto* tree = TreeWidget(*r);
  // Item views receive drag events on their viewport, so both the tree and the viewport must
  // accept drops.
  tree->setAcceptDrops(true);
  tree->viewport()->setAcceptDrops(true);
}

void HideGadget(int gadget, bool hide) {
  Record* r = Find(gadget);
  if (r && r->kind != kKindWindow) r->widget->setHidden(hide);
}

bool IsGadgetHidden(int gadget) {
  Record* r = Find(gadget);
  return r ? r->widget->isHidden() : false;
}

int GadgetWidth(int gadget) {
  Record* r = Find(gadget);
  return r ? r->widget->width() : 0;
}

int GadgetHeight(int gadget) {
  Record* r = Find(gadget);
  return r ? r->widget->height() : 0;
}

// Meaning per kind: check box 1 when ticked; check and icon lists the first highlighted row or -1;
// tree its current item; panel and combo their current index; picture box its picture handle;
// progress bar its value. All other kinds give 0.
int GetState(int gadget) {
  Record* r = Find(gadget);
  if (!r) return 0;
  switch (r->kind) {
    case kKindCheckBox:
      return static_cast<QCheckBox*>(r->widget.data())->isChecked() ? 1 : 0;
    case kKindCheckList:
      return FirstSelectedRow(TreeWidget(*r));
    case kKindIconList:
      return FirstSelectedRow(static_cast<QListWidget*>(r->widget.data()));
    case kKindTree:
      return TreeCurrent(*r);
    case kKindPanel:
      return static_cast<QTabWidget*>(r->widget.data())->currentIndex();
    case kKindCombo:
      return static_cast<QComboBox*>(r->widget.data())->currentIndex();
    case kKindPicture:
      return r->picture;
    case kKindProgress:
      return static_cast<QProgressBar*>(r->widget.data())->value();
    default:
      return 0;
  }
}

void SetState(int gadget, int value) {
  Record* r = Find(gadget);
  if (!r) return;
  // Every change below happens inside a Quiet scope. The backend's own lambdas push only while
  // S().quiet is 0, so these changes are not reported back as user events.
  Quiet quiet;
  switch (r->kind) {
    case kKindCheckBox:
      static_cast<QCheckBox*>(r->widget.data())->setChecked(value != 0);
      break;
    case kKindCheckList: {
      QTreeWidget* list = TreeWidget(*r);
      list->clearSelection();
      // A row out of range clears both the highlight and the current row. SetState(list, -1)
      // therefore means "none".
      if (Item* row = ListRow(*r, value)) {
        list->setCurrentItem(row, 0,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      } else {
        list->setCurrentItem(nullptr);
      }
      break;
    }
    case kKindIconList: {
      auto* list = static_cast<QListWidget*>(r->widget.data());
      list->clearSelection();
      if (QListWidgetItem* row = IconRow(*r, value)) {
        list->setCurrentItem(row, QItemSelectionModel::ClearAndSelect);
      } else {
        list->setCurrentItem(nullptr);
      }
      break;
    }
    case kKindTree:
      TreeSetCurrent(*r, value);
      break;
    case kKindPanel: {
      auto* tabs = static_cast<QTabWidget*>(r->widget.data());
      if (value >= 0 && value < tabs->count()) tabs->setCurrentIndex(value);
      break;
    }
    case kKindCombo: {
      auto* combo = static_cast<QComboBox*>(r->widget.data());
      // -1 is accepted and leaves the combo with no current item. Other values out of range are
      // ignored.
      if (value >= -1 && value < combo->count()) combo->setCurrentIndex(value);
      break;
    }
    case kKindPicture: {
      auto* label = static_cast<QLabel*>(r->widget.data());
      State& s = S();
      // A valid picture handle is shown in full size, top-left aligned. Any other value clears the
      // box and stores 0.
      if (value > 0 && value <= static_cast<int>(s.pictures.size())) {
        r->picture = value;
        label->setPixmap(s.pictures[static_cast<size_t>(value - 1)]);
      } else {
        r->picture = 0;
        label->clear();
      }
      break;
    }
    default:
      break;
  }
}

Text GetText(int gadget) {
  Record* r = Find(gadget);
  if (!r) return Text();
  switch (r->kind) {
    case kKindWindow:
      return FromQString(r->widget->windowTitle());
    case kKindText:
      return FromQString(static_cast<QLabel*>(r->widget.data())->text());
    case kKindCheckBox:
    case kKindButton:
      return LabelFromQString(static_cast<QAbstractButton*>(r->widget.data())->text());
    case kKindCombo:
      return FromQString(static_cast<QComboBox*>(r->widget.data())->currentText());
    case kKindString:
      return FromQString(static_cast<QLineEdit*>(r->widget.data())->text());
    // The bar shows its text through its format, so the text given to SetText is kept in the
    // record and returned from there.
    case kKindProgress:
      return r->text;
    case kKindPanel: {
      auto* tabs = static_cast<QTabWidget*>(r->widget.data());
      return LabelFromQString(tabs->tabText(tabs->currentIndex()));
    }
    case kKindCheckList:
    case kKindIconList:
    case kKindTree:
      // The text of column 0 of the row that GetState reports. When nothing is current, GetState
      // gives -1 and the result is empty.
      return GetItemText(gadget, GetState(gadget), 0);
    default:
      return Text();
  }
}

void SetText(int gadget, const Text& text) {
  Record* r = Find(gadget);
  if (!r) return;
  Quiet quiet;
  switch (r->kind) {
    case kKindWindow:
      r->widget->setWindowTitle(ToQString(text));
      break;
    case kKindText:
      static_cast<QLabel*>(r->widget.data())->setText(ToQString(text));
      break;
    case kKindCheckBox:
    case kKindButton:
      static_cast<QAbstractButton*>(r->widget.data())->setText(LabelToQString(text));
      break;
    case kKindCombo:
      static_cast<QComboBox*>(r->widget.data())->setCurrentText(ToQString(text));
      break;
    case kKindString:
      static_cast<QLineEdit*>(r->widget.data())->setText(ToQString(text));
      break;
    case kKindProgress: {
      auto* bar = static_cast<QProgressBar*>(r->widget.data());
      r->text = text;
      // (The bar's format would read %p, %v and %m in the text as numbers.)
      bar->setFormat(ToQString(text));
      // An empty text hides the caption instead of showing an empty one.
      bar->setTextVisible(!text.empty());
      break;
    }
    default:
      break;
  }
}

// ---- rows and items -----------------------------------------------------------

void AddItem(int gadget, int position, const Text& text, int picture, int level) {
  Record* r = Find(gadget);
  if (!r) return;
  Quiet quiet;
  switch (r->kind) {
    case kKindCheckList: {
      QTreeWidget* list = TreeWidget(*r);
      auto* row = new Item;
      row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                    Qt::ItemNeverHasChildren);
      row->setText(0, ToQString(text));
      // Check-list rows start unticked, so the check box shows from the start.
      row->setCheckState(0, Qt::Unchecked);
      // A check-list row gets an icon only when picture is positive. An icon-list row or combo
      // item with picture 0 gets an empty icon instead.
      if (picture > 0) row->setIcon(0, PictureIcon(picture));
      const int count = list->topLevelItemCount();
      // A negative position or one at or beyond the count appends. This is the same for every kind
      // below.
      if (position < 0 || position >= count) {
        list->addTopLevelItem(row);
      } else {
        list->insertTopLevelItem(position, row);
      }
      break;
    }
    case kKindIconList: {
      auto* list = static_cast<QListWidget*>(r->widget.data());
      auto* row = new QListWidgetItem(PictureIcon(picture), ToQString(text));
      row->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
      const int count = list->count();
      list->insertItem(position < 0 || position >= count ? count : position, row);
      break;
    }
    case kKindTree:
      // Only trees use the level argument.
      TreeAdd(*r, position, text, picture, level);
      break;
    case kKindCombo: {
      auto* combo = static_cast<QComboBox*>(r->widget.data());
      const int count = combo->count();
      combo->insertItem(position < 0 || position >= count ? count : position, PictureIcon(picture),
                        ToQString(text));
      break;
    }
    default:
      break;
  }
}

void RemoveItem(int gadget, int index) {
  Record* r = Find(gadget);
  if (!r) return;
  Quiet quiet;
  switch (r->kind) {
    case kKindCheckList:
      // Deleting a tree-widget item takes it out of its tree. For a row out of range ListRow gives
      // null, and deleting null does nothing.
      delete ListRow(*r, index);
      break;
    case kKindIconList:
      // takeItem unlinks the row from the list, which no longer owns it, so it is deleted here.
      if (IconRow(*r, index)) delete static_cast<QListWidget*>(r->widget.data())->takeItem(index);
      break;
    case kKindTree:
      TreeRemove(*r, index);
      break;
    case kKindCombo: {
      auto* combo = static_cast<QComboBox*>(r->widget.data());
      if (index >= 0 && index < combo->count()) combo->removeItem(index);
      break;
    }
    default:
      break;
  }
}

void ClearItems(int gadget) {
  Record* r = Find(gadget);
  if (!r) return;
  Quiet quiet;
  switch (r->kind) {
    case kKindCheckList:
      TreeWidget(*r)->clear();
      break;
    case kKindIconList:
      static_cast<QListWidget*>(r->widget.data())->clear();
      break;
    case kKindTree:
      TreeClear(*r);
      break;
    case kKindCombo:
      static_cast<QComboBox*>(r->widget.data())->clear();
      break;
    default:
      break;
  }
}

int CountItems(int gadget) {
  Record* r = Find(gadget);
  if (!r) return 0;
  switch (r->kind) {
    case kKindCheckList:
      return TreeWidget(*r)->topLevelItemCount();
    case kKindIconList:
      return static_cast<QListWidget*>(r->widget.data())->count();
    case kKindTree:
      // A tree counts every item at every level, as held in its flat list. This is the index space
      // that the tree's item functions use.
      return static_cast<int>(r->tree->flat.size());
    case kKindCombo:
      return static_cast<QComboBox*>(r->widget.data())->count();
    case kKindPanel:
      return static_cast<QTabWidget*>(r->widget.data())->count();
    default:
      return 0;
  }
}

Text GetItemText(int gadget, int index, int column) {
  Record* r = Find(gadget);
  // A negative column gives empty text for every kind. Only check-list rows have columns beyond 0;
  // other kinds answer column 0 only.
  if (!r || column < 0) return Text();
  switch (r->kind) {
    case kKindCheckList: {
      Item* row = ListRow(*r, index);
      return row && column < row->columnCount() ? FromQString(row->text(column)) : Text();
    }
    case kKindIconList: {
      QListWidgetItem* row = IconRow(*r, index);
      return row && column == 0 ? FromQString(row->text()) : Text();
    }
    case kKindTree: {
      Item* item = TreeItem(*r, index);
      return item && column == 0 ? FromQString(item->text(0)) : Text();
    }
    case kKindCombo: {
      auto* combo = static_cast<QComboBox*>(r->widget.data());
      return index >= 0 && index < combo->count() && column == 0
                 ? FromQString(combo->itemText(index))
                 : Text();
    }
    case kKindPanel: {
      auto* tabs = static_cast<QTabWidget*>(r->widget.data());
      return index >= 0 && index < tabs->count() && column == 0
                 ? LabelFromQString(tabs->tabText(index))
                 : Text();
    }
    default:
      return Text();
  }
}

void SetItemText(int gadget, int index, const Text& text, int column) {
  Record* r = Find(gadget);
  if (!r || column < 0) return;
  Quiet quiet;
  switch (r->kind) {
    case kKindCheckList:
      if (Item* row = ListRow(*r, index)) {
        // Columns that the list does not have are ignored, so this never adds a column.
        if (column < TreeWidget(*r)->columnCount()) row->setText(column, ToQString(text));
      }
      break;
    case kKindIconList:
      if (QListWidgetItem* row = IconRow(*r, index); row && column == 0)
        row->setText(ToQString(text));
      break;
    case kKindTree:
      if (Item* item = TreeItem(*r, index); item && column == 0) item->setText(0, ToQString(text));
      break;
    case kKindCombo: {
      auto* combo = static_cast<QComboBox*>(r->widget.data());
      if (index >= 0 && index < combo->count() && column == 0) {
        combo->setItemText(index, ToQString(text));
      }
      break;
    }
    case kKindPanel: {
      auto* tabs = static_cast<QTabWidget*>(r->widget.data());
      if (index >= 0 && index < tabs->count() && column == 0) {
        tabs->setTabText(index, LabelToQString(text));
      }
      break;
    }
    default:
      break;
  }
}

int GetItemState(int gadget, int index) {
  Record* r = Find(gadget);
  if (!r) return 0;
  switch (r->kind) {
    case kKindCheckList: {
      Item* row = ListRow(*r, index);
      if (!row) return 0;
      // The two flags combine. A highlighted, ticked row gives kItemHighlighted | kItemTicked; a
      // row out of range gives 0.
      return (row->isSelected() ? kItemHighlighted : 0) |
             (row->checkState(0) == Qt::Checked ? kItemTicked : 0);
    }
    case kKindIconList: {
      QListWidgetItem* row = IconRow(*r, index);
      return row && row->isSelected() ? kItemHighlighted : 0;
    }
    case kKindTree: {
      Item* item = TreeItem(*r, index);
      return item && item->isSelected() ? kItemHighlighted : 0;
    }
    case kKindCombo: {
      auto* combo = static_cast<QComboBox*>(r->widget.data());
      // A combo's only "highlighted" item is its current one. With no current item (index -1), 0
      // is returned for every index, including -1.
      return index >= 0 && index == combo->currentIndex() ? kItemHighlighted : 0;
    }
    default:
      return 0;
  }
}

void SetItemState(int gadget, int index, int state) {
  Record* r = Find(gadget);
  if (!r) return;
  Quiet quiet;
  const bool highlighted = (state & kItemHighlighted) != 0;
  switch (r->kind) {
    case kKindCheckList:
      if (Item* row = ListRow(*r, index)) {
        // Check-list highlights are set row by row without clearing the others, so several rows
        // can be highlighted. The tick is stored both in the Item and in Qt's check state.
        row->setSelected(highlighted);
        row->ticked = (state & kItemTicked) != 0;
        row->setCheckState(0, row->ticked ? Qt::Checked : Qt::Unchecked);
      }
      break;
    case kKindIconList:
      if (QListWidgetItem* row = IconRow(*r, index)) {
        if (highlighted) {
          // Highlighting an icon-list row goes through SetState, which clears the other rows,
          // because the list allows a single selection.
          SetState(gadget, index);
        } else {
          row->setSelected(false);
        }
      }
      break;
    case kKindTree:
      if (Item* item = TreeItem(*r, index)) {
        if (highlighted) {
          TreeSetCurrent(*r, index);
        } else {
          item->setSelected(false);
        }
      }
      break;
    case kKindCombo:
      // Clearing the highlight of a combo item is ignored: a combo keeps its current item.
      if (highlighted) SetState(gadget, index);
      break;
    default:
      break;
  }
}

int GetItemLevel(int tree, int index) {
  Record* r = Find(tree, kKindTree);
  Item* item = r ? TreeItem(*r, index) : nullptr;
  // -1 when the tree or the item does not exist.
  return item ? item->level : -1;
}

int GetItemColour(int tree, int index) {
  Record* r = Find(tree, kKindTree);
  Item* item = r ? TreeItem(*r, index) : nullptr;
  return item ? item->colour : kDefaultColour;
}

void SetItemColour(int tree, int index, int colour) {
  Record* r = Find(tree, kKindTree);
  Item* item = r ? TreeItem(*r, index) : nullptr;
  // An unchanged colour costs the view nothing (unmarking a whole tree).
  if (!item || item->colour == (colour < 0 ? kDefaultColour : colour)) return;
  Quiet quiet;
  SetItemBackground(item, colour);
}

// ---- pictures -------------------------------------------------------------------

int CreatePicture(int width, int height, const std::vector<uint8_t>& rgba) {
  State& s = S();
  // Each side must be from 1 to 16384 pixels, and the data exactly width*height*4 bytes in R, G,
  // B, A order. For example, 2x3 needs 24 bytes. Anything else returns 0 and stores nothing.
  if (!s.app || width <= 0 || height <= 0 || width > 16384 || height > 16384) return 0;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  if (rgba.size() != rowBytes * static_cast<size_t>(height)) return 0;
  QImage image(width, height, QImage::Format_RGBA8888);
  if (image.isNull()) return 0;
  // Copies row by row through scanLine, so the result does not depend on the image's internal row
  // stride.
  for (int y = 0; y < height; ++y) {
    std::memcpy(image.scanLine(y), rgba.data() + rowBytes * static_cast<size_t>(y), rowBytes);
  }
  s.pictures.push_back(QPixmap::fromImage(image));
  // The new handle is the picture count, so handles run 1, 2, 3 and so on. Pictures are only freed
  // by Shutdown.
  return static_cast<int>(s.pictures.size());
}

// ---- message boxes and requesters ---------------------------------------------

int ShowMessage(const Text& title, const Text& text, int flags) {
  // Only the exact kMessageYesNo value gives a Yes/No box. Any other flags give an OK box. Without
  // an application the default answer is returned and nothing is shown.
  const bool yesNo = flags == kMessageYesNo;
  if (!S().app) return yesNo ? kAnswerNo : kAnswerOk;
  QMessageBox box(yesNo ? QMessageBox::Question : QMessageBox::Information, ToQString(title),
                  MessageToQString(text),
                  yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, DialogParent());
  box.setTextFormat(Qt::PlainText);
  box.setObjectName(QStringLiteral("MessageBox"));
  // exec runs a nested Qt event loop. Signals that fire while the box is open still only push into
  // the queue, and the program takes those events after the box closes.
  const int answer = box.exec();
  if (!yesNo) return kAnswerOk;
  return answer == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
}

Text OpenFileRequester(const Text& title, const Text& proposedFile, const Text& filter) {
  if (!S().app) return Text();
  const QString folder = QDir::currentPath();
  // A cancelled requester returns an empty QString, which becomes empty Text. The working folder
  // is read first so that it can be restored afterwards.
  const QString path = QFileDialog::getOpenFileName(
      DialogParent(), ToQString(title), RequesterStart(proposedFile), FileFilterToQt(filter),
      nullptr, QFileDialog::DontUseNativeDialog);
  RestoreWorkingFolder(folder);
  return FromQString(path);
}

Text SaveFileRequester(const Text& title, const Text& proposedFile, const Text& filter) {
  if (!S().app) return Text();
  const QString folder = QDir::currentPath();
  // The program decides about replacing a file; the dialog does not ask.
  const QString path = QFileDialog::getSaveFileName(
      DialogParent(), ToQString(title), RequesterStart(proposedFile), FileFilterToQt(filter),
      nullptr, QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
  RestoreWorkingFolder(folder);
  return FromQString(path);
}

Text FolderRequester(const Text& title, const Text& initialFolder) {
  if (!S().app) return Text();
  const QString working = QDir::currentPath();
  QString folder = QFileDialog::getExistingDirectory(
      DialogParent(), ToQString(title), ToQString(initialFolder),
      QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  RestoreWorkingFolder(working);
  if (folder.isEmpty()) return Text();
  // A chosen folder always ends with '/', so "/home/x" comes back as "/home/x/" and a file name
  // can be appended directly.
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return FromQString(folder);
}

bool SaveWindowImage(int window, const Text& path) {
  Record* r = Find(window, kKindWindow);
  if (!r) return false;
  // The window's contents are rendered to an image, encoded as PNG in memory, then written in one
  // call through WriteFileAtomically. Any failing step returns false.
  const QImage image = r->widget->grab().toImage();
  if (image.isNull()) return false;
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return false;
  return WriteFileAtomically(path, std::string(png.constData(), static_cast<size_t>(png.size())));
}

// ---- events ---------------------------------------------------------------------

Event WaitEvent() {
  State& s = S();
  if (!s.app) return Event();
  // Qt events such as repaints need not yield program events, so Qt is waited on until one of its
  // handlers has filled the queue.
  while (s.queue.empty()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    FlushDeferredDeletes();
    // Marking the time means a PollEvent right after this one skips processing Qt's events again
    // until a frame has passed.
    s.lastProcessed = FrameClock::now();
  }
  return Take();
}

Event PollEvent() {
  State& s = S();
  if (!s.app) return Event();
  ProcessEventsOncePerFrame();
  // With nothing queued, a default Event is returned immediately, so long work can poll without
  // blocking.
  if (s.queue.empty()) return Event();
  return Take();
}

// These report the drop event last taken by WaitEvent or PollEvent, and keep reporting it until
// another drop is taken.
int EventDropKind() { return S().lastTaken.dropKind; }
Text EventDropText() { return S().lastTaken.dropText; }
int EventDropAction() { return S().lastTaken.dropAction; }

void SetDragCallback(DragCallback callback) { S().dragCallback = callback; }

void SetLabelEditCallback(int window, LabelEditCallback callback) {
  // Each window has its own label-edit callback. For an unknown window handle the callback is
  // dropped.
  if (Record* r = Find(window, kKindWindow)) r->labelEdit = callback;
}

}  // namespace gui
