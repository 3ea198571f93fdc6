// Reducing a page to the reduced file: the wanted tables with one cell per
// line into the temporary file, then each table through its reducer.
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/encoding.h"
#include "common/files.h"
#include "data/failure_messages.h"
#include "listing/htmllib.h"
#include "listing/listing_text.h"
#include "platform/gui.h"

using namespace listing_text;

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (n - i < length) return false;
    const unsigned char second = static_cast<unsigned char>(s[i + 1]);
    if (second < low || second > high) return false;
    for (size_t k = 2; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(s[i + k]);
      if (next < 0x80 || next > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

// A malformed page could repeat a complaint for every table; once per page
// tells the user all there is to know.
void ComplainOnce(bool& shown, const Text& title, const Text& text) {
  if (shown) return;
  shown = true;
  gui::ShowMessage(title, text, gui::kMessageOk);
}

// A page line as the first pass takes it: blanks trimmed, table tags in
// capitals, "</div>" and "<div>" gone.
Text TakePageLine(TextView line) {
  Text taken = Trimmed(line);
  ReplaceIn(taken, TXT("<table"), TXT("<TABLE"));
  ReplaceIn(taken, TXT("</table"), TXT("</TABLE"));
  RemoveIn(taken, TXT("</div>"));
  RemoveIn(taken, TXT("<div>"));
  return taken;
}

// A normalised table line into the temporary file. A line that ends in a
// line end (tested before the blanks are trimmed) gets no other.
void WriteTableLine(const Text& normalised) {
  if (EndsWith(normalised, TXT("\r\n")))
    WriteWorkText(Listing.TempFileOut, TrimmedView(normalised));
  else
    WriteWorkLine(Listing.TempFileOut, normalised);
}

// First pass: the lines of the wanted tables, normalised, into the temporary
// file. Returns the working text of the last line, which the second pass
// starts from.
Text CopyWantedTables(TextView page) {
  ListingState& l = Listing;
  bool outside = true;
  int depth = 0;
  Text work;
  size_t begin = 0;
  while (begin < page.size()) {
    const size_t end = FindLineEnd(page, begin);
    const TextView line = page.substr(begin, end - begin);
    begin = end;
    if (begin < page.size()) {
      if (page[begin] == Char('\r') && begin + 1 < page.size() && page[begin + 1] == Char('\n'))
        ++begin;
      ++begin;
    }

    gui::PollEvent();
    work = TakePageLine(line);
    // The full service table tag holds the service table marker.
    if (Contains(work, kHeaderTableMarker) || Contains(work, kServiceTableMarker)) {
      if (depth > 0)
        ComplainOnce(l.TableNotFinishedShown, TXT("HTML error ?"), TXT("Table not finished."));
      outside = false;
    }
    if (outside) continue;
    depth += Count(work, TXT("<TABLE"));
    // Counted before normalising, which may take a table end into a div tag.
    const int tableEnds = Count(work, TXT("</TABLE"));
    if (depth > 0 && !work.empty()) {
      work = NormaliseTableLine(std::move(work));
      WriteTableLine(work);
    }
    depth -= tableEnds;
    // More table ends than starts close the table too, so that the next
    // wanted table is not lost to a negative depth.
    if (depth <= 0) {
      depth = 0;
      outside = true;
    }
  }
  return work;
}

// Second pass: each wanted table of the temporary file through its reducer.
// lastLine is the working text the first pass left.
void ReduceTables(Text lastLine) {
  ListingState& l = Listing;
  bool firstHeader = true;
  while (!AtEndOfWorkFile(l.TempFileIn)) {
    gui::PollEvent();
    // Looked at before the reducers read on, so a view will do.
    const TextView line = TrimmedView(ReadWorkLine(l.TempFileIn));
    if (!BeginsWith(line, TXT("<TABLE "))) continue;
    if (Contains(line, kHeaderTableMarker)) {
      // The first header table of a page describes the satellite, no transponder.
      if (firstHeader) {
        firstHeader = false;
      } else {
        ReduceTransponderHeader();
        lastLine.clear();
      }
    } else if (Contains(line, kServiceTableMarker)) {
      lastLine = ReduceServiceTable(lastLine);
    } else {
      ComplainOnce(l.UnexpectedTagShown, TXT("Not expected HTML tag...."), Text(line));
    }
  }
}

// One character per byte (ISO-8859-1); in the 8-bit build the bytes are
// taken over as they are.
Text BytesAsCharacters(std::string&& bytes) {
#ifdef OVN_UNICODE
  Text text(bytes.size(), Char(0));
  const unsigned char* in = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t i = 0; i < bytes.size(); ++i) text[i] = in[i];
  return text;
#else
  return std::move(bytes);
#endif
}

Text DecodePageBytes(std::string&& bytes) {
  if (IsAsciiBytes(bytes) || !IsValidUtf8(bytes)) return BytesAsCharacters(std::move(bytes));
#ifdef OVN_UNICODE
  std::u16string text = Utf8ToUtf16(bytes);
  // Not characters in XML: they would make the data file unreadable.
  for (char16_t& c : text)
    if (c == 0xFFFE || c == 0xFFFF) c = 0xFFFD;
  return text;
#else
  return Utf8ToLatin1(bytes);
#endif
}

}  // namespace

Text DecodePage(const std::string& bytes) { return DecodePageBytes(std::string(bytes)); }

void StripTag(Text& text, TextView startText) {
  size_t at = FindIn(text, startText);
  while (at != Text::npos) {
    // The tag's ">" is looked for from its third character on.
    const size_t close = text.find(Char('>'), at + 2);
    if (close == Text::npos) {
      // A tag without end takes the rest of the text with it.
      text.resize(at);
      text += Char(' ');
      return;
    }
    text.replace(at, close + 1 - at, 1, Char(' '));
    at = FindIn(text, startText, at);
  }
}

void StripTags(Text& text, std::initializer_list<TextView> startTexts) {
  for (TextView start : startTexts) StripTag(text, start);
}

void CutBefore(Text& text, TextView cut) {
  const size_t at = FindIn(text, cut);
  if (at != Text::npos) text.erase(0, at);
}

Text IdCell(Text cell) {
  StripTags(cell, {TXT("<TD"), TXT("</TD")});
  RemoveIn(cell, TXT(":"));
  return cell;
}

Text NormaliseTableLine(Text w) {
  StripTag(w, TXT("<div "));
  ReplaceIn(w, TXT("<td"), TXT("<TD"));
  ReplaceIn(w, TXT("</td"), TXT("</TD"));
  ReplaceIn(w, TXT("<tr"), TXT("<TR"));
  ReplaceIn(w, TXT("</tr"), TXT("</TR"));
  ReplaceIn(w, TXT("<br />"), TXT(" "));
  ReplaceIn(w, TXT(">&nbsp;<"), TXT("> <"));
  ReplaceIn(w, TXT("&nbsp;"), TXT(" "));
  ReplaceIn(w, TXT(" >"), TXT(">"));
  ReplaceIn(w, TXT("<a"), TXT("<A"));
  ReplaceIn(w, TXT("</a"), TXT("</A"));
  ReplaceIn(w, TXT("\t"), TXT(" "));
  ReplaceIn(w, TXT("</TD>"), TXT("</TD>\r\n"));
  ReplaceIn(w, TXT("</TR>"), TXT("</TR>\r\n"));
  return w;
}

bool ReducePage(const Text& pageFile, const Text& reducedFile) {
  ListingState& l = Listing;
  const Text tempFile = pageFile + TXT(".tmp");
  l.TableNotFinishedShown = false;
  l.UnexpectedTagShown = false;

  CreateWorkFile(l.TempFileOut, tempFile);
  Text lastLine;  // the working text the first pass leaves
  {
    std::string bytes;
    if (ReadFileBytes(pageFile, bytes)) {
      const Text page = DecodePageBytes(std::move(bytes));
      // Room for the wanted tables at once: growing a large text copies it.
      l.TempFileOut.bytes.reserve(page.size() + page.size() / 8);
      lastLine = CopyWantedTables(page);
    }
  }
  // The second pass reads what was written, without reading the file back.
  // A work file that cannot be written stops the page: going on would read
  // nothing, or an older file of that name, as this page.
  if (!CloseWorkFileKeepingText(l.TempFileOut, l.TempFileIn)) {
    ShowWriteError(tempFile);
    DeleteFileAt(tempFile);
    return false;
  }

  CreateWorkFile(l.ReducedFileOut, reducedFile);
  l.ReducedFileOut.bytes.reserve(l.TempFileIn.text.size());
  ReduceTables(std::move(lastLine));
  const bool reduced = CloseWorkFile(l.ReducedFileOut);
  if (!reduced) ShowWriteError(reducedFile);
  l.TempFileIn = WorkFileReader{};
  DeleteFileAt(tempFile);
  return reduced;
}
