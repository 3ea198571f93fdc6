// Shared state of the Qt backend (gui_qt.cpp, gui_qt_tree.cpp) and the few
// helpers its tests reach. Not for the program's logic: it sees only gui.h.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTreeWidgetItem>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui.h"

class QApplication;
class QTimer;
class QTreeWidget;

namespace gui_qt {

enum Kind : int {
  kKindNone = 0,
  kKindWindow,
  kKindPanel,
  kKindCheckList,
  kKindIconList,
  kKindTree,
  kKindCheckBox,
  kKindButton,
  kKindCombo,
  kKindText,
  kKindPicture,
  kKindString,
  kKindProgress,
};

// A row of a check-box list or an item of a tree. The fields spare a model
// lookup on every call: level and colour as the program set them, the tick
// last seen (to tell a user's toggle from other item changes) and the flat
// index, valid below TreeData::fresh.
struct Item : QTreeWidgetItem {
  Item() : QTreeWidgetItem(QTreeWidgetItem::UserType) {}
  int level = 0;
  int colour = gui::kDefaultColour;
  int flatIndex = 0;
  bool ticked = false;
};

// Items of a tree in flat display order. Items from fresh on may carry a stale
// flatIndex; they are renumbered when an index is next asked for, so a run of
// inserts costs one renumbering, and appends none.
struct TreeData {
  std::vector<Item*> flat;
  size_t fresh = 0;
  bool labelEditing = false;
  bool dropTarget = false;
  int batchDepth = 0;  // open BeginTreeBatch calls
};

struct Record {
  int kind = kKindNone;
  QPointer<QWidget> widget;
  std::string name;
  int window = 0;
  gui::LabelEditCallback labelEdit = nullptr;  // windows
  QPointer<QWidget> page;                      // panels: the tab being filled
  int picture = 0;                             // picture boxes
  gui::Rect designed;                          // created rectangle (windows: inner size)
  gui::Growth growth;
  int designedColumnWidth = 0;     // check-box lists: first column
  bool resizable = false;          // windows
  Text text;                       // progress bars: the text shown
  int maximum = 0;                 // progress bars
  std::unique_ptr<TreeData> tree;  // trees
};

struct QueuedEvent {
  gui::Event event;
  int dropKind = gui::kDropNone;
  Text dropText;
  int dropAction = gui::kDragNone;
};

struct DragState {
  bool running = false;         // inside StartTextDrag
  int action = gui::kDragNone;  // what the place under the pointer would take
  QPointer<QWidget> source;     // tree whose item was dragged
};

// PollEvent lets Qt process its events at most once per this many
// milliseconds (one screen frame) and otherwise returns at once, so that long
// work calling it per item costs one clock reading between frames.
constexpr int kPollIntervalMs = 16;

using FrameClock = std::chrono::steady_clock;

struct State {
  QApplication* app = nullptr;
  bool ownsApp = false;
  int argc = 0;
  std::vector<char*> argv;
  std::vector<Record> records;  // indexed by handle; 0 stays empty
  int currentWindow = 0;
  std::vector<int> openPanels;
  std::deque<QueuedEvent> queue;
  QueuedEvent lastTaken;
  std::vector<QPixmap> pictures;
  int quiet = 0;          // >0 while the backend itself changes gadgets
  int callbackDepth = 0;  // >0 while the program's callback runs inside Qt
  gui::DragCallback dragCallback = nullptr;
  DragState drag;
  // When Qt last processed its events; PollEvent lets it again a frame later.
  FrameClock::time_point lastProcessed;
};

State& S();

// Record of a live handle of the wanted kind (kKindNone: any), else nullptr.
Record* Find(int handle, int kind = kKindNone);
void Push(int gadget, int type);
void PushDrop(int gadget, const Text& text, int action);

// Suppresses the notifications that the backend's own changes would raise.
struct Quiet {
  Quiet() { ++S().quiet; }
  ~Quiet() { --S().quiet; }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;
};

// ---- text -------------------------------------------------------------------
QString ToQString(const Text& text);
Text FromQString(const QString& text);
// Message text: CR LF and a lone CR become line breaks.
QString MessageToQString(const Text& text);
// Label of a button, check box or tab: "&" shows as itself, not as a shortcut.
QString LabelToQString(const Text& text);
Text LabelFromQString(const QString& label);
// Requester filter: "*.txt;*.tv" or "Description|pattern|Description|pattern"
// to Qt's "Description (*.txt *.tv);;..." form.
QString FileFilterToQt(const Text& filter);

// Widget of a handle, for tests; nullptr for none.
QWidget* Widget(int handle);

// ---- trees (gui_qt_tree.cpp) ------------------------------------------------
QTreeWidget* NewTree(int handle, QWidget* parent);
QTreeWidget* NewCheckList(int handle, QWidget* parent);
Item* TreeItem(Record& tree, int index);
int TreeIndexOf(Record& tree, const QTreeWidgetItem* item);
void TreeAdd(Record& tree, int position, const Text& text, int picture, int level);
void TreeRemove(Record& tree, int index);
void TreeClear(Record& tree);
int TreeCurrent(Record& tree);
void TreeSetCurrent(Record& tree, int index);

}  // namespace gui_qt
