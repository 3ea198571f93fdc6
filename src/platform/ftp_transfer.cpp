// FTP sessions on libcurl: one easy handle in a multi handle of its own keeps
// the logged-in connection between requests. A debug callback follows the
// commands and the server's replies, to tell whether AUTH TLS was accepted
// and to name the failing command and its reply in error texts; it keeps
// only the first word of a command, so the password is never held.
#include "platform/ftp_transfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/encoding.h"
#include "common/files.h"
#include "platform/curl_wait.h"

namespace net {

// Everything a session holds between requests; OpenFtpSession allocates it, CloseFtpSession frees
// it, and libcurl's callbacks reach it through the user pointer set for each request.
struct FtpSessionState {
  FtpAccount account;
  FtpOptions options;
  std::string hostPort;  // "name:port" for URLs and messages
  // UTF-8 copies of the account's user and password that the login options are set from, and the
  // certificate file given to CURLOPT_CAINFO when not empty.
  std::string user8, password8, trusted;
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  // Set by OnDebug from the reply to AUTH; stays kNotConnected until a login succeeds.
  FtpSecurity security = FtpSecurity::kNotConnected;
  // Followed by the debug callback:
  std::string lastCommand;  // first word of the last command sent
  std::string lastReply;    // last reply line received
  // The transfer's local file and progress:
  std::FILE* file = nullptr;
  bool localFailed = false;
  int localErrno = 0;
  // Most bytes a folder listing may take; set from the options before each listing.
  int64_t limit = 0;
  bool tooLarge = false;
  std::string listing;
  TransferProgress progress;
  // libcurl's error buffer, cleared before each request; Reason prefers it over
  // curl_easy_strerror.
  char message[CURL_ERROR_SIZE] = {};
};

namespace {

// Strips CR, LF and trailing spaces, so "226 Done\r\n" becomes "226 Done".
std::string TrimLineEnd(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  FtpSessionState& s = *static_cast<FtpSessionState*>(user);
  // The reply is cleared so that lastReply, when set, always answers lastCommand.
  if (type == CURLINFO_HEADER_OUT) {
    const std::string line(data, size);
    s.lastCommand = line.substr(0, line.find_first_of(" \r\n"));  // never the argument
    s.lastReply.clear();
  } else if (type == CURLINFO_HEADER_IN) {
    s.lastReply = TrimLineEnd(std::string(data, size));
    // 234 accepts AUTH; a 4xx or 5xx reply is a refusal, after which the login goes on without
    // TLS.
    if (s.lastCommand == "AUTH" && s.lastReply.size() >= 3) {
      if (s.lastReply.compare(0, 3, "234") == 0)
        s.security = FtpSecurity::kTls;
      else if (s.lastReply[0] == '4' || s.lastReply[0] == '5')
        s.security = FtpSecurity::kPlain;
    }
  }
  return 0;
}

size_t OnFileData(char* data, size_t size, size_t count, void* user) {
  FtpSessionState& s = *static_cast<FtpSessionState*>(user);
  const size_t bytes = size * count;
  // A short write returns 0, which makes libcurl abort the transfer; errno is kept so Reason and
  // the download can name the local cause.
  if (std::fwrite(data, 1, bytes, s.file) != bytes) {
    s.localFailed = true;
    s.localErrno = errno;
    return 0;
  }
  s.progress.bytesDone += static_cast<int64_t>(bytes);
  return bytes;
}

size_t OnListingData(char* data, size_t size, size_t count, void* user) {
  FtpSessionState& s = *static_cast<FtpSessionState*>(user);
  const size_t bytes = size * count;
  // Checked before appending: with a bound of 1000 and 900 bytes held, a chunk of 100 still fits
  // but one of 101 sets tooLarge and aborts the transfer.
  if (static_cast<int64_t>(s.listing.size() + bytes) > s.limit) {
    s.tooLarge = true;
    return 0;
  }
  s.listing.append(data, bytes);
  s.progress.bytesDone += static_cast<int64_t>(bytes);
  return bytes;
}

size_t OnUploadData(char* buffer, size_t size, size_t count, void* user) {
  FtpSessionState& s = *static_cast<FtpSessionState*>(user);
  const size_t got = std::fread(buffer, 1, size * count, s.file);
  // fread gives 0 both at the file's end and on an error; only an error aborts, while 0 at the end
  // tells libcurl the upload is complete.
  if (got == 0 && std::ferror(s.file)) {
    s.localFailed = true;
    s.localErrno = errno;
    return CURL_READFUNC_ABORT;
  }
  s.progress.bytesDone += static_cast<int64_t>(got);
  return got;
}

// Lets RunTransferWithPump read the session's progress through its opaque context pointer.
const TransferProgress& ProgressOf(void* context) {
  return static_cast<FtpSessionState*>(context)->progress;
}

// Splits "name", "name:port" or "[address]:port"; false when it is neither.
bool SplitHost(const std::string& text, std::string& hostPort) {
  // Port 21 unless one is given; a bracketed address keeps its brackets, so "[::1]" gives
  // "[::1]:21".
  std::string host = text, port = "21";
  if (!text.empty() && text[0] == '[') {
    const size_t close = text.find(']');
    if (close == std::string::npos) return false;
    host = text.substr(0, close + 1);
    if (close + 1 < text.size()) {
      if (text[close + 1] != ':') return false;
      port = text.substr(close + 2);
    }
  } else {
    // An unbracketed text splits at its first colon, so "a:b:c" leaves port "b:c", which fails the
    // digit check.
    const size_t colon = text.find(':');
    if (colon != std::string::npos) {
      host = text.substr(0, colon);
      port = text.substr(colon + 1);
    }
  }
  // At most five digits keeps number far from overflow before the range check.
  if (host.empty() || host == "[]" || port.empty() || port.size() > 5) return false;
  // Blanks, control characters and the characters that end or split a URL's host part are refused.
  for (char c : host)
    if (c <= ' ' || c == '/' || c == '@' || c == '?' || c == '#' || c == '\\' || c == 0x7f)
      return false;
  long number = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > 65535) return false;
  // The port is rewritten from its value, so "box:0021" becomes "box:21".
  hostPort = host + ":" + std::to_string(number);
  return true;
}

// A remote path fit for a URL and for a command line: absolute, without
// control characters.
bool RemotePathIsSane(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  // Control characters, CR and LF among them, would break a command line sent with QUOTE, so they
  // are refused.
  for (unsigned char c : path)
    if (c < ' ' || c == 0x7f) return false;
  return true;
}

// ftp://host:port/%2F followed by the path's segments, each escaped, so the
// path is taken from the server's root, not the login folder.
std::string UrlOf(const FtpSessionState& s, const std::string& path) {
  std::string url = "ftp://" + s.hostPort + "/%2F";
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string segment = path.substr(start, end - start);
    char* escaped = curl_easy_escape(s.easy, segment.c_str(), static_cast<int>(segment.size()));
    url += escaped ? escaped : "";
    curl_free(escaped);
    if (end < path.size()) url += "/";
    start = end + 1;
  }
  return url;
}

// Sets the options every request of the session has.
void SetCommonOptions(FtpSessionState& s) {
  CURL* c = s.easy;
  // Reset drops the previous request's options (URL, NOBODY, upload, callbacks, quote lists) while
  // the handle keeps its open connection, so the login is reused.
  curl_easy_reset(c);
  const FtpOptions& o = s.options;
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(c, CURLOPT_USERNAME, s.user8.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, s.password8.c_str());
  // TLS is tried with AUTH TLS, and a refusal still lets the session go on unencrypted.
  curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, o.checkCertificate ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, o.checkCertificate ? 2L : 0L);
  if (!s.trusted.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, s.trusted.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, o.stallBytesPerSecond);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, o.stallSeconds);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, o.stallSeconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, o.totalTimeoutSeconds);
  // libcurl is told not to use signals, for example for its time-outs.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, s.message);
  // VERBOSE is needed for libcurl to call the debug callback at all.
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, OnDebug);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &s);
  // Per-request state is cleared here, so every request begins with no earlier command, reply,
  // local failure or progress.
  s.message[0] = 0;
  s.lastCommand.clear();
  s.lastReply.clear();
  s.localFailed = false;
  s.localErrno = 0;
  s.tooLarge = false;
  s.progress = TransferProgress();
}

int ReplyCode(const std::string& reply) {
  // The first three characters as a number, or 0: "550 No such file" gives 550, "ok" gives 0.
  if (reply.size() < 3) return 0;
  for (int i = 0; i < 3; ++i)
    if (reply[i] < '0' || reply[i] > '9') return 0;
  return std::stoi(reply.substr(0, 3));
}

// The reason of a failed request, in words, with the server's reply.
std::string Reason(const FtpSessionState& s, CURLcode code, const std::string& what) {
  const std::string reply = s.lastReply.empty() ? "" : " (" + s.lastReply + ")";
  const int replyCode = ReplyCode(s.lastReply);
  // Local causes come first: a failed local file or an overlong listing explains the failure
  // better than the curl code it produced.
  if (s.localFailed)
    return std::string("cannot use the local file: ") + std::strerror(s.localErrno);
  if (s.tooLarge) return "the folder listing is larger than the bound";
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return "the receiver's name is not known (" + s.hostPort + ")";
    case CURLE_COULDNT_CONNECT:
      return "cannot connect to " + s.hostPort +
             ": the connection was refused or the receiver "
             "is not reachable";
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_FTP_ACCEPT_TIMEOUT:
      return "time-out: the receiver " + s.hostPort + " did not answer in time" + reply;
    case CURLE_LOGIN_DENIED:
      return "the receiver refused the user name or password" + reply;
    default:
      break;
  }
  // 452 and 552 are the FTP replies for insufficient storage, whatever curl code they caused.
  if (replyCode == 452 || replyCode == 552) return "the receiver's disk is full" + reply;
  // A refused CWD is how a missing folder shows; ListFolder tests the same pair to set missing.
  if (code == CURLE_REMOTE_ACCESS_DENIED && s.lastCommand == "CWD")
    return "the folder " + what + " does not exist on the receiver" + reply;
  if (code == CURLE_REMOTE_FILE_NOT_FOUND || (replyCode == 550 && s.lastCommand == "RETR") ||
      (replyCode == 550 && s.lastCommand == "SIZE"))
    return "the file " + what + " does not exist on the receiver" + reply;
  if (code == CURLE_QUOTE_ERROR) return "the receiver refused the command " + s.lastCommand + reply;
  if (code == CURLE_WRITE_ERROR || code == CURLE_READ_ERROR)
    return "a local file could not be used";
  // Fallback: libcurl's own text, with the server's last reply appended unless that text already
  // quotes it.
  std::string text = s.message[0] ? s.message : curl_easy_strerror(code);
  if (!s.lastReply.empty() && text.find(s.lastReply) == std::string::npos) text += reply;
  return text;
}

// The error text: the operation, the path and the reason; the password is
// blotted out wherever it might appear.
Text Failure(const FtpSessionState& s, const std::string& operation, const std::string& path,
             const std::string& reason) {
  const std::string text = operation + " " + path + " on " + s.hostPort + " failed: " + reason;
  // Replacing the password in the finished text also covers it where it shows in a path, the host
  // or the server's reply.
  return ReplaceAll(Utf8ToText(text), s.account.password, TXT("****"));
}

CURLcode Run(FtpSessionState& s, const PumpHook& pump) {
  return RunTransferWithPump(s.multi, s.easy, pump, s.options.pumpIntervalMs, ProgressOf, &s);
}

// Without a session there is no hostPort, so this message is built without Failure.
bool CheckPath(FtpSession& session, const std::string& operation, const std::string& path,
               Text& errorText) {
  if (!session.state) {
    errorText = Utf8ToText(operation + " " + path + " failed: not connected to the receiver");
    return false;
  }
  if (!RemotePathIsSane(path)) {
    errorText = Failure(*session.state, operation, path, "the path is not an absolute path");
    return false;
  }
  return true;
}

}  // namespace

bool OpenFtpSession(FtpSession& session, const FtpAccount& account, const FtpOptions& options,
                    const PumpHook& pump, Text& errorText) {
  // Any earlier session on this object is closed first, so reopening does not leave its handles
  // open.
  CloseFtpSession(session);
  errorText.clear();
  auto* s = new FtpSessionState();
  s->account = account;
  s->options = options;
  s->user8 = TextToUtf8(account.user);
  s->password8 = TextToUtf8(account.password);
  if (!options.trustedCertificates.empty())
    s->trusted = ToFsPath(options.trustedCertificates).string();
  const std::string host8 = TextToUtf8(account.host);
  if (!SplitHost(host8, s->hostPort)) {
    errorText = Utf8ToText("Connecting to " + host8 +
                           " failed: the receiver's address is not \"host\" or \"host:port\"");
    delete s;
    return false;
  }
  // On failure only the multi handle can exist here, since the easy handle is made last.
  if (!InitNetwork() || !(s->multi = curl_multi_init()) || !(s->easy = curl_easy_init())) {
    errorText = TXT("Connecting failed: cannot start a transfer");
    if (s->multi) curl_multi_cleanup(s->multi);
    delete s;
    return false;
  }
  // Stored before the login request, so the failure path can use CloseFtpSession to free
  // everything.
  session.state = s;
  // Logging in is a request without a transfer on the root folder.
  SetCommonOptions(*s);
  const std::string url = "ftp://" + s->hostPort + "/";
  curl_easy_setopt(s->easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(s->easy, CURLOPT_NOBODY, 1L);
  const CURLcode code = Run(*s, pump);
  if (code == CURLE_OK) {
    // No decisive AUTH reply was seen, yet the login worked: the session counts as plain.
    if (s->security == FtpSecurity::kNotConnected) s->security = FtpSecurity::kPlain;
    return true;
  }
  errorText = Failure(*s, "Connecting to", s->hostPort, Reason(*s, code, "/"));
  CloseFtpSession(session);
  return false;
}

FtpSecurity FtpSecurityOf(const FtpSession& session) {
  return session.state ? session.state->security : FtpSecurity::kNotConnected;
}

void CloseFtpSession(FtpSession& session) {
  FtpSessionState* s = session.state;
  if (!s) return;
  // The state is detached first, so a second close returns at once.
  session.state = nullptr;
  if (s->easy) curl_easy_cleanup(s->easy);
  if (s->multi) curl_multi_cleanup(s->multi);
  if (s->file) std::fclose(s->file);
  // The password is not left in freed memory.
  std::fill(s->password8.begin(), s->password8.end(), '\0');
  delete s;
}

namespace {

// Lists folder into names; missing is set when the server refuses to enter
// the folder, which is how a missing folder shows.
bool ListFolder(FtpSession& session, const Text& folder, std::vector<Text>& names, bool& missing,
                const PumpHook& pump, Text& errorText) {
  names.clear();
  errorText.clear();
  missing = false;
  std::string path = TextToUtf8(folder);
  if (!CheckPath(session, "Listing", path, errorText)) return false;
  // A trailing '/' makes libcurl treat the URL as a folder and list it; DIRLISTONLY asks for names
  // only.
  if (path.back() != '/') path += '/';
  FtpSessionState& s = *session.state;
  SetCommonOptions(s);
  const std::string url = UrlOf(s, path);
  s.listing.clear();
  s.limit = s.options.maxListingBytes;
  curl_easy_setopt(s.easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(s.easy, CURLOPT_DIRLISTONLY, 1L);
  curl_easy_setopt(s.easy, CURLOPT_WRITEFUNCTION, OnListingData);
  curl_easy_setopt(s.easy, CURLOPT_WRITEDATA, &s);
  const CURLcode code = Run(s, pump);
  if (code != CURLE_OK) {
    missing = code == CURLE_REMOTE_ACCESS_DENIED && s.lastCommand == "CWD";
    errorText = Failure(s, "Listing", path, Reason(s, code, path));
    return false;
  }
  // The listing is split at LF with CR trimmed; a name given with a path keeps only its last part,
  // so "/media/a.ts" gives "a.ts", and "." and ".." are dropped.
  size_t start = 0;
  while (start < s.listing.size()) {
    size_t end = s.listing.find('\n', start);
    if (end == std::string::npos) end = s.listing.size();
    std::string name = TrimLineEnd(s.listing.substr(start, end - start));
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    if (!name.empty() && name != "." && name != "..") names.push_back(Utf8ToText(name));
    start = end + 1;
  }
  return true;
}

// Sends one command on a path ("DELE /etc/enigma2/x") without a transfer.
bool RunCommand(FtpSession& session, const std::string& operation, const std::string& verb,
                const Text& remotePath, const PumpHook& pump, Text& errorText) {
  errorText.clear();
  const std::string path = TextToUtf8(remotePath);
  if (!CheckPath(session, operation, path, errorText)) return false;
  FtpSessionState& s = *session.state;
  SetCommonOptions(s);
  // The command runs on the root URL with NOBODY: libcurl logs in, sends the QUOTE command and
  // transfers nothing.
  const std::string url = "ftp://" + s.hostPort + "/";
  const std::string command = verb + " " + path;
  curl_slist* commands = curl_slist_append(nullptr, command.c_str());
  curl_easy_setopt(s.easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(s.easy, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(s.easy, CURLOPT_QUOTE, commands);
  const CURLcode code = Run(s, pump);
  // The quote list is unset before it is freed, so the handle holds no pointer to freed memory.
  curl_easy_setopt(s.easy, CURLOPT_QUOTE, nullptr);
  curl_slist_free_all(commands);
  if (code == CURLE_OK) return true;
  std::string reason = Reason(s, code, path);
  // A 550 to DELE is reported as a missing file instead of a refused command.
  if (verb == "DELE" && code == CURLE_QUOTE_ERROR && ReplyCode(s.lastReply) == 550)
    reason = "the file " + path + " does not exist on the receiver (" + s.lastReply + ")";
  errorText = Failure(s, operation, path, reason);
  return false;
}

}  // namespace

bool FtpListFolder(FtpSession& session, const Text& folder, std::vector<Text>& names,
                   const PumpHook& pump, Text& errorText) {
  bool missing = false;
  return ListFolder(session, folder, names, missing, pump, errorText);
}

bool FtpListFolderIfPresent(FtpSession& session, const Text& folder, std::vector<Text>& names,
                            bool& present, const PumpHook& pump, Text& errorText) {
  bool missing = false;
  present = ListFolder(session, folder, names, missing, pump, errorText);
  // Only a refused CWD counts as absent: the call then succeeds with present false, no names and
  // no error text; any other failure is returned as it is.
  if (present || !missing) return present;
  errorText.clear();
  return true;
}

bool FtpDownloadFile(FtpSession& session, const Text& remotePath, const Text& localPath,
                     const PumpHook& pump, Text& errorText) {
  errorText.clear();
  const std::string path = TextToUtf8(remotePath);
  if (!CheckPath(session, "Downloading", path, errorText)) return false;
  FtpSessionState& s = *session.state;
  const std::filesystem::path target = ToFsPath(localPath);
  // The download goes to a file beside the target ending in kPartSuffix; the target is replaced
  // only after a whole transfer and a clean fclose, so a failure leaves it unchanged.
  const Text partPath = localPath + TextFromAscii(kPartSuffix);
  const std::filesystem::path part = ToFsPath(partPath);
  s.file = std::fopen(part.string().c_str(), "wb");
  if (!s.file) {
    errorText = Failure(s, "Downloading", path,
                        "cannot create the file " + part.string() + ": " + std::strerror(errno));
    return false;
  }
  SetCommonOptions(s);
  const std::string url = UrlOf(s, path);
  curl_easy_setopt(s.easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(s.easy, CURLOPT_WRITEFUNCTION, OnFileData);
  curl_easy_setopt(s.easy, CURLOPT_WRITEDATA, &s);
  const CURLcode code = Run(s, pump);
  // errno is cleared so that closeErrno reflects only this fclose.
  errno = 0;
  const bool closed = std::fclose(s.file) == 0;
  const int closeErrno = errno;
  s.file = nullptr;
  std::string reason;
  if (code != CURLE_OK) {
    // A local write failure is named before the curl code it caused.
    reason = s.localFailed
                 ? "cannot write the file " + part.string() + ": " + std::strerror(s.localErrno)
                 : Reason(s, code, path);
  } else if (!closed) {
    reason = "cannot write the file " + part.string() + ": " + std::strerror(closeErrno);
  } else {
    std::error_code ec;
    std::filesystem::rename(part, target, ec);
    if (!ec) return true;
    reason = "cannot replace the file " + target.string() + ": " + ec.message();
  }
  // Every failure path removes the partial file.
  DeleteFileAt(partPath);
  errorText = Failure(s, "Downloading", path, reason);
  return false;
}

bool FtpUploadFile(FtpSession& session, const Text& localPath, const Text& remotePath,
                   const PumpHook& pump, Text& errorText) {
  errorText.clear();
  const std::string path = TextToUtf8(remotePath);
  if (!CheckPath(session, "Uploading", path, errorText)) return false;
  FtpSessionState& s = *session.state;
  // A target ending in '/' would make the URL name a folder.
  if (path.back() == '/') {
    errorText = Failure(s, "Uploading", path, "the path names a folder");
    return false;
  }
  const std::filesystem::path source = ToFsPath(localPath);
  s.file = std::fopen(source.string().c_str(), "rb");
  if (!s.file) {
    errorText = Failure(s, "Uploading", path,
                        "cannot read the file " + source.string() + ": " + std::strerror(errno));
    return false;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(source, ec);
  const std::string temporary = path + kFtpUploadSuffix;
  SetCommonOptions(s);
  // With the size unknown the total is -1 and libcurl is given no size.
  s.progress.bytesTotal = ec ? -1 : static_cast<int64_t>(size);
  const std::string url = UrlOf(s, temporary);
  curl_easy_setopt(s.easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(s.easy, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(s.easy, CURLOPT_READFUNCTION, OnUploadData);
  curl_easy_setopt(s.easy, CURLOPT_READDATA, &s);
  if (!ec) curl_easy_setopt(s.easy, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
  // After a whole upload only: the temporary file takes the target's place.
  const std::string renameFrom = "RNFR " + temporary;
  const std::string renameTo = "RNTO " + path;
  curl_slist* commands = curl_slist_append(nullptr, renameFrom.c_str());
  commands = curl_slist_append(commands, renameTo.c_str());
  curl_easy_setopt(s.easy, CURLOPT_POSTQUOTE, commands);
  const CURLcode code = Run(s, pump);
  // Unset before freeing, as in RunCommand.
  curl_easy_setopt(s.easy, CURLOPT_POSTQUOTE, nullptr);
  curl_slist_free_all(commands);
  // The local file is closed on every outcome before the result is judged.
  std::fclose(s.file);
  s.file = nullptr;
  if (code == CURLE_OK) return true;
  const std::string reason =
      s.localFailed ? "cannot read the file " + source.string() + ": " + std::strerror(s.localErrno)
                    : Reason(s, code, path);
  errorText = Failure(s, "Uploading", path, reason);
  // A temporary file the server took in part is removed; the target was not
  // touched. A server that cannot be reached is not asked.
  const bool reached =
      s.lastCommand == "STOR" || s.lastCommand == "RNFR" || s.lastCommand == "RNTO";
  // The clean-up reuses the session, and its own error is ignored so the upload's reason stays in
  // errorText.
  if (reached && code != CURLE_OPERATION_TIMEDOUT) {
    Text ignored;
    FtpDeleteFile(session, Utf8ToText(temporary), pump, ignored);
  }
  return false;
}

bool FtpDeleteFile(FtpSession& session, const Text& remotePath, const PumpHook& pump,
                   Text& errorText) {
  // DELE, MKD and RMD each go through RunCommand, which checks the path with CheckPath first.
  return RunCommand(session, "Deleting", "DELE", remotePath, pump, errorText);
}

bool FtpMakeFolder(FtpSession& session, const Text& remotePath, const PumpHook& pump,
                   Text& errorText) {
  return RunCommand(session, "Making the folder", "MKD", remotePath, pump, errorText);
}

bool FtpRemoveFolder(FtpSession& session, const Text& remotePath, const PumpHook& pump,
                     Text& errorText) {
  return RunCommand(session, "Removing the folder", "RMD", remotePath, pump, errorText);
}

}  // namespace net
