// Messages about failures that must neither be lost nor flood the user: the
// one box for a file that could not be written, and the one box for the same
// message about many items.
#pragma once

#include <vector>

#include "common/text.h"

// "File write error." box: "Could not write " and the path, then the system's
// reason of the last failed write (LastWriteFailure), and what was kept.
void ShowWriteError(const Text& path);

// Files that could not be written, counted over the program's run, so that a
// step can tell whether all its files were written before it says "done".
void CountWriteFailure();
int WriteFailureCount();

// The same message about many items, gathered and shown once: the text of the
// first few items, then how many there were in all.
struct MessageTally {
  Text title;
  Text separator;  // between the items' texts, as the single message has it
  int count = 0;
  std::vector<Text> firstTexts;
};

constexpr int kTallyShownItems = 5;

void StartTally(MessageTally& tally, const Text& title, const Text& separator = TXT("\r"));
// Notes one item's whole message text.
void NoteTallyItem(MessageTally& tally, const Text& text);
// The text of the gathered message: with one item its text alone, with more
// the first few and " ... N in all"; empty when nothing was noted.
Text TallyText(const MessageTally& tally);
// One box (OK button) when items were noted: with one item its text alone, as
// it was always shown; with more, the first few and " ... N in all". The
// tally is empty afterwards.
void ShowTally(MessageTally& tally);
