// Write-failure messages and tallied messages.
#include "data/failure_messages.h"

#include "common/files.h"
#include "platform/gui.h"

namespace {
// Write failures counted over the run; only CountWriteFailure raises it, and nothing here resets
// it.
int Failures = 0;
}  // namespace

void CountWriteFailure() { ++Failures; }
int WriteFailureCount() { return Failures; }

void ShowWriteError(const Text& path) {
  // Counted before the box, so a step comparing WriteFailureCount before and after its writes sees
  // this failure.
  CountWriteFailure();
  gui::ShowMessage(TXT("File write error."),
                   TXT("Could not write ") + path + TXT("\r") + LastWriteFailure() +
                       TXT("\rThe earlier file stays as it was."),
                   gui::kMessageOk);
}

void StartTally(MessageTally& tally, const Text& title, const Text& separator) {
  tally = MessageTally{};
  tally.title = title;
  tally.separator = separator;
}

void NoteTallyItem(MessageTally& tally, const Text& text) {
  // Every item is counted, but only the first kTallyShownItems (5) texts are kept.
  ++tally.count;
  if (static_cast<int>(tally.firstTexts.size()) < kTallyShownItems)
    tally.firstTexts.push_back(text);
}

Text TallyText(const MessageTally& tally) {
  Text text;
  for (const Text& item : tally.firstTexts) {
    if (!text.empty()) text += tally.separator;
    text += item;
  }
  // With seven items: five texts joined by the separator, then the separator and "... 7 in all"; a
  // single item gives its text alone.
  if (tally.count > 1)
    text += tally.separator + TXT("... ") + FormatInteger(tally.count) + TXT(" in all");
  return text;
}

void ShowTally(MessageTally& tally) {
  if (tally.count > 0) gui::ShowMessage(tally.title, TallyText(tally), gui::kMessageOk);
  StartTally(tally, tally.title, tally.separator);
}
