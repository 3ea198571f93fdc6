// Download sessions on libcurl's multi interface. One worker thread per
// session owns the multi handle and every easy handle; the caller's thread
// only hands over requests and waits for results under the session's lock.
// Connections stay in the multi handle's cache for the run, TLS sessions and
// DNS answers in a share; HTTP/2 transfers are multiplexed on one connection.
#include "platform/http_download.h"

#include <curl/curl.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "common/encoding.h"
#include "common/files.h"

namespace net {

namespace {

struct NetworkState {
  bool initialised = false;
};

NetworkState g_net;

enum class Stage { kQueued, kRunning, kDone };

// One page transfer of a session. The fields after `result` belong to the
// worker thread while the stage is kRunning.
struct Entry {
  Text url;
  Text path;
  bool listed = false;  // a page of the fetch-ahead list
  // Guarded by the session's lock:
  Stage stage = Stage::kQueued;
  bool urgent = false;   // a caller waits for it: start at once
  bool taken = false;    // handed to the caller
  bool dropped = false;  // passed over: abort it and delete its file
  DownloadResult result;
  // Read by the waiting thread without the lock:
  std::atomic<int64_t> bytes{0};
  std::atomic<int64_t> total{-1};
  // Worker only:
  std::string url8;
  std::filesystem::path part;
  CURL* easy = nullptr;
  std::FILE* file = nullptr;
  int64_t maxBytes = 0;
  bool writeFailed = false;
  int writeErrno = 0;
  bool tooLarge = false;
  bool refusedScheme = false;
  char message[CURL_ERROR_SIZE] = {};
};

}  // namespace

struct DownloadSessionState {
  TransferOptions options;
  std::string trusted;  // the certificates file as a file-system path
  CURLM* multi = nullptr;
  CURLSH* share = nullptr;
  std::thread worker;
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::unique_ptr<Entry>> entries;  // the list first, then the extra fetches
  size_t listCount = 0;
  size_t nextListed = 0;     // next page of the list to start
  long long lastTaken = -1;  // index of the list page taken last
  int running = 0;
  bool stopping = false;
};

namespace {

void RemoveQuietly(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

Text SystemReason(int error) { return TextFromAscii(std::strerror(error)); }

size_t OnData(char* data, size_t size, size_t count, void* user) {
  Entry& e = *static_cast<Entry*>(user);
  const size_t bytes = size * count;
  if (bytes == 0) return 0;
  const int64_t now = e.bytes.load(std::memory_order_relaxed) + static_cast<int64_t>(bytes);
  e.bytes.store(now, std::memory_order_relaxed);
  if (e.total.load(std::memory_order_relaxed) < 0) {
    curl_off_t length = -1;
    if (curl_easy_getinfo(e.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length >= 0)
      e.total.store(length, std::memory_order_relaxed);
  }
  if (now > e.maxBytes) {
    e.tooLarge = true;
    return 0;  // makes curl stop with a write error
  }
  if (std::fwrite(data, 1, bytes, e.file) != bytes) {
    e.writeFailed = true;
    e.writeErrno = errno;
    return 0;
  }
  return bytes;
}

// Whether a URL's scheme is https, in any case.
bool IsHttpsUrl(const std::string& url) {
  static const char kScheme[] = "https:";
  if (url.size() < sizeof kScheme - 1) return false;
  for (size_t i = 0; i + 1 < sizeof kScheme; ++i) {
    const char c = url[i];
    if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != kScheme[i]) return false;
  }
  return true;
}

// Sets up the easy handle of an entry and adds it to the multi handle; on a
// failure the entry's result says why and false is returned.
bool BeginTransfer(DownloadSessionState& s, Entry& e) {
  const TransferOptions& o = s.options;
  e.url8 = TextToUtf8(e.url);
  e.part = ToFsPath(e.path + TextFromAscii(kPartSuffix));
  e.maxBytes = o.maxBytes;
  e.bytes = 0;
  e.total = -1;
  e.file = std::fopen(e.part.string().c_str(), "wb");
  if (!e.file) {
    e.result.errorText =
        TXT("cannot create the file ") + FromFsPath(e.part) + TXT(": ") + SystemReason(errno);
    return false;
  }
  e.easy = curl_easy_init();
  if (!e.easy) {
    std::fclose(e.file);
    e.file = nullptr;
    RemoveQuietly(e.part);
    e.result.errorText = TXT("cannot start a transfer");
    return false;
  }
  CURL* c = e.easy;
  curl_easy_setopt(c, CURLOPT_PRIVATE, &e);
  curl_easy_setopt(c, CURLOPT_SHARE, s.share);
  curl_easy_setopt(c, CURLOPT_URL, e.url8.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, e.message);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &e);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A server must not redirect a request to a local file, nor a secure
  // request to plain HTTP.
  const bool secure = IsHttpsUrl(e.url8);
  e.refusedScheme = false;
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, o.maxRedirects);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!s.trusted.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, s.trusted.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, o.stallBytesPerSecond);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, o.stallSeconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, o.totalTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // HTTP/2, which can carry every transfer on one connection, comes only with
  // TLS: there a transfer waits to learn whether the first connection can
  // multiplex rather than open one more.
  curl_easy_setopt(c, CURLOPT_PIPEWAIT, secure ? 1L : 0L);
  if (curl_multi_add_handle(s.multi, c) != CURLM_OK) {
    curl_easy_cleanup(c);
    e.easy = nullptr;
    std::fclose(e.file);
    e.file = nullptr;
    RemoveQuietly(e.part);
    e.result.errorText = TXT("cannot start a transfer");
    return false;
  }
  return true;
}

// Takes a transfer out of the multi handle and closes its file.
void CloseTransfer(DownloadSessionState& s, Entry& e) {
  if (e.easy) {
    curl_multi_remove_handle(s.multi, e.easy);
    curl_easy_cleanup(e.easy);
    e.easy = nullptr;
  }
  if (e.file) {
    std::fclose(e.file);
    e.file = nullptr;
  }
}

// The result of a finished transfer; the temporary file stays only on success.
void FinishTransfer(DownloadSessionState& s, Entry& e, CURLcode code) {
  long status = 0;
  curl_easy_getinfo(e.easy, CURLINFO_RESPONSE_CODE, &status);
  curl_multi_remove_handle(s.multi, e.easy);
  curl_easy_cleanup(e.easy);
  e.easy = nullptr;
  errno = 0;
  const bool closed = std::fclose(e.file) == 0;
  const int closeErrno = errno;
  e.file = nullptr;

  DownloadResult& r = e.result;
  r = DownloadResult();
  r.httpStatus = status;
  // Status 0 means no HTTP answer (a file:// transfer, or none at all); any
  // other final status but 2xx, a redirect without a target included, is no page.
  const bool httpFailed = status != 0 && (status < 200 || status > 299);
  const bool secure = IsHttpsUrl(e.url8);
  if (e.tooLarge) {
    r.errorText = TXT("more than ") + TextFromAscii(std::to_string(e.maxBytes)) + TXT(" bytes");
  } else if (e.writeFailed || !closed) {
    r.errorText = TXT("cannot write the file ") + FromFsPath(e.part) + TXT(": ") +
                  SystemReason(e.writeFailed ? e.writeErrno : closeErrno);
  } else if (code == CURLE_HTTP_RETURNED_ERROR || (code == CURLE_OK && httpFailed)) {
    r.errorText = TXT("HTTP ") + TextFromAscii(std::to_string(status));
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL && secure) {
    // The first URL's scheme is allowed, so a redirect asked for another.
    r.errorText = TXT("refused a redirect from HTTPS to a URL that is not HTTPS");
  } else if (code != CURLE_OK) {
    r.errorText = Utf8ToText(e.message[0] ? e.message : curl_easy_strerror(code));
  } else {
    r.ok = true;
    r.bytes = e.bytes.load();
  }
  if (!r.ok) {
    r.bytes = 0;
    RemoveQuietly(e.part);
  }
}

void Work(DownloadSessionState* sp) {
  DownloadSessionState& s = *sp;
  std::vector<Entry*> toStart, toDrop;
  for (;;) {
    toStart.clear();
    toDrop.clear();
    {
      std::lock_guard<std::mutex> guard(s.lock);
      if (s.stopping) break;
      for (auto& entry : s.entries) {
        Entry& e = *entry;
        if (e.stage == Stage::kRunning && e.dropped && e.easy) toDrop.push_back(&e);
        if (e.stage == Stage::kQueued && e.urgent && !e.dropped) {
          e.stage = Stage::kRunning;
          toStart.push_back(&e);
        }
      }
      const long long window = s.lastTaken + s.options.maxAhead;
      while (s.nextListed < s.listCount &&
             s.running + static_cast<int>(toStart.size()) < s.options.maxParallel &&
             static_cast<long long>(s.nextListed) <= window) {
        Entry& e = *s.entries[s.nextListed++];
        if (e.stage != Stage::kQueued || e.dropped) continue;
        e.stage = Stage::kRunning;
        toStart.push_back(&e);
      }
      s.running += static_cast<int>(toStart.size());
    }
    bool finished = false;
    for (Entry* e : toDrop) {
      CloseTransfer(s, *e);
      RemoveQuietly(e->part);
      std::lock_guard<std::mutex> guard(s.lock);
      e->stage = Stage::kDone;
      --s.running;
    }
    for (Entry* e : toStart) {
      if (BeginTransfer(s, *e)) continue;
      std::lock_guard<std::mutex> guard(s.lock);
      e->stage = Stage::kDone;
      --s.running;
      finished = true;
    }
    int active = 0;
    curl_multi_perform(s.multi, &active);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Entry* e = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&e));
      FinishTransfer(s, *e, msg->data.result);
      std::lock_guard<std::mutex> guard(s.lock);
      if (e->dropped) RemoveQuietly(e->part);
      e->stage = Stage::kDone;
      --s.running;
      finished = true;
    }
    if (finished) s.changed.notify_all();
    curl_multi_poll(s.multi, nullptr, 0, 100, nullptr);
  }
  // Stopped: transfers still running end here with their files.
  for (auto& entry : s.entries) {
    if (!entry->easy && !entry->file) continue;
    CloseTransfer(s, *entry);
    RemoveQuietly(entry->part);
  }
}

}  // namespace

bool InitNetwork() {
  if (g_net.initialised) return true;
  g_net.initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return g_net.initialised;
}

void ReleaseNetwork() {
  if (!g_net.initialised) return;
  curl_global_cleanup();
  g_net.initialised = false;
}

bool StartDownloadSession(DownloadSession& session, const std::vector<PageRequest>& ahead,
                          const TransferOptions& options) {
  EndDownloadSession(session);
  // curl_global_init is done once here at the latest; it is not thread-safe
  // on every platform, so it never runs on a worker.
  if (!InitNetwork()) return false;
  auto s = std::make_unique<DownloadSessionState>();
  s->options = options;
  if (s->options.maxParallel < 1) s->options.maxParallel = 1;
  if (s->options.maxAhead < 1) s->options.maxAhead = 1;
  if (s->options.pumpIntervalMs < 1) s->options.pumpIntervalMs = 1;
  if (s->options.pumpIntervalMs > 100) s->options.pumpIntervalMs = 100;
  if (!options.trustedCertificates.empty())
    s->trusted = ToFsPath(options.trustedCertificates).string();
  s->multi = curl_multi_init();
  s->share = curl_share_init();
  if (!s->multi || !s->share) {
    if (s->multi) curl_multi_cleanup(s->multi);
    if (s->share) curl_share_cleanup(s->share);
    return false;
  }
  // Only the worker uses the share, so it needs no lock functions.
  curl_share_setopt(s->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  curl_share_setopt(s->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  curl_multi_setopt(s->multi, CURLMOPT_PIPELINING, static_cast<long>(CURLPIPE_MULTIPLEX));
  curl_multi_setopt(s->multi, CURLMOPT_MAX_HOST_CONNECTIONS,
                    static_cast<long>(s->options.maxParallel));
  curl_multi_setopt(s->multi, CURLMOPT_MAXCONNECTS, static_cast<long>(s->options.maxParallel + 1));
  for (const PageRequest& page : ahead) {
    auto e = std::make_unique<Entry>();
    e->url = page.url;
    e->path = page.path;
    e->listed = true;
    s->entries.push_back(std::move(e));
  }
  s->listCount = s->entries.size();
  DownloadSessionState* raw = s.get();
  try {
    s->worker = std::thread(Work, raw);
  } catch (const std::system_error&) {
    curl_multi_cleanup(s->multi);
    curl_share_cleanup(s->share);
    return false;
  }
  session.state = s.release();
  return true;
}

bool DownloadInSession(DownloadSession& session, const Text& url, const Text& path,
                       const PumpHook& pump, DownloadResult& result) {
  result = DownloadResult();
  DownloadSessionState* sp = session.state;
  if (!sp) {
    result.errorText = TXT("cannot start a transfer");
    return false;
  }
  DownloadSessionState& s = *sp;
  Entry* wanted = nullptr;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    for (size_t i = static_cast<size_t>(s.lastTaken + 1); i < s.listCount; ++i) {
      Entry& e = *s.entries[i];
      if (e.taken || e.dropped || e.url != url || e.path != path) continue;
      // The pages between the last taken and this one are passed over.
      for (size_t j = static_cast<size_t>(s.lastTaken + 1); j < i; ++j) {
        Entry& skipped = *s.entries[j];
        if (skipped.taken) continue;
        skipped.dropped = true;
        if (skipped.stage == Stage::kDone && skipped.result.ok)
          RemoveQuietly(ToFsPath(skipped.path + TextFromAscii(kPartSuffix)));
      }
      s.lastTaken = static_cast<long long>(i);
      wanted = &e;
      break;
    }
    if (!wanted) {
      auto e = std::make_unique<Entry>();
      e->url = url;
      e->path = path;
      wanted = e.get();
      s.entries.push_back(std::move(e));
    }
    wanted->urgent = true;
  }
  curl_multi_wakeup(s.multi);

  using Clock = std::chrono::steady_clock;
  const auto interval = std::chrono::milliseconds(s.options.pumpIntervalMs);
  Clock::time_point nextPump = Clock::now();
  {
    std::unique_lock<std::mutex> guard(s.lock);
    for (;;) {
      if (wanted->stage == Stage::kDone) break;
      if (pump && Clock::now() >= nextPump) {
        TransferProgress progress;
        progress.bytesDone = wanted->bytes.load(std::memory_order_relaxed);
        progress.bytesTotal = wanted->total.load(std::memory_order_relaxed);
        guard.unlock();
        pump(progress);
        guard.lock();
        nextPump = Clock::now() + interval;
        continue;
      }
      s.changed.wait_until(guard, pump ? nextPump : Clock::now() + interval);
    }
    wanted->taken = true;
    result = wanted->result;
  }

  const std::filesystem::path target = ToFsPath(path);
  const std::filesystem::path part = ToFsPath(path + TextFromAscii(kPartSuffix));
  if (result.ok) {
    std::error_code ec;
    std::filesystem::rename(part, target, ec);
    if (!ec) return true;
    result = DownloadResult();
    result.errorText =
        TXT("cannot replace the file ") + path + TXT(": ") + TextFromAscii(ec.message());
  }
  // A failed transfer leaves no page behind, not even one of an earlier run.
  RemoveQuietly(part);
  RemoveQuietly(target);
  result.ok = false;
  result.bytes = 0;
  return false;
}

void EndDownloadSession(DownloadSession& session) {
  DownloadSessionState* sp = session.state;
  if (!sp) return;
  session.state = nullptr;
  {
    std::lock_guard<std::mutex> guard(sp->lock);
    sp->stopping = true;
  }
  curl_multi_wakeup(sp->multi);
  sp->worker.join();
  for (auto& entry : sp->entries) {
    if (entry->stage == Stage::kDone && !entry->taken && entry->result.ok)
      RemoveQuietly(ToFsPath(entry->path + TextFromAscii(kPartSuffix)));
  }
  curl_multi_cleanup(sp->multi);
  curl_share_cleanup(sp->share);
  delete sp;
}

bool DownloadToFile(const Text& url, const Text& path, const TransferOptions& options,
                    const PumpHook& pump, DownloadResult& result) {
  DownloadSession session;
  if (!StartDownloadSession(session, {}, options)) {
    result = DownloadResult();
    result.errorText = TXT("cannot start a transfer");
    RemoveQuietly(ToFsPath(path));
    return false;
  }
  const bool ok = DownloadInSession(session, url, path, pump, result);
  EndDownloadSession(session);
  return ok;
}

bool DownloadToFile(const Text& url, const Text& path, Text& errorText,
                    const TransferOptions& options) {
  DownloadResult result;
  const bool ok = DownloadToFile(url, path, options, PumpHook(), result);
  errorText = result.errorText;
  return ok;
}

bool DownloadToFile(const Text& url, const Text& path, Text& errorText) {
  return DownloadToFile(url, path, errorText, TransferOptions());
}

}  // namespace net
