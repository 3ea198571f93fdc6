// The main window: its gadgets, the tab change between the version text and
// the tree status lines, and ShowTreeFiles.
#pragma once

#include "common/text.h"
#include "data/gadgets.h"


extern const Text kMainWindowTitle;

// Builds the main window with every gadget and has each module register the
// handlers of its gadgets.
void BuildMainWindow();

// Handler of MainPanel: the bottom line follows the outer tab.
int MainPanelChanged(int window, int eventKind, int gadget, int eventType);
