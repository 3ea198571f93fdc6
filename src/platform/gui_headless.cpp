// Headless backend of the GUI facility.
//
// Implements every function of gui.h on gadgets held in memory, plus the test
// surface of gui_headless.h. What it lacks: no pixels are drawn, pointer
// positions are only what UserPointer set, and a drag never moves by itself:
// StartTextDrag ends at once, with the drop that ScriptDrop set up or abandoned.
#include "platform/gui_headless.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>

#include "common/encoding.h"

namespace {

// Kinds of record held in the widget map; the kind decides which of a Widget's fields mean
// anything and which gui calls act on it.
enum class Kind {
  Window,
  Panel,
  CheckList,
  IconList,
  Tree,
  CheckBox,
  Button,
  Combo,
  TextLabel,
  Picture,
  String,
  Progress
};

// Gives the lower-case kind word printed after "kind=" in Dump.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Window:
      return "window";
    case Kind::Panel:
      return "panel";
    case Kind::CheckList:
      return "checklist";
    case Kind::IconList:
      return "iconlist";
    case Kind::Tree:
      return "tree";
    case Kind::CheckBox:
      return "checkbox";
    case Kind::Button:
      return "button";
    case Kind::Combo:
      return "combo";
    case Kind::TextLabel:
      return "text";
    case Kind::Picture:
      return "picture";
    case Kind::String:
      return "string";
    case Kind::Progress:
      return "progress";
  }
  return "?";
}

// One entry of a list, tree or combo, or one tab of a panel; text lives in columns, and column 0
// is the label that combos, tabs and label edits read and write.
struct Row {
  std::vector<Text> columns;
  int picture = 0;
  int level = 0;
  // Trees read and write colour; Dump prints it for tree rows.
  int colour = gui::kDefaultColour;
  bool ticked = false;
  bool highlighted = false;
};

// Record behind every handle, window or gadget alike; several fields are shared between kinds, so
// check the kind before reading one.
struct Widget {
  int handle = 0;
  std::string name;
  Kind kind = Kind::Window;
  int window = 0;      // owning window (itself for a window)
  int parent = 0;      // panel holding it, 0 when directly in the window
  int parentTab = -1;  // tab of that panel
  // Present rectangle; LayOut and SetGadgetGrowth recompute it from designed, so it changes
  // whenever the window is resized.
  int x = 0, y = 0, w = 0, h = 0;
  gui::Rect designed;  // the rectangle it was created with
  gui::Growth growth;
  int flags = 0;       // windows: WindowFlags; text entries: StringFlags
  int maximum = 0;     // progress bars
  int shownItem = -1;  // trees: item last brought into view
  Text text;           // label, title or text
  // Checkbox 0 or 1, panel tab index, combo choice (-1 for none), picture number counted from 1,
  // progress value; trees use it as the scroll count kept by ScrollTreeLine.
  int state = 0;       // tick, tab, choice or picture
  int current = -1;    // current row or item of lists and trees
  bool hidden = false;
  bool defaultStyle = false;
  bool acceptsDrop = false;
  bool labelEditing = false;
  int batchDepth = 0;  // trees: open BeginTreeBatch calls
  std::vector<Text> columnTitles;
  // Only checklists, icon lists, trees and combos hold rows through AddItem; panels hold their
  // tabs here through AddPanelTab.
  std::vector<Row> rows;  // rows, tree items, combo items, tabs (column 0)
  gui::LabelEditCallback labelEditCallback = nullptr;
};

// Where NewWidget puts the next gadget: window handle, panel handle (0 for the window itself) and
// the panel's tab (-1 before any tab).
struct Container {
  int window = 0;
  int panel = 0;
  int tab = -1;
};

// All backend state in one value, so Reset can return every queue, hook and widget to its start by
// assigning a fresh instance.
struct HeadlessState {
  int nextHandle = 1;
  // Handles only grow, so walking the map in key order visits widgets in creation order; Dump and
  // Layout print in that order, and reverse walks find the newest first.
  std::map<int, std::unique_ptr<Widget>> widgets;  // ordered by creation
  Container current;
  std::vector<Container> panelStack;  // open panels, innermost last
  // Events wait here until WaitEvent or PollEvent takes them, oldest first.
  std::deque<gui::Event> events;
  // CreatePicture appends one entry per picture, so picture n is entry n - 1; only sizes are kept,
  // never pixels.
  std::vector<std::pair<int, int>> pictures;  // width, height of picture n + 1

  // Scripted answers, each consumed from the front by the matching requester or dialog; whatever
  // remains is reported by UnusedAnswers.
  std::deque<Text> fileAnswers;
  std::deque<Text> folderAnswers;
  std::deque<bool> yesNoAnswers;
  std::deque<std::string> dialogAnswers;
  std::vector<headless::DialogRecord> log;
  std::function<void(const headless::DialogRecord&)> dialogHook;
  std::function<bool()> pump;
  std::function<void()> pollHook;

  bool shift = false;
  int pointerGadget = 0;
  int pointerX = 0, pointerY = 0;

  gui::DragCallback dragCallback = nullptr;
  // Set by ScriptDrop and consumed by the next StartTextDrag; dropScripted is cleared there, so
  // one ScriptDrop serves one drag.
  int dropTree = 0;
  int dropItem = -1;
  bool dropScripted = false;
  // Details of the latest drop, read back through EventDropKind, EventDropText and EventDropAction
  // after a kEventGadgetDrop.
  int lastDropKind = gui::kDropNone;
  Text lastDropText;
  int lastDropAction = gui::kDragNone;

  // Tree and item of the label edit opened by EditTreeLabel; editTree 0 means no edit is open, and
  // AddItem and RemoveItem shift editItem to follow its row.
  int editTree = 0;
  int editItem = -1;
};

// The single instance every function in this file reads and writes.
HeadlessState S;

// Returns nullptr for 0, for unknown handles and for handles whose window has been closed, since
// closing erases the records.
Widget* Find(int handle) {
  auto it = S.widgets.find(handle);
  return it == S.widgets.end() ? nullptr : it->second.get();
}

// Gives nullptr when the handle exists but its kind is not among those listed, so callers treat a
// wrong kind exactly like a missing handle.
Widget* FindKind(int handle, std::initializer_list<Kind> kinds) {
  Widget* w = Find(handle);
  if (!w) return nullptr;
  for (Kind k : kinds)
    if (w->kind == k) return w;
  return nullptr;
}

// Kinds that keep items in rows; panels also use rows, for tabs, but are left out so that item
// calls and SetText treat them separately.
bool HasRows(const Widget& w) {
  return w.kind == Kind::CheckList || w.kind == Kind::IconList || w.kind == Kind::Tree ||
         w.kind == Kind::Combo;
}

bool IsList(const Widget& w) { return w.kind == Kind::CheckList || w.kind == Kind::IconList; }

// Stores a new window or gadget record and returns its handle.
int AddWidget(const char* name, Kind kind, const Container& place, int x, int y, int w, int h,
              const Text& text, int flags = 0) {
  auto widget = std::make_unique<Widget>();
  // Handles start at 1 and are never reused, so 0 can stand for "no widget" throughout the file.
  widget->handle = S.nextHandle++;
  widget->name = name ? name : "";
  widget->kind = kind;
  // A window owns itself, which lets CloseWindow erase the window together with its gadgets by
  // matching one field.
  widget->window = kind == Kind::Window ? widget->handle : place.window;
  widget->parent = place.panel;
  widget->parentTab = place.tab;
  widget->x = x;
  widget->y = y;
  widget->w = w;
  widget->h = h;
  // Kept unchanged from here on: layout grows gadgets from this rectangle, not from their present
  // one.
  widget->designed = gui::Rect{x, y, w, h};
  widget->flags = flags;
  widget->text = text;
  const int handle = widget->handle;
  S.widgets[handle] = std::move(widget);
  return handle;
}

// A gadget in the current container: the window, or the open tab of a panel.
int NewWidget(const char* name, Kind kind, int x, int y, int w, int h, const Text& text) {
  // Yields 0 once the current window has been closed or when none was opened, so gadget creation
  // then does nothing.
  if (S.current.window == 0 || !Find(S.current.window)) return 0;
  return AddWidget(name, kind, S.current, x, y, w, h, text);
}

// Appends to the dialog log, then tells the hook, if one is set, about the same record.
void Record(const char* kind, const Text& title, const Text& text, const std::string& answer) {
  headless::DialogRecord record{kind, title, text, answer};
  S.log.push_back(record);
  if (S.dialogHook) S.dialogHook(record);
}

// Wraps the UTF-8 form in double quotes and escapes quote, backslash, CR, LF and tab, so each Dump
// line stays on one line: a label a"b\n becomes "a\"b\n".
std::string Quote(const Text& text) {
  std::string out = "\"";
  for (char c : TextToUtf8(text)) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

bool IsPassword(const Widget& w) {
  return w.kind == Kind::String && (w.flags & gui::kStringPassword) != 0;
}

// A password as the screen shows it: one dot per character.
std::string Dots(const Text& text) {
  std::string out = "\"";
  // Loops once per element of text.size(), appending one U+25CF per element.
  for (size_t i = 0; i < text.size(); ++i) out += "\u25CF";
  return out + "\"";
}

// Lays the window's gadgets out for its present size.
void LayOut(const Widget& window) {
  // Growth is measured against the designed window size: a window designed 400 wide and now 520
  // wide gives extraW 120, handed to GrownRect for each gadget.
  const int extraW = window.w - window.designed.w;
  const int extraH = window.h - window.designed.h;
  for (auto& [handle, w] : S.widgets) {
    // Windows are skipped; every other record of this window, nested panels included, is
    // recomputed from its own designed rectangle, so repeated resizes do not add up.
    if (w->kind == Kind::Window || w->window != window.handle) continue;
    const gui::Rect r = gui::GrownRect(w->designed, w->growth, extraW, extraH);
    w->x = r.x;
    w->y = r.y;
    w->w = r.w;
    w->h = r.h;
  }
}

void SetCurrentRow(Widget& w, int row) {
  // An out-of-range row, such as -1 or the row count, clears the selection instead of failing.
  if (row < 0 || row >= static_cast<int>(w.rows.size())) row = -1;
  // All highlights are dropped first, so afterwards at most one row is highlighted and it matches
  // current.
  for (Row& r : w.rows) r.highlighted = false;
  w.current = row;
  if (row >= 0) w.rows[row].highlighted = true;
}

// Lists report their selection as the lowest highlighted row, since checklists can hold several
// highlighted rows at once.
int FirstHighlighted(const Widget& w) {
  for (size_t i = 0; i < w.rows.size(); ++i)
    if (w.rows[i].highlighted) return static_cast<int>(i);
  return -1;
}

// Absolute inner position of a gadget: the window's place plus every panel's.
void AbsolutePosition(const Widget& w, int& x, int& y) {
  x = w.x;
  y = w.y;
  if (w.kind == Kind::Window) return;
  const Widget* p = Find(w.parent);
  // Adds each enclosing panel's position, innermost first, up to the gadget placed directly in the
  // window.
  while (p) {
    x += p->x;
    y += p->y;
    p = Find(p->parent);
  }
  if (const Widget* win = Find(w.window)) {
    x += win->x;
    y += win->y;
  }
}

int OpenDialogWindow() {
  // Walks newest first, so with several dialog windows open the most recently created one answers.
  for (auto it = S.widgets.rbegin(); it != S.widgets.rend(); ++it)
    if (it->second->kind == Kind::Window && (it->second->flags & gui::kWindowDialog))
      return it->first;
  return 0;
}

}  // namespace

// ============================================================================
namespace gui {

// Nothing to set up or tear down: all state lives in S.
void Init(int&, char**) {}
void Shutdown() {}
// Throws instead of ending the process, so a test harness can catch ProgramExit and read the code.
void ExitProgram(int code) { throw headless::ProgramExit{code}; }

int OpenWindow(const char* name, int x, int y, int innerWidth, int innerHeight, const Text& title,
               int flags) {
  const bool centred = (flags & kWindowCentered) != 0;
  // A centred window ignores x and y: an inner size of 400 by 300 is placed at (1024 - 400) / 2 =
  // 312 and (768 - 300) / 2 = 234.
  const int handle =
      AddWidget(name, Kind::Window, Container{}, centred ? (1024 - innerWidth) / 2 : x,
                centred ? (768 - innerHeight) / 2 : y, innerWidth, innerHeight, title, flags);
  // A new window becomes the current container and any open panels are forgotten, so later gadgets
  // go straight into it.
  S.current = Container{handle, 0, -1};
  S.panelStack.clear();
  return handle;
}

void CloseWindow(int window) {
  if (!FindKind(window, {Kind::Window})) return;
  // Erases the window and every gadget whose owning window it is, panels and their contents
  // included, since all carry the same window field.
  for (auto it = S.widgets.begin(); it != S.widgets.end();) {
    if (it->second->window == window)
      it = S.widgets.erase(it);
    else
      ++it;
  }
  // With the current window gone, NewWidget returns 0 until OpenWindow or UseWindow picks another.
  if (S.current.window == window) {
    S.current = Container{};
    S.panelStack.clear();
  }
  // Drops a label edit whose tree was just erased, so LabelEditInProgress stays false.
  if (S.editTree && !Find(S.editTree)) S.editTree = 0;
}

bool IsWindow(int window) { return FindKind(window, {Kind::Window}) != nullptr; }

// Switching windows always restarts at the window's top level; panels left open in the previous
// window are not resumed.
void UseWindow(int window) {
  if (!IsWindow(window)) return;
  S.current = Container{window, 0, -1};
  S.panelStack.clear();
}

int WindowX(int window) {
  const Widget* w = FindKind(window, {Kind::Window});
  return w ? w->x : 0;
}

int WindowY(int window) {
  const Widget* w = FindKind(window, {Kind::Window});
  return w ? w->y : 0;
}

int WindowWidth(int window) {
  const Widget* w = FindKind(window, {Kind::Window});
  return w ? w->w : 0;
}

int WindowHeight(int window) {
  const Widget* w = FindKind(window, {Kind::Window});
  return w ? w->h : 0;
}

// Only windows with kWindowResizable change size.
void SetWindowSize(int window, int innerWidth, int innerHeight) {
  Widget* w = FindKind(window, {Kind::Window});
  if (!w || !(w->flags & kWindowResizable)) return;
  // The size never drops below the designed one: designed 400 by 300 and a request of 350 by 500
  // give 400 by 500.
  w->w = std::max(innerWidth, w->designed.w);
  w->h = std::max(innerHeight, w->designed.h);
  LayOut(*w);
}

int CreatePanel(const char* name, int x, int y, int w, int h) {
  const int handle = NewWidget(name, Kind::Panel, x, y, w, h, Text());
  if (handle) {
    // The outer container is saved so ClosePanel can return to it; each CreatePanel therefore
    // needs one ClosePanel.
    S.panelStack.push_back(S.current);
    // Until a tab is added, gadgets created here belong to tab -1 of the panel.
    S.current = Container{S.current.window, handle, -1};
  }
  return handle;
}

void AddPanelTab(int panel, const Text& title) {
  Widget* p = FindKind(panel, {Kind::Panel});
  if (!p) return;
  Row tab;
  tab.columns.push_back(title);
  p->rows.push_back(tab);
  // Only when this panel is the open container does the new tab become the one that receives the
  // next gadgets.
  if (S.current.panel == panel) S.current.tab = static_cast<int>(p->rows.size()) - 1;
}

// Without an open panel there is nothing to leave, and the call does nothing.
void ClosePanel() {
  if (S.panelStack.empty()) return;
  S.current = S.panelStack.back();
  S.panelStack.pop_back();
}

bool IsGadget(int handle) {
  const Widget* w = Find(handle);
  return w && w->kind != Kind::Window;
}

int CreateCheckList(const char* name, int x, int y, int w, int h, const Text& firstColumnTitle,
                    int firstColumnWidth) {
  const int handle = NewWidget(name, Kind::CheckList, x, y, w, h, Text());
  // The list starts with one column; the width is not stored.
  if (Widget* list = Find(handle)) list->columnTitles.push_back(firstColumnTitle);
  return handle;
}

void AddListColumn(int list, int column, const Text& title, int width) {
  Widget* l = FindKind(list, {Kind::CheckList});
  if (!l) return;
  // Positions past the end append: column 5 on a list with 2 titles inserts at 2, and negative
  // positions insert at 0.
  column = std::clamp(column, 0, static_cast<int>(l->columnTitles.size()));
  l->columnTitles.insert(l->columnTitles.begin() + column, title);
}

int CreateIconList(const char* name, int x, int y, int w, int h) {
  return NewWidget(name, Kind::IconList, x, y, w, h, Text());
}

int CreateTree(const char* name, int x, int y, int w, int h) {
  return NewWidget(name, Kind::Tree, x, y, w, h, Text());
}

int CreateCheckBox(const char* name, int x, int y, int w, int h, const Text& label) {
  return NewWidget(name, Kind::CheckBox, x, y, w, h, label);
}

int CreateButton(const char* name, int x, int y, int w, int h, const Text& label,
                 bool defaultStyle) {
  const int handle = NewWidget(name, Kind::Button, x, y, w, h, label);
  if (Widget* b = Find(handle)) b->defaultStyle = defaultStyle;
  return handle;
}

int CreateComboBox(const char* name, int x, int y, int w, int h) {
  const int handle = NewWidget(name, Kind::Combo, x, y, w, h, Text());
  // A new combo has no choice yet, shown as -1.
  if (Widget* c = Find(handle)) c->state = -1;
  return handle;
}

int CreateTextLabel(const char* name, int x, int y, int w, int h, const Text& text) {
  return NewWidget(name, Kind::TextLabel, x, y, w, h, text);
}

int CreatePictureBox(const char* name, int x, int y, int w, int h) {
  return NewWidget(name, Kind::Picture, x, y, w, h, Text());
}

int CreateStringGadget(const char* name, int x, int y, int w, int h, const Text& text, int flags) {
  const int handle = NewWidget(name, Kind::String, x, y, w, h, text);
  if (Widget* s = Find(handle)) s->flags = flags;
  return handle;
}

// Hints are dropped because nothing is drawn.
void SetStringHint(int, const Text&) {}  // nothing is drawn

int CreateProgressBar(const char* name, int x, int y, int w, int h) {
  return NewWidget(name, Kind::Progress, x, y, w, h, Text());
}

void SetProgress(int bar, int value, int maximum) {
  Widget* w = FindKind(bar, {Kind::Progress});
  if (!w) return;
  // A negative maximum counts as 0 and the value is clamped to it: SetProgress(bar, 150, 100)
  // stores 100, SetProgress(bar, -5, 100) stores 0.
  w->maximum = std::max(0, maximum);
  w->state = std::clamp(value, 0, w->maximum);
}

int ProgressMaximum(int bar) {
  const Widget* w = FindKind(bar, {Kind::Progress});
  return w ? w->maximum : 0;
}

void SetGadgetGrowth(int gadget, const Growth& growth) {
  Widget* w = Find(gadget);
  if (!w || w->kind == Kind::Window) return;
  w->growth = growth;
  // The new growth takes effect at once, using how far the window already differs from its
  // designed size.
  if (const Widget* window = Find(w->window)) {
    const Rect r = GrownRect(w->designed, growth, window->w - window->designed.w,
                             window->h - window->designed.h);
    w->x = r.x;
    w->y = r.y;
    w->w = r.w;
    w->h = r.h;
  }
}

Rect GadgetRect(int gadget) {
  const Widget* w = Find(gadget);
  return w ? Rect{w->x, w->y, w->w, w->h} : Rect{};
}

void EnableTextDrop(int gadget) {
  if (Widget* w = Find(gadget)) w->acceptsDrop = true;
}

void HideGadget(int gadget, bool hide) {
  if (Widget* w = Find(gadget)) w->hidden = hide;
}

bool IsGadgetHidden(int gadget) {
  const Widget* w = Find(gadget);
  return w ? w->hidden : false;
}

int GadgetWidth(int gadget) {
  const Widget* w = Find(gadget);
  return w ? w->w : 0;
}

int GadgetHeight(int gadget) {
  const Widget* w = Find(gadget);
  return w ? w->h : 0;
}

// Returns -1 for an unknown handle and 0 for kinds with no state, such as buttons, labels, text
// entries and windows.
int GetState(int gadget) {
  const Widget* w = Find(gadget);
  if (!w) return -1;
  switch (w->kind) {
    case Kind::CheckList:
    case Kind::IconList:
      return FirstHighlighted(*w);
    case Kind::Tree:
      return w->current;
    case Kind::CheckBox:
    case Kind::Panel:
    case Kind::Combo:
    case Kind::Picture:
    case Kind::Progress:
      return w->state;
    default:
      return 0;
  }
}

void SetState(int gadget, int value) {
  Widget* w = Find(gadget);
  if (!w) return;
  switch (w->kind) {
    case Kind::CheckList:
    case Kind::IconList:
    case Kind::Tree:
      SetCurrentRow(*w, value);
      break;
    case Kind::CheckBox:
      w->state = value ? 1 : 0;
      break;
    case Kind::Panel:
      // Tab indexes outside the panel's tabs leave the present tab unchanged.
      if (value >= 0 && value < static_cast<int>(w->rows.size())) w->state = value;
      break;
    case Kind::Combo:
      w->state = (value >= 0 && value < static_cast<int>(w->rows.size())) ? value : -1;
      break;
    case Kind::Picture:
      // Picture numbers run from 1 to the count made by CreatePicture; anything else clears the
      // box to 0.
      w->state = (value > 0 && value <= static_cast<int>(S.pictures.size())) ? value : 0;
      break;
    default:
      break;
  }
}

Text GetText(int gadget) {
  const Widget* w = Find(gadget);
  if (!w) return Text();
  // A combo's text is column 0 of its chosen row, or empty when nothing is chosen.
  if (w->kind == Kind::Combo)
    return (w->state >= 0 && w->state < static_cast<int>(w->rows.size()))
               ? w->rows[w->state].columns[0]
               : Text();
  if (w->kind == Kind::Tree || IsList(*w)) return Text();
  return w->text;
}

void SetText(int gadget, const Text& text) {
  Widget* w = Find(gadget);
  // Gadgets with rows keep their text in rows, so SetText leaves them unchanged.
  if (!w || HasRows(*w)) return;
  w->text = text;
}

void AddItem(int gadget, int position, const Text& text, int picture, int level) {
  Widget* w = Find(gadget);
  if (!w) return;
  // On a panel, AddItem adds a tab and ignores position, picture and level.
  if (w->kind == Kind::Panel) {
    AddPanelTab(gadget, text);
    return;
  }
  if (!HasRows(*w)) return;
  Row row;
  row.columns.push_back(text);
  row.picture = picture;
  // Levels only matter in trees; negative levels become 0 and other kinds always store 0.
  row.level = w->kind == Kind::Tree ? std::max(0, level) : 0;
  const int count = static_cast<int>(w->rows.size());
  // Positions outside 0..count append, so -1 adds at the end.
  if (position < 0 || position > count) position = count;
  w->rows.insert(w->rows.begin() + position, row);
  // The current row and an open label edit move down with their rows: with current 2, inserting at
  // 1 makes it 3.
  if (w->current >= position) ++w->current;
  if (S.editTree == gadget && S.editItem >= position) ++S.editItem;
}

void RemoveItem(int gadget, int index) {
  Widget* w = Find(gadget);
  if (!w || !HasRows(*w) || index < 0 || index >= static_cast<int>(w->rows.size())) return;
  w->rows.erase(w->rows.begin() + index);
  // Removing the current row leaves no current row; rows after it move up by one.
  if (w->current == index)
    w->current = -1;
  else if (w->current > index)
    --w->current;
  // A combo's choice becomes -1 once it would point past the last row.
  if (w->kind == Kind::Combo && w->state >= static_cast<int>(w->rows.size())) w->state = -1;
  if (S.editTree == gadget) {
    // Removing the item under edit cancels the edit; later items shift up like the current row.
    if (S.editItem == index)
      S.editTree = 0;
    else if (S.editItem > index)
      --S.editItem;
  }
}

void ClearItems(int gadget) {
  Widget* w = Find(gadget);
  if (!w || !HasRows(*w)) return;
  w->rows.clear();
  w->current = -1;
  w->shownItem = -1;
  if (w->kind == Kind::Combo) w->state = -1;
  if (S.editTree == gadget) S.editTree = 0;
}

int CountItems(int gadget) {
  const Widget* w = Find(gadget);
  // Panels count their tabs here as well.
  return (w && (HasRows(*w) || w->kind == Kind::Panel)) ? static_cast<int>(w->rows.size()) : 0;
}

Text GetItemText(int gadget, int index, int column) {
  const Widget* w = Find(gadget);
  if (!w || index < 0 || index >= static_cast<int>(w->rows.size()) || column < 0) return Text();
  const Row& row = w->rows[index];
  return column < static_cast<int>(row.columns.size()) ? row.columns[column] : Text();
}

void SetItemText(int gadget, int index, const Text& text, int column) {
  Widget* w = Find(gadget);
  // Columns above 63 are ignored.
  if (!w || index < 0 || index >= static_cast<int>(w->rows.size()) || column < 0 || column > 63)
    return;
  Row& row = w->rows[index];
  // Missing columns are filled with empty text: writing column 3 of a one-column row leaves
  // columns 1 and 2 empty.
  if (column >= static_cast<int>(row.columns.size())) row.columns.resize(column + 1);
  row.columns[column] = text;
}

int GetItemState(int gadget, int index) {
  const Widget* w = Find(gadget);
  if (!w || index < 0 || index >= static_cast<int>(w->rows.size())) return 0;
  const Row& row = w->rows[index];
  // Combines the two flags, so a ticked, highlighted row gives kItemHighlighted | kItemTicked.
  return (row.highlighted ? kItemHighlighted : 0) | (row.ticked ? kItemTicked : 0);
}

void SetItemState(int gadget, int index, int state) {
  Widget* w = Find(gadget);
  if (!w || index < 0 || index >= static_cast<int>(w->rows.size())) return;
  Row& row = w->rows[index];
  // The tick always follows the flag, also on kinds that never display ticks.
  row.ticked = (state & kItemTicked) != 0;
  if (w->kind == Kind::Tree || w->kind == Kind::IconList) {
    // One highlighted item at a time: highlighting makes it the current one.
    if (state & kItemHighlighted)
      SetCurrentRow(*w, index);
    else if (w->current == index)
      SetCurrentRow(*w, -1);
  } else {
    // Checklists and combos keep highlights per row, so several rows can be highlighted at once.
    row.highlighted = (state & kItemHighlighted) != 0;
  }
}

int GetItemLevel(int tree, int index) {
  const Widget* w = FindKind(tree, {Kind::Tree});
  if (!w || index < 0 || index >= static_cast<int>(w->rows.size())) return 0;
  return w->rows[index].level;
}

int GetItemColour(int tree, int index) {
  const Widget* w = FindKind(tree, {Kind::Tree});
  if (!w || index < 0 || index >= static_cast<int>(w->rows.size())) return kDefaultColour;
  return w->rows[index].colour;
}

void SetItemColour(int tree, int index, int colour) {
  Widget* w = FindKind(tree, {Kind::Tree});
  if (!w || index < 0 || index >= static_cast<int>(w->rows.size())) return;
  w->rows[index].colour = colour;
}

void BeginTreeBatch(int tree) {
  if (Widget* w = FindKind(tree, {Kind::Tree})) ++w->batchDepth;
}

void EndTreeBatch(int tree) {
  Widget* w = FindKind(tree, {Kind::Tree});
  if (!w) return;
  // Fail throws, so depth never goes below zero.
  if (w->batchDepth == 0) headless::Fail("EndTreeBatch without BeginTreeBatch on " + w->name);
  --w->batchDepth;
}

void SetTreeLabelEditing(int tree, bool on) {
  Widget* w = FindKind(tree, {Kind::Tree});
  if (!w) return;
  w->labelEditing = on;
  // Turning editing off ends an open edit on this tree without calling the label edit callback.
  if (!on && S.editTree == tree) S.editTree = 0;
}

void EditTreeLabel(int tree, int item) {
  Widget* w = FindKind(tree, {Kind::Tree});
  // Only trees with label editing on open an edit, and only for an existing item; a second call
  // replaces any edit already open.
  if (!w || !w->labelEditing || item < 0 || item >= static_cast<int>(w->rows.size())) return;
  S.editTree = tree;
  S.editItem = item;
}

void SetLabelEditCallback(int window, LabelEditCallback callback) {
  if (Widget* w = FindKind(window, {Kind::Window})) w->labelEditCallback = callback;
}

void SetDragCallback(DragCallback callback) { S.dragCallback = callback; }

// Without a ScriptDrop the drag ends at once with nothing dropped.
int StartTextDrag(const Text& text, int action) {
  if (!S.dropScripted) return kDragNone;
  S.dropScripted = false;
  Widget* target = FindKind(S.dropTree, {Kind::Tree});
  // The callback is told the action only when the target accepts drops, otherwise kDragNone; if it
  // returns false the drag ends without a drop.
  if (S.dragCallback && !S.dragCallback(target && target->acceptsDrop ? action : kDragNone))
    return kDragNone;
  if (!target || !target->acceptsDrop) return kDragNone;
  // The drop selects the target item, then records its details and queues a drop event, like
  // UserDropText but with the caller's action.
  SetCurrentRow(*target, S.dropItem);
  S.lastDropKind = kDropText;
  S.lastDropText = text;
  S.lastDropAction = action;
  S.events.push_back(Event{kEventGadgetDrop, target->handle, kEventTypeNone, target->window});
  return action;
}

int EventDropKind() { return S.lastDropKind; }
Text EventDropText() { return S.lastDropText; }
int EventDropAction() { return S.lastDropAction; }

// Pointer position relative to the gadget, far outside when unknown.
namespace {
std::pair<int, int> PointerRelativeTo(int gadget) {
  const Widget* w = Find(gadget);
  const Widget* p = Find(S.pointerGadget);
  if (!w || !p) return {-100000, -100000};
  int wx, wy, px, py;
  AbsolutePosition(*w, wx, wy);
  AbsolutePosition(*p, px, py);
  // Both gadgets are turned into absolute positions, so a pointer set at (10, 5) over a gadget at
  // absolute (50, 40) reads as (30, 15) from a gadget at absolute (30, 30).
  return {px + S.pointerX - wx, py + S.pointerY - wy};
}
}  // namespace

int PointerX(int gadget) { return PointerRelativeTo(gadget).first; }
int PointerY(int gadget) { return PointerRelativeTo(gadget).second; }

void ShowTreeItem(int tree, int item) {
  Widget* w = FindKind(tree, {Kind::Tree});
  // Only the item number is kept, for Dump to print as shown=.
  if (w && item >= 0 && item < static_cast<int>(w->rows.size())) w->shownItem = item;
}

void ScrollTreeLine(int tree, bool up) {
  // Scrolling is recorded in the tree's state value: lines scrolled down.
  if (Widget* w = FindKind(tree, {Kind::Tree})) w->state += up ? -1 : 1;
}

bool ShiftKeyDown() { return S.shift; }

int CreatePicture(int width, int height, const std::vector<uint8_t>& rgba) {
  // The buffer must hold four bytes per pixel: a 2 by 3 picture needs at least 24 bytes, otherwise
  // 0 is returned and nothing is made.
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return 0;
  S.pictures.emplace_back(width, height);
  // Numbers count from 1 in creation order, which is what SetState on a picture box accepts.
  return static_cast<int>(S.pictures.size());
}

int ShowMessage(const Text& title, const Text& text, int flags) {
  if (flags & kMessageYesNo) {
    // A yes-or-no question without a queued answer stops the script through Fail; plain messages
    // never need one.
    if (S.yesNoAnswers.empty())
      headless::Fail("unanswered question \"" + TextToUtf8(title) + "\": " + TextToUtf8(text));
    const bool yes = S.yesNoAnswers.front();
    S.yesNoAnswers.pop_front();
    Record("question", title, text, yes ? "Yes" : "No");
    return yes ? kAnswerYes : kAnswerNo;
  }
  Record("message", title, text, "OK");
  return kAnswerOk;
}

namespace {
Text TakeFileAnswer(const char* kind, const Text& title, const Text& proposed) {
  if (S.fileAnswers.empty())
    headless::Fail(std::string("unanswered ") + kind + " requester \"" + TextToUtf8(title) + "\"");
  Text answer = S.fileAnswers.front();
  S.fileAnswers.pop_front();
  // An empty queued path means the user cancelled: it is logged as "cancel" and returned empty.
  Record(kind, title, proposed, answer.empty() ? "cancel" : TextToUtf8(answer));
  return answer;
}
}  // namespace

Text OpenFileRequester(const Text& title, const Text& proposedFile, const Text&) {
  return TakeFileAnswer("open-file", title, proposedFile);
}

Text SaveFileRequester(const Text& title, const Text& proposedFile, const Text&) {
  return TakeFileAnswer("save-file", title, proposedFile);
}

Text FolderRequester(const Text& title, const Text& initialFolder) {
  if (S.folderAnswers.empty())
    headless::Fail("unanswered folder requester \"" + TextToUtf8(title) + "\"");
  Text answer = S.folderAnswers.front();
  S.folderAnswers.pop_front();
  Record("folder", title, initialFolder, answer.empty() ? "cancel" : TextToUtf8(answer));
  return answer;
}

bool SaveWindowImage(int, const Text&) { return false; }

Event WaitEvent() {
  // Events already queued are always returned first; scripted dialog answers are used only when
  // the queue is empty.
  if (S.events.empty()) {
    // A dialog waiting for its buttons takes the next scripted dialog answer.
    if (const int dialog = OpenDialogWindow()) {
      const Widget* win = Find(dialog);
      if (S.dialogAnswers.empty())
        headless::Fail("unanswered dialog \"" + TextToUtf8(win->text) + "\"");
      const std::string name = S.dialogAnswers.front();
      S.dialogAnswers.pop_front();
      // The answer is the gadget name inside the dialog window; the first match in creation order
      // is reported as left-clicked.
      for (auto& [handle, w] : S.widgets) {
        if (w->window == dialog && w->name == name && w->kind != Kind::Window) {
          Record("dialog", win->text, Text(), name);
          return Event{kEventGadget, handle, kLeftClick, dialog};
        }
      }
      headless::Fail("dialog \"" + TextToUtf8(win->text) + "\" has no gadget " + name);
    }
    // The pump may push events; the return value is not used.
    if (S.pump) S.pump();
    if (S.events.empty()) headless::Fail("the program waits for an event but none is left");
  }
  Event event = S.events.front();
  S.events.pop_front();
  return event;
}

Event PollEvent() {
  // The hook runs before each poll, so it can queue events that this same call returns.
  if (S.pollHook) S.pollHook();
  // An empty queue gives a default-constructed Event instead of failing, unlike WaitEvent.
  if (S.events.empty()) return Event{};
  Event event = S.events.front();
  S.events.pop_front();
  return event;
}

}  // namespace gui

// ============================================================================
namespace headless {

// Everything goes: widgets, queued events and answers, the log, hooks, and the handle counter,
// which starts at 1 again.
void Reset() { S = HeadlessState{}; }

void QueueFileAnswer(const Text& path) { S.fileAnswers.push_back(path); }
void QueueFolderAnswer(const Text& path) { S.folderAnswers.push_back(path); }
void QueueYesNoAnswer(bool yes) { S.yesNoAnswers.push_back(yes); }
void QueueDialogAnswer(const std::string& gadgetName) { S.dialogAnswers.push_back(gadgetName); }

// Leftover answers are listed grouped by queue in the order file, folder, yes/no, dialog, each in
// queue order; empty paths show as "cancel".
std::vector<std::string> UnusedAnswers() {
  std::vector<std::string> out;
  for (const Text& t : S.fileAnswers)
    out.push_back("file " + (t.empty() ? "cancel" : TextToUtf8(t)));
  for (const Text& t : S.folderAnswers)
    out.push_back("folder " + (t.empty() ? "cancel" : TextToUtf8(t)));
  for (bool yes : S.yesNoAnswers) out.push_back(yes ? "yes" : "no");
  for (const std::string& d : S.dialogAnswers) out.push_back("dialog " + d);
  return out;
}

const std::vector<DialogRecord>& DialogLog() { return S.log; }
void SetDialogHook(std::function<void(const DialogRecord&)> hook) {
  S.dialogHook = std::move(hook);
}
void SetEventPump(std::function<bool()> pump) { S.pump = std::move(pump); }
void SetPollHook(std::function<void()> hook) { S.pollHook = std::move(hook); }

void Fail(const std::string& reason) { throw ScriptFailure{reason}; }

int FindWindow(const std::string& name) {
  // Searches newest first, so when names repeat the most recently created window wins.
  for (auto it = S.widgets.rbegin(); it != S.widgets.rend(); ++it)
    if (it->second->kind == Kind::Window && it->second->name == name) return it->first;
  return 0;
}

int FindGadget(const std::string& name) {
  for (auto it = S.widgets.rbegin(); it != S.widgets.rend(); ++it)
    if (it->second->kind != Kind::Window && it->second->name == name) return it->first;
  return 0;
}

std::string NameOf(int handle) {
  const Widget* w = Find(handle);
  return w ? w->name : std::string();
}

Text WindowTitle(int window) {
  const Widget* w = FindKind(window, {Kind::Window});
  return w ? w->text : Text();
}

int ItemPicture(int gadget, int index) {
  const Widget* w = Find(gadget);
  if (!w || index < 0 || index >= static_cast<int>(w->rows.size())) return 0;
  return w->rows[index].picture;
}

// Picture numbers count from 1; 0 and unknown numbers give width 0.
int PictureWidth(int picture) {
  if (picture < 1 || picture > static_cast<int>(S.pictures.size())) return 0;
  return S.pictures[picture - 1].first;
}

bool IsDefaultButton(int gadget) {
  const Widget* w = FindKind(gadget, {Kind::Button});
  return w && w->defaultStyle;
}

std::string Dump() {
  std::string out;
  for (const auto& [handle, w] : S.widgets) {
    out += w->name.empty() ? "(unnamed)" : w->name;
    out += " kind=";
    out += KindName(w->kind);
    if (w->kind == Kind::Window) {
      out += " title=" + Quote(w->text) + "\n";
      continue;
    }
    // Passwords print as dots; other gadgets print through GetText, so combos show their chosen
    // item and lists and trees show an empty string.
    out += " text=" + (IsPassword(*w) ? Dots(w->text) : Quote(gui::GetText(handle)));
    out += " state=" + std::to_string(gui::GetState(handle));
    if (w->kind == Kind::Progress) out += " maximum=" + std::to_string(w->maximum);
    out += w->hidden ? " hidden" : " visible";
    if (w->batchDepth > 0) out += " batch=" + std::to_string(w->batchDepth);
    // Tree scrolling lives in state, so it is printed only when nonzero.
    if (w->kind == Kind::Tree && w->state != 0) out += " scrolled=" + std::to_string(w->state);
    if (w->kind == Kind::Tree && w->shownItem >= 0) out += " shown=" + std::to_string(w->shownItem);
    out += "\n";
    for (size_t i = 0; i < w->rows.size(); ++i) {
      const Row& r = w->rows[i];
      out += "  " + std::to_string(i);
      for (size_t c = 0; c < r.columns.size(); ++c) out += " " + Quote(r.columns[c]);
      if (w->kind == Kind::CheckList) out += r.ticked ? " ticked" : " unticked";
      // Highlights are printed for every kind with rows except panels and combos.
      if (w->kind != Kind::Panel && w->kind != Kind::Combo)
        out += r.highlighted ? " highlighted" : "";
      if (w->kind == Kind::Tree)
        out += " level=" + std::to_string(r.level) + " colour=" + std::to_string(r.colour);
      if (w->kind == Kind::IconList) out += " picture=" + std::to_string(r.picture);
      out += "\n";
    }
  }
  return out;
}

// Prints each record's present rectangle as x y width height, in creation order.
std::string Layout() {
  std::string out;
  for (const auto& [handle, w] : S.widgets) {
    out += w->name.empty() ? "(unnamed)" : w->name;
    out += " " + std::to_string(w->x) + " " + std::to_string(w->y) + " " + std::to_string(w->w) +
           " " + std::to_string(w->h) + "\n";
  }
  return out;
}

bool IsTextEntry(int gadget) { return FindKind(gadget, {Kind::String}) != nullptr; }

bool IsPasswordGadget(int gadget) {
  const Widget* w = Find(gadget);
  return w && IsPassword(*w);
}

void PushEvent(const gui::Event& event) { S.events.push_back(event); }
size_t PendingEvents() { return S.events.size(); }

void UserClick(int gadget, int type, int row) {
  Widget* w = Find(gadget);
  if (!w) return;
  // Selecting the row before queueing the event lets the program read it through GetState when the
  // event arrives.
  if (row >= 0 && (IsList(*w) || w->kind == Kind::Tree)) SetCurrentRow(*w, row);
  // Only left clicks toggle a checkbox; other click types just queue the event.
  if (w->kind == Kind::CheckBox && type == gui::kLeftClick) w->state = w->state ? 0 : 1;
  PushEvent(gui::Event{gui::kEventGadget, gadget, type, w->window});
}

void UserTick(int gadget, int row, bool on) {
  Widget* w = Find(gadget);
  if (!w || row < 0 || row >= static_cast<int>(w->rows.size())) return;
  // No event is queued; the program sees the tick only through GetItemState.
  w->rows[row].ticked = on;
}

void UserHighlight(int gadget, const std::vector<int>& rows) {
  Widget* w = Find(gadget);
  if (!w) return;
  // Clears every highlight, then highlights each valid listed row; the first valid one becomes
  // current and invalid rows are skipped.
  SetCurrentRow(*w, -1);
  for (int row : rows)
    if (row >= 0 && row < static_cast<int>(w->rows.size())) {
      w->rows[row].highlighted = true;
      if (w->current < 0) w->current = row;
    }
}

void UserChooseTab(int panel, int tab) {
  Widget* w = FindKind(panel, {Kind::Panel});
  if (!w) return;
  // Goes through SetState, so an invalid tab keeps the present one while the change event is still
  // queued.
  gui::SetState(panel, tab);
  PushEvent(gui::Event{gui::kEventGadget, panel, gui::kChange, w->window});
}

void UserChoose(int combo, int item) {
  Widget* w = FindKind(combo, {Kind::Combo});
  if (!w) return;
  // An invalid item clears the choice to -1, and the change event is queued either way.
  gui::SetState(combo, item);
  PushEvent(gui::Event{gui::kEventGadget, combo, gui::kChange, w->window});
}

void UserShift(bool down) { S.shift = down; }

void UserEnterText(int gadget, const Text& text) {
  Widget* w = FindKind(gadget, {Kind::String});
  if (!w) return;
  // Replaces the whole text at once and queues a single change event.
  w->text = text;
  PushEvent(gui::Event{gui::kEventGadget, gadget, gui::kChange, w->window});
}

void UserPressEnter(int gadget) {
  Widget* w = FindKind(gadget, {Kind::String});
  if (!w) return;
  PushEvent(gui::Event{gui::kEventGadget, gadget, gui::kEnter, w->window});
}

void UserResize(int window, int innerWidth, int innerHeight) {
  // Follows SetWindowSize, so non-resizable windows ignore it and sizes below the designed one are
  // raised to it.
  gui::SetWindowSize(window, innerWidth, innerHeight);
}

void UserDrag(int tree, int item) {
  Widget* w = FindKind(tree, {Kind::Tree});
  if (!w) return;
  // Selects the dragged item before the drag start event, so the program can read which item is
  // dragged.
  SetCurrentRow(*w, item);
  PushEvent(gui::Event{gui::kEventGadget, tree, gui::kDragStart, w->window});
}

void ScriptDrop(int tree, int item) {
  // Arms only the next StartTextDrag; the drop target is checked there, not here.
  S.dropScripted = true;
  S.dropTree = tree;
  S.dropItem = item;
}

void UserDropText(int tree, int item, const Text& text) {
  Widget* w = FindKind(tree, {Kind::Tree});
  if (!w || !w->acceptsDrop) return;
  SetCurrentRow(*w, item);
  S.lastDropKind = gui::kDropText;
  S.lastDropText = text;
  // Drops from outside always report a copy action.
  S.lastDropAction = gui::kDragCopy;
  PushEvent(gui::Event{gui::kEventGadgetDrop, tree, gui::kEventTypeNone, w->window});
}

void UserPointer(int gadget, int x, int y) {
  // Coordinates are relative to the given gadget; PointerX and PointerY convert them to other
  // gadgets.
  S.pointerGadget = gadget;
  S.pointerX = x;
  S.pointerY = y;
}

// Also checks the tree still exists, so an edit on an erased tree never counts.
bool LabelEditInProgress() { return S.editTree != 0 && Find(S.editTree) != nullptr; }

bool UserEndLabelEdit(const Text* text) {
  if (!LabelEditInProgress()) return false;
  const int tree = S.editTree;
  const int item = S.editItem;
  // The edit ends before the callback runs, so the callback sees no edit in progress and may open
  // a new one.
  S.editTree = 0;
  Widget* t = Find(tree);
  Widget* win = Find(t->window);
  int answer = gui::kEditDefault;
  // Without a window callback the answer stays kEditDefault, which never stores the text.
  if (win && win->labelEditCallback) answer = win->labelEditCallback(t->window, tree, item, text);
  // The tree is looked up again because the callback may have closed its window or removed items.
  t = Find(tree);
  // The new label is stored only with a text and a kEditAccept answer, and only while the item
  // still exists; a null text leaves the label as it was.
  if (text && answer == gui::kEditAccept && t && item < static_cast<int>(t->rows.size()))
    t->rows[item].columns[0] = *text;
  return true;
}

void UserClose(int window) {
  if (!gui::IsWindow(window)) return;
  // Only queues the close request; the window stays until the program calls CloseWindow.
  PushEvent(gui::Event{gui::kEventCloseWindow, 0, gui::kEventTypeNone, window});
}

}  // namespace headless
