// The application shell: start-up, the one event loop, the handler table and
// shutdown, and the shell's own state.
#pragma once

#include "data/folders.h"
#include "data/gadgets.h"

struct ShellState {
  int TrdfWindow = 0;  // 0: not open
  // Mirrors of three check boxes of the satellites tab.
  bool DiscardHiddenFlag = false;
  bool ReuseDownloadsFlag = false;
  bool TranspondersOnlyFlag = false;
};

extern ShellState Shell;

// Every subsystem's shared state back to its initial values.
void ResetProgramState();

// Start-up, event loop and shutdown; ends through EndProgram.
[[noreturn]] void RunProgram();

// Releases the platform facilities and ends the process with the exit code
// (0, or 1 when the program stops because of a failure it has reported).
[[noreturn]] void EndProgram(int exitCode = 0);
