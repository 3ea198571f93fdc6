// The headless GUI backend: gadget state, scripted answers, drops and label
// edits behave as the Qt backend does, so end-to-end tests can trust it.
#include <gtest/gtest.h>

#include "common/encoding.h"
#include "platform/gui.h"
#include "platform/gui_headless.h"
#include "scenario_output.h"

namespace {

// Answer that EditEnded hands back to the backend. The label-edit test sets it before each edit to
// see what kEditReject, kEditDefault and kEditAccept each do to the item text.
int g_lastAnswer = gui::kEditAccept;
Text g_editedText;
// Stores the typed text, or "<cancelled>" when the backend passes a null pointer, so a cancel can
// be told from an empty entry. The return value decides whether the edit is kept.
int EditEnded(int, int, int, const Text* text) {
  g_editedText = text ? *text : TXT("<cancelled>");
  return g_lastAnswer;
}

bool g_dragAsked = false;
// Records whether the drag was offered as a copy, and always lets it go on so StartTextDrag can
// reach the scripted drop.
bool DragGoesOn(int action) {
  g_dragAsked = action == gui::kDragCopy;
  return true;
}

// Each test gets a window holding a panel with one tab and a tree, then a check list created after
// the panel is closed.
class HeadlessGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset comes first so no gadgets, queued events or answers of an earlier test remain.
    headless::Reset();
    window_ = gui::OpenWindow("W", 10, 20, 400, 300, TXT("W"), 0);
    panel_ = gui::CreatePanel("P", 5, 5, 300, 200);
    gui::AddPanelTab(panel_, TXT("one"));
    tree_ = gui::CreateTree("T", 10, 10, 100, 100);
    // Ends the panel begun by CreatePanel. The tree's 10,10 is measured inside the panel, and the
    // pointer check in the drop test relies on that.
    gui::ClosePanel();
    list_ = gui::CreateCheckList("L", 0, 0, 50, 50, TXT("c"), 40);
  }
  int window_ = 0, panel_ = 0, tree_ = 0, list_ = 0;
};

// Items are addressed by flat index whatever their level, and the current item follows its row.
// Trace: type, bouquet and b sit at indexes 0 to 2 with b current. Inserting a at 2 moves b to 3,
// and removing index 0 moves it back to 2. Removing index 2 then removes b itself, which leaves no
// current item (-1).
TEST_F(HeadlessGuiTest, TreeItemsByFlatIndexKeepTheCurrentItem) {
  gui::AddItem(tree_, -1, TXT("type"), 0, 0);
  gui::AddItem(tree_, -1, TXT("bouquet"), 0, 1);
  gui::AddItem(tree_, -1, TXT("b"), 0, 2);
  gui::SetState(tree_, 2);
  gui::AddItem(tree_, 2, TXT("a"), 0, 2);  // before the current item
  EXPECT_EQ(gui::GetState(tree_), 3);
  EXPECT_EQ(gui::GetItemText(tree_, 2), TXT("a"));
  gui::RemoveItem(tree_, 0);
  EXPECT_EQ(gui::GetState(tree_), 2);
  gui::RemoveItem(tree_, 2);
  EXPECT_EQ(gui::GetState(tree_), -1);
  // After the removals the rows are bouquet and a. Only row 0 gets the colour and row 1 keeps the
  // default. Row 1 is a, with the level 2 it was added with.
  gui::SetItemColour(tree_, 0, 16499204);
  EXPECT_EQ(gui::GetItemColour(tree_, 0), 16499204);
  EXPECT_EQ(gui::GetItemColour(tree_, 1), gui::kDefaultColour);
  EXPECT_EQ(gui::GetItemLevel(tree_, 1), 2);
  // Unknown handles and indexes do nothing.
  gui::RemoveItem(tree_, 99);
  gui::SetItemText(4711, 0, TXT("x"));
  EXPECT_EQ(gui::GetItemText(tree_, -1), Text());
  EXPECT_EQ(gui::CountItems(4711), 0);
}

// A row's tick and highlight are separate bits, and GetState reports the first highlighted row, so
// row 1 wins over row 2. A user click on row 0 drops the highlight of the other rows but keeps
// their ticks, and queues exactly one gadget event naming the list and its window.
TEST_F(HeadlessGuiTest, ListRowsHoldTickAndHighlightApart) {
  for (const Char* t : {TXT("a"), TXT("b"), TXT("c")}) gui::AddItem(list_, -1, t);
  // The last argument picks the column; GetItemText reads it back with the same column argument.
  gui::SetItemText(list_, 1, TXT("col1"), 1);
  gui::SetItemState(list_, 2, gui::kItemTicked | gui::kItemHighlighted);
  gui::SetItemState(list_, 1, gui::kItemHighlighted);
  EXPECT_EQ(gui::GetState(list_), 1) << "first highlighted row";
  EXPECT_EQ(gui::GetItemState(list_, 2), gui::kItemTicked | gui::kItemHighlighted);
  EXPECT_EQ(gui::GetItemText(list_, 1, 1), TXT("col1"));
  headless::UserClick(list_, gui::kLeftClick, 0);
  EXPECT_EQ(gui::GetItemState(list_, 2), gui::kItemTicked) << "a click highlights only its row";
  const gui::Event e = gui::PollEvent();
  EXPECT_EQ(e.kind, gui::kEventGadget);
  EXPECT_EQ(e.gadget, list_);
  EXPECT_EQ(e.window, window_);
  EXPECT_EQ(gui::PollEvent().kind, gui::kEventNone);
}

// Each kind of request draws from its own queue, so the folder answer, queued third, is still used
// by the first request. An empty folder answer comes back as empty text, and a yes/no false gives
// kAnswerNo. A plain Ok box needs no queued answer but is still logged, which makes four log
// entries with the yes/no second. Once its queue is empty, a request of that kind throws
// ScriptFailure, and so does a wait on an empty event queue.
TEST_F(HeadlessGuiTest, RequestsTakeTheirOwnQueuesAndUnansweredOnesFail) {
  headless::QueueYesNoAnswer(false);
  headless::QueueFileAnswer(TXT("/x/y.txt"));
  headless::QueueFolderAnswer(Text());
  EXPECT_EQ(gui::FolderRequester(TXT("F"), TXT("/")), Text());
  EXPECT_EQ(gui::ShowMessage(TXT("Q"), TXT("a\rb"), gui::kMessageYesNo), gui::kAnswerNo);
  EXPECT_EQ(gui::ShowMessage(TXT("I"), TXT("info"), gui::kMessageOk), gui::kAnswerOk);
  EXPECT_EQ(gui::SaveFileRequester(TXT("S"), TXT("p"), TXT("*.txt")), TXT("/x/y.txt"));
  EXPECT_TRUE(headless::UnusedAnswers().empty());
  ASSERT_EQ(headless::DialogLog().size(), 4u);
  EXPECT_EQ(headless::DialogLog()[1].answer, "No");
  EXPECT_THROW(gui::OpenFileRequester(TXT("O"), TXT(""), TXT("")), headless::ScriptFailure);
  EXPECT_THROW(gui::ShowMessage(TXT("Q"), TXT("?"), gui::kMessageYesNo), headless::ScriptFailure);
  EXPECT_THROW(gui::WaitEvent(), headless::ScriptFailure) << "waiting with nothing left";
}

// A dialog answer names a gadget by the name string given at its creation. WaitEvent then delivers
// that button's event from the dialog, and only once.
TEST_F(HeadlessGuiTest, DialogWindowTakesItsScriptedButton) {
  const int dialog = gui::OpenWindow("D", 0, 0, 100, 50, TXT("Ask"), gui::kWindowDialog);
  const int keep = gui::CreateButton("KeepButton", 0, 0, 10, 10, TXT("Keep"), false);
  headless::QueueDialogAnswer("KeepButton");
  const gui::Event e = gui::WaitEvent();
  EXPECT_EQ(e.gadget, keep);
  EXPECT_EQ(e.window, dialog);
  EXPECT_THROW(gui::WaitEvent(), headless::ScriptFailure);
  // Closing the window also invalidates the handles of its gadgets.
  gui::CloseWindow(dialog);
  EXPECT_FALSE(gui::IsGadget(keep));
}

// UserDrag starts a drag from item 0, which becomes current. ScriptDrop arms one drop on item 2:
// the next StartTextDrag asks the drag callback and returns the action offered. It also queues a
// drop event with item 2 current and the dragged text readable through EventDropText.
TEST_F(HeadlessGuiTest, ScriptedDropArrivesAfterTheDragWithTheTargetItemCurrent) {
  gui::EnableTextDrop(tree_);
  for (int i = 0; i < 3; ++i) gui::AddItem(tree_, -1, TXT("item"), 0, 0);
  gui::SetDragCallback(DragGoesOn);
  headless::UserDrag(tree_, 0);
  EXPECT_EQ(gui::WaitEvent().type, gui::kDragStart);
  EXPECT_EQ(gui::GetState(tree_), 0);
  headless::ScriptDrop(tree_, 2);
  EXPECT_EQ(gui::StartTextDrag(TXT("7 0"), gui::kDragCopy), gui::kDragCopy);
  EXPECT_TRUE(g_dragAsked);
  const gui::Event drop = gui::WaitEvent();
  EXPECT_EQ(drop.kind, gui::kEventGadgetDrop);
  EXPECT_EQ(gui::GetState(tree_), 2);
  EXPECT_EQ(gui::EventDropText(), TXT("7 0"));
  // Without a scripted drop the drag is abandoned.
  EXPECT_EQ(gui::StartTextDrag(TXT("7 0"), gui::kDragCopy), gui::kDragNone);
  // The pointer in the tree's coordinates, set relative to the window's panel.
  headless::UserPointer(panel_, 15, 12);
  // The panel point 15,12 minus the tree's 10,10 inside the panel gives 5,2.
  EXPECT_EQ(gui::PointerX(tree_), 5);
  EXPECT_EQ(gui::PointerY(tree_), 2);
}

// Label edits only start once SetTreeLabelEditing is on. Each finished edit calls the window's
// callback with the typed text, and only kEditAccept writes it into the item. The accept case runs
// last in the loop, so the earlier cases still see old.
TEST_F(HeadlessGuiTest, LabelEditEndsThroughTheWindowCallback) {
  gui::AddItem(tree_, -1, TXT("old"), 0, 0);
  gui::SetLabelEditCallback(window_, EditEnded);
  gui::EditTreeLabel(tree_, 0);
  EXPECT_FALSE(headless::LabelEditInProgress()) << "editing is off";
  gui::SetTreeLabelEditing(tree_, true);
  const Text typed = TXT("new");
  for (int answer : {gui::kEditReject, gui::kEditDefault, gui::kEditAccept}) {
    g_lastAnswer = answer;
    gui::EditTreeLabel(tree_, 0);
    EXPECT_TRUE(headless::UserEndLabelEdit(&typed));
    EXPECT_EQ(g_editedText, typed);
    EXPECT_EQ(gui::GetItemText(tree_, 0), answer == gui::kEditAccept ? typed : TXT("old"));
  }
  gui::EditTreeLabel(tree_, 0);
  // A null text ends the edit as cancelled, and the callback receives a null pointer.
  EXPECT_TRUE(headless::UserEndLabelEdit(nullptr));
  EXPECT_EQ(g_editedText, TXT("<cancelled>"));
  EXPECT_FALSE(headless::UserEndLabelEdit(&typed)) << "no edit in progress";
}

}  // namespace

// ---- text entries, progress bars and growth -----------------------------------

namespace {

// Each test gets a resizable 400 by 300 window; that size is the design size that growth is
// measured from.
class HeadlessEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    window_ = gui::OpenWindow("W", 0, 0, 400, 300, TXT("W"), gui::kWindowResizable);
  }
  int window_ = 0;
};

// Program calls such as SetText queue no event. Only the scripted user actions do: a change event
// for the typed text, then an enter event.
TEST_F(HeadlessEntryTest, TextEntryEventsComeFromTheUserOnly) {
  const int entry = gui::CreateStringGadget("E", 5, 5, 100, 20, TXT("root"), 0);
  EXPECT_EQ(gui::GetText(entry), TXT("root"));
  gui::SetText(entry, TXT("admin"));
  EXPECT_EQ(headless::PendingEvents(), 0u);
  EXPECT_EQ(gui::GetText(entry), TXT("admin"));
  headless::UserEnterText(entry, TXT("Das"));
  headless::UserPressEnter(entry);
  const gui::Event changed = gui::PollEvent();
  EXPECT_EQ(changed.gadget, entry);
  EXPECT_EQ(changed.type, gui::kChange);
  EXPECT_EQ(gui::PollEvent().type, gui::kEnter);
  EXPECT_EQ(gui::GetText(entry), TXT("Das"));
  EXPECT_TRUE(headless::IsTextEntry(entry));
  EXPECT_FALSE(headless::IsPasswordGadget(entry));
}

// The program reads the real text, but the dump writes one U+25CF dot per character, six for the
// six letters, and never the text itself.
TEST_F(HeadlessEntryTest, APasswordShowsOnlyDotsInTheDump) {
  const int entry = gui::CreateStringGadget("Pw", 5, 5, 100, 20, Text(), gui::kStringPassword);
  headless::UserEnterText(entry, TXT("s3cret"));
  EXPECT_EQ(gui::GetText(entry), TXT("s3cret"));  // the program reads it
  const std::string dump = headless::Dump();
  EXPECT_EQ(dump.find("s3cret"), std::string::npos) << dump;
  const scenario_output::DumpGadget& pw = scenario_output::ParseDump(dump).Gadget("Pw");
  EXPECT_EQ(pw.kind, "string");
  EXPECT_EQ(pw.text, "\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF") << dump;
}

// A new bar reads 0 of 0, and the value is clamped to the maximum, so 9 of 7 reads 7. A negative
// maximum becomes 0, and the value -2 is then clamped to 0. Setting progress leaves the bar's text
// alone.
TEST_F(HeadlessEntryTest, ProgressValueStaysWithinItsMaximum) {
  const int bar = gui::CreateProgressBar("Bar", 5, 5, 100, 20);
  EXPECT_EQ(gui::GetState(bar), 0);
  EXPECT_EQ(gui::ProgressMaximum(bar), 0);
  gui::SetProgress(bar, 3, 7);
  gui::SetText(bar, TXT("Satellite 3 of 7"));
  EXPECT_EQ(gui::GetState(bar), 3);
  EXPECT_EQ(gui::ProgressMaximum(bar), 7);
  EXPECT_EQ(gui::GetText(bar), TXT("Satellite 3 of 7"));
  gui::SetProgress(bar, 9, 7);
  EXPECT_EQ(gui::GetState(bar), 7);
  gui::SetProgress(bar, -2, -1);
  EXPECT_EQ(gui::GetState(bar), 0);
  EXPECT_EQ(gui::ProgressMaximum(bar), 0);
  const scenario_output::DumpGadget& shown =
      scenario_output::ParseDump(headless::Dump()).Gadget("Bar");
  EXPECT_EQ(shown.kind, "progress");
  EXPECT_EQ(shown.text, "Satellite 3 of 7");
  EXPECT_EQ(shown.state, 0);
  EXPECT_EQ(shown.Number("maximum", -1), 0);
  EXPECT_TRUE(shown.visible);
}

// Growth holds percentages of the window's extra size, added to x, y, width and height. Resizing
// 400x300 to 501x350 gives 101 and 50 extra. The tree gains 50% of 101, rounded down to 50, in
// width and the whole 50 in height, and the button beside it moves 50 to the right. A size below
// the design is raised to the design, which puts every gadget back at its designed rect.
TEST_F(HeadlessEntryTest, GadgetsFollowTheirGrowthAndNeverShrinkBelowTheDesign) {
  const int fixed = gui::CreateButton("Fixed", 10, 10, 50, 20, TXT("F"), false);
  const int list = gui::CreateTree("Grows", 10, 40, 100, 200);
  const int beside = gui::CreateButton("Beside", 120, 40, 50, 20, TXT("B"), false);
  gui::SetGadgetGrowth(list, gui::Growth{0, 0, 50, 100});
  gui::SetGadgetGrowth(beside, gui::Growth{50, 0, 0, 0});
  gui::SetWindowSize(window_, 501, 350);
  EXPECT_EQ(gui::WindowWidth(window_), 501);
  auto rect = [](int g) {
    const gui::Rect r = gui::GadgetRect(g);
    return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " +
           std::to_string(r.h);
  };
  EXPECT_EQ(rect(fixed), "10 10 50 20");
  EXPECT_EQ(rect(list), "10 40 150 250");
  EXPECT_EQ(rect(beside), "170 40 50 20");
  gui::SetWindowSize(window_, 100, 100);  // below the design: the design
  EXPECT_EQ(gui::WindowWidth(window_), 400);
  EXPECT_EQ(gui::WindowHeight(window_), 300);
  EXPECT_EQ(rect(list), "10 40 100 200");
  EXPECT_EQ(rect(beside), "120 40 50 20");

  // A window opened without kWindowResizable keeps its size.
  const int fixedWindow = gui::OpenWindow("Fixed", 0, 0, 200, 100, TXT("F"), 0);
  gui::SetWindowSize(fixedWindow, 300, 300);
  EXPECT_EQ(gui::WindowWidth(fixedWindow), 200);
}

// GrownRect adds percent shares of the extra size. In the half case, x and w each gain 101*50/100,
// rounded down to 50. Negative extras count as zero, so nothing shrinks below the designed rect.
TEST(GrownRect, SharesOfTheExtraSize) {
  const gui::Rect designed{10, 20, 30, 40};
  const struct {
    const char* name;
    gui::Growth growth;
    int extraW, extraH;
    gui::Rect expected;
  } cases[] = {
      {"no growth", {}, 100, 100, {10, 20, 30, 40}},
      {"fills", {0, 0, 100, 100}, 100, 50, {10, 20, 130, 90}},
      {"half, rounded down", {50, 0, 50, 0}, 101, 0, {60, 20, 80, 40}},
      {"to the bottom", {0, 100, 100, 0}, 7, 9, {10, 29, 37, 40}},
      {"smaller than designed counts as designed", {50, 50, 50, 50}, -30, -10, {10, 20, 30, 40}},
  };
  for (const auto& c : cases) {
    const gui::Rect r = gui::GrownRect(designed, c.growth, c.extraW, c.extraH);
    EXPECT_EQ(r.x, c.expected.x) << c.name;
    EXPECT_EQ(r.y, c.expected.y) << c.name;
    EXPECT_EQ(r.w, c.expected.w) << c.name;
    EXPECT_EQ(r.h, c.expected.h) << c.name;
  }
}

}  // namespace
