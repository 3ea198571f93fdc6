// A small file system mounted on a folder (platform/scratch_disk.h), for
// tests of full and read-only disks. Mounting needs the right to mount
// (root); where the test may not mount, it skips with a message saying so.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/scratch_disk.h"

class SmallDisk {
 public:
  SmallDisk() = default;
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() { UnmountScratchDisk(disk_); }

  // Mounts an empty file system of kib kibibytes on folder (created when
  // absent). False, with the reason in Failure(), when mounting is not allowed.
  bool Mount(const std::filesystem::path& folder, int kib) {
    folder_ = std::filesystem::absolute(folder);
    std::filesystem::create_directories(folder_);
    return MountScratchDisk(disk_, folder_, kib, failure_);
  }

  // The file system becomes read-only (also for root).
  bool MakeReadOnly() { return MakeScratchDiskReadOnly(disk_); }

  // Fills the file system with a filler file until about `leave` bytes stay free.
  void FillLeaving(size_t leave) {
    const std::filesystem::path filler = folder_ / "filler.bin";
    {
      std::ofstream out(filler, std::ios::binary);
      const std::string block(4096, 'x');
      while (out.write(block.data(), block.size())) {
      }
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(filler, ec);
    std::filesystem::resize_file(filler, size > leave ? size - leave : 0, ec);
  }

  const std::string& Failure() const { return failure_; }

 private:
  std::filesystem::path folder_;
  ScratchDisk disk_;
  std::string failure_;
};

#define MOUNT_SMALL_DISK_OR_SKIP(disk, folder, kib)                                              \
  if (!(disk).Mount((folder), (kib)))                                                            \
  GTEST_SKIP() << "cannot mount a small file system on " << (folder) << " (" << (disk).Failure() \
               << "); this test of full or read-only disks needs the "                           \
                  "right to mount (run the tests as root)"
