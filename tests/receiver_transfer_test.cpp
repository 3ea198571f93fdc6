// FTP sessions and the web interface request against local stand-ins of a
// receiver: the round trip of a folder, uploads that replace a file only
// whole, failures named clearly and never with the password.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/files.h"
#include "platform/ftp_transfer.h"
#include "platform/web_request.h"
#include "receiver_servers.h"

namespace fs = std::filesystem;
using receiver_test::kFtpPassword;
using receiver_test::kFtpUser;

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string because
// the stream reads nothing.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes in binary mode and replaces any existing file; the temporary stream is flushed and closed
// at the end of the statement, so a read right after sees the bytes.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Builds a repeatable byte pattern: byte i is (i times a fixed multiplier plus seed) shifted right
// by 13 and cut to a char. A different seed changes the bytes, so the seed 7 upload differs from
// the seed 1 lamedb on the receiver, and a byte comparison tells which one survived.
std::string Bytes(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 2654435761u + seed) >> 13);
  return s;
}

// Whole-line match only, so "STOR bouquets.tv" does not match "STOR bouquets.tv.ovn_upload".
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A receiver's /etc/enigma2/ under a temporary folder, and a local folder.
class ReceiverFtp : public ::testing::Test {
 protected:
  // Each test gets a folder whose name comes from two random draws, so runs side by side do not
  // share files. The server later serves dir_/root as "/", so enigma2_ is /etc/enigma2/ on the
  // receiver. The three files are the targets for listing, download, upload and delete.
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("ovn_ftp_" + std::to_string(rd()) + std::to_string(rd()));
    enigma2_ = dir_ / "root" / "etc" / "enigma2";
    // create_directories returns false when the folder already exists, so a name clash stops the
    // test instead of reusing stale files.
    ASSERT_TRUE(fs::create_directories(enigma2_));
    ASSERT_TRUE(fs::create_directories(dir_ / "local"));
    WriteFile(enigma2_ / "lamedb", Bytes(300000, 1));
    WriteFile(enigma2_ / "bouquets.tv", "#NAME Bouquets (TV)\n");
    WriteFile(enigma2_ / "userbouquet.old.tv", "#NAME Old\n");
    // Short limits, so a case that hangs fails within seconds instead of stalling the suite.
    options_.connectTimeoutMs = 5000;
    options_.stallSeconds = 5;
    options_.totalTimeoutSeconds = 30;
  }
  // The error_code overload keeps a failed removal from throwing during teardown.
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // The host is "address:port" as given by Host(). The password can be overridden so that a case
  // can be refused at login.
  net::FtpAccount Account(const std::string& host, const char* password = kFtpPassword) const {
    return {Utf8ToText(host), Utf8ToText(kFtpUser), Utf8ToText(password)};
  }
  Text Local(const std::string& name) const { return FromFsPath(dir_ / "local" / name); }
  // Lists the names directly inside /etc/enigma2/ on disk, with subfolders counted as names,
  // sorted so the list compares with a sorted FTP listing.
  std::vector<std::string> ServerFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(enigma2_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_, enigma2_;
  net::FtpOptions options_;
};

TEST_F(ReceiverFtp, ListGetSendAndDeleteOnOneConnection) {
  receiver_test::ReceiverFtpServer server(dir_ / "root");
  SKIP_WITHOUT_SERVER(server);
  // Counts calls of the progress hook; the final EXPECT_GT shows that the session reports progress
  // while it works.
  int pumped = 0;
  const net::PumpHook pump = [&](const net::TransferProgress&) { ++pumped; };
  net::FtpSession session;
  Text error;
  ASSERT_TRUE(net::OpenFtpSession(session, Account(server.Host()), options_, pump, error))
      << TextToUtf8(error);
  // Without --tls-cert the server offers no TLS, so the session stays plain.
  EXPECT_EQ(net::FtpSecurityOf(session), net::FtpSecurity::kPlain);

  std::vector<Text> names;
  ASSERT_TRUE(net::FtpListFolder(session, TXT("/etc/enigma2/"), names, pump, error));
  std::vector<std::string> listed;
  for (const Text& n : names) listed.push_back(TextToUtf8(n));
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, ServerFiles());

  ASSERT_TRUE(
      net::FtpDownloadFile(session, TXT("/etc/enigma2/lamedb"), Local("lamedb"), pump, error))
      << TextToUtf8(error);
  // EXPECT_TRUE on == instead of EXPECT_EQ, so a mismatch does not print 300000 bytes.
  EXPECT_TRUE(ReadFile(dir_ / "local" / "lamedb") == ReadFile(enigma2_ / "lamedb"));

  // The content differs from the receiver's bouquets.tv, so only a real upload makes the later
  // check pass.
  const std::string fresh = "#NAME Bouquets (TV)\n#SERVICE 1:7:1:0:0:0:0:0:0:0:x\n";
  WriteFile(dir_ / "local" / "bouquets.tv", fresh);
  ASSERT_TRUE(net::FtpUploadFile(session, Local("bouquets.tv"), TXT("/etc/enigma2/bouquets.tv"),
                                 pump, error))
      << TextToUtf8(error);
  EXPECT_EQ(ReadFile(enigma2_ / "bouquets.tv"), fresh);

  ASSERT_TRUE(net::FtpDeleteFile(session, TXT("/etc/enigma2/userbouquet.old.tv"), pump, error));
  net::CloseFtpSession(session);
  EXPECT_EQ(ServerFiles(), (std::vector<std::string>{"bouquets.tv", "lamedb"}));

  // The server logs each command as "<COMMAND> <argument>". STOR carries the bare name, while RNFR
  // and RNTO carry full paths.
  const std::vector<std::string> commands = server.Commands();
  // Sent under a temporary name, then renamed over the old file.
  EXPECT_TRUE(Contains(commands, "STOR bouquets.tv.ovn_upload"));
  EXPECT_TRUE(Contains(commands, "RNFR /etc/enigma2/bouquets.tv.ovn_upload"));
  EXPECT_TRUE(Contains(commands, "RNTO /etc/enigma2/bouquets.tv"));
  // The real name never receives data directly, so an interrupted upload cannot leave it half
  // written.
  EXPECT_FALSE(Contains(commands, "STOR bouquets.tv"));
  EXPECT_TRUE(Contains(commands, "DELE /etc/enigma2/userbouquet.old.tv"));
  // The server masks the password as "****", so exactly one PASS line means that every step reused
  // the single login.
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "PASS ****"), 1);  // one login
  EXPECT_GT(pumped, 0);
}

TEST_F(ReceiverFtp, SubfoldersAreMadeListedAndRemovedAndAMissingOneIsNoError) {
  receiver_test::ReceiverFtpServer server(dir_ / "root");
  SKIP_WITHOUT_SERVER(server);
  net::FtpSession session;
  Text error;
  ASSERT_TRUE(net::OpenFtpSession(session, Account(server.Host()), options_, {}, error));
  // Starts with a stale name and present=true, so the test shows that a missing folder clears
  // both.
  std::vector<Text> names = {TXT("stale")};
  bool present = true;
  EXPECT_TRUE(net::FtpListFolderIfPresent(session, TXT("/etc/enigma2/bouquets/"), names, present,
                                          {}, error))
      << TextToUtf8(error);
  EXPECT_FALSE(present);
  EXPECT_TRUE(names.empty());
  // A missing folder counts as success with present=false, not as an error.
  EXPECT_TRUE(error.empty()) << TextToUtf8(error);

  ASSERT_TRUE(net::FtpMakeFolder(session, TXT("/etc/enigma2/bouquets"), {}, error))
      << TextToUtf8(error);
  WriteFile(dir_ / "local" / "userbouquet.y.tv", "#NAME Y\n");
  ASSERT_TRUE(net::FtpUploadFile(session, Local("userbouquet.y.tv"),
                                 TXT("/etc/enigma2/bouquets/userbouquet.y.tv"), {}, error))
      << TextToUtf8(error);
  EXPECT_TRUE(net::FtpListFolderIfPresent(session, TXT("/etc/enigma2/bouquets/"), names, present,
                                          {}, error));
  EXPECT_TRUE(present);
  EXPECT_EQ(names, std::vector<Text>{TXT("userbouquet.y.tv")});
  EXPECT_EQ(ReadFile(enigma2_ / "bouquets" / "userbouquet.y.tv"), "#NAME Y\n");
  // A folder that still holds a file stays; an empty one goes.
  EXPECT_FALSE(net::FtpRemoveFolder(session, TXT("/etc/enigma2/bouquets"), {}, error));
  // The error names the action and the folder, followed by " on " and the host.
  EXPECT_NE(TextToUtf8(error).find("Removing the folder /etc/enigma2/bouquets on "),
            std::string::npos)
      << TextToUtf8(error);
  ASSERT_TRUE(
      net::FtpDeleteFile(session, TXT("/etc/enigma2/bouquets/userbouquet.y.tv"), {}, error));
  EXPECT_TRUE(net::FtpRemoveFolder(session, TXT("/etc/enigma2/bouquets"), {}, error))
      << TextToUtf8(error);
  net::CloseFtpSession(session);
  EXPECT_FALSE(fs::exists(enigma2_ / "bouquets"));
}

TEST_F(ReceiverFtp, FailuresSayWhatFailedAndNeverThePassword) {
  receiver_test::ReceiverFtpServer server(dir_ / "root");
  SKIP_WITHOUT_SERVER(server);
  struct Case {
    const char* what;
    std::string host;
    const char* password;
    const char* folder;  // listed after logging in
    const char* error;   // part of the error text
  };
  const Case cases[] = {
      {"wrong password", server.Host(), "not-the-Pa55", nullptr,
       "the receiver refused the user name or password (530"},
      {"refused connection", "127.0.0.1:1", kFtpPassword, nullptr, "cannot connect to 127.0.0.1:1"},
      {"address with a path", "127.0.0.1/x", kFtpPassword, nullptr, "is not \"host\""},
      {"missing folder", server.Host(), kFtpPassword, "/etc/nothere",
       "the folder /etc/nothere/ does not exist on the receiver (550"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    net::FtpSession session;
    Text error;
    // The folder is listed only when the login worked and the case names a folder. Otherwise ok
    // stays the result of opening.
    bool ok = net::OpenFtpSession(session, Account(c.host, c.password), options_, {}, error);
    if (ok && c.folder) {
      std::vector<Text> names;
      ok = net::FtpListFolder(session, Utf8ToText(c.folder), names, {}, error);
    }
    // Closing is called after failed opens too, so CloseFtpSession must accept a session that
    // never connected.
    net::CloseFtpSession(session);
    EXPECT_FALSE(ok);
    const std::string text = TextToUtf8(error);
    EXPECT_NE(text.find(c.error), std::string::npos) << text;
    // For the wrong-password case this checks that the wrong password does not leak either.
    EXPECT_EQ(text.find(c.password), std::string::npos) << text;
  }
  net::FtpSession session;
  Text error;
  ASSERT_TRUE(net::OpenFtpSession(session, Account(server.Host()), options_, {}, error));
  // The download fails on a missing remote file. Afterwards neither the target nor its ".part"
  // name may exist locally.
  EXPECT_FALSE(net::FtpDownloadFile(session, TXT("/etc/enigma2/satellites.xml"),
                                    Local("satellites.xml"), {}, error));
  EXPECT_NE(TextToUtf8(error).find("satellites.xml does not exist"), std::string::npos)
      << TextToUtf8(error);
  EXPECT_FALSE(fs::exists(dir_ / "local" / "satellites.xml"));
  EXPECT_FALSE(fs::exists(dir_ / "local" / "satellites.xml.part"));
  net::CloseFtpSession(session);
}

TEST_F(ReceiverFtp, FailedUploadLeavesTheReceiversFileAsItWas) {
  struct Case {
    const char* what;
    std::vector<std::string> serverArgs;
    const char* error;
  };
  const Case cases[] = {
      {"transfer broken in the middle", {"--break-upload", "1", "--break-after", "20000"}, "426"},
      {"disk full",
       {"--disk-full-upload", "1", "--break-after", "20000"},
       "the receiver's disk is full (452"},
  };
  // The server flags break the upload after 20000 bytes, well before the 200000 local bytes are
  // all sent. Each case needs its own server because the flags differ.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    receiver_test::ReceiverFtpServer server(dir_ / "root", c.serverArgs);
    SKIP_WITHOUT_SERVER(server);
    // Taken before the upload. Because the first case left the file untouched, the second case
    // sees the same seed 1 bytes.
    const std::string before = ReadFile(enigma2_ / "lamedb");
    WriteFile(dir_ / "local" / "lamedb", Bytes(200000, 7));
    net::FtpSession session;
    Text error;
    ASSERT_TRUE(net::OpenFtpSession(session, Account(server.Host()), options_, {}, error));
    EXPECT_FALSE(
        net::FtpUploadFile(session, Local("lamedb"), TXT("/etc/enigma2/lamedb"), {}, error));
    net::CloseFtpSession(session);
    const std::string text = TextToUtf8(error);
    // rfind at position 0 is a starts-with check: the text must begin with "Uploading <path> on
    // <host> failed: ".
    EXPECT_EQ(text.rfind("Uploading /etc/enigma2/lamedb on " + server.Host() + " failed: ", 0), 0u)
        << text;
    EXPECT_NE(text.find(c.error), std::string::npos) << text;
    EXPECT_TRUE(ReadFile(enigma2_ / "lamedb") == before);
    // The part taken in under the temporary name is removed again.
    EXPECT_EQ(ServerFiles(),
              (std::vector<std::string>{"bouquets.tv", "lamedb", "userbouquet.old.tv"}));
    // No rename happened, so the real lamedb was never replaced.
    EXPECT_FALSE(Contains(server.Commands(), "RNTO /etc/enigma2/lamedb"));
  }
}

TEST_F(ReceiverFtp, ExplicitTlsIsUsedWhenTheServerOffersIt) {
  const fs::path openssl = listing_test::FindProgram("openssl");
  if (openssl.empty()) GTEST_SKIP() << "openssl is not installed; cannot make a test certificate";
  const fs::path cert = dir_ / "cert.pem", key = dir_ / "key.pem";
  ASSERT_TRUE(listing_test::RunProgram(
      openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                "-nodes", "-keyout", key.string(), "-out", cert.string(), "-days", "2", "-subj",
                "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}));
  // The server takes the certificate and the key as one file, certificate first.
  WriteFile(dir_ / "server.pem", ReadFile(cert) + ReadFile(key));
  receiver_test::ReceiverFtpServer server(dir_ / "root",
                                          {"--tls-cert", (dir_ / "server.pem").string()});
  SKIP_WITHOUT_SERVER(server);
  struct Case {
    const char* what;
    bool check;
    Text trusted;
    bool connects;
  };
  // A self-signed certificate passes when it is not checked or when it is its own trusted file. It
  // fails against the system authorities, so the open is expected to fail there.
  const Case cases[] = {
      {"a receiver's own certificate, not checked", false, Text(), true},
      {"checked against the certificate itself", true, FromFsPath(cert), true},
      {"checked against the system's authorities", true, Text(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // options_ changes from case to case. Only the TLS fields differ, and each test gets a fresh
    // fixture.
    options_.checkCertificate = c.check;
    options_.trustedCertificates = c.trusted;
    net::FtpSession session;
    Text error;
    ASSERT_EQ(net::OpenFtpSession(session, Account(server.Host()), options_, {}, error), c.connects)
        << TextToUtf8(error);
    if (c.connects) {
      EXPECT_EQ(net::FtpSecurityOf(session), net::FtpSecurity::kTls);
      EXPECT_TRUE(
          net::FtpDownloadFile(session, TXT("/etc/enigma2/lamedb"), Local("lamedb"), {}, error))
          << TextToUtf8(error);
      EXPECT_TRUE(ReadFile(dir_ / "local" / "lamedb") == ReadFile(enigma2_ / "lamedb"));
    }
    net::CloseFtpSession(session);
  }
  // "AUTH TLS" in the log shows that TLS was negotiated on the plain port (explicit TLS).
  EXPECT_TRUE(Contains(server.Commands(), "AUTH TLS"));
}

TEST(ReceiverWeb, ReloadUrlFromTheReceiversAddress) {
  struct Case {
    const char* host;
    const char* port;
    const char* url;  // empty when refused
  };
  // Any port in the host is dropped and the given web port is used; an empty port becomes 80. An
  // IPv6 literal keeps its brackets. An empty host, a host with a path, and ports 0, 65536 or with
  // a non-digit are refused.
  const Case cases[] = {
      {"192.168.0.10", "", "http://192.168.0.10:80/web/servicelistreload?mode=0"},
      {"dreambox:2121", "8080", "http://dreambox:8080/web/servicelistreload?mode=0"},
      {"[fe80::1]:21", "80", "http://[fe80::1]:80/web/servicelistreload?mode=0"},
      {"", "80", ""},
      {"box/x", "80", ""},
      {"box", "0", ""},
      {"box", "65536", ""},
      {"box", "8o", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host) + " " + c.port);
    Text url;
    // Success is expected exactly when the expected URL is non-empty.
    EXPECT_EQ(net::ServiceListReloadUrl(Utf8ToText(c.host), Utf8ToText(c.port), url), *c.url != 0);
    if (*c.url) {
      EXPECT_EQ(TextToUtf8(url), c.url);
    }
  }
}

TEST(ReceiverWeb, AnswerStateIsRead) {
  struct Case {
    const char* body;
    bool done;
  };
  // The state is matched without regard to case and surrounding whitespace. An unclosed e2state, a
  // different document or an empty body gives false.
  const Case cases[] = {
      {"<e2simplexmlresult><e2state>True</e2state></e2simplexmlresult>", true},
      {"<e2simplexmlresult>\n\t<e2state> true\n</e2state></e2simplexmlresult>", true},
      {"<e2simplexmlresult><e2state>False</e2state></e2simplexmlresult>", false},
      {"<e2simplexmlresult><e2state>True", false},
      {"<html>True</html>", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(net::WebAnswerSaysTrue(c.body), c.done) << c.body;
}

TEST(ReceiverWeb, ReloadIsAskedWithTheCredentials) {
  struct Case {
    const char* what;
    std::vector<std::string> serverArgs;
    const char* password;
    bool ok;
    bool done;
    const char* error;
  };
  // A "False" state is still a successful HTTP request; only WebAnswerSaysTrue tells the two
  // apart.
  const Case cases[] = {
      {"lists reloaded", {}, kFtpPassword, true, true, ""},
      {"receiver says it failed", {"--state", "False"}, kFtpPassword, true, false, ""},
      {"wrong password",
       {},
       "not-the-Pa55",
       false,
       false,
       "HTTP 401: the web interface refused the user name or password"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    receiver_test::ReceiverWebServer web(c.serverArgs);
    SKIP_WITHOUT_SERVER(web);
    Text url;
    // Port 21 in the host is the FTP port and is replaced by the web server's port.
    ASSERT_TRUE(net::ServiceListReloadUrl(TXT("127.0.0.1:21"),
                                          TextFromAscii(std::to_string(web.Port())), url));
    net::WebAnswer answer;
    EXPECT_EQ(net::WebGetWithLogin(url, Utf8ToText(kFtpUser), Utf8ToText(c.password),
                                   net::WebRequestOptions(), {}, answer),
              c.ok);
    EXPECT_EQ(answer.ok, c.ok);
    EXPECT_EQ(net::WebAnswerSaysTrue(answer.body), c.done);
    EXPECT_EQ(TextToUtf8(answer.errorText), c.error);
    // Exactly one request, logged with the credentials received, shows that the login is sent as
    // given, even when it is wrong.
    EXPECT_EQ(web.Requests(), std::vector<std::string>{"/web/servicelistreload?mode=0 " +
                                                       std::string(kFtpUser) + ":" + c.password});
  }
}

TEST(ReceiverWeb, NoAnswerEndsInTimeAndSaysSo) {
  // --silent makes the server accept connections but never answer.
  receiver_test::ReceiverWebServer silent({"--silent"});
  SKIP_WITHOUT_SERVER(silent);
  struct Case {
    const char* what;
    std::string port;
    const char* error;
  };
  const Case cases[] = {
      {"web interface hangs", std::to_string(silent.Port()), "Operation timed out"},
      {"nothing listens", "1", "Failed to connect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Text url;
    ASSERT_TRUE(net::ServiceListReloadUrl(TXT("127.0.0.1"), Utf8ToText(c.port), url));
    net::WebRequestOptions options;
    // With a one-second total limit the hanging case ends quickly instead of waiting indefinitely.
    options.totalTimeoutSeconds = 1;
    int pumped = 0;
    net::WebAnswer answer;
    EXPECT_FALSE(net::WebGetWithLogin(
        url, Utf8ToText(kFtpUser), Utf8ToText(kFtpPassword), options,
        [&](const net::TransferProgress&) { ++pumped; }, answer));
    // No HTTP answer arrived, so there is no status code.
    EXPECT_EQ(answer.httpStatus, 0);
    const std::string text = TextToUtf8(answer.errorText);
    EXPECT_NE(text.find(c.error), std::string::npos) << text;
    EXPECT_EQ(text.find(kFtpPassword), std::string::npos) << text;
    // The hook keeps being called while the request waits, also when it ends without an answer.
    EXPECT_GT(pumped, 0);
  }
}

}  // namespace
