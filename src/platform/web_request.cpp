// The receiver's web interface request: see web_request.h.
#include "platform/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "common/encoding.h"
#include "platform/curl_wait.h"

namespace net {

namespace {

// State shared with libcurl through one pointer: OnBody fills body and progress, and ProgressOf
// reads progress for the pump. tooLarge records that the limit stopped the transfer.
struct Receiving {
  std::string body;
  int64_t limit = 0;
  bool tooLarge = false;
  TransferProgress progress;
};

// Returning 0 instead of bytes makes libcurl abort with a write error. tooLarge lets the caller
// report the size limit rather than that error. Example: limit 1048576, body 1048000, a chunk of
// 1000 gives 1049000, which is over the limit, so nothing of the chunk is kept.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  Receiving& r = *static_cast<Receiving*>(user);
  const size_t bytes = size * count;
  if (static_cast<int64_t>(r.body.size() + bytes) > r.limit) {
    r.tooLarge = true;
    return 0;
  }
  r.body.append(data, bytes);
  r.progress.bytesDone += static_cast<int64_t>(bytes);
  return bytes;
}

const TransferProgress& ProgressOf(void* context) {
  return static_cast<Receiving*>(context)->progress;
}

// Any byte that would end the host part or change its meaning in the URL is refused: controls and
// blank, '/', '@', '?', '#', backslash, DEL.
bool IsHostText(const std::string& host) {
  if (host.empty()) return false;
  for (char c : host)
    if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '@' || c == '?' || c == '#' ||
        c == '\\' || c == 0x7f)
      return false;
  return true;
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

bool ServiceListReloadUrl(const Text& host, const Text& webPort, Text& url) {
  std::string name = TextToUtf8(host);
  // A bracketed address keeps everything up to and including ']', so "[::1]:21" gives "[::1]".
  // Without ']' the name becomes empty and is refused below. A plain name is cut at its first ':',
  // so "box:21" gives "box".
  if (!name.empty() && name[0] == '[') {
    name = name.substr(0, name.find(']') == std::string::npos ? 0 : name.find(']') + 1);
  } else {
    name = name.substr(0, name.find(':'));
  }
  std::string port = TextToUtf8(webPort);
  if (port.empty()) port = "80";
  long number = 0;
  // Refusing more than five digits keeps number from overflowing. "65536" passes this loop but
  // fails the range check. "08080" is read as 8080.
  for (char c : port) {
    if (c < '0' || c > '9' || port.size() > 5) return false;
    number = number * 10 + (c - '0');
  }
  if (!IsHostText(name) || number < 1 || number > 65535) return false;
  url =
      Utf8ToText("http://" + name + ":" + std::to_string(number) + "/web/servicelistreload?mode=0");
  return true;
}

bool WebGetWithLogin(const Text& url, const Text& user, const Text& password,
                     const WebRequestOptions& options, const PumpHook& pump, WebAnswer& answer) {
  answer = WebAnswer();
  CURLM* multi = InitNetwork() ? curl_multi_init() : nullptr;
  CURL* c = multi ? curl_easy_init() : nullptr;
  if (!c) {
    if (multi) curl_multi_cleanup(multi);
    answer.errorText = TXT("cannot start a transfer");
    return false;
  }
  const std::string url8 = TextToUtf8(url), user8 = TextToUtf8(user);
  std::string password8 = TextToUtf8(password);
  Receiving r;
  r.limit = options.maxBytes;
  char message[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_URL, url8.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are not followed, so the credentials go only to the given host.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  if (!user8.empty()) {
    curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(c, CURLOPT_USERNAME, user8.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password8.c_str());
  }
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, options.totalTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &r);
  const CURLcode code = RunTransferWithPump(multi, c, pump, options.pumpIntervalMs, ProgressOf, &r);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(c);
  curl_multi_cleanup(multi);

  answer.httpStatus = status;
  answer.body = std::move(r.body);
  std::string error;
  // The size limit takes precedence over libcurl's own error. libcurl's error-buffer text is
  // preferred to its generic code text. A 401 gets its own wording, and any other non-2xx status
  // gives "HTTP nnn".
  if (r.tooLarge) {
    error = "the answer is larger than " + std::to_string(options.maxBytes) + " bytes";
  } else if (code != CURLE_OK) {
    error = message[0] ? message : curl_easy_strerror(code);
  } else if (status == 401) {
    error = "HTTP 401: the web interface refused the user name or password";
  } else if (status < 200 || status > 299) {
    error = "HTTP " + std::to_string(status);
  }
  // The UTF-8 copy of the password is wiped, and any copy of it inside the error text is shown as
  // "****".
  std::fill(password8.begin(), password8.end(), '\0');
  answer.errorText = ReplaceAll(Utf8ToText(error), password, TXT("****"));
  answer.ok = error.empty();
  return answer.ok;
}

bool WebAnswerSaysTrue(const std::string& body) {
  // Lowercasing makes both the tag and the value case-blind. start skips the 9 characters of
  // "<e2state>". Example: "<e2state> True\n</e2state>" trims to "true".
  const std::string lower = Lower(body);
  const size_t open = lower.find("<e2state>");
  if (open == std::string::npos) return false;
  const size_t start = open + 9;
  const size_t close = lower.find("</e2state>", start);
  if (close == std::string::npos) return false;
  std::string value = lower.substr(start, close - start);
  const size_t first = value.find_first_not_of(" \t\r\n");
  const size_t last = value.find_last_not_of(" \t\r\n");
  return first != std::string::npos && value.substr(first, last - first + 1) == "true";
}

}  // namespace net
