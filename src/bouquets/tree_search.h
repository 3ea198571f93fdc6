// Finding services in the two bouquet trees by a part of their name.
#pragma once

#include <vector>

#include "common/text.h"

// Items of the tree's service nodes whose "Service Name" contains the text,
// compared without regard to case (the build's case mapping), in tree order.
// An empty text finds nothing.
std::vector<int> FindServices(int tree, const Text& text);

// Handler of LeftSearchString and RightSearchString: typing shows how many
// services are found and makes the first the tree's current item, in view;
// Enter goes on to the next found after the current item, from the top again
// after the last.
int SearchStringEvent(int window, int eventKind, int gadget, int eventType);
// Handler of MarkLeftMatchesButton and MarkRightMatchesButton: marks exactly
// the services found, as Shift-clicks mark, so they are deleted, dragged or
// updated together.
int MarkMatchesPressed(int window, int eventKind, int gadget, int eventType);

// True when the tree's marks are exactly the services its search finds and the
// item is one of them: a drag of that item takes all of them.
bool DragsMarkedMatches(int tree, int item);
