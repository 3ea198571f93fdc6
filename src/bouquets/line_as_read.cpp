// Bouquet list lines as read, and which columns of an entry still hold them.
#include "bouquets/line_as_read.h"

#include "common/encoding.h"

// A lone CR, a lone LF and a CR LF pair each end one line. "a\r\nb\n\nc" gives "a", "b", "" and
// "c". Each view points into bytes, which must outlive the result.
std::vector<std::string_view> SplitByteLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  size_t begin = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back(bytes.substr(begin, i - begin));
    ++i;
    // A CR directly followed by LF counts as one line end, so CR LF adds no empty line.
    if (c == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
    begin = i;
  }
  // Text after the last line end is a final line. A trailing line end leaves begin at the end, so
  // no empty line is added.
  if (begin < bytes.size()) lines.push_back(bytes.substr(begin));
  return lines;
}

bool CompareWithLineAsRead(const BouquetEntry& entry, LineAsRead& asRead) {
  if (entry.SourceLine.empty()) return false;
  // The reset leaves every column empty and every flag false before the line is split.
  asRead = LineAsRead{};
  asRead.line = entry.SourceLine;
  const std::string_view line = asRead.line;
  // The reading rule of the format: split at TAB, blanks removed; a column
  // past the last TAB is empty.
  size_t start = 0;
  // If the line has fewer TABs than there are columns, start goes past the end after the last
  // piece. The remaining columns then keep the empty view from the reset.
  for (int column = 0; column < kEntryColumnCount && start <= line.size(); ++column) {
    size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) tab = line.size();
    std::string_view value = line.substr(start, tab - start);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    asRead.columns[column] = value;
    start = tab + 1;
  }
  asRead.wholeLine = true;
  for (int column = 1; column <= kEntryColumnCount; ++column) {
    const Text read = FileBytesToText(asRead.columns[column - 1]);
    const Text held = EntryColumnText(entry, column);
    // Integer columns are compared by their parsed value cut to 32 bits. Spellings such as "007"
    // and "7" therefore count as unchanged. Text columns must match exactly after decoding.
    const bool same = IsIntegerColumn(column) ? static_cast<int32_t>(ParseInteger(read)) ==
                                                    static_cast<int32_t>(ParseInteger(held))
                                              : read == held;
    asRead.unchanged[column - 1] = same;
    if (!same) asRead.wholeLine = false;
  }
  return true;
}
