// Fetching a receiver's channel list into a folder, sending a folder back with
// a backup first and undoing a broken send, and the reload request.
#include "receiver/receiver_transfer.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <set>

#include "common/encoding.h"
#include "common/files.h"
#include "enigma2/enigma2_list.h"
#include "enigma2/userbouquets.h"

namespace receiver {

namespace {

namespace fs = std::filesystem;

const Text kLamedb = TXT("lamedb");
const Text kBouquetsTv = TXT("bouquets.tv");
const Text kBouquetsRadio = TXT("bouquets.radio");
const Text kSatellitesXml = TXT("satellites.xml");

// A bound on the files of one transfer, against a receiver naming bouquets
// without end.
constexpr size_t kMostFiles = 2000;

bool EndsWith(const Text& text, const Text& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsSafeName(const Text& name) { return IsSafeFileName(TextToUtf8(name)); }

Text Remote(const Text& name) { return kReceiverListFolder + name; }

Text Local(const Text& folder, const Text& name) { return WithTrailingSeparator(folder) + name; }

net::PumpHook Pump(const ProgressHook& progress, const Text& step) {
  return [&progress, step](const net::TransferProgress& p) {
    if (progress) progress(step, p);
  };
}

bool OpenSession(net::FtpSession& session, const ReceiverAddress& address,
                 const TransferOptions& options, const ProgressHook& progress, Text& errorText) {
  const net::FtpAccount account{address.Host, address.User, address.Password};
  if (net::OpenFtpSession(session, account, options.Ftp, Pump(progress, TXT("Connecting")),
                          errorText))
    return true;
  errorText = TXT("Could not connect to the receiver or log in.\r") + errorText;
  return false;
}

// Fetches as FetchReceiverFiles does over an open session; present gets the
// names the receiver's folder holds.
bool FetchOverSession(net::FtpSession& session, const Text& folder, bool allUserbouquets,
                      bool requireLamedb, const ProgressHook& progress, std::set<Text>& present,
                      FetchResult& result, Text& errorText) {
  std::vector<Text> names;
  if (!net::FtpListFolder(session, kReceiverListFolder, names,
                          Pump(progress, TXT("Listing ") + kReceiverListFolder), errorText))
    return false;
  present = std::set<Text>(names.begin(), names.end());
  if (requireLamedb && !present.count(kLamedb)) {
    errorText = TXT("The receiver has no ") + kLamedb + TXT(" in ") + kReceiverListFolder;
    return false;
  }
  std::vector<Text> queue;
  std::set<Text> queued;
  auto enqueue = [&](const Text& name) {
    if (queued.count(name) || queue.size() >= kMostFiles) return;
    if (!IsSafeName(name)) {
      result.Notes.push_back(TXT("A bouquet file name was passed over: ") + name);
      return;
    }
    if (!present.count(name)) {
      result.Notes.push_back(TXT("The receiver lacks the named bouquet file ") + name);
      return;
    }
    queued.insert(name);
    queue.push_back(name);
  };
  for (const Text& name : {kLamedb, kBouquetsTv, kBouquetsRadio})
    if (present.count(name)) enqueue(name);
  for (size_t i = 0; i < queue.size(); ++i) {
    const Text name = queue[i];
    const Text localPath = Local(folder, name);
    if (!net::FtpDownloadFile(session, Remote(name), localPath,
                              Pump(progress, TXT("Downloading ") + name), errorText))
      return false;
    result.Files.push_back(name);
    if (name == kLamedb) continue;
    std::string bytes;
    if (!ReadFileBytes(localPath, bytes)) {
      errorText = TXT("Cannot read the file fetched: ") + localPath;
      return false;
    }
    for (const Text& named : NamedBouquetFiles(bytes)) enqueue(named);
  }
  std::vector<Text> extra;
  if (present.count(kSatellitesXml)) extra.push_back(kSatellitesXml);
  if (allUserbouquets)
    for (const Text& name : names)
      if (IsUserbouquetFile(name) && IsSafeName(name) && !queued.count(name)) extra.push_back(name);
  for (const Text& name : extra) {
    if (!net::FtpDownloadFile(session, Remote(name), Local(folder, name),
                              Pump(progress, TXT("Downloading ") + name), errorText))
      return false;
    result.Files.push_back(name);
  }
  return true;
}

void RemoveFetched(const Text& folder, const FetchResult& result) {
  for (const Text& name : result.Files) DeleteFileAt(Local(folder, name));
}

// The files of a written folder to send, userbouquets and the like first,
// then lamedb, then the root lists, which name the others.
bool FilesToSend(const Text& folder, std::vector<Text>& files, Text& errorText) {
  std::error_code ec;
  std::vector<Text> others;
  for (fs::directory_iterator it(ToFsPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const Text name = FromFsPath(it->path().filename());
    if (!IsSafeName(name) || EndsWith(name, TXT(".new")) || EndsWith(name, TXT(".del")) ||
        EndsWith(name, TextFromAscii(net::kFtpUploadSuffix)))
      continue;
    if (name != kLamedb && name != kBouquetsTv && name != kBouquetsRadio) others.push_back(name);
  }
  if (ec) {
    errorText = TXT("Cannot read the folder ") + folder + TXT(": ") + Utf8ToText(ec.message());
    return false;
  }
  if (!FileExists(Local(folder, kLamedb))) {
    errorText = TXT("The folder ") + folder + TXT(" holds no ") + kLamedb;
    return false;
  }
  std::sort(others.begin(), others.end());
  files = others;
  files.push_back(kLamedb);
  for (const Text& name : {kBouquetsRadio, kBouquetsTv})
    if (FileExists(Local(folder, name))) files.push_back(name);
  return true;
}

// Every bouquet file the root lists of a local folder name, followed through
// the sub-bouquets the folder holds.
std::set<Text> BouquetFilesNamedIn(const Text& folder) {
  std::set<Text> named;
  std::vector<Text> queue = {kBouquetsTv, kBouquetsRadio};
  for (size_t i = 0; i < queue.size() && i < kMostFiles; ++i) {
    std::string bytes;
    if (!IsSafeName(queue[i]) || !ReadFileBytes(Local(folder, queue[i]), bytes)) continue;
    for (const Text& name : NamedBouquetFiles(bytes))
      if (named.insert(name).second) queue.push_back(name);
  }
  return named;
}

// Puts back the files sent before a failure: the backup's copy, or nothing
// where the receiver had none. False with the first failure.
bool PutBack(net::FtpSession& session, const std::vector<Text>& sent, const Text& backupFolder,
             const std::set<Text>& backedUp, const ProgressHook& progress, Text& errorText) {
  bool ok = true;
  for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
    Text why;
    const bool done =
        backedUp.count(*it)
            ? net::FtpUploadFile(session, Local(backupFolder, *it), Remote(*it),
                                 Pump(progress, TXT("Putting back ") + *it), why)
            : net::FtpDeleteFile(session, Remote(*it), Pump(progress, TXT("Removing ") + *it), why);
    if (!done && ok) {
      errorText = why;
      ok = false;
    }
  }
  return ok;
}

}  // namespace

Text NewReceiverFolder(const Text& parent, const Text& host, const Text& suffix) {
  Text hostName;
  for (Char c : host) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    hostName += plain ? c : Char('_');
  }
  if (hostName.empty() || hostName == TXT(".") || hostName == TXT("..")) hostName = TXT("receiver");
  const std::time_t now = std::time(nullptr);
  char stamp[32] = "";
  if (const std::tm* local = std::localtime(&now))
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", local);
  const Text base =
      WithTrailingSeparator(parent) + hostName + kFolderSeparator + TextFromAscii(stamp) + suffix;
  std::error_code ec;
  fs::create_directories(ToFsPath(base).parent_path(), ec);
  for (int n = 1; n < 1000; ++n) {
    const Text folder = n == 1 ? base : base + TXT(" ") + FormatInteger(n);
    if (fs::create_directory(ToFsPath(folder), ec) && !ec) return WithTrailingSeparator(folder);
    if (!fs::exists(ToFsPath(folder), ec)) return Text();
  }
  return Text();
}

bool FetchReceiverFiles(const ReceiverAddress& address, const Text& folder, bool allUserbouquets,
                        const TransferOptions& options, const ProgressHook& progress,
                        FetchResult& result, Text& errorText) {
  result = FetchResult();
  net::FtpSession session;
  if (!OpenSession(session, address, options, progress, errorText)) return false;
  std::set<Text> present;
  const bool ok = FetchOverSession(session, folder, allUserbouquets, true, progress, present,
                                   result, errorText);
  net::CloseFtpSession(session);
  if (ok) return true;
  RemoveFetched(folder, result);
  errorText =
      TXT("Could not fetch the receiver's files.\r") + WithoutPassword(errorText, address.Password);
  return false;
}

bool SendFolderToReceiver(const ReceiverAddress& address, const Text& folder,
                          const Text& backupFolder, const TransferOptions& options,
                          const ProgressHook& progress, SendResult& result, Text& errorText) {
  result = SendResult();
  std::vector<Text> files;
  if (!FilesToSend(folder, files, errorText)) {
    errorText = TXT("Nothing was sent: the folder to send is not usable.\r") + errorText;
    return false;
  }
  net::FtpSession session;
  if (!OpenSession(session, address, options, progress, errorText)) {
    errorText = TXT("Nothing was sent. ") + WithoutPassword(errorText, address.Password);
    return false;
  }
  std::set<Text> present;
  if (!FetchOverSession(session, backupFolder, true, false, progress, present, result.Backup,
                        errorText)) {
    net::CloseFtpSession(session);
    RemoveFetched(backupFolder, result.Backup);
    errorText = TXT("Nothing was sent: the backup of the receiver's files failed.\r") +
                WithoutPassword(errorText, address.Password);
    return false;
  }
  result.BackupMade = true;
  const std::set<Text> backedUp(result.Backup.Files.begin(), result.Backup.Files.end());

  for (const Text& name : files) {
    Text why;
    if (net::FtpUploadFile(session, Local(folder, name), Remote(name),
                           Pump(progress, TXT("Sending ") + name), why)) {
      result.Sent.push_back(name);
      continue;
    }
    Text putBackWhy;
    result.FilesRestored =
        PutBack(session, result.Sent, backupFolder, backedUp, progress, putBackWhy);
    net::CloseFtpSession(session);
    errorText = TXT("Sending the files failed at ") + name + TXT(".\r") + why + TXT("\r");
    if (result.FilesRestored)
      errorText += result.Sent.empty()
                       ? TXT("No file of the receiver was changed.")
                       : TXT("The files sent before were put back: the receiver's files are as "
                             "they were.");
    else
      errorText += TXT("Putting back the files sent before failed too: ") + putBackWhy +
                   TXT("\rThe backup folder holds the receiver's files as they were.");
    errorText = WithoutPassword(errorText, address.Password);
    return false;
  }

  // Userbouquets the new lists no longer name would come back on the receiver.
  const std::set<Text> named = BouquetFilesNamedIn(folder);
  const std::set<Text> sent(result.Sent.begin(), result.Sent.end());
  for (const Text& name : present) {
    if (!IsUserbouquetFile(name) || named.count(name) || sent.count(name)) continue;
    if (!backedUp.count(name)) continue;  // never removed without its copy
    Text why;
    if (net::FtpDeleteFile(session, Remote(name), Pump(progress, TXT("Removing ") + name), why)) {
      result.Removed.push_back(name);
    } else {
      result.NotRemoved.push_back(name);
      result.Notes.push_back(WithoutPassword(why, address.Password));
    }
  }
  net::CloseFtpSession(session);
  result.Reload = AskForReload(address, options, progress, result.ReloadProblem);
  return true;
}

ReloadOutcome AskForReload(const ReceiverAddress& address, const TransferOptions& options,
                           const ProgressHook& progress, Text& problem) {
  problem.clear();
  Text url;
  if (!net::ServiceListReloadUrl(address.Host, address.WebPort, url)) {
    problem = TXT("the web port \"") + address.WebPort + TXT("\" is not usable");
    return ReloadOutcome::NoAnswer;
  }
  net::WebAnswer answer;
  net::WebGetWithLogin(url, address.User, address.Password, options.Web,
                       Pump(progress, TXT("Asking the receiver to reload its lists")), answer);
  if (answer.ok && net::WebAnswerSaysTrue(answer.body)) return ReloadOutcome::Loaded;
  if (answer.ok) {
    problem = TXT("its web interface answered, but did not say that it reloaded the lists");
    return ReloadOutcome::Declined;
  }
  if (answer.httpStatus == 401 || answer.httpStatus == 403)
    problem = TXT("its web interface refused the user name or password (HTTP ") +
              FormatInteger(answer.httpStatus) + TXT(")");
  else
    problem = TXT("its web interface did not answer: ") + answer.errorText;
  problem = WithoutPassword(problem, address.Password);
  return ReloadOutcome::NoAnswer;
}

std::vector<Text> NamedBouquetFiles(const std::string& bouquetFileBytes) {
  std::vector<Text> names;
  for (const BouquetLine& line : ParseBouquetFile(bouquetFileBytes).Lines) {
    if (!IsSubBouquet(line.Ref)) continue;
    const std::string file = BouquetFileOf(line.Ref);
    if (!file.empty()) names.push_back(Utf8ToText(file));
  }
  return names;
}

bool IsUserbouquetFile(const Text& name) {
  return Left(name, 12) == TXT("userbouquet.") &&
         (EndsWith(name, TXT(".tv")) || EndsWith(name, TXT(".radio")));
}

Text WithoutPassword(const Text& text, const Text& password) {
  if (password.empty()) return text;
  return ReplaceAll(text, password, TXT("****"));
}

}  // namespace receiver
