// Scratch disks as tmpfs mounts (mount, umount2) on Linux; other systems
// report that they have none.
#include "platform/scratch_disk.h"

#ifdef __linux__
#include <cerrno>
#include <cstring>

#include <sys/mount.h>

// The folder is recorded before mounting so the disk names it even when mounting fails. The size
// option is in kibibytes: kib 64 gives "size=64k". On failure the system's errno text goes into
// reason and mounted stays false.
bool MountScratchDisk(ScratchDisk& disk, const std::filesystem::path& folder, int kib,
                      std::string& reason) {
  disk.folder = folder;
  const std::string options = "size=" + std::to_string(kib) + "k";
  if (mount("ovn_test", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  disk.mounted = true;
  return true;
}

// This is false without touching the system when nothing is mounted. Otherwise it remounts the
// same folder in place with the read-only flag.
bool MakeScratchDiskReadOnly(const ScratchDisk& disk) {
  return disk.mounted &&
         mount(nullptr, disk.folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// MNT_DETACH takes the mount away at once even while files on it are still open. Clearing mounted
// on every path makes a second call do nothing.
void UnmountScratchDisk(ScratchDisk& disk) {
  if (disk.mounted) umount2(disk.folder.c_str(), MNT_DETACH);
  disk.mounted = false;
}

#else

// The folder is still recorded so callers see the same fields as on Linux. Mounting is always
// refused with a fixed reason.
bool MountScratchDisk(ScratchDisk& disk, const std::filesystem::path& folder, int,
                      std::string& reason) {
  disk.folder = folder;
  reason = "no tmpfs on this system";
  return false;
}

bool MakeScratchDiskReadOnly(const ScratchDisk&) { return false; }

void UnmountScratchDisk(ScratchDisk& disk) { disk.mounted = false; }

#endif
