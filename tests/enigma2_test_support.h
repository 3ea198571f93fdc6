// Helpers of the receiver settings folder tests: the shared real lists and
// small folders built from text.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/encoding.h"
#include "common/files.h"

namespace enigma2_test {

namespace fs = std::filesystem;

// The folder of the real channel lists (receiver/ and editor/), or empty.
inline fs::path RealListsFolder() {
  const char* env = std::getenv("OVN_SHARED_DIR");
  const fs::path candidates[] = {env ? fs::path(env) : fs::path(),
                                 fs::path(OVN_SOURCE_DIR) / ".." / "shared"};
  for (const fs::path& dir : candidates) {
    if (dir.empty()) continue;
    const fs::path lists = dir / "fixtures" / "enigma2";
    if (fs::exists(lists / "receiver" / "lamedb")) return lists;
  }
  return fs::path();
}

#define SKIP_WITHOUT_REAL_LISTS(var)                                                        \
  const fs::path var = enigma2_test::RealListsFolder();                                     \
  if (var.empty())                                                                          \
  GTEST_SKIP() << "../shared/fixtures/enigma2 is absent (set OVN_SHARED_DIR to the folder " \
                  "holding fixtures/); skipping the test on the real channel lists"

inline std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void Put(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline Text T(const fs::path& path) { return FromFsPath(path); }

// A folder copied where a test may change it.
inline void CopyFolder(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing);
    fs::permissions(to / entry.path().filename(), fs::perms::owner_read | fs::perms::owner_write,
                    fs::perm_options::add);
  }
}

}  // namespace enigma2_test
