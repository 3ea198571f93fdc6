// Writing a file's bytes so that they are on the disk, not only in the cache,
// before the file is renamed into place; and syncing a folder after a rename.
// POSIX calls; elsewhere the plain stream write without a sync.
#pragma once

#include <filesystem>
#include <string>

#include "common/files.h"  // FileReaders

// Creates or truncates path and writes bytes, then flushes them to the disk.
// False with the system's reason (for example "No space left on device").
bool WriteBytesDurably(const std::filesystem::path& path, const std::string& bytes,
                       std::string& reason, FileReaders readers = FileReaders::Anyone);

// Makes a rename inside folder durable; failures are of no consequence.
void SyncFolder(const std::filesystem::path& folder);
