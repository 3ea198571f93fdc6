/*
 * Wraps std::filesystem and file streams for paths and contents held as the build's Text: each
 * path goes to the file system through ToFsPath and comes back through FromFsPath. The file-system
 * calls use the error_code overloads, so failures come back as false, -1 or empty text. The
 * readers clear their output on failure, and ReadTextLines chains ReadFileBytes, FileBytesToText
 * and SplitLines. Writing goes open, write, close on one OutTextFile whose failed flag, once set,
 * stays set until the next open. The strerror text of the failure that set the flag is kept in a
 * file-level string for LastWriteFailure.
 */
#include "common/files.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/encoding.h"

namespace fs = std::filesystem;

namespace {

// On Windows both '/' and '\' count as separators, elsewhere only '/'; an empty text has none.
bool EndsWithSeparator(const Text& folder) {
  if (folder.empty()) return false;
  const Char last = folder.back();
#ifdef _WIN32
  return last == Char('/') || last == Char('\\');
#else
  return last == Char('/');
#endif
}

// Empty until the first NoteWriteFailure; each later note replaces it.
std::string LastFailureReason;

}  // namespace

void NoteWriteFailure(const std::string& reason) {
  // An empty reason is stored as "unknown error", so a noted failure is never recorded as empty.
  LastFailureReason = reason.empty() ? std::string("unknown error") : reason;
}

Text LastWriteFailure() { return Utf8ToText(LastFailureReason); }

std::filesystem::path ToFsPath(const Text& path) { return fs::u8path(TextToUtf8(path)); }

Text FromFsPath(const std::filesystem::path& path) { return Utf8ToText(path.u8string()); }

// The root folder keeps its separator: without it, it would be no folder.
Text WorkingFolder() {
  std::error_code ec;
  const fs::path current = fs::current_path(ec);
  // When the query fails the result is the empty text, which WithTrailingSeparator leaves empty.
  if (ec) return Text();
  Text folder = FromFsPath(current);
  while (folder.size() > 1 && EndsWithSeparator(folder)) folder.pop_back();
  return folder;
}

// An empty folder text stays empty: it stands for the working folder, and
// names appended to it stay relative instead of landing in the root.
Text WithTrailingSeparator(const Text& folder) {
  if (folder.empty() || EndsWithSeparator(folder)) return folder;
  return folder + kFolderSeparator;
}

bool CanOpenForReading(const Text& path) {
  const fs::path p = ToFsPath(path);
  std::error_code ec;
  // A stream may open a folder on some systems, so folders are refused first; an is_directory
  // error counts as "not a folder".
  if (fs::is_directory(p, ec)) return false;
  std::ifstream in(p, std::ios::binary);
  return in.is_open();
}

bool FileExists(const Text& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(ToFsPath(path), ec);
  // A failed status query counts as absent, the same as a missing file.
  return !ec && fs::exists(status) && !fs::is_directory(status);
}

bool FolderExists(const Text& path) {
  std::error_code ec;
  return fs::is_directory(ToFsPath(path), ec);
}

int64_t FileSize(const Text& path) {
  // A file that exists but cannot be opened gives -1, like a missing one.
  if (!CanOpenForReading(path)) return -1;
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(ToFsPath(path), ec);
  if (ec) return -1;
  return static_cast<int64_t>(size);
}

bool DeleteFileAt(const Text& path) {
  const fs::path p = ToFsPath(path);
  std::error_code ec;
  if (fs::is_directory(p, ec)) return false;
  // remove gives false for a missing file, so deleting nothing also reports false.
  return fs::remove(p, ec) && !ec;
}

bool CreateFolder(const Text& path) {
  std::error_code ec;
  // Only the last folder of the path is made; an existing folder gives false.
  return fs::create_directory(ToFsPath(path), ec) && !ec;
}

bool ReadFileBytes(const Text& path, std::string& bytes) {
  // Cleared first, so every failing return leaves bytes empty.
  bytes.clear();
  const fs::path p = ToFsPath(path);
  std::error_code ec;
  if (fs::is_directory(p, ec)) return false;
  std::ifstream in(p, std::ios::binary);
  if (!in.is_open()) return false;
  // Room for the whole file at once when its size is known: growing a large
  // text copies it.
  const auto size = fs::is_regular_file(p, ec) ? fs::file_size(p, ec) : 0;
  // Reserves only for a known size of at most 2^29 bytes; a non-regular file has size 0 here and
  // grows as it is read.
  if (!ec && size <= (std::uintmax_t(1) << 29)) bytes.reserve(static_cast<size_t>(size));
  char chunk[65536];
  // The read of the last partial chunk fails but gcount still holds its bytes: a 70000-byte file
  // appends 65536 and then 4464 bytes, and the next read with gcount 0 ends the loop.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    bytes.append(chunk, static_cast<size_t>(in.gcount()));
  }
  // Only badbit is a failure; eof and failbit are expected at the end.
  if (in.bad()) {
    bytes.clear();
    return false;
  }
  return true;
}

bool ReadTextFile(const Text& path, Text& text) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) {
    text.clear();
    return false;
  }
  text = FileBytesToText(bytes);
  return true;
}

std::vector<Text> SplitLines(const Text& text) {
  std::vector<Text> lines;
  Text::size_type begin = 0;
  Text::size_type i = 0;
  while (i < text.size()) {
    const Char c = text[i];
    if (c == Char('\r') || c == Char('\n')) {
      // Each break ends a line, and CR LF is taken as one break: "a\r\n\nb" gives "a", "" and "b";
      // an empty text gives no lines.
      lines.push_back(text.substr(begin, i - begin));
      ++i;
      if (c == Char('\r') && i < text.size() && text[i] == Char('\n')) ++i;
      begin = i;
    } else {
      ++i;
    }
  }
  if (begin < text.size()) lines.push_back(text.substr(begin));
  return lines;
}

bool ReadTextLines(const Text& path, std::vector<Text>& lines) {
  Text text;
  if (!ReadTextFile(path, text)) {
    lines.clear();
    return false;
  }
  lines = SplitLines(text);
  return true;
}

bool OpenOutTextFile(OutTextFile& file, const Text& path) {
  // Reusing an OutTextFile closes the earlier file and resets the stream state and the flag.
  if (file.stream.is_open()) file.stream.close();
  file.stream.clear();
  file.failed = false;
  const fs::path p = ToFsPath(path);
  std::error_code ec;
  // A folder target fails without noting a reason, so LastWriteFailure still shows the earlier
  // one.
  if (fs::is_directory(p, ec)) {
    file.failed = true;
    return false;
  }
  // Binary mode writes line ends exactly as given; trunc drops the old content.
  file.stream.open(p, std::ios::binary | std::ios::trunc);
  file.failed = !file.stream.is_open();
  if (file.failed) NoteWriteFailure(std::strerror(errno));
  return !file.failed;
}

void WriteText(OutTextFile& file, const Text& text) {
  // After a failure, later writes are dropped, so the flag and the noted reason stay those of the
  // first failure.
  if (file.failed || !file.stream.is_open()) {
    file.failed = true;
    return;
  }
  const std::string bytes = TextToFileBytes(text);
  file.stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file.stream.good()) {
    file.failed = true;
    NoteWriteFailure(std::strerror(errno));
  }
}

void WriteLine(OutTextFile& file, const Text& text) {
  WriteText(file, text);
  WriteText(file, TXT("\r\n"));
}

bool CloseOutTextFile(OutTextFile& file) {
  if (!file.stream.is_open()) {
    file.failed = true;
    return false;
  }
  const bool wasFailed = file.failed;
  // Flushing before closing lets buffered write errors show; the reason is noted only when this
  // close is the first failure.
  file.stream.flush();
  if (!file.stream.good()) file.failed = true;
  file.stream.close();
  if (file.stream.fail()) file.failed = true;
  if (file.failed && !wasFailed) NoteWriteFailure(std::strerror(errno));
  return !file.failed;
}
