// Page reduction: the page's wanted tables cut to one cell per line in the
// temporary file, then the header and service rows reduced to the blocks of
// the reduced file (see htmllib.h for the work files' forms).
#pragma once

#include <initializer_list>
#include <string>

#include "common/text.h"

// Table markers of the listing site's pages.
inline const Text kHeaderTableMarker = TXT(" class=\"frq\"");
inline const Text kServiceTableMarker = TXT(" class=\"fl\"");
inline const Text kFullServiceTableTag =
    TXT("<TABLE BORDER=0 CELLSPACING=1 cellpadding=3 class=\"fl\">");

// The page file as text: UTF-8 when the whole file is valid UTF-8, otherwise
// one byte per character (ISO-8859-1).
Text DecodePage(const std::string& bytes);
// False when a work file could not be written (the box has said which and why).
bool ReducePage(const Text& pageFile, const Text& reducedFile);
// A line of a wanted table as the temporary file takes it: tags of rows and
// cells in capitals, line breaks and non-breaking spaces as blanks, and a
// line end after every cell and row end.
Text NormaliseTableLine(Text line);
// Replaces each tag that starts with startText, up to its ">", by one space.
void StripTag(Text& text, TextView startText);
// StripTag with each start text in turn.
void StripTags(Text& text, std::initializer_list<TextView> startTexts);
// Drops everything before the first occurrence of cut.
void CutBefore(Text& text, TextView cut);
// A cell that holds an id or PID: its cell tags and every ":" taken out.
Text IdCell(Text cell);

// Header rows (header_rows.cpp).
void ReduceTransponderHeader();

// Service rows (service_rows.cpp).
// lineBefore is the line the step before left; a table end there ends this
// table at once (a service table right after another yields no rows).
// Returns the last line read.
Text ReduceServiceTable(const Text& lineBefore);
