// A small empty file system mounted on a folder, for tests of full and
// read-only disks: a tmpfs of a given size on Linux, which needs the right to
// mount (root). Elsewhere, or without that right, mounting fails with the
// reason. Built into the library only the tests and benchmarks link.
#pragma once

#include <filesystem>
#include <string>

// A mounted scratch disk; mounted is false until MountScratchDisk succeeds.
struct ScratchDisk {
  std::filesystem::path folder;
  bool mounted = false;
};

// Mounts an empty file system of kib kibibytes on folder, which must exist.
// False with the system's reason when it may not or cannot be mounted.
bool MountScratchDisk(ScratchDisk& disk, const std::filesystem::path& folder, int kib,
                      std::string& reason);

// Makes the mounted file system read-only (for root too).
bool MakeScratchDiskReadOnly(const ScratchDisk& disk);

// Unmounts the file system (lazily, should a file of it still be open).
void UnmountScratchDisk(ScratchDisk& disk);
