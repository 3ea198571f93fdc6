// A receiver's channel list over the network, on local folders: fetching the
// files of its /etc/enigma2/ into a folder, sending a folder there (a backup
// of what the receiver holds first, every file under a temporary name renamed
// over the old one, the files put back when an upload fails, userbouquets no
// longer named removed) and asking its web interface to reload the lists.
// Bouquet files in its alternatives/ and bouquets/ subfolders travel under
// their relative paths ("bouquets/userbouquet.x.tv"); files there are never
// removed. No GUI here: the caller shows progress and the outcome. Texts
// never hold the password.
#pragma once

#include <functional>
#include <vector>

#include "common/text.h"
#include "platform/ftp_transfer.h"
#include "platform/web_request.h"

namespace receiver {

// Where an Enigma2 receiver keeps its channel list.
inline const Text kReceiverListFolder = TXT("/etc/enigma2/");

struct ReceiverAddress {
  Text Host;     // "host" or "host:port" for FTP (port 21 by default)
  Text WebPort;  // of the web interface; empty is 80
  Text User;
  Text Password;
};

struct TransferOptions {
  net::FtpOptions Ftp;
  net::WebRequestOptions Web;
};

// Called while a transfer waits: the step ("Downloading lamedb") and its bytes.
using ProgressHook = std::function<void(const Text& step, const net::TransferProgress& progress)>;

// A new folder for the files of a receiver: parent + the host (characters
// other than letters, digits, ".", "-" and "_" as "_") + "/" + the local date
// and time ("2026-12-13 20-15-07") + suffix; a number is added when that
// exists. Created with its parents; the empty text when it cannot be.
Text NewReceiverFolder(const Text& parent, const Text& host, const Text& suffix);

struct FetchResult {
  std::vector<Text> Files;  // paths fetched relative to the folder, in the order fetched
  std::vector<Text> Notes;  // named userbouquets the receiver lacks, unsafe names
};

// Fetches lamedb (required), bouquets.tv, bouquets.radio, every userbouquet
// they name (and the sub-bouquets those name) and satellites.xml when present
// into folder, which must exist. A named bouquet file comes from where the
// receiver takes it (alternatives/, bouquets/, then the folder itself) into
// the same place in folder. With allUserbouquets every userbouquet file of the
// receiver and every bouquet file of its subfolders comes too, named or not (a
// backup). False with errorText naming the step that failed; the files fetched
// so far are then removed.
bool FetchReceiverFiles(const ReceiverAddress& address, const Text& folder, bool allUserbouquets,
                        const TransferOptions& options, const ProgressHook& progress,
                        FetchResult& result, Text& errorText);

enum class ReloadOutcome {
  NotAsked,
  Loaded,    // the web interface answered that it reloaded the lists
  Declined,  // it answered, but not that the lists were reloaded
  NoAnswer,  // no answer, or the login was refused
};

struct SendResult {
  bool BackupMade = false;
  FetchResult Backup;
  std::vector<Text> Sent;        // paths sent relative to the folder, in order
  std::vector<Text> Removed;     // userbouquet files removed from the receiver
  std::vector<Text> NotRemoved;  // could not be removed (with the reason in Notes)
  std::vector<Text> Notes;
  ReloadOutcome Reload = ReloadOutcome::NotAsked;
  Text ReloadProblem;          // why the lists were not reloaded
  bool FilesRestored = false;  // a failed upload was undone
};

// Sends the files of folder (a written receiver folder) to the receiver:
// first fetches its current files into backupFolder (which must exist; when
// that fails nothing is sent), then uploads the files of the folder's
// alternatives/ and bouquets/ (making those on the receiver when it lacks
// them), userbouquets, lamedb and the two root lists last, each under a
// temporary name renamed over the old file. When an upload fails, the files
// already sent are put back from the backup (or removed when the receiver had
// none) and the folders made are removed. Then removes the receiver's
// userbouquet files in its folder itself that the new bouquets.tv/
// bouquets.radio no longer name and asks for a reload. False with errorText naming the failed step
// when the files were not sent; a reload that fails leaves the result true.
bool SendFolderToReceiver(const ReceiverAddress& address, const Text& folder,
                          const Text& backupFolder, const TransferOptions& options,
                          const ProgressHook& progress, SendResult& result, Text& errorText);

// Asks the web interface for GET /web/servicelistreload?mode=0 with the
// address's user and password, and reads the answer.
ReloadOutcome AskForReload(const ReceiverAddress& address, const TransferOptions& options,
                           const ProgressHook& progress, Text& problem);

// The file names a bouquet file names in its sub-bouquet lines, in order.
std::vector<Text> NamedBouquetFiles(const std::string& bouquetFileBytes);

// Whether a receiver file name is a bouquet file ("*.tv" or "*.radio") / a
// userbouquet ("userbouquet.*.tv" or ".radio").
bool IsBouquetFile(const Text& name);
bool IsUserbouquetFile(const Text& name);

// Replaces every occurrence of the password in text by "****".
Text WithoutPassword(const Text& text, const Text& password);

}  // namespace receiver
