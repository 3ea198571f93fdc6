// The receiver box end to end through the scenario driver, against the local
// FTP and web interface stand-ins: get, update and send leave on the receiver
// exactly the folder "Save left" writes, with a backup first and one reload;
// failures say which step failed and leave the receiver's files as they were;
// the address is kept in the settings file, the password only when asked and
// then in a file its owner alone may read; no password in any output.
#include <algorithm>
#include <map>

#include "program_harness.h"
#include "receiver_servers.h"
#include "scenario_output.h"

namespace {

using receiver_test::kFtpPassword;
using FileMap = std::map<std::string, std::string>;

const fs::path kFixtures = SourceDir() / "tests" / "fixtures" / "enigma2_import";

// Reads only the regular files directly in folder, as name to bytes. Subfolders are skipped, so
// tests with nested paths use receiver_test::FilesUnder instead.
FileMap FilesIn(const fs::path& folder) {
  FileMap files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadBytes(entry.path());
  return files;
}

void PutFiles(const fs::path& folder, const FileMap& files) {
  // The folder is emptied first, so it holds exactly the given files afterwards.
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const auto& [name, bytes] : files) WriteBytes(folder / name, bytes);
}

// The folders made under ovn_work/receiver/<host>/ whose name ends in suffix.
std::vector<fs::path> ReceiverFolders(const std::string& host, const std::string& suffix) {
  std::vector<fs::path> found;
  std::string hostFolder = host;
  std::replace(hostFolder.begin(), hostFolder.end(), ':', '_');
  const fs::path parent = fs::path("ovn_work") / "receiver" / hostFolder;
  if (!fs::exists(parent)) return found;
  for (const auto& entry : fs::directory_iterator(parent)) {
    const std::string name = entry.path().filename().string();
    // An empty suffix matches every entry. The sort makes the order fixed, so front() is the
    // smallest name.
    if (name.size() >= suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

size_t IndexOf(const std::vector<std::string>& lines, const std::string& prefix) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(prefix, 0) == 0) return i;
  return lines.size();
}

// Scenario lines that type the host, web port, user "root" and password into the receiver tab. The
// password is quoted, so an empty one is passed as "".
std::string Address(const std::string& host, int webPort, const std::string& password) {
  return "enter ReceiverHostString " + host + "\n" + "enter ReceiverWebPortString " +
         std::to_string(webPort) + "\n" + "enter ReceiverUserString root\n" +
         "enter ReceiverPasswordString \"" + password + "\"\n";
}

class ReceiverScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyFlagPictures();
    fs::create_directories("data");
    // The scenarios run from the working folder, where "folder data" loads these fixture files.
    for (const auto& entry : fs::directory_iterator(kFixtures / "folder"))
      fs::copy_file(entry.path(), fs::path("data") / entry.path().filename());
    // A list the receiver wrote, one userbouquet it no longer names and its
    // satellites file.
    receiverList_ = FilesIn(kFixtures / "expected");
    // No bouquets file names this userbouquet. After a send it must be gone from the receiver,
    // while staying in the backup.
    receiverList_["userbouquet.old.tv"] = "#NAME Old\r\n";
    // The program does not write the satellites file, so after a send the receiver must still hold
    // this copy.
    receiverList_["satellites.xml"] =
        "<?xml version=\"1.0\"?>\n<satellites>\n<sat name=\"Astra\" position=\"192\"/>\n"
        "</satellites>\n";
    PutFiles(Enigma2(), receiverList_);
    // The first run writes the settings file; later scenarios ask nothing.
    ASSERT_EQ(RunScenario("file cancel\n").exitCode, 0);
  }

  fs::path Enigma2() const { return folder_.path() / "root" / "etc" / "enigma2"; }

  // The folder "Save left" writes into at the end of a scenario.
  fs::path NewSavedFolder() const {
    // The "file" line of each scenario names saved/lamedb, so "Save left" writes the list here.
    const fs::path saved = folder_.path() / "saved";
    fs::create_directories(saved);
    return saved;
  }

  // The password must appear nowhere: not on stdout, not on stderr and not in the settings file.
  void ExpectNoPassword(const ScenarioResult& r) {
    EXPECT_EQ(r.out.find(kFtpPassword), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find(kFtpPassword), std::string::npos) << r.err;
    EXPECT_EQ(ReadBytes("ovn_settings.xml").find(kFtpPassword), std::string::npos);
  }

  TempWorkFolder folder_;
  FileMap receiverList_;
};

TEST_F(ReceiverScenario, GetUpdateSendLeavesTheSavedFolderWithABackupAndOneReload) {
  receiver_test::ReceiverFtpServer ftp(folder_.path() / "root");
  SKIP_WITHOUT_SERVER(ftp);
  receiver_test::ReceiverWebServer web;
  SKIP_WITHOUT_SERVER(web);
  const fs::path saved = NewSavedFolder();
  // The scenario loads the local bouquets, enters the address and gets from the receiver. It then
  // updates and sends, and finally saves the left tree into saved/ and dumps the gadgets.
  const ScenarioResult r = RunScenario(
      "folder data\n"
      "tab MainPanel 1\n"
      "click LoadBouquetsButton\n"
      "tab MainPanel 2\n" +
      Address(ftp.Host(), web.Port(), kFtpPassword) +
      "click GetLeftButton\n"
      "click UpdateLeftButton\n"
      "click SendLeftButton\n"
      "file \"" +
      (saved / "lamedb").string() +
      "\"\n"
      "click SaveLeftButton\n"
      "dump\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("message \"Get from receiver\" \"Fetched "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("message \"Send to receiver\" \"Sent "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("The receiver has reloaded its lists."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Removed the userbouquets the new lists no longer name: "
                       "userbouquet.old.tv."),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("Backup of the receiver's files before: "), std::string::npos) << r.out;
  ExpectNoPassword(r);

  // The folder fetched holds the list as the receiver had it.
  const std::vector<fs::path> fetched = ReceiverFolders(ftp.Host(), "");
  ASSERT_FALSE(fetched.empty());
  // The get leaves out the userbouquet no bouquets file names.
  FileMap list = receiverList_;
  list.erase("userbouquet.old.tv");
  EXPECT_EQ(FilesIn(fetched.front()), list);

  // The receiver holds what "Save left" writes, byte for byte, and the
  // satellites file it had; the backup holds everything it had.
  FileMap expected = FilesIn(saved);
  ASSERT_TRUE(expected.count("lamedb"));
  const std::vector<fs::path> sent = ReceiverFolders(ftp.Host(), " sent");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(FilesIn(sent.front()), expected);
  // The receiver holds the saved files plus its own satellites file. The unnamed userbouquet is
  // not there.
  expected["satellites.xml"] = receiverList_["satellites.xml"];
  EXPECT_EQ(FilesIn(Enigma2()), expected);
  const std::vector<fs::path> backups = ReceiverFolders(ftp.Host(), " backup");
  ASSERT_EQ(backups.size(), 1u);
  // The backup holds every file the receiver had before, including the removed userbouquet.
  EXPECT_EQ(FilesIn(backups.front()), receiverList_);

  // Backup first, every file under a temporary name renamed over the old one.
  const std::vector<std::string> commands = ftp.Commands();
  // Every RETR of the backup comes before the first STOR, so nothing is overwritten before it has
  // been saved.
  const size_t firstStore = IndexOf(commands, "STOR ");
  ASSERT_LT(firstStore, commands.size());
  size_t lastRetrieve = 0;
  size_t stores = 0, renames = 0;
  for (size_t i = 0; i < commands.size(); ++i) {
    if (commands[i].rfind("RETR ", 0) == 0) lastRetrieve = i;
    if (commands[i].rfind("STOR ", 0) == 0) {
      ++stores;
      EXPECT_NE(commands[i].find(".ovn_upload"), std::string::npos) << commands[i];
    }
    if (commands[i].rfind("RNTO ", 0) == 0) ++renames;
  }
  EXPECT_LT(lastRetrieve, firstStore);
  // One STOR per saved file, each to a name containing ".ovn_upload", and one RNTO per STOR.
  EXPECT_EQ(stores, FilesIn(saved).size());
  EXPECT_EQ(renames, stores);
  // Exactly one reload request is made, with user "root" and the password.
  EXPECT_EQ(web.Requests(), (std::vector<std::string>{"/web/servicelistreload?mode=0 root:" +
                                                      std::string(kFtpPassword)}));
}

TEST_F(ReceiverScenario, BouquetFilesInTheReceiversSubfoldersComeAndGoBackToTheirPlaces) {
  // The news bouquet names alternatives kept in alternatives/; bouquets.tv
  // names a userbouquet kept in bouquets/, written with LF lines, which the
  // program writes with CR LF: sending it changes the receiver's copy.
  receiverList_["bouquets.tv"] +=
      "#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET \"userbouquet.y.tv\" ORDER BY bouquet\r\n";
  receiverList_["userbouquet.news.tv"] +=
      "#SERVICE 1:134:1:0:0:0:0:0:0:0:FROM BOUQUET \"alternatives.x.tv\" ORDER BY bouquet\r\n";
  receiverList_["alternatives/alternatives.x.tv"] =
      "#NAME News alternatives\r\n#SERVICE 1:0:1:12D:44C:1:C00000:0:0:0:\r\n";
  receiverList_["bouquets/userbouquet.y.tv"] =
      "#NAME Kept in bouquets\n#SERVICE 1:0:19:66:3FB:1:C00000:0:0:0:\n";
  // The enigma2 folder is emptied, then filled with nested paths that PutFiles cannot write.
  PutFiles(Enigma2(), {});
  receiver_test::PutFilesUnder(Enigma2(), receiverList_);
  receiver_test::ReceiverFtpServer ftp(folder_.path() / "root");
  SKIP_WITHOUT_SERVER(ftp);
  receiver_test::ReceiverWebServer web;
  SKIP_WITHOUT_SERVER(web);
  const fs::path saved = NewSavedFolder();
  const ScenarioResult r =
      RunScenario("tab MainPanel 2\n" + Address(ftp.Host(), web.Port(), kFtpPassword) +
                  "click GetLeftButton\n"
                  "nodes LeftTree\n"
                  "click SendLeftButton\n"
                  "file \"" +
                  (saved / "lamedb").string() +
                  "\"\n"
                  "click SaveLeftButton\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  ExpectNoPassword(r);

  // Fetched into the same places, counted in the message.
  FileMap list = receiverList_;
  list.erase("userbouquet.old.tv");
  const std::vector<fs::path> fetched = ReceiverFolders(ftp.Host(), "");
  ASSERT_FALSE(fetched.empty());
  EXPECT_EQ(receiver_test::FilesUnder(fetched.front()), list);
  // The count in the message includes the files fetched from the subfolders.
  EXPECT_NE(r.out.find("message \"Get from receiver\" \"Fetched " + std::to_string(list.size()) +
                       " files"),
            std::string::npos)
      << r.out;
  // Every file that a bouquets file or a userbouquet names is found, so nothing is reported
  // missing.
  EXPECT_EQ(r.out.find(" is missing"), std::string::npos) << r.out;

  // Loaded with their names: the bouquet of bouquets/, the alternatives.
  const scenario_output::NodeList nodes = scenario_output::LastNodes(r.out, "LeftTree");
  bool bouquetSeen = false, alternativesSeen = false;
  for (const scenario_output::Node& node : nodes.nodes) {
    // A node must have a service for the bouquet of bouquets/ to count as loaded.
    if (node.bouquetName == "Kept in bouquets" && node.serviceName != "") bouquetSeen = true;
    if (node.serviceName == "News alternatives") alternativesSeen = true;
  }
  EXPECT_TRUE(bouquetSeen) << r.out;
  EXPECT_TRUE(alternativesSeen) << r.out;

  // Sent back into the subfolders: the receiver holds what "Save left"
  // writes, its earlier copies are in the backup.
  EXPECT_NE(r.out.find("message \"Send to receiver\" \"Sent "), std::string::npos) << r.out;
  FileMap expected = receiver_test::FilesUnder(saved);
  ASSERT_TRUE(expected.count("alternatives/alternatives.x.tv")) << r.out;
  ASSERT_TRUE(expected.count("bouquets/userbouquet.y.tv")) << r.out;
  // The receiver's copy has LF lines and the saved one has CR LF, so the two differ and this file
  // is really sent.
  EXPECT_NE(expected["bouquets/userbouquet.y.tv"], receiverList_["bouquets/userbouquet.y.tv"]);
  const std::vector<fs::path> sent = ReceiverFolders(ftp.Host(), " sent");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(receiver_test::FilesUnder(sent.front()), expected);
  expected["satellites.xml"] = receiverList_["satellites.xml"];
  EXPECT_EQ(receiver_test::FilesUnder(Enigma2()), expected);
  const std::vector<fs::path> backups = ReceiverFolders(ftp.Host(), " backup");
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(receiver_test::FilesUnder(backups.front()), receiverList_);
}

TEST_F(ReceiverScenario, FailuresNameTheStepAndLeaveTheReceiversFiles) {
  // The tree sent is the fixture list, the receiver holds another one.
  PutFiles(folder_.path() / "local", FilesIn(kFixtures / "expected"));
  // The receiver's own list, different from the fixture list that the right tree sends, so any
  // stray upload would show.
  FileMap other = {
      {"lamedb", "eDVB services /4/\ntransponders\nend\nservices\nend\nHave a lot of bugs!\n"},
      {"bouquets.tv",
       "#NAME Bouquets (TV)\r\n#SERVICE 1:7:1:0:0:0:0:0:0:0:FROM BOUQUET "
       "\"userbouquet.x.tv\" ORDER BY bouquet\r\n"},
      {"userbouquet.x.tv", "#NAME X\r\n"},
      {"userbouquet.old.tv", "#NAME Old\r\n"},
  };
  struct Case {
    const char* what;
    std::vector<std::string> ftpArgs;
    bool refused;
    std::string password;
    std::vector<std::string> parts;  // of the output
  };
  const Case cases[] = {
      {"wrong password",
       {},
       false,
       "not-the-Pa55",
       {"message \"Send to receiver\" \"Nothing was sent. Could not connect to the receiver or "
        "log in.",
        "refused the user name or password"}},
      {"refused connection",
       {},
       true,
       kFtpPassword,
       {"Nothing was sent. Could not connect", "cannot connect to 127.0.0.1:1"}},
      {"failure in the middle of the upload",
       {"--break-upload", "3", "--break-after", "10"},
       false,
       kFtpPassword,
       {"Sending the files failed at", "426",
        "The files sent before were put back: the receiver's files are as they were.",
        "Backup of the receiver's files: "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The receiver's files are reset before each case, so each comparison below is against the
    // same list.
    PutFiles(Enigma2(), other);
    receiver_test::ReceiverFtpServer ftp(folder_.path() / "root", c.ftpArgs);
    SKIP_WITHOUT_SERVER(ftp);
    receiver_test::ReceiverWebServer web;
    SKIP_WITHOUT_SERVER(web);
    const ScenarioResult r =
        RunScenario("file \"" + (folder_.path() / "local" / "lamedb").string() + "\"\n" +
                    "tab MainPanel 2\n"
                    "click LoadRightButton\n" +
                    Address(c.refused ? "127.0.0.1:1" : ftp.Host(), web.Port(), c.password) +
                    "click SendRightButton\n");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const std::string& part : c.parts) EXPECT_NE(r.out.find(part), std::string::npos) << r.out;
    // The case's own password, even a wrong one, never appears in the output.
    EXPECT_EQ(r.out.find(c.password), std::string::npos) << r.out;
    ExpectNoPassword(r);
    EXPECT_EQ(FilesIn(Enigma2()), other);
    // No case reached a reload.
    EXPECT_TRUE(web.Requests().empty());
  }
}

TEST_F(ReceiverScenario, WithoutAWebInterfaceTheFilesAreSentButNotLoaded) {
  receiver_test::ReceiverFtpServer ftp(folder_.path() / "root");
  SKIP_WITHOUT_SERVER(ftp);
  PutFiles(folder_.path() / "local", FilesIn(kFixtures / "expected"));
  const ScenarioResult r =
      RunScenario("file \"" + (folder_.path() / "local" / "lamedb").string() + "\"\n" +
                  "tab MainPanel 2\n"
                  "click LoadLeftButton\n" +
                  Address(ftp.Host(), 1, kFtpPassword) + "click SendLeftButton\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  for (const char* part : {"The files were sent but not loaded: its web interface did not answer",
                           "Do not restart the receiver's GUI now",
                           "Reload the lists from the receiver's menu "
                           "instead, or restart the whole receiver."})
    EXPECT_NE(r.out.find(part), std::string::npos) << r.out;
  ExpectNoPassword(r);
  // The files arrived even though the lists were not loaded.
  EXPECT_EQ(ReadBytes(Enigma2() / "lamedb"), ReadBytes(kFixtures / "expected" / "lamedb"));
}

TEST_F(ReceiverScenario, TheAddressIsKeptAndThePasswordOnlyWhenAskedForItsOwnerAlone) {
  // The host is only typed in and never contacted, so no server is needed.
  const std::string address = Address("box.local:2121", 8080, kFtpPassword);
  ScenarioResult r = RunScenario("tab MainPanel 2\n" + address);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  ExpectNoPassword(r);
  // The address was kept from the earlier run, but the password was not. It is typed again and
  // "Remember password" is ticked.
  r = RunScenario(
      "expect ReceiverHostString box.local:2121\n"
      "expect ReceiverWebPortString 8080\n"
      "expect ReceiverPasswordString \"\"\n"
      "enter ReceiverPasswordString \"" +
      std::string(kFtpPassword) +
      "\"\n"
      "click RememberPasswordCheck\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::string settings = ReadBytes("ovn_settings.xml");
  EXPECT_NE(settings.find(std::string("password=\"") + kFtpPassword + "\""), std::string::npos);
#ifndef _WIN32
  // Only the owner may read or write the settings file once it holds the password. The check is
  // not made on Windows.
  EXPECT_EQ(fs::status("ovn_settings.xml").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
#endif
  // The remembered password is filled in and the box is shown ticked. The dump is taken before the
  // last click, which unticks the box.
  r = RunScenario("expect ReceiverPasswordString \"" + std::string(kFtpPassword) +
                  "\"\n"
                  "expect RememberPasswordCheck \"Remember password\"\n"
                  "dump\n"
                  "click RememberPasswordCheck\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const scenario_output::DumpGadget& remember =
      scenario_output::LastDump(r.out).Gadget("RememberPasswordCheck");
  EXPECT_EQ(remember.text, "Remember password");
  EXPECT_EQ(remember.state, 1) << r.out;
  // With the box unticked the password is gone from the settings file, while the host stays.
  ExpectNoPassword(r);
  EXPECT_NE(ReadBytes("ovn_settings.xml").find("host=\"box.local:2121\""), std::string::npos);
}

}  // namespace
