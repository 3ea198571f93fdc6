// Getting one satellite's page into the work folder: download, size check,
// retries and the questions, then reduction and parsing; and the download run
// around the pages of one press: the session that fetches them ahead and the
// progress bar. While a page comes, the window's events are taken and
// dropped and the bytes received are shown.
#include "listing/page_fetch.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "common/files.h"
#include "data/failure_messages.h"
#include "data/gadgets.h"
#include "listing/htmllib.h"
#include "platform/gui.h"
#include "platform/http_download.h"

namespace {

// Steps of one satellite on the progress bar, so that its page's bytes move it.
constexpr int kStepsPerSatellite = 100;

long long PageSize(const Text& path) {
  if (!CanOpenForReading(path)) return 0;
  const int64_t size = FileSize(path);
  return size < 0 ? 0 : size;
}

// The window stays painted during the wait; events taken are dropped.
void WaitBeforeRetry() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end =
      Clock::now() + std::chrono::milliseconds(Listing.RetryWaitMilliseconds);
  while (Clock::now() < end) {
    gui::PollEvent();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(50)));
  }
}

Text BytesText(const net::TransferProgress& progress) {
  Text text = FormatInteger(progress.bytesDone);
  if (progress.bytesTotal >= 0) text += TXT(" of ") + FormatInteger(progress.bytesTotal);
  return text + TXT(" bytes");
}

// "Satellite k of n" on the bar, and the bytes of its page while it comes.
void ShowRunProgress(const net::TransferProgress* page) {
  const int n = Listing.RunSatellites;
  const int k = std::clamp(Listing.RunSatellite, 1, std::max(n, 1));
  if (n <= 0) return;
  Text text = TXT("Satellite ") + FormatInteger(k) + TXT(" of ") + FormatInteger(n);
  int pageSteps = 0;
  if (page) {
    text += TXT(", ") + BytesText(*page);
    if (page->bytesTotal > 0)
      pageSteps = static_cast<int>(std::min(page->bytesDone, page->bytesTotal) *
                                   kStepsPerSatellite / page->bytesTotal);
  }
  gui::SetProgress(Gadgets.DownloadProgressBar, (k - 1) * kStepsPerSatellite + pageSteps,
                   n * kStepsPerSatellite);
  gui::SetText(Gadgets.DownloadProgressBar, text);
}

// Downloads the page, within the run's session when there is one, else on a
// connection of its own. The window's events are taken (and dropped) while
// the page comes, and the bytes received are shown whenever they change.
bool DownloadPage(const Text& url, const Text& pageFile, const Text& name, int statusGadget,
                  Text& error) {
  bool shownOnce = false;
  net::TransferProgress shown;
  auto show = [&](const net::TransferProgress& progress) {
    if (shownOnce && progress.bytesDone == shown.bytesDone &&
        progress.bytesTotal == shown.bytesTotal)
      return;
    shownOnce = true;
    shown = progress;
    gui::SetText(statusGadget, TXT("Receiving page ") + name + TXT(", ") + BytesText(progress));
    ShowRunProgress(&progress);
  };
  const net::PumpHook pump = [&](const net::TransferProgress& progress) {
    gui::PollEvent();
    show(progress);
  };
  net::DownloadSession single;
  net::DownloadSession& session = Listing.PageSession.state ? Listing.PageSession : single;
  net::DownloadResult result;
  bool ok = false;
  if (session.state || net::StartDownloadSession(session, {})) {
    ok = net::DownloadInSession(session, url, pageFile, pump, result);
  } else {
    result.errorText = TXT("cannot start a transfer");
    DeleteFileAt(pageFile);  // as a failed transfer leaves it
  }
  net::EndDownloadSession(single);
  // A page fetched ahead may have come whole before it was asked for.
  if (ok) show({result.bytes, result.bytes});
  error = ok ? Text() : result.errorText;
  return ok;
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

Text PageFileOf(const Text& basePath) { return basePath + TXT(".html"); }

bool PageIsDownloadedInRun(const Text& basePath) {
  if (!Listing.Options.ReuseDownloads) return true;
  return Listing.Options.AutoRetry && PageSize(PageFileOf(basePath)) <= kSmallestBadPageSize;
}

void BeginDownloadRun(const std::vector<net::PageRequest>& ahead, int satellites) {
  net::EndDownloadSession(Listing.PageSession);
  // Without a session (none wanted, or none could start) each page is
  // downloaded by itself: slower, the same otherwise.
  if (Listing.FetchPagesAhead) net::StartDownloadSession(Listing.PageSession, ahead);
  Listing.RunSatellites = std::max(satellites, 0);
  Listing.RunSatellite = 0;
  const int bar = Gadgets.DownloadProgressBar;
  gui::SetProgress(bar, 0, Listing.RunSatellites * kStepsPerSatellite);
  gui::SetText(bar, Text());
  gui::HideGadget(bar, Listing.RunSatellites == 0);
}

void ShowRunSatellite(int k) {
  Listing.RunSatellite = k;
  ShowRunProgress(nullptr);
}

void EndDownloadRun() {
  net::EndDownloadSession(Listing.PageSession);
  Listing.RunSatellites = 0;
  Listing.RunSatellite = 0;
  const int bar = Gadgets.DownloadProgressBar;
  gui::HideGadget(bar, true);
  gui::SetProgress(bar, 0, 0);
  gui::SetText(bar, Text());
}

bool FetchSatellitePage(const Text& name, const Text& position, const Text& basePath,
                        const Text& url, int statusGadget) {
  const Text pageFile = PageFileOf(basePath);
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
      DownloadPage(url, pageFile, name, statusGadget, error);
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
