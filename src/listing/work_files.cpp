// The temporary and reduced files of a page: this program's own plain text,
// read and written in the build's plain-text encoding.
#include "listing/work_files.h"

#include <string>

#include "common/encoding.h"
#include "common/files.h"
#include "listing/htmllib.h"
#include "listing/listing_text.h"
#include "platform/durable_write.h"

bool OpenWorkFile(WorkFileReader& reader, const Text& path) {
  // The reader is emptied first, so after a failed read it is at its end and every ReadWorkLine
  // gives an empty view.
  reader = WorkFileReader{};
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return false;
#ifdef OVN_UNICODE
  reader.text = FileBytesToText(bytes);
#else
  reader.text = std::move(bytes);
#endif
  return true;
}

bool AtEndOfWorkFile(const WorkFileReader& reader) { return reader.next >= reader.text.size(); }

TextView ReadWorkLine(WorkFileReader& reader) {
  const Text& t = reader.text;
  if (reader.next >= t.size()) return TextView();
  const size_t begin = reader.next;
  const size_t end = listing_text::FindLineEnd(t, begin);
  // The line's text stops at end; the one character at end is consumed as its terminator, and a CR
  // directly followed by LF is consumed as one, so "a\r\nb" gives "a" and then "b" with no empty
  // line between.
  reader.next = end;
  if (reader.next < t.size()) {
    const Char c = t[reader.next++];
    if (c == Char('\r') && reader.next < t.size() && t[reader.next] == Char('\n')) ++reader.next;
  }
  // The view points into reader.text, so it lasts only while that text is unchanged.
  return TextView(t.data() + begin, end - begin);
}

void CreateWorkFile(WorkFileWriter& writer, const Text& path) {
  writer.path = path;
  writer.bytes.clear();
}

void WriteWorkText(WorkFileWriter& writer, TextView text) {
#ifdef OVN_UNICODE
  writer.bytes += Utf16ToUtf8(text);
#else
  writer.bytes += text;
#endif
}

void WriteWorkLine(WorkFileWriter& writer, TextView line) {
  WriteWorkText(writer, listing_text::TrimmedView(line));
  writer.bytes.push_back('\r');
  writer.bytes.push_back('\n');
}

bool CloseWorkFile(WorkFileWriter& writer) {
  // The buffer is released whether or not the write succeeded.
  const bool ok = WriteFileAtomically(writer.path, writer.bytes);
  writer.bytes.clear();
  writer.bytes.shrink_to_fit();
  return ok;
}

bool CloseWorkFileKeepingText(WorkFileWriter& writer, WorkFileReader& reader) {
  // Emptied first: when the write fails the reader holds no text and reads as at its end.
  reader = WorkFileReader{};
  const bool ok = WriteFileAtomically(writer.path, writer.bytes);
  if (ok) {
#ifdef OVN_UNICODE
    reader.text = FileBytesToText(writer.bytes);
#else
    reader.text = std::move(writer.bytes);
#endif
  }
  writer.bytes = std::string();
  return ok;
}
