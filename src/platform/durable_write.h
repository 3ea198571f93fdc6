// Writing a file's bytes so that they are on the disk, not only in the cache,
// before the file is renamed into place; and syncing a folder after a rename.
// POSIX calls; elsewhere the plain stream write without a sync.
#pragma once

#include <filesystem>
#include <string>

#include "common/text.h"

// Who may read a file written: whoever the system's defaults let, or only its
// owner (a file holding a password). Ignored where the system has no modes.
enum class FileReaders { Anyone, OwnerOnly };

// Creates or truncates path and writes bytes, then flushes them to the disk.
// False with the system's reason (for example "No space left on device").
bool WriteBytesDurably(const std::filesystem::path& path, const std::string& bytes,
                       std::string& reason, FileReaders readers = FileReaders::Anyone);

// Makes a rename inside folder durable; failures are of no consequence.
void SyncFolder(const std::filesystem::path& folder);

// Writes bytes to a file beside path (path + ".new"), flushes it to the disk
// and renames it over path, so that path holds either its old content or the
// whole new content, never a part. A failure's reason goes to LastWriteFailure.
bool WriteFileAtomically(const Text& path, const std::string& bytes,
                         FileReaders readers = FileReaders::Anyone);
