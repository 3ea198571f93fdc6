// Durable file writes on POSIX (write, fsync); other systems write through a
// stream and skip the sync. Compiled into the common library: it needs no
// toolkit or library of its own.
#include "platform/durable_write.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifndef _WIN32

bool WriteBytesDurably(const std::filesystem::path& path, const std::string& bytes,
                       std::string& reason, FileReaders readers) {
  const bool ownerOnly = readers == FileReaders::OwnerOnly;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, ownerOnly ? 0600 : 0666);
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
