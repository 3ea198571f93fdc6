// The main window: its gadgets, the tab change between the version text and
// the tree status lines, and how the window grows.
#pragma once

#include "common/text.h"
#include "data/gadgets.h"

extern const Text kMainWindowTitle;

// Designed inner size of the main window: every gadget's place is given for
// it; the window may grow beyond it, never shrink below.
constexpr int kMainWindowWidth = 800;
constexpr int kMainWindowHeight = 600;

// Builds the main window with every gadget and has each module register the
// handlers of its gadgets.
void BuildMainWindow();

// How the main window's gadgets follow a larger window (main_layout.cpp).
void ApplyMainWindowGrowth();
// The main window's size from the settings file's root element, and back;
// the designed size is not written, so such a settings file stays as it was.
void RestoreMainWindowSize();
void StoreMainWindowSize();

// Handler of MainPanel: the bottom line follows the outer tab.
int MainPanelChanged(int window, int eventKind, int gadget, int eventType);
