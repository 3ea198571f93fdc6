// Page retrieval: the page of a satellite downloaded (or used again) and
// checked, then reduced and parsed; the download run's session and progress.
#pragma once

#include <vector>

#include "common/text.h"
#include "platform/http_download.h"

// A page file is usable only above this size; smaller files are error pages.
constexpr long long kSmallestBadPageSize = 19455;
// Checks of one page when retrying without asking.
constexpr int kAutoRetryChecks = 3;

// A satellite's page file: its page base path and ".html".
Text PageFileOf(const Text& basePath);
// Whether FetchSatellitePage downloads the page in any case: always, or with
// pages used again only a page not usable while retrying without asking.
bool PageIsDownloadedInRun(const Text& basePath);
// A download run: the session that fetches `ahead` (pages of the ticked
// satellites in list order) and the progress bar of `satellites` satellites.
void BeginDownloadRun(const std::vector<net::PageRequest>& ahead, int satellites);
// Satellite k (from 1) of the run is handled now.
void ShowRunSatellite(int k);
// Ends the session and hides the progress bar.
void EndDownloadRun();
// False when the satellite was passed over (page not usable, nothing found in
// it, or a work file that could not be written; the user was told).
bool FetchSatellitePage(const Text& name, const Text& position, const Text& basePath,
                        const Text& url, int statusGadget);
