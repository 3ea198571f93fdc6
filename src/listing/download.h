// The download driver: the handler of DownloadButton, the options of one
// download, and the data file of the run (DownloadDoc) with its summary.
#pragma once

#include "common/text.h"

struct FileSet;

// The satellites tab's options of one download, read from its check boxes by
// DownloadSatellites; nothing below the handler reads a gadget.
struct DownloadOptions {
  bool DiscardHidden = false;       // DiscardHiddenCheck
  bool ReuseDownloads = false;      // ReuseDownloadsCheck
  bool AutoRetry = false;           // AutoRetryCheck
  bool CountryViaProvider = false;  // CountryViaProviderCheck
  bool TranspondersOnly = false;    // TranspondersOnlyCheck
  bool AskDoubleIdents = false;     // DoubleIdentCheck
};

// Handler of DownloadButton.
int DownloadSatellites(int window, int eventKind, int gadget, int eventType);
// The options as the satellites tab's check boxes stand.
DownloadOptions ReadDownloadOptions();
// The base URL of the pages: the settings' url (or the built-in default) cut
// after its first "pos=", with the selected language's pad as first label.
Text BuildBaseUrl();
// "ovn_work/" and the satellite's name with spaces and slashes made "_".
Text PageBasePath(const Text& satelliteName);
// Empties the four collection lists and their look-ups.
void ClearCollections();
// Creates DownloadDoc with its root element; true when the root exists.
bool NewDownloadDoc();
// Lays out, saves and frees DownloadDoc; with a file set the file waits in
// the set for the others. False when the file could not be written.
bool SaveDownloadDoc(const Text& file, FileSet* set = nullptr);
// "Done. Satellites:... Feeds:..." from the run counters.
Text SummaryText();
