// Download sessions against the local listing server: pages fetched ahead give
// the same files and results as downloads one after the other, connections
// are kept for the run, the waiting caller's pump runs, and insecure
// redirects and full disks are reported.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/encoding.h"
#include "common/files.h"
#include "listing_server.h"
#include "platform/http_download.h"

namespace fs = std::filesystem;

namespace {

// Every test gets a fresh temporary folder with two subfolders: a for downloads made one by one
// and b for session downloads. Comparing the two folders shows both ways leave the same files.
class DownloadSession : public ::testing::Test {
 protected:
  void SetUp() override {
    // Networking must be set up before any transfer; if it cannot be, the test stops here.
    ASSERT_TRUE(net::InitNetwork());
    std::random_device rd;
    // Two random draws keep concurrent test runs apart. create_directories returns false for a
    // folder that already exists, so a reused name fails the assertion below instead of mixing
    // files.
    dir_ =
        fs::temp_directory_path() / ("ovn_session_" + std::to_string(rd()) + std::to_string(rd()));
    ASSERT_TRUE(fs::create_directories(dir_ / "a"));
    ASSERT_TRUE(fs::create_directories(dir_ / "b"));
    options_.connectTimeoutMs = 5000;
    // A short stall limit lets a hung transfer fail within seconds. The pumping test raises it for
    // its deliberately slow server.
    options_.stallSeconds = 2;
    options_.totalTimeoutSeconds = 30;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }
  Text PathOf(const std::string& name) const { return FromFsPath(dir_ / name); }
  // A file that is missing reads as an empty string, so a page that failed in both modes still
  // compares equal.
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Sorted, so two listings compare equal whatever order the directory iterator yields.
  std::vector<std::string> FilesIn(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path dir_;
  net::TransferOptions options_;
};

// The one-line summary serves both as a failure message and as the key compared between sequential
// and session results.
std::string Describe(const net::DownloadResult& r) {
  return std::string(r.ok ? "ok" : "failed") + " bytes=" + std::to_string(r.bytes) +
         " status=" + std::to_string(r.httpStatus) + " error=" + TextToUtf8(r.errorText);
}

TEST_F(DownloadSession, PagesFetchedAheadEqualPagesFetchedOneAfterTheOther) {
  listing_test::ListingServer server;
  SKIP_WITHOUT_LISTING_SERVER(server);
  // A failed page in the middle, and a page that is too large.
  const std::vector<std::string> routes = {
      server.PageUrl("13.0E"), server.PageUrl("19.2E"),
      server.PageUrl("1.0W"),  server.Url("/truncated"),
      server.PageUrl("5.0W"),  server.Url("/status/503"),
      server.PageUrl("30.0W"), server.Url("/page/hotbird?size=300000")};
  // The 300000-byte page is over this limit, so it fails in both modes along with the 404, the
  // truncated page and the 503.
  options_.maxBytes = 250000;
  std::vector<net::PageRequest> ahead;
  for (size_t i = 0; i < routes.size(); ++i)
    ahead.push_back({Utf8ToText(routes[i]), PathOf("b/page" + std::to_string(i) + ".html")});

  // The reference results come first, each page fetched on its own with no pump.
  std::vector<std::string> sequential;
  for (size_t i = 0; i < routes.size(); ++i) {
    net::DownloadResult r;
    net::DownloadToFile(Utf8ToText(routes[i]), PathOf("a/page" + std::to_string(i) + ".html"),
                        options_, net::PumpHook(), r);
    sequential.push_back(Describe(r));
  }
  // Index 2 (1.0W) is the page the server does not have: nothing received and status 404.
  ASSERT_EQ(sequential[2].rfind("failed bytes=0 status=404 error=HTTP 404", 0), 0u);

  net::DownloadSession session;
  // The session is given the whole list up front so it can fetch pages ahead, and each page is
  // then taken in order.
  ASSERT_TRUE(net::StartDownloadSession(session, ahead, options_));
  for (size_t i = 0; i < ahead.size(); ++i) {
    SCOPED_TRACE(routes[i]);
    net::DownloadResult r;
    // The call's return value always matches r.ok.
    EXPECT_EQ(net::DownloadInSession(session, ahead[i].url, ahead[i].path, net::PumpHook(), r),
              r.ok);
    EXPECT_EQ(Describe(r), sequential[i]);
    const std::string name = "page" + std::to_string(i) + ".html";
    // Only a successful page leaves a file; a failed one leaves none in b.
    EXPECT_EQ(fs::exists(dir_ / "b" / name), r.ok);
    EXPECT_EQ(Read("b/" + name), Read("a/" + name));
  }
  net::EndDownloadSession(session);
  EXPECT_EQ(FilesIn("a"), FilesIn("b"));  // no temporary file left
}

TEST_F(DownloadSession, RetryOfATakenPageFetchesItAgain) {
  // The server answers the first request for 19.2E with 500 and the later ones normally.
  listing_test::ListingServer server({"--fail-first", "19.2E=1"});
  SKIP_WITHOUT_LISTING_SERVER(server);
  const std::vector<net::PageRequest> ahead = {
      {Utf8ToText(server.PageUrl("13.0E")), PathOf("b/hotbird.html")},
      {Utf8ToText(server.PageUrl("19.2E")), PathOf("b/astra.html")},
      {Utf8ToText(server.PageUrl("5.0W")), PathOf("b/small.html")}};
  net::DownloadSession session;
  ASSERT_TRUE(net::StartDownloadSession(session, ahead, options_));
  net::DownloadResult r;
  EXPECT_TRUE(net::DownloadInSession(session, ahead[0].url, ahead[0].path, {}, r));
  EXPECT_FALSE(net::DownloadInSession(session, ahead[1].url, ahead[1].path, {}, r));
  EXPECT_EQ(TextToUtf8(r.errorText), "HTTP 500");
  EXPECT_EQ(r.httpStatus, 500);
  // Asking again for a page whose prefetch failed makes a new request, so the server counts two
  // for that position.
  EXPECT_TRUE(net::DownloadInSession(session, ahead[1].url, ahead[1].path, {}, r)) << Describe(r);
  EXPECT_TRUE(net::DownloadInSession(session, ahead[2].url, ahead[2].path, {}, r));
  net::EndDownloadSession(session);
  EXPECT_EQ(server.CountRequests("/freqs.php?&amp;pos=19.2E"), 2);
  EXPECT_EQ(FilesIn("b"), (std::vector<std::string>{"astra.html", "hotbird.html", "small.html"}));
}

// Six pages are queued but only the fourth is taken before the session ends. The five others leave
// no file, finished or not.
TEST_F(DownloadSession, PagesNotTakenAreDroppedAndLeaveNoFile) {
  listing_test::ListingServer server;
  SKIP_WITHOUT_LISTING_SERVER(server);
  std::vector<net::PageRequest> ahead;
  for (int i = 0; i < 6; ++i)
    ahead.push_back({Utf8ToText(server.PageUrl(i % 2 ? "13.0E" : "19.2E")),
                     PathOf("b/page" + std::to_string(i) + ".html")});
  net::DownloadSession session;
  ASSERT_TRUE(net::StartDownloadSession(session, ahead, options_));
  net::DownloadResult r;
  // The first pages are passed over; the run then stops before the end.
  EXPECT_TRUE(net::DownloadInSession(session, ahead[3].url, ahead[3].path, {}, r));
  net::EndDownloadSession(session);
  EXPECT_EQ(FilesIn("b"), std::vector<std::string>{"page3.html"});
}

TEST_F(DownloadSession, RunKeepsItsConnections) {
  struct Case {
    const char* what;
    int parallel;
    int pages;
    int mostConnections;
  };
  const Case cases[] = {
      {"one page at a time: one connection", 1, 6, 1},
      {"four at a time: at most four connections", 4, 16, 4},
  };
  // Every case gets its own server, so Connections counts only that run. With one at a time, all
  // six pages share a single connection.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    listing_test::ListingServer server;
    SKIP_WITHOUT_LISTING_SERVER(server);
    std::vector<net::PageRequest> ahead;
    for (int i = 0; i < c.pages; ++i)
      ahead.push_back(
          {Utf8ToText(server.PageUrl("13.0E")), PathOf("b/page" + std::to_string(i) + ".html")});
    // maxParallel caps how many connections the session opens at once.
    options_.maxParallel = c.parallel;
    net::DownloadSession session;
    ASSERT_TRUE(net::StartDownloadSession(session, ahead, options_));
    for (const net::PageRequest& page : ahead) {
      net::DownloadResult r;
      EXPECT_TRUE(net::DownloadInSession(session, page.url, page.path, {}, r)) << Describe(r);
    }
    net::EndDownloadSession(session);
    EXPECT_EQ(server.CountRequests("/freqs.php"), c.pages);
    EXPECT_GE(server.Connections(), 1);
    EXPECT_LE(server.Connections(), c.mostConnections);
  }
}

TEST_F(DownloadSession, WaitingCallerIsPumpedWithTheBytesReceived) {
  // About two seconds for the page, 300 ms of it before the first byte: long
  // enough that a busy machine, holding up the server or the caller for a
  // while, still leaves the caller pumped in the middle of the transfer.
  listing_test::ListingServer server({"--latency", "300", "--rate", "50000"});
  SKIP_WITHOUT_LISTING_SERVER(server);
  options_.stallSeconds = 20;  // a held-up server is no stall here
  std::vector<net::TransferProgress> seen;
  net::DownloadResult r;
  // The hook gets a TransferProgress for each pump while the caller waits, and each one is kept
  // for the checks below.
  ASSERT_TRUE(net::DownloadToFile(
      Utf8ToText(server.Url("/page/hotbird?size=100000")), PathOf("b/page.html"), options_,
      [&](const net::TransferProgress& p) { seen.push_back(p); }, r))
      << Describe(r);
  ASSERT_GE(seen.size(), 5u);
  // The first report comes before any byte has arrived.
  EXPECT_EQ(seen.front().bytesDone, 0);
  int64_t last = 0;
  bool midway = false;
  for (const net::TransferProgress& p : seen) {
    EXPECT_GE(p.bytesDone, last);
    EXPECT_LE(p.bytesDone, 100000);
    last = p.bytesDone;
    if (p.bytesDone > 0) {
      // Once bytes flow the total is known, taken from the page's full length of 100000.
      EXPECT_EQ(p.bytesTotal, 100000);
    }
    midway = midway || (p.bytesDone > 0 && p.bytesDone < 100000);
  }
  // Progress was seen before the end. The last call may already see every
  // byte: the page is received before its file is finished.
  EXPECT_TRUE(midway) << "last report " << last << " of " << seen.size();
}

TEST_F(DownloadSession, FullDiskIsReportedWithItsReason) {
#ifdef _WIN32
  GTEST_SKIP() << "no /dev/full here";
#else
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "/dev/full is missing; cannot fill a disk";
  listing_test::ListingServer server;
  SKIP_WITHOUT_LISTING_SERVER(server);
  // The temporary file of the page is the full device.
  fs::create_symlink("/dev/full", dir_ / "b" / "page.html.part");
  net::DownloadResult r;
  EXPECT_FALSE(net::DownloadToFile(Utf8ToText(server.PageUrl("13.0E")), PathOf("b/page.html"),
                                   options_, {}, r));
  EXPECT_NE(TextToUtf8(r.errorText).find("No space left on device"), std::string::npos)
      << Describe(r);
  // After the failure b is empty: neither the page nor the .part link is left.
  EXPECT_EQ(FilesIn("b"), std::vector<std::string>{});
#endif
}

TEST_F(DownloadSession, RedirectFromHttpsToHttpIsRefused) {
  const fs::path openssl = listing_test::FindProgram("openssl");
  if (openssl.empty()) GTEST_SKIP() << "openssl is not installed; cannot make a test certificate";
  if (listing_test::FindPython().empty()) GTEST_SKIP() << listing_test::kNoPython;
  const fs::path cert = dir_ / "cert.pem", key = dir_ / "key.pem";
  ASSERT_TRUE(listing_test::RunProgram(
      openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                "-nodes", "-keyout", key.string(), "-out", cert.string(), "-days", "2", "-subj",
                "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"}));
  // The secure server takes its certificate and key from one file, concatenated in that order.
  std::ofstream(dir_ / "server.pem", std::ios::binary) << Read("cert.pem") << Read("key.pem");
  listing_test::ListingServer secure({"--tls-cert", (dir_ / "server.pem").string()});
  SKIP_WITHOUT_LISTING_SERVER(secure);
  listing_test::ListingServer plain;
  SKIP_WITHOUT_LISTING_SERVER(plain);
  // Trusting just this certificate lets HTTPS to the local server verify.
  options_.trustedCertificates = FromFsPath(cert);

  struct Case {
    const char* what;
    std::string url;
    const char* error;  // empty when the page arrives
  };
  const Case cases[] = {
      {"HTTPS to HTTPS", secure.Url("/redirect?to=/page/hotbird"), ""},
      {"HTTPS to HTTP", secure.Url("/redirect?to=" + plain.Url("/page/hotbird")),
       "refused a redirect from HTTPS to a URL that is not HTTPS"},
      {"HTTP to HTTPS", plain.Url("/redirect?to=" + secure.Url("/page/hotbird")), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    net::DownloadResult r;
    EXPECT_EQ(net::DownloadToFile(Utf8ToText(c.url), PathOf("b/page.html"), options_, {}, r),
              *c.error == 0);
    EXPECT_EQ(TextToUtf8(r.errorText), c.error);
    // The refused redirect leaves no file, the accepted ones a finished page.
    EXPECT_EQ(fs::exists(dir_ / "b" / "page.html"), *c.error == 0);
  }
  // The refused redirect never reached the plain server.
  EXPECT_EQ(plain.CountRequests("/page/hotbird"), 0);
}

}  // namespace
