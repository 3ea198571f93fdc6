// Fetching a receiver's list into a folder and sending a folder back, against
// the local FTP and web interface stand-ins: the named files fetched, the
// backup made before anything is sent, files replaced whole and put back when
// an upload fails, unnamed userbouquets removed, one reload asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/files.h"
#include "receiver/receiver_transfer.h"
#include "receiver_servers.h"

namespace fs = std::filesystem;
using receiver_test::kFtpPassword;
using receiver_test::kFtpUser;

namespace {

using FileMap = std::map<std::string, std::string>;

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string rather
// than an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Binary mode keeps the "\r\n" line endings byte for byte. Names are joined to the folder as they
// stand and no subfolders are made, so names containing '/' go through PutFilesUnder instead.
void WriteFiles(const fs::path& folder, const FileMap& files) {
  fs::create_directories(folder);
  for (const auto& [name, bytes] : files) std::ofstream(folder / name, std::ios::binary) << bytes;
}

// Only regular files directly in the folder are read; subfolders are skipped without recursing.
// Tests whose receiver has alternatives/ or bouquets/ therefore compare with FilesUnder.
FileMap FilesIn(const fs::path& folder) {
  FileMap files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFile(entry.path());
  return files;
}

// Builds a bouquet-index line naming a file: Ref("userbouquet.a.tv") gives "#SERVICE
// 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.a.tv\" ORDER BY bouquet\r\n", and radio turns the
// third field from 1 into 2.
std::string Ref(const std::string& file, bool radio = false) {
  return std::string("#SERVICE 1:7:") + (radio ? "2" : "1") + ":0:0:0:0:0:0:0:FROM BOUQUET \"" +
         file + "\" ORDER BY bouquet\r\n";
}

// Deterministic filler so lamedb contents are large and differ per seed. For i = 1 and seed 3 the
// sum is 2654435764, shifted right by 13 it is 324027, and the char keeps its low byte, 187.
std::string Bytes(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 2654435761u + seed) >> 13);
  return s;
}

// What the receiver holds: two named TV bouquets (one naming a sub-bouquet),
// one radio bouquet, a named file it lacks, one unnamed userbouquet and files
// that are not part of the list.
FileMap ReceiverFiles() {
  // bouquets.tv names userbouquet.gone.tv, which is absent here, so a fetch reports it in a note.
  // userbouquet.old.tv is named by no index. satellites.xml is fetched with the list but settings
  // is not, as the fetch test expects.
  return {
      {"lamedb", "eDVB services /4/\n" + Bytes(150000, 3)},
      {"bouquets.tv", "#NAME Bouquets (TV)\r\n" + Ref("userbouquet.a.tv") +
                          Ref("userbouquet.b.tv") + Ref("userbouquet.gone.tv")},
      {"bouquets.radio", "#NAME Bouquets (Radio)\r\n" + Ref("userbouquet.r.radio", true)},
      {"userbouquet.a.tv", "#NAME A\r\n#SERVICE 1:0:19:283D:3FB:1:C00000:0:0:0:\r\n"},
      {"userbouquet.b.tv", "#NAME B\r\n" + Ref("userbouquet.sub.tv")},
      {"userbouquet.sub.tv", "#NAME Sub\r\n"},
      {"userbouquet.r.radio", "#NAME R\r\n"},
      {"userbouquet.old.tv", "#NAME Old\r\n"},
      {"satellites.xml", "<satellites/>\n"},
      {"settings", "config.x=1\n"},
  };
}

// The folder to send: a new lamedb, bouquet a changed, b dropped, n new.
FileMap NewFiles() {
  // userbouquet.b.tv and userbouquet.sub.tv are absent here, so after a send they join
  // userbouquet.old.tv as removed from the receiver.
  return {
      {"lamedb", "eDVB services /4/\n" + Bytes(120000, 9)},
      {"bouquets.tv",
       "#NAME Bouquets (TV)\r\n" + Ref("userbouquet.a.tv") + Ref("userbouquet.n.tv")},
      {"bouquets.radio", "#NAME Bouquets (Radio)\r\n" + Ref("userbouquet.r.radio", true)},
      {"userbouquet.a.tv", "#NAME A\r\n#SERVICE 1:0:1:2EE3:441:1:C00000:0:0:0:\r\n"},
      {"userbouquet.n.tv", "#NAME N\r\n"},
      {"userbouquet.r.radio", "#NAME R\r\n#SERVICE 1:0:2:259:16:3E8:FFFF0000:0:0:0:\r\n"},
  };
}

using receiver_test::FilesUnder;
using receiver_test::PutFilesUnder;

// Takes the map by value and returns the copy; a name that is not a key is simply ignored by
// erase.
FileMap Without(FileMap files, const std::vector<std::string>& names) {
  for (const std::string& name : names) files.erase(name);
  return files;
}

// Like Ref but with type 134 in the second field, the form the receiver uses to name an
// alternatives file; there is no radio variant.
std::string AlternativesRef(const std::string& file) {
  return "#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"" + file + "\" ORDER BY bouquet\r\n";
}

// A receiver keeping bouquet files in its subfolders: a userbouquet naming
// alternatives it keeps in alternatives/, a userbouquet in bouquets/ that
// shadows an older copy in the folder itself, and an unnamed one there.
FileMap SubfolderReceiverFiles() {
  // Keys with '/' are paths relative to the enigma2 folder and are written by PutFilesUnder.
  // bouquets/userbouquet.y.tv uses "\n" endings and the root userbouquet.y.tv, which it shadows,
  // uses "\r\n", so which copy was taken shows in the bytes.
  return {
      {"lamedb", "eDVB services /4/\n" + Bytes(20000, 5)},
      {"bouquets.tv",
       "#NAME Bouquets (TV)\r\n" + Ref("userbouquet.a.tv") + Ref("userbouquet.y.tv")},
      {"userbouquet.a.tv", "#NAME A\r\n" + AlternativesRef("alternatives.x.tv")},
      {"alternatives/alternatives.x.tv", "#NAME X\r\n#SERVICE 1:0:19:283D:3FB:1:C00000:0:0:0:\r\n"},
      {"bouquets/userbouquet.y.tv", "#NAME Y\n#SERVICE 1:0:1:2EE3:441:1:C00000:0:0:0:\n"},
      {"bouquets/userbouquet.unnamed.tv", "#NAME Unnamed\r\n"},
      {"userbouquet.y.tv", "#NAME Y shadowed\r\n"},
  };
}

// The folder sent after a change: both subfolder files changed, a new one in
// alternatives/, the shadowed and the unnamed file not written.
FileMap SubfolderNewFiles() {
  // Starts from the receiver's files minus the shadowed and the unnamed file. It then changes both
  // subfolder files and converts bouquets/userbouquet.y.tv to "\r\n". It also adds bouquets.radio,
  // which the receiver lacks, and a new alternatives file that userbouquet.a.tv now names.
  FileMap files =
      Without(SubfolderReceiverFiles(), {"userbouquet.y.tv", "bouquets/userbouquet.unnamed.tv"});
  files["lamedb"] = "eDVB services /4/\n" + Bytes(20000, 6);
  files["bouquets.radio"] = "#NAME Bouquets (Radio)\r\n";
  files["userbouquet.a.tv"] += AlternativesRef("alternatives.w.tv");
  files["alternatives/alternatives.x.tv"] = "#NAME X changed\r\n";
  files["alternatives/alternatives.w.tv"] = "#NAME W\r\n";
  files["bouquets/userbouquet.y.tv"] = "#NAME Y\r\n#SERVICE 1:0:1:2EE3:441:1:C00000:0:0:0:\r\n";
  return files;
}

// Returns the first line starting with prefix (rfind at position 0 is a starts-with test), or
// lines.size() when none does. An absent command therefore ranks after every present one, and
// comparing with size() tests presence. Because matching is by prefix, "STOR lamedb" would also
// match "STOR lamedb.ovn_upload".
size_t IndexOf(const std::vector<std::string>& lines, const std::string& prefix) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(prefix, 0) == 0) return i;
  return lines.size();
}

class ReceiverSend : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // Two random_device draws make the folder name unlikely to collide with another run.
    dir_ = fs::temp_directory_path() / ("ovn_send_" + std::to_string(rd()) + std::to_string(rd()));
    enigma2_ = dir_ / "root" / "etc" / "enigma2";
    WriteFiles(enigma2_, ReceiverFiles());
    WriteFiles(dir_ / "new", NewFiles());
    fs::create_directories(dir_ / "fetched");
    fs::create_directories(dir_ / "backup");
    // Short limits bound how long an unanswered or stalled connection can hold up a failing case.
    options_.Ftp.connectTimeoutMs = 5000;
    options_.Ftp.stallSeconds = 5;
    options_.Ftp.totalTimeoutSeconds = 30;
    options_.Web.connectTimeoutMs = 2000;
    options_.Web.totalTimeoutSeconds = 5;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }
  receiver::ReceiverAddress Address(const std::string& host, int webPort,
                                    const char* password = kFtpPassword) const {
    // Fields are host, web port as text, FTP user and password. Tests pass web port 1 where no web
    // interface should be reached.
    return {Utf8ToText(host), FormatInteger(webPort), Utf8ToText(kFtpUser), Utf8ToText(password)};
  }
  Text Folder(const char* name) const { return FromFsPath(dir_ / name); }
  // The receiver of SubfolderReceiverFiles without the subfolders `lacks`,
  // the folder to send SubfolderNewFiles and an empty backup folder; returns
  // what the receiver holds.
  FileMap PutSubfolderCase(const std::vector<std::string>& lacks) {
    // Clearing all three folders lets the cases of one test each start from the same state; backup
    // is recreated empty because the send writes into it.
    for (const fs::path& folder : {dir_ / "new", dir_ / "backup", enigma2_}) fs::remove_all(folder);
    PutFilesUnder(dir_ / "new", SubfolderNewFiles());
    fs::create_directories(dir_ / "backup");
    PutFilesUnder(enigma2_, SubfolderReceiverFiles());
    // Subfolders are removed after writing, so `lacks` takes away whole folders such as
    // alternatives/ together with their files.
    for (const std::string& sub : lacks) fs::remove_all(enigma2_ / sub);
    return FilesUnder(enigma2_);
  }

  fs::path dir_, enigma2_;
  receiver::TransferOptions options_;
};

TEST_F(ReceiverSend, FetchTakesTheListAndTheBouquetsItNames) {
  receiver_test::ReceiverFtpServer server(dir_ / "root");
  SKIP_WITHOUT_SERVER(server);
  int progressCalls = 0;
  receiver::FetchResult result;
  Text error;
  ASSERT_TRUE(receiver::FetchReceiverFiles(
      Address(server.Host(), 1), Folder("fetched"), false, options_,
      [&](const Text&, const net::TransferProgress&) { ++progressCalls; }, result, error))
      << TextToUtf8(error);
  // The fetch takes lamedb, the index lists, satellites.xml and every userbouquet an index names;
  // the unnamed userbouquet.old.tv and settings stay behind.
  FileMap expected = ReceiverFiles();
  expected.erase("userbouquet.old.tv");
  expected.erase("settings");
  EXPECT_EQ(FilesIn(dir_ / "fetched"), expected);
  EXPECT_GT(progressCalls, 0);
  // The single note is for userbouquet.gone.tv, named by bouquets.tv but not on the receiver.
  ASSERT_EQ(result.Notes.size(), 1u);
  EXPECT_NE(TextToUtf8(result.Notes[0]).find("userbouquet.gone.tv"), std::string::npos);
}

TEST_F(ReceiverSend, SendBacksUpReplacesWholeRemovesUnnamedAndReloadsOnce) {
  receiver_test::ReceiverFtpServer server(dir_ / "root");
  SKIP_WITHOUT_SERVER(server);
  receiver_test::ReceiverWebServer web;
  SKIP_WITHOUT_SERVER(web);
  receiver::SendResult result;
  Text error;
  ASSERT_TRUE(receiver::SendFolderToReceiver(Address(server.Host(), web.Port()), Folder("new"),
                                             Folder("backup"), options_, {}, result, error))
      << TextToUtf8(error);

  // The receiver holds the new folder byte for byte, its files outside the
  // list untouched, and no unnamed userbouquet.
  FileMap expected = NewFiles();
  // Files outside the list stay on the receiver; userbouquet.old.tv, b and sub are gone because
  // NewFiles lacks them.
  expected["satellites.xml"] = ReceiverFiles()["satellites.xml"];
  expected["settings"] = ReceiverFiles()["settings"];
  EXPECT_EQ(FilesIn(enigma2_), expected);
  // The backup holds every list file as it was, the unnamed ones too.
  FileMap before = ReceiverFiles();
  // The backup includes the unnamed userbouquet.old.tv and satellites.xml; only settings, which is
  // not part of the list, is left out.
  before.erase("settings");
  EXPECT_EQ(FilesIn(dir_ / "backup"), before);
  std::vector<std::string> removed;
  for (const Text& name : result.Removed) removed.push_back(TextToUtf8(name));
  // Sorted because the order of Removed is not what is being tested.
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (std::vector<std::string>{"userbouquet.b.tv", "userbouquet.old.tv",
                                               "userbouquet.sub.tv"}));
  // Every file of the new folder is sent, six in all.
  EXPECT_EQ(result.Sent.size(), NewFiles().size());
  EXPECT_EQ(result.Reload, receiver::ReloadOutcome::Loaded) << TextToUtf8(result.ReloadProblem);

  const std::vector<std::string> commands = server.Commands();
  // The backup is complete before the first upload; each file goes under a
  // temporary name and is renamed over; the root lists come last.
  const size_t firstStore = IndexOf(commands, "STOR ");
  // Without at least one STOR the ordering checks below would compare against size() and prove
  // nothing.
  ASSERT_LT(firstStore, commands.size());
  // Both the unnamed file and lamedb are downloaded for the backup before anything is uploaded.
  EXPECT_LT(IndexOf(commands, "RETR userbouquet.old.tv"), firstStore);
  EXPECT_LT(IndexOf(commands, "RETR lamedb"), firstStore);
  for (const auto& [name, bytes] : NewFiles()) {
    SCOPED_TRACE(name);
    EXPECT_LT(IndexOf(commands, "STOR " + name + ".ovn_upload"), commands.size());
    EXPECT_LT(IndexOf(commands, "RNTO /etc/enigma2/" + name), commands.size());
    // Counting exact lines, not IndexOf, because the prefix "STOR name" also matches the
    // temporary-name upload.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "STOR " + name), 0);
  }
  // Order of uploads: userbouquets first, then lamedb, then the bouquets.tv index.
  EXPECT_GT(IndexOf(commands, "STOR bouquets.tv.ovn_upload"),
            IndexOf(commands, "STOR lamedb.ovn_upload"));
  EXPECT_GT(IndexOf(commands, "STOR lamedb.ovn_upload"),
            IndexOf(commands, "STOR userbouquet.n.tv.ovn_upload"));
  EXPECT_EQ(web.Requests(), (std::vector<std::string>{"/web/servicelistreload?mode=0 " +
                                                      std::string(kFtpUser) + ":" + kFtpPassword}));
}

TEST_F(ReceiverSend, FailuresNameTheStepAndLeaveTheReceiversFiles) {
  struct Case {
    const char* what;
    std::vector<std::string> serverArgs;
    bool refusedPort;
    const char* password;
    bool removeFolder;
    std::vector<const char*> parts;  // of the error text
  };
  const Case cases[] = {
      {"wrong password",
       {},
       false,
       "not-the-Pa55",
       false,
       {"Nothing was sent", "refused the user name or password"}},
      {"refused connection",
       {},
       true,
       kFtpPassword,
       false,
       {"Nothing was sent", "cannot connect to 127.0.0.1:1"}},
      {"missing folder",
       {},
       false,
       kFtpPassword,
       true,
       {"Nothing was sent: the backup", "/etc/enigma2/ does not exist"}},
      {"upload broken in the middle",
       {"--break-upload", "3", "--break-after", "10"},
       false,
       kFtpPassword,
       false,
       {"Sending the files failed at", "426", "put back: the receiver's files are as they were"}},
      {"disk full at the first upload",
       {"--disk-full-upload", "1", "--break-after", "10"},
       false,
       kFtpPassword,
       false,
       {"Sending the files failed at", "disk is full", "No file of the receiver"}},
  };
  // Fresh servers per case keep the break and disk-full arguments from carrying over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.removeFolder) fs::remove_all(enigma2_);
    receiver_test::ReceiverFtpServer server(dir_ / "root", c.serverArgs);
    SKIP_WITHOUT_SERVER(server);
    receiver_test::ReceiverWebServer web;
    SKIP_WITHOUT_SERVER(web);
    // Emptied per case so a backup from an earlier case cannot satisfy this one.
    fs::remove_all(dir_ / "backup");
    fs::create_directories(dir_ / "backup");
    receiver::SendResult result;
    Text error;
    EXPECT_FALSE(receiver::SendFolderToReceiver(
        Address(c.refusedPort ? "127.0.0.1:1" : server.Host(), web.Port(), c.password),
        Folder("new"), Folder("backup"), options_, {}, result, error));
    const std::string text = TextToUtf8(error);
    for (const char* part : c.parts) EXPECT_NE(text.find(part), std::string::npos) << text;
    // The password given for the case, wrong or right, must never appear in the error text.
    EXPECT_EQ(text.find(c.password), std::string::npos) << text;
    // With the folder deleted there is nothing to compare. Otherwise the receiver must match
    // ReceiverFiles, also when an upload broke after some files were already renamed into place.
    if (!c.removeFolder) {
      EXPECT_EQ(FilesIn(enigma2_), ReceiverFiles());
    }
    // No reload is asked for after any failure.
    EXPECT_TRUE(web.Requests().empty());
    // Puts the receiver folder back for the cases that follow.
    if (c.removeFolder) WriteFiles(enigma2_, ReceiverFiles());
  }
}

TEST_F(ReceiverSend, ReloadThatFailsLeavesTheFilesSentAndSaysWhy) {
  struct Case {
    const char* what;
    std::vector<std::string> webArgs;
    bool webRunning;
    const char* password;  // of the web interface stand-in
    receiver::ReloadOutcome outcome;
    const char* problem;
  };
  const Case cases[] = {
      {"no web interface",
       {},
       false,
       kFtpPassword,
       receiver::ReloadOutcome::NoAnswer,
       "did not answer"},
      {"answer False",
       {"--state", "False"},
       true,
       kFtpPassword,
       receiver::ReloadOutcome::Declined,
       "did not say"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rewrites the receiver's list because the previous case's send replaced it.
    WriteFiles(enigma2_, ReceiverFiles());
    receiver_test::ReceiverFtpServer server(dir_ / "root");
    SKIP_WITHOUT_SERVER(server);
    receiver_test::ReceiverWebServer web(c.webArgs);
    SKIP_WITHOUT_SERVER(web);
    fs::remove_all(dir_ / "backup");
    fs::create_directories(dir_ / "backup");
    receiver::SendResult result;
    Text error;
    ASSERT_TRUE(receiver::SendFolderToReceiver(
        Address(server.Host(), c.webRunning ? web.Port() : 1), Folder("new"), Folder("backup"),
        options_, {}, result, error))
        << TextToUtf8(error);
    // The send still succeeds. The reload outcome and its problem text say what went wrong,
    // without the password, and lamedb is the new one.
    EXPECT_EQ(result.Reload, c.outcome);
    const std::string problem = TextToUtf8(result.ReloadProblem);
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    EXPECT_EQ(problem.find(kFtpPassword), std::string::npos) << problem;
    EXPECT_EQ(ReadFile(enigma2_ / "lamedb"), NewFiles()["lamedb"]);
  }
}

TEST_F(ReceiverSend, FetchTakesBouquetFilesFromWhereTheReceiverLooksIntoTheSamePlaces) {
  fs::remove_all(enigma2_);
  PutFilesUnder(enigma2_, SubfolderReceiverFiles());
  receiver_test::ReceiverFtpServer server(dir_ / "root");
  SKIP_WITHOUT_SERVER(server);
  receiver::FetchResult result;
  Text error;
  ASSERT_TRUE(receiver::FetchReceiverFiles(Address(server.Host(), 1), Folder("fetched"), false,
                                           options_, {}, result, error))
      << TextToUtf8(error);
  // bouquets/ comes before the folder itself; an unnamed file stays.
  const FileMap expected =
      Without(SubfolderReceiverFiles(), {"userbouquet.y.tv", "bouquets/userbouquet.unnamed.tv"});
  EXPECT_EQ(FilesUnder(dir_ / "fetched"), expected);
  // Files counts the five fetched paths, subfolder ones included.
  EXPECT_EQ(result.Files.size(), expected.size());
  EXPECT_TRUE(result.Notes.empty());
}

TEST_F(ReceiverSend, ALineNamingASubfolderIsPassedOverWithANote) {
  fs::remove_all(enigma2_);
  FileMap files = SubfolderReceiverFiles();
  // Index lines naming the subfolders themselves instead of files.
  files["bouquets.tv"] += Ref("bouquets") + Ref("alternatives");
  PutFilesUnder(enigma2_, files);
  receiver_test::ReceiverFtpServer server(dir_ / "root");
  SKIP_WITHOUT_SERVER(server);
  receiver::FetchResult result;
  Text error;
  ASSERT_TRUE(receiver::FetchReceiverFiles(Address(server.Host(), 1), Folder("fetched"), false,
                                           options_, {}, result, error))
      << TextToUtf8(error);
  // Fetched files match those of the plain subfolder case plus the changed index; the two folder
  // lines give one note each, in line order.
  EXPECT_EQ(FilesUnder(dir_ / "fetched"),
            Without(files, {"userbouquet.y.tv", "bouquets/userbouquet.unnamed.tv"}));
  ASSERT_EQ(result.Notes.size(), 2u);
  EXPECT_NE(TextToUtf8(result.Notes[0]).find("names the folder bouquets"), std::string::npos);
  EXPECT_NE(TextToUtf8(result.Notes[1]).find("names the folder alternatives"), std::string::npos);
}

TEST_F(ReceiverSend, SubfolderFilesGoBackToTheirPlacesAfterTheirBackup) {
  struct Case {
    const char* what;
    std::vector<std::string> receiverLacks;  // subfolders
  };
  const Case cases[] = {
      {"the receiver has both subfolders", {}},
      {"the receiver has no alternatives/", {"alternatives"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FileMap before = PutSubfolderCase(c.receiverLacks);
    // Without a web interface: the files are the point here, not the reload.
    receiver_test::ReceiverFtpServer server(dir_ / "root");
    SKIP_WITHOUT_SERVER(server);
    receiver::SendResult result;
    Text error;
    ASSERT_TRUE(receiver::SendFolderToReceiver(Address(server.Host(), 1), Folder("new"),
                                               Folder("backup"), options_, {}, result, error))
        << TextToUtf8(error);

    // The new files in their places; the shadowed and the unnamed file stay.
    FileMap expected = SubfolderNewFiles();
    // The shadowed root copy is neither sent nor removed, and an unnamed file kept in bouquets/
    // stays when the receiver had it.
    expected["userbouquet.y.tv"] = before.at("userbouquet.y.tv");
    if (before.count("bouquets/userbouquet.unnamed.tv"))
      expected["bouquets/userbouquet.unnamed.tv"] = before.at("bouquets/userbouquet.unnamed.tv");
    EXPECT_EQ(FilesUnder(enigma2_), expected);
    // Unlike the root-folder case, nothing is removed here.
    EXPECT_TRUE(result.Removed.empty());
    // The backup holds the receiver's earlier copies of every bouquet file.
    EXPECT_EQ(FilesUnder(dir_ / "backup"), before);
    EXPECT_EQ(result.Sent.size(), SubfolderNewFiles().size());

    const std::vector<std::string> commands = server.Commands();
    const size_t firstStore = IndexOf(commands, "STOR ");
    ASSERT_LT(firstStore, commands.size());
    // The shadowed root file is still backed up before the first upload.
    EXPECT_LT(IndexOf(commands, "RETR userbouquet.y.tv"), firstStore);
    for (const char* path : {"alternatives/alternatives.x.tv", "alternatives/alternatives.w.tv",
                             "bouquets/userbouquet.y.tv"}) {
      SCOPED_TRACE(path);
      // Each subfolder file is uploaded under its temporary name, renamed into place, and in place
      // before lamedb is renamed.
      const size_t renamed = IndexOf(commands, "RNTO /etc/enigma2/" + std::string(path));
      EXPECT_LT(renamed, IndexOf(commands, "RNTO /etc/enigma2/lamedb"));
      EXPECT_LT(IndexOf(commands, "RNFR /etc/enigma2/" + std::string(path) + ".ovn_upload"),
                renamed);
    }
    // MKD for alternatives/ only in the case where the receiver lacks it; bouquets/ always exists,
    // so it is never made, and no file is deleted.
    EXPECT_EQ(IndexOf(commands, "MKD /etc/enigma2/alternatives") < commands.size(),
              !c.receiverLacks.empty());
    EXPECT_EQ(IndexOf(commands, "MKD /etc/enigma2/bouquets"), commands.size());
    EXPECT_EQ(IndexOf(commands, "DELE "), commands.size());
  }
}

TEST_F(ReceiverSend, AFailedUploadInASubfolderLeavesTheReceiverAsItWas) {
  struct Case {
    const char* what;
    std::vector<std::string> receiverLacks;
    const char* breakUpload;  // the failing upload, counted from 1
    const char* failedAt;
  };
  // The failing upload is counted from 1. In the case without alternatives/, the seventh upload is
  // the bouquets.tv index, after all subfolder files and lamedb.
  const Case cases[] = {
      {"second file of alternatives/", {}, "2", "alternatives/alternatives.x.tv"},
      {"the file of bouquets/", {}, "3", "bouquets/userbouquet.y.tv"},
      {"into alternatives/ made for it", {"alternatives"}, "2", "alternatives/alternatives.x.tv"},
      {"a root list after the subfolders", {"alternatives"}, "7", "bouquets.tv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FileMap before = PutSubfolderCase(c.receiverLacks);
    receiver_test::ReceiverFtpServer server(
        dir_ / "root", {"--break-upload", c.breakUpload, "--break-after", "5"});
    SKIP_WITHOUT_SERVER(server);
    receiver::SendResult result;
    Text error;
    EXPECT_FALSE(receiver::SendFolderToReceiver(Address(server.Host(), 1), Folder("new"),
                                                Folder("backup"), options_, {}, result, error));
    const std::string text = TextToUtf8(error);
    // The error names the relative path of the file whose upload failed, followed by a full stop.
    EXPECT_NE(text.find(std::string("Sending the files failed at ") + c.failedAt + "."),
              std::string::npos)
        << text;
    // After the failure the receiver matches the snapshot, and an alternatives/ made for this send
    // is removed again.
    EXPECT_TRUE(result.FilesRestored) << text;
    EXPECT_EQ(FilesUnder(enigma2_), before);
    for (const std::string& sub : c.receiverLacks) EXPECT_FALSE(fs::exists(enigma2_ / sub)) << sub;
  }
}

TEST(ReceiverFolders, NewFolderPerHostAndMoment) {
  const fs::path parent =
      fs::temp_directory_path() / ("ovn_rf_" + std::to_string(std::random_device()()));
  // Two calls for the same host must give two different, existing folders.
  const Text first = receiver::NewReceiverFolder(FromFsPath(parent), TXT("box.local:2121"), Text());
  const Text second =
      receiver::NewReceiverFolder(FromFsPath(parent), TXT("box.local:2121"), Text());
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second);
  EXPECT_TRUE(fs::is_directory(ToFsPath(first)));
  // The returned folder lies two levels below a folder named after the host, with ':' turned into
  // '_'.
  EXPECT_EQ(ToFsPath(first).parent_path().parent_path().filename(), "box.local_2121");
  // '/' in the host is replaced too, so "../x/.." becomes ".._x_.." and the result stays inside
  // parent.
  const Text odd = receiver::NewReceiverFolder(FromFsPath(parent), TXT("../x/.."), TXT(" backup"));
  EXPECT_EQ(ToFsPath(odd).parent_path().parent_path().filename(), ".._x_..");
  EXPECT_EQ(ToFsPath(odd).parent_path().parent_path().parent_path(), parent);
  std::error_code ec;
  fs::remove_all(parent, ec);
}

TEST(ReceiverNames, UserbouquetFilesAndNamedBouquets) {
  // Userbouquet files end in .tv or .radio, so ".del" copies and the bouquets.tv index do not
  // count; IsBouquetFile also accepts alternatives files.
  EXPECT_TRUE(receiver::IsUserbouquetFile(TXT("userbouquet.a.tv")));
  EXPECT_TRUE(receiver::IsUserbouquetFile(TXT("userbouquet.a.radio")));
  EXPECT_FALSE(receiver::IsUserbouquetFile(TXT("userbouquet.a.tv.del")));
  EXPECT_FALSE(receiver::IsUserbouquetFile(TXT("bouquets.tv")));
  EXPECT_TRUE(receiver::IsBouquetFile(TXT("alternatives.x.tv")));
  EXPECT_TRUE(receiver::IsBouquetFile(TXT("userbouquet.a.radio")));
  EXPECT_FALSE(receiver::IsBouquetFile(TXT("alternatives.x.tv.del")));
  // Both the FROM BOUQUET form and the older "#SERVICE: ..." form that ends in a file name are
  // found, in order; a plain service line names nothing.
  const std::vector<Text> named = receiver::NamedBouquetFiles(
      "#NAME x\n" + Ref("userbouquet.a.tv") + "#SERVICE 1:0:19:283D:3FB:1:C00000:0:0:0:\n" +
      "#SERVICE: 1:7:1:0:0:0:0:0:0:0:userbouquet.legacy.tv\n");
  ASSERT_EQ(named.size(), 2u);
  EXPECT_EQ(named[0], TXT("userbouquet.a.tv"));
  EXPECT_EQ(named[1], TXT("userbouquet.legacy.tv"));
  // Every occurrence of the password becomes four stars.
  EXPECT_EQ(receiver::WithoutPassword(TXT("x pw y pw"), TXT("pw")), TXT("x **** y ****"));
}

}  // namespace
