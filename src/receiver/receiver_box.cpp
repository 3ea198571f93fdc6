// The receiver box: its address in the settings file and the Get and Send
// buttons, which run the transfers with their progress in the tree's status
// line and tell the outcome in one message. A password is never shown.
#include "receiver/receiver_box.h"

#include "common/files.h"
#include "data/folders.h"
#include "data/gadgets.h"
#include "enigma2/enigma2_trees.h"
#include "platform/gui.h"
#include "receiver/receiver_transfer.h"

namespace {

const Text kReceiverElement = TXT("receiver");
const Text kHostAttribute = TXT("host");
const Text kWebPortAttribute = TXT("web_port");
const Text kUserAttribute = TXT("user");
const Text kPasswordAttribute = TXT("password");
const Text kRememberAttribute = TXT("remember_password");
const Text kDefaultWebPort = TXT("80");
const Text kDefaultUser = TXT("root");

const Text kGetTitle = TXT("Get from receiver");
const Text kSendTitle = TXT("Send to receiver");

// Walks the children that ChildByPosition counts and returns the first one named receiver, so when
// the settings hold several such elements, only the first is read and written; a null root gives
// nullptr.
xml::XmlNode* ReceiverElement(const xml::XmlNode* root) {
  for (xml::XmlNode* child = xml::ChildByPosition(root, 1); child; child = xml::NextSibling(child))
    if (xml::NameIs(child, "receiver")) return child;
  return nullptr;
}

// The folder under which fetched, sent and backup folders are made.
Text ReceiverFilesFolder() { return kWorkFolder + TXT("receiver"); }

// Host, port and user are trimmed, but the password is taken as typed, so blanks around it stay
// part of it. An empty user becomes root here, while an empty port stays empty and is defaulted
// only when stored.
receiver::ReceiverAddress AddressFromBox() {
  receiver::ReceiverAddress address;
  address.Host = Trim(gui::GetText(Gadgets.ReceiverHostString));
  address.WebPort = Trim(gui::GetText(Gadgets.ReceiverWebPortString));
  address.User = Trim(gui::GetText(Gadgets.ReceiverUserString));
  if (address.User.empty()) address.User = kDefaultUser;
  address.Password = gui::GetText(Gadgets.ReceiverPasswordString);
  return address;
}

// Shows the message and returns false when the trimmed host is empty, so both buttons stop before
// any folder is made.
bool HostGiven(const receiver::ReceiverAddress& address, const Text& title) {
  if (!address.Host.empty()) return true;
  gui::ShowMessage(title, TXT("Enter the receiver's address first: \"host\" or \"host:port\"."),
                   gui::kMessageOk);
  return false;
}

// Only the left Get and Send buttons select the left tree and StatusLine1; any other gadget
// number, the right buttons included, selects the right side.
bool IsLeft(int gadget) {
  return gadget == Gadgets.GetLeftButton || gadget == Gadgets.SendLeftButton;
}

int TreeOf(int gadget) { return IsLeft(gadget) ? Gadgets.LeftTree : Gadgets.RightTree; }
int StatusLineOf(int gadget) { return IsLeft(gadget) ? Gadgets.StatusLine1 : Gadgets.StatusLine2; }

// Rounds up to whole kilobytes: 1 byte and 1024 bytes both give "1 kB", and 1025 bytes gives "2
// kB".
Text Kilobytes(int64_t bytes) { return FormatInteger((bytes + 1023) / 1024) + TXT(" kB"); }

// The step and its bytes in the status line; the window stays painted and
// what the user does meanwhile is dropped.
receiver::ProgressHook StatusProgress(int statusLine, const Text& host) {
  // The hook keeps the status line number and its own copy of the host, so it stays usable for the
  // whole transfer.
  return [statusLine, host](const Text& step, const net::TransferProgress& progress) {
    Text text = host + TXT(": ") + step;
    // Bytes appear only once some are done, and the total only when it is above zero: 1500 of 4096
    // bytes reads "host: step, 2 kB of 4 kB".
    if (progress.bytesDone > 0) {
      text += TXT(", ") + Kilobytes(progress.bytesDone);
      if (progress.bytesTotal > 0) text += TXT(" of ") + Kilobytes(progress.bytesTotal);
    }
    // Progress calls that round to the same kilobytes leave the gadget untouched instead of
    // setting the same text again.
    if (gui::GetText(statusLine) != text) gui::SetText(statusLine, text);
    gui::PollEvent();
  };
}

// Both buttons transfer with default-constructed options.
receiver::TransferOptions Options() { return receiver::TransferOptions(); }

// Puts ", " between names; an empty list gives the empty text.
Text JoinNames(const std::vector<Text>& names) {
  Text out;
  for (const Text& name : names) out += (out.empty() ? Text() : TXT(", ")) + name;
  return out;
}

// At most five notes, each on its own line after a CR; eight notes give five lines and then "...
// and 3 more", and no notes give the empty text.
Text NotesText(const std::vector<Text>& notes) {
  Text out;
  const size_t shown = notes.size() < 5 ? notes.size() : 5;
  for (size_t i = 0; i < shown; ++i) out += TXT("\r") + notes[i];
  if (notes.size() > shown)
    out += TXT("\r... and ") + FormatInteger(notes.size() - shown) + TXT(" more");
  return out;
}

// std::filesystem::remove deletes a directory only when it is empty, so a folder that already
// holds files stays; the error code is dropped.
void RemoveEmptyFolder(const Text& folder) {
  std::error_code ec;
  std::filesystem::remove(ToFsPath(folder), ec);  // only when empty
}

// The message after a send: what was sent, what was removed, whether the
// receiver loaded it, and where the backup is.
Text SendOutcomeText(const receiver::ReceiverAddress& address, const receiver::SendResult& result,
                     const Enigma2WriteReport& report, const Text& backupFolder) {
  // The file count comes from the send result, while the bouquet and service counts come from the
  // report of writing the tree.
  Text text = TXT("Sent ") + FormatInteger(result.Sent.size()) + TXT(" files to ") + address.Host +
              TXT(": ") + FormatInteger(report.Bouquets) + TXT(" bouquets, ") +
              FormatInteger(report.Services) + TXT(" services.");
  if (!result.Removed.empty())
    text += TXT("\rRemoved the userbouquets the new lists no longer name: ") +
            JoinNames(result.Removed) + TXT(".");
  // The notes are added only together with the names that could not be removed.
  if (!result.NotRemoved.empty())
    text += TXT("\rCould not remove: ") + JoinNames(result.NotRemoved) + TXT(".") +
            NotesText(result.Notes);
  // Every reload outcome other than Loaded gets the warning, with ReloadProblem as its reason.
  if (result.Reload == receiver::ReloadOutcome::Loaded) {
    text += TXT("\rThe receiver has reloaded its lists.");
  } else {
    text += TXT("\rThe files were sent but not loaded: ") + result.ReloadProblem + TXT(".") +
            TXT("\rDo not restart the receiver's GUI now: it saves its list when it stops, so the "
                "old list would overwrite the files sent. Reload the lists from the receiver's "
                "menu instead, or restart the whole receiver.");
  }
  text += TXT("\rBackup of the receiver's files before: ") + backupFolder;
  // The whole message passes through WithoutPassword with the typed password before it is shown.
  return receiver::WithoutPassword(text, address.Password);
}

}  // namespace

// The left and right buttons share one handler per action; the handler tells the side from the
// gadget number it is given.
void RegisterReceiverHandlers() {
  RegisterHandler(Gadgets.GetLeftButton, GetFromReceiverPressed);
  RegisterHandler(Gadgets.GetRightButton, GetFromReceiverPressed);
  RegisterHandler(Gadgets.SendLeftButton, SendToReceiverPressed);
  RegisterHandler(Gadgets.SendRightButton, SendToReceiverPressed);
}

// Fills the box from the first receiver element; without one, the box keeps what it holds. The
// password is shown only when remember_password is exactly "yes"; otherwise the field is cleared.
void RestoreReceiverAddress(const xml::XmlNode* settingsRoot) {
  const xml::XmlNode* element = ReceiverElement(settingsRoot);
  if (!element) return;
  const Text webPort = xml::GetAttribute(element, kWebPortAttribute);
  const Text user = xml::GetAttribute(element, kUserAttribute);
  gui::SetText(Gadgets.ReceiverHostString, xml::GetAttribute(element, kHostAttribute));
  gui::SetText(Gadgets.ReceiverWebPortString, webPort.empty() ? kDefaultWebPort : webPort);
  gui::SetText(Gadgets.ReceiverUserString, user.empty() ? kDefaultUser : user);
  const bool remember = xml::GetAttribute(element, kRememberAttribute) == TXT("yes");
  gui::SetState(Gadgets.RememberPasswordCheck, remember ? 1 : 0);
  gui::SetText(Gadgets.ReceiverPasswordString,
               remember ? xml::GetAttribute(element, kPasswordAttribute) : Text());
}

// Returns true only when a non-empty password was stored. It returns false for a null root, for a
// missing element with nothing to keep, and when no password is remembered.
bool StoreReceiverAddress(xml::XmlNode* settingsRoot) {
  if (!settingsRoot) return false;
  const receiver::ReceiverAddress address = AddressFromBox();
  const bool remember = gui::GetState(Gadgets.RememberPasswordCheck) == 1;
  xml::XmlNode* element = ReceiverElement(settingsRoot);
  if (!element) {
    // Nothing to keep: a settings file of a user without receiver stays as it was.
    if (address.Host.empty() && !remember) return false;
    element = xml::AppendElement(settingsRoot, kReceiverElement);
  }
  // The user is never stored empty, because AddressFromBox already puts root in its place; an
  // empty port is stored as 80.
  xml::SetAttribute(element, kHostAttribute, address.Host);
  xml::SetAttribute(element, kWebPortAttribute,
                    address.WebPort.empty() ? kDefaultWebPort : address.WebPort);
  xml::SetAttribute(element, kUserAttribute, address.User);
  if (remember) {
    xml::SetAttribute(element, kRememberAttribute, TXT("yes"));
    xml::SetAttribute(element, kPasswordAttribute, address.Password);
  } else {
    // Unchecking the box removes both attributes, so a password stored earlier does not remain in
    // the settings.
    xml::RemoveAttribute(element, kRememberAttribute);
    xml::RemoveAttribute(element, kPasswordAttribute);
  }
  return remember && !address.Password.empty();
}

// Of the four arguments only the gadget number is read; the handler always returns 0.
int GetFromReceiverPressed(int, int, int gadget, int) {
  const receiver::ReceiverAddress address = AddressFromBox();
  if (!HostGiven(address, kGetTitle)) return 0;
  const int statusLine = StatusLineOf(gadget);
  // An empty folder name means no folder could be made for this host.
  const Text folder = receiver::NewReceiverFolder(ReceiverFilesFolder(), address.Host, Text());
  if (folder.empty()) {
    gui::ShowMessage(
        kGetTitle,
        TXT("Cannot create a folder for the receiver's files in ") + ReceiverFilesFolder(),
        gui::kMessageOk);
    return 0;
  }
  receiver::FetchResult fetched;
  Text error;
  if (!receiver::FetchReceiverFiles(address, folder, false, Options(),
                                    StatusProgress(statusLine, address.Host), fetched, error)) {
    // The folder is removed only if nothing landed in it, so files of a partial fetch stay on
    // disk.
    RemoveEmptyFolder(folder);
    gui::SetText(statusLine, address.Host + TXT(": nothing fetched"));
    gui::ShowMessage(kGetTitle, receiver::WithoutPassword(error, address.Password),
                     gui::kMessageOk);
    return 0;
  }
  // A failed load into the tree ends the handler with no message from here, and the fetched folder
  // is kept.
  if (!LoadEnigma2FolderIntoTree(TreeOf(gadget), folder)) return 0;
  gui::ShowMessage(kGetTitle,
                   TXT("Fetched ") + FormatInteger(fetched.Files.size()) + TXT(" files from ") +
                       address.Host + TXT(" into ") + folder + NotesText(fetched.Notes),
                   gui::kMessageOk);
  return 0;
}

int SendToReceiverPressed(int, int, int gadget, int) {
  const receiver::ReceiverAddress address = AddressFromBox();
  if (!HostGiven(address, kSendTitle)) return 0;
  const int statusLine = StatusLineOf(gadget);
  // Both folders are made before anything is written; if either name comes back empty, nothing is
  // sent.
  const Text sendFolder =
      receiver::NewReceiverFolder(ReceiverFilesFolder(), address.Host, TXT(" sent"));
  const Text backupFolder =
      receiver::NewReceiverFolder(ReceiverFilesFolder(), address.Host, TXT(" backup"));
  if (sendFolder.empty() || backupFolder.empty()) {
    gui::ShowMessage(
        kSendTitle,
        TXT("Cannot create a folder for the receiver's files in ") + ReceiverFilesFolder(),
        gui::kMessageOk);
    return 0;
  }
  Enigma2WriteReport report;
  // If the tree cannot be written, only the backup folder, still unused, is removed.
  if (!SaveTreeAsEnigma2Folder(TreeOf(gadget), sendFolder, &report)) {
    RemoveEmptyFolder(backupFolder);
    return 0;
  }
  receiver::SendResult result;
  Text error;
  const bool sent =
      receiver::SendFolderToReceiver(address, sendFolder, backupFolder, Options(),
                                     StatusProgress(statusLine, address.Host), result, error);
  if (!sent) {
    // A backup that was made is kept even though the send failed, and its path is added to the
    // message.
    if (!result.BackupMade) RemoveEmptyFolder(backupFolder);
    gui::SetText(statusLine, address.Host + TXT(": nothing sent"));
    Text text = receiver::WithoutPassword(error, address.Password);
    if (result.BackupMade) text += TXT("\rBackup of the receiver's files: ") + backupFolder;
    gui::ShowMessage(kSendTitle, text, gui::kMessageOk);
    return 0;
  }
  // The status line keeps a short summary after the message is closed.
  gui::SetText(statusLine, address.Host + TXT(": sent ") + FormatInteger(result.Sent.size()) +
                               TXT(" files, backup in ") + backupFolder);
  gui::ShowMessage(kSendTitle, SendOutcomeText(address, result, report, backupFolder),
                   gui::kMessageOk);
  return 0;
}
