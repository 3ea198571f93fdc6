// The bouquet list text format: header, line writer and line reader.
#include "bouquets/bouquet_format.h"

#include <array>
#include <charconv>

#include "bouquets/line_as_read.h"
#include "common/encoding.h"
#include "common/files.h"
#include "platform/durable_write.h"
#include "platform/gui.h"

namespace {

// Header texts indexed by column minus 1, so column 1 "Bouquetnumber" is element 0. The order must
// match BouquetEntry's fields and the two field switches below, or headers and values would drift
// apart.
const Char* const kColumnHeaders[kEntryColumnCount] = {TXT("Bouquetnumber"),
                                                       TXT("Sequence nr in Bouquet"),
                                                       TXT("Bouquet Type"),
                                                       TXT("Bouquet Name"),
                                                       TXT("Service Name"),
                                                       TXT("Package"),
                                                       TXT("Type"),
                                                       TXT("Satellite position"),
                                                       TXT("Satellite name"),
                                                       TXT("Frequency"),
                                                       TXT("Symbolrate"),
                                                       TXT("Polarization"),
                                                       TXT("FEC"),
                                                       TXT("Service ID"),
                                                       TXT("Transponder ID"),
                                                       TXT("Network ID"),
                                                       TXT("Namespace"),
                                                       TXT("Channelnumber"),
                                                       TXT("Video PID"),
                                                       TXT("Audio PID"),
                                                       TXT("Teletext PID"),
                                                       TXT("PCR PID"),
                                                       TXT("AC3 PID"),
                                                       TXT("Flags"),
                                                       TXT("System"),
                                                       TXT("Modulation")};

// Text fields by column; nullptr for the integer columns.
Text BouquetEntry::*TextField(int column) {
  // Together with IntegerField, each column 1 to 26 maps to exactly one field: 20 text columns
  // here and six integer columns there. A column outside 1..26 gives nullptr from both.
  switch (column) {
    case 3:
      return &BouquetEntry::BouquetType;
    case 4:
      return &BouquetEntry::BouquetName;
    case 5:
      return &BouquetEntry::ServiceName;
    case 6:
      return &BouquetEntry::Package;
    case 8:
      return &BouquetEntry::SatellitePosition;
    case 9:
      return &BouquetEntry::SatelliteName;
    case 10:
      return &BouquetEntry::Frequency;
    case 11:
      return &BouquetEntry::SymbolRate;
    case 12:
      return &BouquetEntry::Polarization;
    case 13:
      return &BouquetEntry::Fec;
    case 14:
      return &BouquetEntry::ServiceId;
    case 15:
      return &BouquetEntry::TransponderId;
    case 16:
      return &BouquetEntry::NetworkId;
    case 19:
      return &BouquetEntry::VideoPid;
    case 20:
      return &BouquetEntry::AudioPid;
    case 21:
      return &BouquetEntry::TeletextPid;
    case 22:
      return &BouquetEntry::PcrPid;
    case 23:
      return &BouquetEntry::Ac3Pid;
    case 25:
      return &BouquetEntry::System;
    case 26:
      return &BouquetEntry::Modulation;
    default:
      return nullptr;
  }
}

int32_t BouquetEntry::*IntegerField(int column) {
  switch (column) {
    case 1:
      return &BouquetEntry::BouquetNumber;
    case 2:
      return &BouquetEntry::SequenceNumber;
    case 7:
      return &BouquetEntry::Type;
    case 17:
      return &BouquetEntry::Namespace;
    case 18:
      return &BouquetEntry::ChannelNumber;
    case 24:
      return &BouquetEntry::Flags;
    default:
      return nullptr;
  }
}

// The field of each column, looked up once rather than per line.
struct ColumnField {
  // For each column 1..26 exactly one of the two is non-null; WriteEntryLine tests integer first.
  int32_t BouquetEntry::*integer;
  Text BouquetEntry::*text;
};

// Built once at static initialisation. Element column-1 holds that column's member pointers; for
// example element 6 (column 7, "Type") gets integer = &Type and text = nullptr.
const auto kColumnFields = [] {
  std::array<ColumnField, kEntryColumnCount> fields{};
  for (int column = 1; column <= kEntryColumnCount; ++column)
    fields[column - 1] = ColumnField{IntegerField(column), TextField(column)};
  return fields;
}();

bool IsLineBreaking(Char c) { return c == TXT('\t') || c == TXT('\r') || c == TXT('\n'); }

// Appends a value without its leading and trailing blanks, in the file's
// encoding. A TAB, CR or LF inside it would shift the columns or split the
// line; such a character is written as one blank. Large files are written
// line after line, so the usual ASCII value goes straight into the bytes.
void AppendValue(std::string& bytes, TextView value) {
  // Trimming only moves the [begin, end) bounds, and the value is copied only on the slow path.
  // For example, " ZDF " gives begin 1 and end 4, and the 3 bytes "ZDF" are appended.
  size_t begin = 0;
  size_t end = value.size();
  while (begin < end && value[begin] == TXT(' ')) ++begin;
  while (end > begin && value[end - 1] == TXT(' ')) --end;
  // An empty or all-blank value appends nothing, leaving the column empty between its separators.
  if (begin == end) return;
  // ASCII without line breaking characters: the same bytes in both builds.
  const size_t at = bytes.size();
  // Grows by one byte per character up front; the slow path shrinks back to `at`, so no partial
  // bytes of the value stay behind.
  bytes.resize(at + (end - begin));
  char* out = bytes.data() + at;
  for (size_t i = begin; i < end; ++i) {
    const unsigned code = CharCode(value[i]);
    // Any non-ASCII character, TAB, CR or LF hands the whole trimmed value to the file-encoding
    // conversion, with each line breaking character turned into a blank; for example "Sky\tNews"
    // is written as "Sky News".
    if (code >= 0x80 || IsLineBreaking(value[i])) {
      bytes.resize(at);
      Text copy(value.substr(begin, end - begin));
      for (Char& c : copy) {
        if (IsLineBreaking(c)) c = TXT(' ');
      }
      bytes += TextToFileBytes(copy);
      return;
    }
    *out++ = static_cast<char>(code);
  }
}

void AppendInteger(std::string& bytes, int32_t value) {
  // 16 characters hold any int32 in decimal; the longest, "-2147483648", needs 11.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  bytes.append(digits, end);
}

}  // namespace

bool IsIntegerColumn(int column) { return IntegerField(column) != nullptr; }

Text EntryColumnText(const BouquetEntry& entry, int column) {
  // A column outside 1..26 gives the empty text.
  if (auto field = IntegerField(column)) return FormatInteger(entry.*field);
  if (auto field = TextField(column)) return entry.*field;
  return Text();
}

Text EntryHeaderLine(bool withBouquetColumns) {
  Text line;
  // Starting at kFirstServiceColumn leaves out the four bouquet columns for the services file. A
  // TAB goes only between headers, and no line end is added here.
  for (int column = withBouquetColumns ? 1 : kFirstServiceColumn; column <= kEntryColumnCount;
       ++column) {
    if (!line.empty()) line += TXT('\t');
    line += kColumnHeaders[column - 1];
  }
  return line;
}

BouquetEntry ParseEntryLine(const Text& line) {
  BouquetEntry entry;
  size_t start = 0;
  // The loop stops once start passes the end of the line, so a short line leaves the remaining
  // fields at their defaults. Tracing "3\t7": column 1 reads "3", column 2 reads "7", start
  // becomes 4 > 3, and columns 3..26 stay default. Text after a 26th TAB is ignored.
  for (int column = 1; column <= kEntryColumnCount && start <= line.size(); ++column) {
    size_t tab = line.find(TXT('\t'), start);
    if (tab == Text::npos) tab = line.size();
    // Each value is trimmed, so blanks around the TABs never reach the fields.
    const Text value = Trim(line.substr(start, tab - start));
    if (auto field = IntegerField(column)) {
      entry.*field = static_cast<int32_t>(ParseInteger(value));
    } else if (auto textField = TextField(column)) {
      entry.*textField = value;
    }
    // Steps past the TAB; on the last field tab equals line.size(), so start exceeds the size and
    // ends the loop.
    start = tab + 1;
  }
  return entry;
}

void BeginEntryFile(EntryFile& file, const Text& path, bool withBouquetColumns) {
  file.path = path;
  // The header goes through the same text-to-bytes conversion as the values. Only the header ends
  // in CR LF; entry lines end in LF.
  file.bytes = TextToFileBytes(EntryHeaderLine(withBouquetColumns) + TXT("\r\n"));
  // Collects the entries skipped for an empty Service ID, so that FinishEntryFile can show one
  // message for all of them.
  StartTally(file.skipped, TXT("Service ID error"));
}

void WriteEntryLine(EntryFile& file, const BouquetEntry& entry, bool withBouquetColumns) {
  // An empty ServiceId also gives npos, so an empty and an all-blank Service ID are treated alike.
  if (entry.ServiceId.find_first_not_of(TXT(' ')) == Text::npos) {
    bool holdsNothing = true;
    // Only the service columns 5..26 are tested; bouquet number, type and name do not count. The
    // loop stops at the first field that holds something, and a text made of blanks counts as
    // holding something.
    for (int column = kFirstServiceColumn; column <= kEntryColumnCount && holdsNothing; ++column) {
      const ColumnField& field = kColumnFields[column - 1];
      holdsNothing = field.integer ? entry.*field.integer == 0 : (entry.*field.text).empty();
    }
    if (holdsNothing) return;
    // Satellite name, service name, frequency and polarization identify the skipped entry in the
    // message.
    NoteTallyItem(file.skipped, TXT("Skipping: \n") + entry.SatelliteName + TXT("\n") +
                                    entry.ServiceName + TXT("\n") + entry.Frequency +
                                    entry.Polarization);
    return;
  }
  std::string& bytes = file.bytes;
  LineAsRead asRead;
  // Fills asRead from the entry's source line. When wasRead is false, no stored bytes are used and
  // every column is rendered from the fields.
  const bool wasRead = CompareWithLineAsRead(entry, asRead);
  // The verbatim line is reused only for 26-column files; the services file drops columns, so even
  // an unchanged line is rebuilt column by column.
  if (wasRead && withBouquetColumns && asRead.wholeLine) {
    bytes.append(asRead.line);
    bytes.push_back('\n');
    return;
  }
  for (int column = withBouquetColumns ? 1 : kFirstServiceColumn; column <= kEntryColumnCount;
       ++column) {
    const ColumnField& field = kColumnFields[column - 1];
    // An unchanged column keeps its bytes exactly as read; only changed columns are rendered again
    // from the field.
    if (wasRead && asRead.unchanged[column - 1]) {
      bytes.append(asRead.columns[column - 1]);
    } else if (field.integer) {
      AppendInteger(bytes, entry.*field.integer);
    } else {
      AppendValue(bytes, entry.*field.text);
    }
    // A TAB follows every column but the last, which ends the line with LF alone.
    bytes.push_back(column == kEntryColumnCount ? '\n' : '\t');
  }
}

bool FinishEntryFile(EntryFile& file) {
  // The skipped-entries box is shown before the write, whether or not the write then succeeds.
  ShowTally(file.skipped);
  if (WriteFileAtomically(file.path, file.bytes)) return true;
  // The failure is counted before false is returned; callers such as WriteBouquetFiles show their
  // own message and add LastWriteFailure.
  CountWriteFailure();
  return false;
}
