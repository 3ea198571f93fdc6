// Getting one satellite's page into the work folder: download, size check,
// retries and the questions, then reduction and parsing.
#include <algorithm>
#include <chrono>
#include <thread>

#include "common/files.h"
#include "data/failure_messages.h"
#include "listing/htmllib.h"
#include "platform/gui.h"
#include "platform/http_download.h"

namespace {

long long PageSize(const Text& path) {
  if (!CanOpenForReading(path)) return 0;
  const int64_t size = FileSize(path);
  return size < 0 ? 0 : size;
}

// The window stays painted during the wait; events taken are dropped.
void WaitBeforeRetry() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(Listing.RetryWaitMilliseconds);
  while (Clock::now() < end) {
    gui::PollEvent();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(50)));
  }
}

// A page usable by its size that yields no transponder is not a satellite
// done: the user hears of it once, and its satellite element goes again.
bool ParseUsablePage(const Text& pageFile, const Text& reducedFile, const Text& name,
                     const Text& position, const Text& url) {
  const int satellitesBefore = Listing.SatelliteCount;
  const int transpondersBefore = Listing.TransponderCount;
  ParseReducedFile(reducedFile, name, position, url);
  if (Listing.SatelliteCount == satellitesBefore) return false;
  if (Listing.TransponderCount > transpondersBefore) return true;
  xml::DeleteNode(Listing.CurrentSatellite);
  Listing.CurrentSatellite = nullptr;
  Listing.CurrentTransponder = nullptr;
  Listing.SatelliteCount = satellitesBefore;
  gui::ShowMessage(TXT("No transponders found"),
                   name + TXT("\rThe page ") + pageFile +
                       TXT(" gave no transponder; the satellite is passed over."),
                   gui::kMessageOk);
  return false;
}

}  // namespace

bool FetchSatellitePage(const Text& name, const Text& position, const Text& basePath,
                        const Text& url, int statusGadget) {
  const Text pageFile = basePath + TXT(".html");
  const Text reducedFile = basePath + TXT(".txt");
  if (!Listing.Options.ReuseDownloads) DeleteFileAt(pageFile);
  DeleteFileAt(reducedFile);
  gui::SetText(statusGadget, TXT("Receiving page ") + name);

  int badChecks = 0;
  bool done = false;
  bool read = false;
  bool downloadAgain = false;
  Text error;  // why the last download failed, shown with the question
  while (!done) {
    gui::PollEvent();
    if (!Listing.Options.ReuseDownloads || downloadAgain) {
      gui::PollEvent();
      error.clear();
      if (net::DownloadToFile(url, pageFile, error)) error.clear();
      gui::PollEvent();
      downloadAgain = false;
    }
    const Text reason = error.empty() ? Text() : TXT("\r") + error;
    if (PageSize(pageFile) <= kSmallestBadPageSize) {
      if (Listing.Options.AutoRetry) {
        ++badChecks;
        downloadAgain = badChecks < kAutoRetryChecks;
      } else if (Listing.Options.ReuseDownloads) {
        downloadAgain = gui::ShowMessage(TXT("File not present or small file size ?"),
                                         name + reason + TXT("\r Try downloading ?"),
                                         gui::kMessageYesNo) == gui::kAnswerYes;
      } else {
        downloadAgain = gui::ShowMessage(TXT("Download failed or small file size ?"),
                                         name + reason + TXT("\r Try downloading again ?"),
                                         gui::kMessageYesNo) == gui::kAnswerYes;
      }
      if (downloadAgain) {
        gui::SetText(statusGadget, TXT("Wait 2 seconds before download ") + name);
        WaitBeforeRetry();
      } else {
        done = true;  // the satellite is passed over
      }
    } else {
      gui::SetText(statusGadget, TXT("Remove HTML ") + name);
      gui::PollEvent();
      if (ReducePage(pageFile, reducedFile)) {
        gui::SetText(statusGadget, TXT("Parsing data ") + name);
        read = ParseUsablePage(pageFile, reducedFile, name, position, url);
      }
      done = true;
    }
  }
  gui::SetText(statusGadget, TXT("Done ") + name);
  DeleteFileAt(reducedFile);
  return read;
}
