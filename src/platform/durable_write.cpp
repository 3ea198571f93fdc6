// Durable file writes on POSIX (write, fsync); other systems write through a
// stream and skip the sync.
#include "platform/durable_write.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "common/files.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifndef _WIN32

bool WriteBytesDurably(const std::filesystem::path& path, const std::string& bytes,
                       std::string& reason, FileReaders readers) {
  const bool ownerOnly = readers == FileReaders::OwnerOnly;
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnly ? 0600 : 0666);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  // An existing file keeps its mode on open: the bytes come only after the
  // mode is narrowed.
  if (ownerOnly && ::fchmod(fd, 0600) != 0) {
    reason = std::strerror(errno);
    ::close(fd);
    return false;
  }
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      reason = std::strerror(n < 0 ? errno : ENOSPC);
      ::close(fd);
      return false;
    }
    written += static_cast<size_t>(n);
  }
  // Space on some file systems is only taken at the sync, so its failure counts.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    reason = std::strerror(errno);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

#else

bool WriteBytesDurably(const std::filesystem::path& path, const std::string& bytes,
                       std::string& reason, FileReaders) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) {
    reason = std::strerror(errno);
    return false;
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out.fail()) {
    reason = std::strerror(errno);
    return false;
  }
  return true;
}

void SyncFolder(const std::filesystem::path&) {}

#endif

namespace fs = std::filesystem;

// The new content goes to path + ".new" first; only a completely written,
// closed and flushed file replaces the old one.
bool WriteFileAtomically(const Text& path, const std::string& bytes, FileReaders readers) {
  const fs::path target = ToFsPath(path);
  const fs::path temporary = ToFsPath(path + TXT(".new"));
  std::error_code ec;
  if (fs::is_directory(temporary, ec) || fs::is_directory(target, ec)) {
    NoteWriteFailure(std::strerror(EISDIR));
    return false;
  }
  std::string reason;
  if (!WriteBytesDurably(temporary, bytes, reason, readers)) {
    NoteWriteFailure(reason);
    fs::remove(temporary, ec);
    return false;
  }
  fs::rename(temporary, target, ec);
  if (ec) {
    NoteWriteFailure(ec.message());
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
  }
  SyncFolder(target.parent_path());
  return true;
}
