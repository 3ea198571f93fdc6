// The local stand-ins of a receiver for tests, run as child processes:
// tools/ftp_test_server.py (pyftpdlib, run with /usr/bin/python3, whose
// Debian modules it needs) and tools/receiver_web_test_server.py. Tests skip
// with a clear message when they cannot start.
//
//   ReceiverFtpServer ftp(rootFolder, {"--break-upload", "1"});
//   SKIP_WITHOUT_SERVER(ftp);
//   ftp.Host();        // "127.0.0.1:PORT"
//   ftp.Commands();    // "<COMMAND> <argument>" lines, PASS as "****"
//   ReceiverWebServer web({"--state", "False"});
//   web.Port();  web.Requests();   // "<path> <user>:<password>" lines
//   // the destructors stop the servers
//   FilesUnder(folder);  PutFilesUnder(folder, files);  // a receiver's files
#pragma once

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "listing_server.h"

namespace receiver_test {

namespace fs = std::filesystem;

inline const char* kFtpUser = "root";
inline const char* kFtpPassword = "s3cret-Pa55";

using stand_in::ServerProcess;

// The FTP stand-in serving `root` as "/" to kFtpUser with kFtpPassword.
class ReceiverFtpServer : public ServerProcess {
 public:
  ReceiverFtpServer(const fs::path& root, const std::vector<std::string>& extraArgs = {})
      : ServerProcess("/usr/bin/python3", "ftp_test_server.py", Args(root, extraArgs),
                      "the local FTP server (python3-pyftpdlib)") {}
  std::string Host() const { return "127.0.0.1:" + std::to_string(Port()); }
  std::vector<std::string> Commands() const { return Lines(); }

 private:
  static std::vector<std::string> Args(const fs::path& root, std::vector<std::string> extra) {
    std::vector<std::string> args = {"--root", root.string(), "--user",
                                     kFtpUser, "--password",  kFtpPassword};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
};

// The web interface stand-in, answering kFtpUser with kFtpPassword.
class ReceiverWebServer : public ServerProcess {
 public:
  explicit ReceiverWebServer(const std::vector<std::string>& extraArgs = {})
      : ServerProcess(listing_test::FindPython(), "receiver_web_test_server.py", Args(extraArgs),
                      "the local receiver web interface") {}
  std::vector<std::string> Requests() const { return Lines(); }

 private:
  static std::vector<std::string> Args(std::vector<std::string> extra) {
    std::vector<std::string> args = {"--user", kFtpUser, "--password", kFtpPassword};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
};

// Files by path relative to folder ("bouquets/userbouquet.y.tv"), those of
// subfolders included.
using FileTree = std::map<std::string, std::string>;

inline FileTree FilesUnder(const fs::path& folder) {
  FileTree files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().lexically_relative(folder).generic_string()] =
        std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

inline void PutFilesUnder(const fs::path& folder, const FileTree& files) {
  for (const auto& [relative, bytes] : files) {
    fs::create_directories((folder / relative).parent_path());
    std::ofstream(folder / relative, std::ios::binary) << bytes;
  }
}

}  // namespace receiver_test
