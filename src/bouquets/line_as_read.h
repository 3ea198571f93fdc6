// The lines of a bouquet list file as they were read, so that saving writes
// an entry whose values did not change with the very bytes it came from: text
// that is not UTF-8 stays as it was in the UTF-16 build, and integer columns
// keep their spelling ("$1F", "007", a namespace beyond 32 bits). A column
// whose value changed is written from the entry as usual. Entry lines end
// with LF whatever their line end was.
#pragma once

#include <string_view>
#include <vector>

#include "bouquets/bouquet_format.h"

// The lines of a file's bytes without their line ends (CR LF, LF or CR), as
// SplitLines splits a text: a final line end adds no empty line.
std::vector<std::string_view> SplitByteLines(std::string_view bytes);

// An entry set against the line it was read from (BouquetEntry::SourceLine).
struct LineAsRead {
  std::string_view line;                        // the bytes as read
  std::string_view columns[kEntryColumnCount];  // each without blanks around it
  bool unchanged[kEntryColumnCount] = {};       // the entry holds the value read
  bool wholeLine = false;                       // every column holds the value read
};

// False when the entry was not read from a file. Otherwise fills asRead: a
// column is unchanged when reading its bytes gives the entry's value.
bool CompareWithLineAsRead(const BouquetEntry& entry, LineAsRead& asRead);
