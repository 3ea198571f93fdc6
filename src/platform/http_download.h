// HTTP downloads on libcurl: a download session that keeps its connections
// (keep-alive, TLS session reuse) for a whole run and fetches the pages of the
// run ahead, at most four at a time, into temporary files while the caller
// takes them one by one; and one synchronous transfer of a URL into a file on
// top of it. The transfers run on a worker thread of the session; the caller's
// thread only waits, calling its pump hook while it does. No cookies, no
// authentication, no upload.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "common/text.h"

namespace net {

// Sent with every request; the version is the program's version date.
inline constexpr char kUserAgent[] = "orbvane_xmlplus/2018-05-14";

// Suffix of the file a page is written to before it replaces its target; a
// file with it is always a leftover or a transfer in progress.
inline constexpr char kPartSuffix[] = ".part";

// Limits of one transfer. The caller waits on the GUI thread, so the defaults
// keep a dead, silent or endless server from holding the run for long.
struct TransferOptions {
  long connectTimeoutMs = 15000;
  // A transfer that receives fewer than stallBytesPerSecond bytes a second for
  // stallSeconds seconds (waiting for the answer included) is given up.
  long stallSeconds = 20;
  long stallBytesPerSecond = 1;
  long totalTimeoutSeconds = 120;
  long maxRedirects = 10;
  int64_t maxBytes = int64_t{128} * 1024 * 1024;
  // A PEM file of certificates trusted instead of the system's; empty for the
  // system's (tests trust their own local server this way).
  Text trustedCertificates;
  // Fetch-ahead bounds of a session: pages transferred at the same time, and
  // how far beyond the page last taken the session fetches.
  int maxParallel = 4;
  int maxAhead = 4;
  // The pump hook is called at most this often while the caller waits.
  int pumpIntervalMs = 10;
};

// What a waiting caller learns about the transfer it waits for.
struct TransferProgress {
  int64_t bytesDone = 0;    // received (or sent) so far
  int64_t bytesTotal = -1;  // -1 while unknown
};

// Called regularly on the waiting thread (never less often than every 100 ms
// while a transfer runs): the GUI takes and drops pending window events there
// and shows the bytes. It must not start another transfer of the same session.
using PumpHook = std::function<void(const TransferProgress&)>;

// The outcome of one page transfer.
struct DownloadResult {
  bool ok = false;
  int64_t bytes = 0;    // size of the file written; 0 on failure
  long httpStatus = 0;  // final HTTP status; 0 without an HTTP answer
  // Empty on success. Otherwise the reason: the library's message, "HTTP
  // <code>" for a status outside 200 to 299, "more than N bytes", a refused
  // redirect from HTTPS to HTTP, or a file that could not be written with the
  // system's reason (for example "No space left on device").
  Text errorText;
};

// One page of a run: where it comes from and the file it goes to.
struct PageRequest {
  Text url;
  Text path;
};

// Sets up the transfer library once per process; false when it cannot.
bool InitNetwork();
void ReleaseNetwork();

// A run's connections, its fetch-ahead list and its worker thread. Opaque;
// reset by EndDownloadSession.
struct DownloadSessionState;
struct DownloadSession {
  DownloadSessionState* state = nullptr;
};

// Starts a session that fetches the pages of `ahead` in their order, at most
// options.maxParallel at a time and at most options.maxAhead beyond the page
// last taken, each into its path + kPartSuffix. An empty list gives a session
// that only keeps connections for DownloadInSession. False (and no session)
// when the library or the thread cannot be started.
bool StartDownloadSession(DownloadSession& session, const std::vector<PageRequest>& ahead,
                          const TransferOptions& options = TransferOptions());

// Downloads url into the file at path within the session and waits for the
// end, calling pump (when set) meanwhile. When the pair (url, path) is a page
// of the fetch-ahead list not yet taken, its transfer (begun or finished
// already) is taken; pages of the list before it that were not taken are
// dropped. Any other call, a retry of a page taken before included, fetches
// anew at once. The file and the result are those of DownloadToFile: the
// body replaces path only when the whole transfer succeeded with a 2xx
// status; on any failure path and path + kPartSuffix are deleted.
bool DownloadInSession(DownloadSession& session, const Text& url, const Text& path,
                       const PumpHook& pump, DownloadResult& result);

// Stops the session's transfers, deletes the temporary files of pages not
// taken and closes its connections. Harmless on a session not started.
void EndDownloadSession(DownloadSession& session);

// Downloads url (http, https or file) into the file at path with a session of
// its own. HTTPS certificates are checked; redirects are followed up to the
// bound, never from HTTPS to HTTP. errorText is the result's errorText.
bool DownloadToFile(const Text& url, const Text& path, Text& errorText);
bool DownloadToFile(const Text& url, const Text& path, Text& errorText,
                    const TransferOptions& options);
bool DownloadToFile(const Text& url, const Text& path, const TransferOptions& options,
                    const PumpHook& pump, DownloadResult& result);

}  // namespace net
