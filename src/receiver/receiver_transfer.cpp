// Fetching a receiver's channel list into a folder, sending a folder back with
// a backup first and undoing a broken send, and the reload request.
#include "receiver/receiver_transfer.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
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

// True when end is a suffix of text. A text shorter than end gives false before compare could be
// handed a position that wraps around.
bool EndsWith(const Text& text, const Text& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Checks the UTF-8 form of the name. Every name that comes from the receiver's listing, from a
// bouquet line or from a local folder passes here before it becomes a path.
bool IsSafeName(const Text& name) { return IsSafeFileName(TextToUtf8(name)); }

// A relative path such as "bouquets/userbouquet.x.tv" becomes its path under kReceiverListFolder
// on the receiver.
Text Remote(const Text& name) { return kReceiverListFolder + name; }

// WithTrailingSeparator makes "dir" and "dir/" give the same local path for the same relative
// name.
Text Local(const Text& folder, const Text& name) { return WithTrailingSeparator(folder) + name; }

// The hook keeps a reference to progress and a copy of step, so it must not outlive the caller's
// ProgressHook. With a null progress every report does nothing.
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
  // The library's reason stays as the second line of the message; "\r" separates the lines of
  // these messages.
  errorText = TXT("Could not connect to the receiver or log in.\r") + errorText;
  return false;
}

// The names the receiver's folder holds, by the folders it looks in for
// bouquet files ("" the folder itself, "bouquets/"); a subfolder it lacks has
// no entry.
using ReceiverListing = std::map<Text, std::set<Text>>;

// "bouquets/userbouquet.x.tv" gives "bouquets/", the key of its listing entry. A name without a
// separator gives the empty text, which is the list folder itself.
Text SubfolderOf(const Text& relative) {
  const size_t slash = relative.find(kFolderSeparator);
  return slash == Text::npos ? Text() : relative.substr(0, slash + 1);
}

// Drops the last character: "bouquets/" gives "bouquets". This expects a folder name that ends in
// its separator.
Text FolderWithoutSeparator(const Text& folder) { return folder.substr(0, folder.size() - 1); }

// Lists the folder and those of its bouquet subfolders that it holds.
bool ListReceiver(net::FtpSession& session, const ProgressHook& progress, ReceiverListing& listing,
                  Text& errorText) {
  listing.clear();
  std::vector<Text> names;
  if (!net::FtpListFolder(session, kReceiverListFolder, names,
                          Pump(progress, TXT("Listing ") + kReceiverListFolder), errorText))
    return false;
  // The root entry is always made and is keyed by the empty text. root refers into the map, and
  // later std::map insertions do not invalidate that reference.
  const std::set<Text>& root = listing[Text()] = std::set<Text>(names.begin(), names.end());
  for (const char* folder : kBouquetFileFolders) {
    const Text sub = TextFromAscii(folder);
    // A subfolder is listed only when the root listing shows its name. The empty entry of
    // kBouquetFileFolders stands for the root, which is already listed.
    if (sub.empty() || !root.count(FolderWithoutSeparator(sub))) continue;
    bool present = false;
    if (!net::FtpListFolderIfPresent(session, Remote(sub), names, present,
                                     Pump(progress, TXT("Listing ") + Remote(sub)), errorText))
      return false;
    // Only present folders get an entry. This lets Holds, enqueue and folderReady tell a missing
    // subfolder from an empty one.
    if (present) listing[sub] = std::set<Text>(names.begin(), names.end());
  }
  return true;
}

bool Holds(const ReceiverListing& listing, const Text& relative) {
  const Text sub = SubfolderOf(relative);
  const auto it = listing.find(sub);
  // Splits "bouquets/x.tv" into the key "bouquets/" and the bare name "x.tv", then looks the name
  // up in that subfolder's set. The result is false when that subfolder has no entry.
  return it != listing.end() && it->second.count(relative.substr(sub.size()));
}

// Where the receiver takes a bouquet file from; empty when it has none.
Text Locate(const ReceiverListing& listing, const Text& name) {
  // The order of kBouquetFileFolders decides: the first folder holding the name wins, so a name
  // held in two places is taken from the earlier one.
  for (const char* folder : kBouquetFileFolders)
    if (Holds(listing, TextFromAscii(folder) + name)) return TextFromAscii(folder) + name;
  return Text();
}

bool Download(net::FtpSession& session, const Text& folder, const Text& relative,
              const ProgressHook& progress, Text& errorText) {
  const Text sub = SubfolderOf(relative);
  // The local subfolder is made first, so the fetched file keeps the same relative path it has on
  // the receiver.
  if (!sub.empty() && !FolderExists(Local(folder, sub)) && !CreateFolder(Local(folder, sub))) {
    errorText = TXT("Cannot create the folder ") + Local(folder, sub);
    return false;
  }
  return net::FtpDownloadFile(session, Remote(relative), Local(folder, relative),
                              Pump(progress, TXT("Downloading ") + relative), errorText);
}

// Fetches as FetchReceiverFiles does over an open session, the files of
// alsoFetch that the receiver holds too; listing gets what it holds.
bool FetchOverSession(net::FtpSession& session, const Text& folder, bool allUserbouquets,
                      bool requireLamedb, const std::vector<Text>& alsoFetch,
                      const ProgressHook& progress, ReceiverListing& listing, FetchResult& result,
                      Text& errorText) {
  if (!ListReceiver(session, progress, listing, errorText)) return false;
  const std::set<Text>& root = listing[Text()];
  // A backup passes false here, so a receiver without lamedb can still be backed up before a send.
  if (requireLamedb && !root.count(kLamedb)) {
    errorText = TXT("The receiver has no ") + kLamedb + TXT(" in ") + kReceiverListFolder;
    return false;
  }
  // The queue is walked in order while it grows. queued holds every path already taken, so a
  // bouquet named twice, or in a cycle of sub-bouquets, is downloaded only once.
  std::vector<Text> queue;  // paths relative to the folder
  std::set<Text> queued;
  auto enqueue = [&](const Text& name) {
    // Once kMostFiles paths are queued, further names are dropped without a note.
    if (queue.size() >= kMostFiles) return;
    if (!IsSafeName(name)) {
      result.Notes.push_back(TXT("A bouquet file name was passed over: ") + name);
      return;
    }
    // A list line naming one of the folders the receiver searches names no file.
    if (listing.count(name + kFolderSeparator)) {
      result.Notes.push_back(TXT("A bouquet line names the folder ") + name +
                             TXT(", not a file; it was passed over"));
      return;
    }
    const Text relative = Locate(listing, name);
    // The empty text is never inserted into queued. So a missing file gets a note each time a list
    // names it.
    if (queued.count(relative)) return;
    if (relative.empty()) {
      result.Notes.push_back(TXT("The receiver lacks the named bouquet file ") + name);
      return;
    }
    queued.insert(relative);
    queue.push_back(relative);
  };
  // The three root files are queued directly, without the name check or Locate. They are taken
  // only from the folder itself, and only when the root listing holds them.
  for (const Text& name : {kLamedb, kBouquetsTv, kBouquetsRadio})
    if (root.count(name)) {
      queued.insert(name);
      queue.push_back(name);
    }
  for (size_t i = 0; i < queue.size(); ++i) {
    const Text relative = queue[i];
    if (!Download(session, folder, relative, progress, errorText)) return false;
    result.Files.push_back(relative);
    // lamedb is not a bouquet file, so it is not parsed for names.
    if (relative == kLamedb) continue;
    std::string bytes;
    if (!ReadFileBytes(Local(folder, relative), bytes)) {
      errorText = TXT("Cannot read the file fetched: ") + Local(folder, relative);
      return false;
    }
    // Names are read back from the local copy just downloaded. Files they name are appended behind
    // the current position and fetched in later turns of this loop.
    for (const Text& named : NamedBouquetFiles(bytes)) enqueue(named);
  }
  // Second round. First satellites.xml; then, with allUserbouquets, every root userbouquet and
  // every bouquet file of a listed subfolder; then alsoFetch. add takes only paths the listing
  // shows, and queued.insert's second member skips anything already fetched.
  std::vector<Text> extra;
  auto add = [&](const Text& relative) {
    if (Holds(listing, relative) && queued.insert(relative).second) extra.push_back(relative);
  };
  add(kSatellitesXml);
  if (allUserbouquets)
    for (const auto& [sub, names] : listing)
      for (const Text& name : names)
        if (IsSafeName(name) && (sub.empty() ? IsUserbouquetFile(name) : IsBouquetFile(name)))
          add(sub + name);
  // For a send, alsoFetch holds the files about to be uploaded, so each receiver file the send
  // overwrites gets its copy in the backup.
  for (const Text& relative : alsoFetch) add(relative);
  for (const Text& relative : extra) {
    if (!Download(session, folder, relative, progress, errorText)) return false;
    result.Files.push_back(relative);
  }
  return true;
}

void RemoveFetched(const Text& folder, const FetchResult& result) {
  // fs::remove with an error_code fails quietly on a folder that is not empty, so a subfolder
  // still holding other files stays. The empty entry is skipped, so folder itself is never
  // removed.
  for (const Text& relative : result.Files) DeleteFileAt(Local(folder, relative));
  for (const char* sub : kBouquetFileFolders) {
    std::error_code ec;
    if (*sub) fs::remove(ToFsPath(Local(folder, TextFromAscii(sub))), ec);  // only when empty
  }
}

// The names of the files of a written folder's folder `sub` ("" or
// "bouquets/") that go to the receiver, with sub in front, sorted.
bool FilesOfFolder(const Text& folder, const Text& sub, std::vector<Text>& files, Text& errorText) {
  files.clear();
  const Text path = Local(folder, sub);
  // A missing subfolder gives no files and no error. The folder itself must be readable.
  if (!sub.empty() && !FolderExists(path)) return true;
  std::error_code ec;
  // Iteration stops at the first error, and ec then carries it to the check below.
  for (fs::directory_iterator it(ToFsPath(path), ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const Text name = FromFsPath(it->path().filename());
    // Names ending in ".new", ".del" or the FTP layer's upload suffix are skipped, so leftovers of
    // an earlier run are never sent as list files.
    if (!IsSafeName(name) || EndsWith(name, TXT(".new")) || EndsWith(name, TXT(".del")) ||
        EndsWith(name, TextFromAscii(net::kFtpUploadSuffix)))
      continue;
    files.push_back(sub + name);
  }
  if (ec) {
    errorText = TXT("Cannot read the folder ") + path + TXT(": ") + Utf8ToText(ec.message());
    return false;
  }
  // Sorting makes the send order independent of the order in which the directory is read.
  std::sort(files.begin(), files.end());
  return true;
}

// The files of a written folder to send: those of its bouquet subfolders,
// then userbouquets and the like, then lamedb, then the root lists, each
// after the files it names.
bool FilesToSend(const Text& folder, std::vector<Text>& files, Text& errorText) {
  files.clear();
  std::vector<Text> some;
  for (const char* sub : kBouquetFileFolders) {
    if (!FilesOfFolder(folder, TextFromAscii(sub), some, errorText)) return false;
    // The root lists and lamedb are held back here and appended after everything they could name.
    // For example, the result could be "bouquets/a.tv", "userbouquet.x.tv", "lamedb",
    // "bouquets.radio", "bouquets.tv".
    for (const Text& name : some)
      if (name != kLamedb && name != kBouquetsTv && name != kBouquetsRadio) files.push_back(name);
  }
  // lamedb is the one file the folder must hold. Without it nothing is listed to send.
  if (!FileExists(Local(folder, kLamedb))) {
    errorText = TXT("The folder ") + folder + TXT(" holds no ") + kLamedb;
    return false;
  }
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
  // Both the set and the queue bound the walk: a name enters the queue only the first time it is
  // seen, and at most kMostFiles files are read.
  for (size_t i = 0; i < queue.size() && i < kMostFiles; ++i) {
    const std::string relative = FindBouquetFile(folder, TextToUtf8(queue[i]));
    std::string bytes;
    // FindBouquetFile gives the file's path inside folder. A file that is not there or cannot be
    // read is skipped, and its names are not followed.
    if (relative.empty() || !ReadFileBytes(Local(folder, Utf8ToText(relative)), bytes)) continue;
    for (const Text& name : NamedBouquetFiles(bytes))
      if (named.insert(name).second) queue.push_back(name);
  }
  return named;
}

// Puts back the files sent before a failure: the backup's copy, or nothing
// where the receiver had none, and removes the folders made for them. False
// with the first failure.
bool PutBack(net::FtpSession& session, const std::vector<Text>& sent, const Text& backupFolder,
             const std::set<Text>& backedUp, const std::vector<Text>& madeFolders,
             const ProgressHook& progress, Text& errorText) {
  bool ok = true;
  // Only the first failure's reason reaches errorText. Later failures are dropped, but every file
  // and folder is still tried.
  auto note = [&](bool done, const Text& why) {
    if (!done && ok) {
      errorText = why;
      ok = false;
    }
  };
  // Files are handled in reverse order of sending. The root lists, sent last, go back first,
  // before the files they name are replaced or deleted.
  for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
    Text why;
    // A file with a copy in the backup is uploaded from that copy. A file the receiver did not
    // have before is deleted.
    note(backedUp.count(*it) ? net::FtpUploadFile(session, Local(backupFolder, *it), Remote(*it),
                                                  Pump(progress, TXT("Putting back ") + *it), why)
                             : net::FtpDeleteFile(session, Remote(*it),
                                                  Pump(progress, TXT("Removing ") + *it), why),
         why);
  }
  // Folders are removed after the files in them are gone. madeFolders holds names like
  // "bouquets/", so the separator is dropped first.
  for (const Text& folder : madeFolders) {
    Text why;
    note(net::FtpRemoveFolder(session, Remote(FolderWithoutSeparator(folder)),
                              Pump(progress, TXT("Removing ") + folder), why),
         why);
  }
  return ok;
}

}  // namespace

Text NewReceiverFolder(const Text& parent, const Text& host, const Text& suffix) {
  Text hostName;
  // Any character other than an ASCII letter, digit, ".", "-" or "_" becomes "_". For example,
  // host "box:2121" gives "box_2121".
  for (Char c : host) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    hostName += plain ? c : Char('_');
  }
  // Exactly "." or "..", or an empty host, would otherwise make the host part name the parent
  // itself or the folder above it.
  if (hostName.empty() || hostName == TXT(".") || hostName == TXT("..")) hostName = TXT("receiver");
  const std::time_t now = std::time(nullptr);
  // stamp stays empty when localtime fails, and the folder name is then only the suffix after the
  // separator.
  char stamp[32] = "";
  if (const std::tm* local = std::localtime(&now))
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", local);
  const Text base =
      WithTrailingSeparator(parent) + hostName + kFolderSeparator + TextFromAscii(stamp) + suffix;
  std::error_code ec;
  // The error is ignored here; a parent that could not be made makes create_directory fail below.
  fs::create_directories(ToFsPath(base).parent_path(), ec);
  // Tries base, then "base 2" up to "base 999". create_directory returns false when the folder
  // already exists.
  for (int n = 1; n < 1000; ++n) {
    const Text folder = n == 1 ? base : base + TXT(" ") + FormatInteger(n);
    if (fs::create_directory(ToFsPath(folder), ec) && !ec) return WithTrailingSeparator(folder);
    // After a failed creation, a name that still does not exist means the failure was not a clash,
    // so trying more numbers is pointless.
    if (!fs::exists(ToFsPath(folder), ec)) return Text();
  }
  return Text();
}

bool FetchReceiverFiles(const ReceiverAddress& address, const Text& folder, bool allUserbouquets,
                        const TransferOptions& options, const ProgressHook& progress,
                        FetchResult& result, Text& errorText) {
  // The result is reset, so a reused result holds only this call's files.
  result = FetchResult();
  net::FtpSession session;
  if (!OpenSession(session, address, options, progress, errorText)) return false;
  ReceiverListing listing;
  const bool ok = FetchOverSession(session, folder, allUserbouquets, true, {}, progress, listing,
                                   result, errorText);
  net::CloseFtpSession(session);
  if (ok) return true;
  // The session is already closed; RemoveFetched works only on the local folder, deleting what
  // this fetch wrote.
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
  // The folder is checked before connecting, so a folder without lamedb fails without touching the
  // network.
  if (!FilesToSend(folder, files, errorText)) {
    errorText = TXT("Nothing was sent: the folder to send is not usable.\r") + errorText;
    return false;
  }
  net::FtpSession session;
  if (!OpenSession(session, address, options, progress, errorText)) {
    errorText = TXT("Nothing was sent. ") + WithoutPassword(errorText, address.Password);
    return false;
  }
  ReceiverListing listing;
  // The backup is a full one (allUserbouquets true) and does not demand lamedb. files is passed as
  // alsoFetch, so every file about to be overwritten has a copy.
  if (!FetchOverSession(session, backupFolder, true, false, files, progress, listing, result.Backup,
                        errorText)) {
    net::CloseFtpSession(session);
    RemoveFetched(backupFolder, result.Backup);
    errorText = TXT("Nothing was sent: the backup of the receiver's files failed.\r") +
                WithoutPassword(errorText, address.Password);
    return false;
  }
  result.BackupMade = true;
  // Marks which sent files have a copy. PutBack restores those and deletes the rest, and the
  // removal below skips any file without one.
  const std::set<Text> backedUp(result.Backup.Files.begin(), result.Backup.Files.end());

  std::vector<Text> madeFolders;  // subfolders the receiver lacked
  auto folderReady = [&](const Text& sub, Text& why) {
    // A subfolder counts as ready when the receiver listed it or this send already made it.
    // Otherwise it is made once and recorded, so PutBack can remove it.
    if (sub.empty() || listing.count(sub) ||
        std::find(madeFolders.begin(), madeFolders.end(), sub) != madeFolders.end())
      return true;
    if (!net::FtpMakeFolder(session, Remote(FolderWithoutSeparator(sub)),
                            Pump(progress, TXT("Making the folder ") + sub), why))
      return false;
    madeFolders.push_back(sub);
    return true;
  };
  for (const Text& name : files) {
    Text why;
    // When the folder cannot be made, the upload is not tried, and why holds the folder's failure.
    if (folderReady(SubfolderOf(name), why) &&
        net::FtpUploadFile(session, Local(folder, name), Remote(name),
                           Pump(progress, TXT("Sending ") + name), why)) {
      result.Sent.push_back(name);
      continue;
    }
    Text putBackWhy;
    // Everything sent so far is undone before the session closes. FilesRestored reports whether
    // every step of that succeeded.
    result.FilesRestored =
        PutBack(session, result.Sent, backupFolder, backedUp, madeFolders, progress, putBackWhy);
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
    // The whole message, including the FTP layer's reasons, has the password blanked out.
    errorText = WithoutPassword(errorText, address.Password);
    return false;
  }

  // Userbouquets the new lists no longer name would come back on the receiver.
  const std::set<Text> named = BouquetFilesNamedIn(folder);
  const std::set<Text> sent(result.Sent.begin(), result.Sent.end());
  // Only the root listing is scanned, so files in subfolders are never removed. A name that a new
  // list names, or that was just sent, is kept.
  for (const Text& name : listing[Text()]) {
    if (!IsUserbouquetFile(name) || named.count(name) || sent.count(name)) continue;
    if (!backedUp.count(name)) continue;  // never removed without its copy
    Text why;
    // A failed delete does not fail the send. It is reported in NotRemoved, with its reason in
    // Notes.
    if (net::FtpDeleteFile(session, Remote(name), Pump(progress, TXT("Removing ") + name), why)) {
      result.Removed.push_back(name);
    } else {
      result.NotRemoved.push_back(name);
      result.Notes.push_back(WithoutPassword(why, address.Password));
    }
  }
  net::CloseFtpSession(session);
  // The reload is asked over HTTP after the FTP session is closed. Its failure shows only in
  // Reload and ReloadProblem, and the send still returns true.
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
  // Loaded needs both a successful answer and a body that WebAnswerSaysTrue accepts. A successful
  // answer alone gives Declined.
  if (answer.ok && net::WebAnswerSaysTrue(answer.body)) return ReloadOutcome::Loaded;
  if (answer.ok) {
    problem = TXT("its web interface answered, but did not say that it reloaded the lists");
    return ReloadOutcome::Declined;
  }
  // A 401 or 403 is reported as a refused login. Any other failure quotes the web layer's
  // errorText.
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
  // Only sub-bouquet lines count, and a line whose reference gives no file name is skipped.
  // Duplicates are kept, in line order.
  for (const BouquetLine& line : ParseBouquetFile(bouquetFileBytes).Lines) {
    if (!IsSubBouquet(line.Ref)) continue;
    const std::string file = BouquetFileOf(line.Ref);
    if (!file.empty()) names.push_back(Utf8ToText(file));
  }
  return names;
}

bool IsBouquetFile(const Text& name) {
  // The match is case-sensitive: "fav.TV" is not a bouquet file.
  return EndsWith(name, TXT(".tv")) || EndsWith(name, TXT(".radio"));
}

bool IsUserbouquetFile(const Text& name) {
  // The first 12 characters must be "userbouquet.". For example, "userbouquet.fav.tv" passes,
  // while "userbouquet.fav" and "Userbouquet.fav.tv" do not.
  return Left(name, 12) == TXT("userbouquet.") && IsBouquetFile(name);
}

Text WithoutPassword(const Text& text, const Text& password) {
  // With no password there is nothing to blank out, so the text is returned unchanged.
  if (password.empty()) return text;
  return ReplaceAll(text, password, TXT("****"));
}

}  // namespace receiver
