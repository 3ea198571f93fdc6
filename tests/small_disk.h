// A small file system mounted on a folder, for tests of full and read-only
// disks. Mounting needs the right to mount (root); where the test may not
// mount, it skips with a message saying so.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/mount.h>
#endif

class SmallDisk {
 public:
  SmallDisk() = default;
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk() {
#ifndef _WIN32
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
#endif
  }

  // Mounts an empty file system of kib kibibytes on folder (created when
  // absent). False, with the reason in Failure(), when mounting is not allowed.
  bool Mount(const std::filesystem::path& folder, int kib) {
    folder_ = std::filesystem::absolute(folder);
    std::filesystem::create_directories(folder_);
#ifndef _WIN32
    const std::string options = "size=" + std::to_string(kib) + "k";
    if (::mount("ovn_test", folder_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      failure_ = std::strerror(errno);
      return false;
    }
    mounted_ = true;
    return true;
#else
    failure_ = "no tmpfs on this system";
    return false;
#endif
  }

  // The file system becomes read-only (also for root).
  bool MakeReadOnly() {
#ifndef _WIN32
    return ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
#else
    return false;
#endif
  }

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
  bool mounted_ = false;
  std::string failure_;
};

#define MOUNT_SMALL_DISK_OR_SKIP(disk, folder, kib)                                              \
  if (!(disk).Mount((folder), (kib)))                                                            \
  GTEST_SKIP() << "cannot mount a small file system on " << (folder) << " (" << (disk).Failure() \
               << "); this test of full or read-only disks needs the "                           \
                  "right to mount (run the tests as root)"
