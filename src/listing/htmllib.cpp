// Listing download and conversion: the download driver and the download
// document.
#include "listing/htmllib.h"

#include <set>
#include <vector>

#include "common/files.h"
#include "common/leftover_files.h"
#include "data/data_schema.h"
#include "data/failure_messages.h"
#include "data/filter_lists.h"
#include "data/folders.h"
#include "data/gadgets.h"
#include "data/settings_rows.h"
#include "data/xml_defs.h"
#include "platform/file_sets.h"
#include "platform/gui.h"
#include "platform/xml_doc.h"

ListingState Listing;

void ResetListingState() {
  net::EndDownloadSession(Listing.PageSession);  // a run left by a failed script
  Listing = ListingState{};
}

void RegisterListingHandlers() { RegisterHandler(Gadgets.DownloadButton, DownloadSatellites); }

namespace {

bool IsTicked(int checkBox) { return gui::GetState(checkBox) == 1; }

void SetKindFlags(const xml::XmlNode* satellite) {
  Listing.SkipTv = !FlagIsSet(satellite, TXT("tv"));
  Listing.SkipRadio = !FlagIsSet(satellite, TXT("radio"));
  Listing.SkipData = !FlagIsSet(satellite, TXT("data"));
  Listing.SkipFeed = !FlagIsSet(satellite, TXT("feed"));
}

void ResetCounters() {
  Listing.SatelliteCount = 0;
  Listing.TransponderCount = 0;
  Listing.TvCount = 0;
  Listing.HdCount = 0;
  Listing.RadioCount = 0;
  Listing.DataCount = 0;
  Listing.FeedCount = 0;
}

}  // namespace

void ClearCollections() {
  Listing.CountryNames.clear();
  Listing.GenreNames.clear();
  Listing.ProviderTable.clear();
  Listing.LanguageTable.clear();
  Listing.KnownCountries.clear();
  Listing.KnownGenres.clear();
  Listing.KnownLanguages.clear();
  Listing.ProviderByKey.clear();
}

Text BuildBaseUrl() {
  Text url = xml::GetAttribute(xml::RootElement(SettingsDoc), TXT("url"));
  if (url.empty()) url = TXT("https://en.") + kListingSiteHost + TXT("/freqs.php?&amp;pos=0.0");
  const int pos = Find(url, TXT("pos="));
  if (pos > 0) url = Left(url, pos + 3);
  if (Settings.SelectedLanguage >= 0) {
    // The row keeps its own language element, also when languages without a
    // flag picture got no row.
    const xml::XmlNode* language = LanguageOfRow(Settings.SelectedLanguage);
    const int dot = Find(url, TXT("."));
    if (language && dot > 0)
      url = TXT("https://") + xml::GetAttribute(language, TXT("pad")) + Mid(url, dot);
  }
  return url;
}

Text PageBasePath(const Text& satelliteName) {
  Text name = Trim(satelliteName);
  for (Char& c : name)
    if (c == Char(' ') || c == Char('/') || c == Char('\\')) c = Char('_');
  return kWorkFolder + name;
}

namespace {

// References into DownloadDoc, dropped whenever the document goes or is made anew.
void ForgetDownloadElements() {
  Listing.CurrentSatellite = nullptr;
  Listing.CurrentTransponder = nullptr;
  Listing.TransponderSids.clear();
  Listing.ServiceKeys = ServiceAttributeKeys{};
}

}  // namespace

bool NewDownloadDoc() {
  ForgetDownloadElements();
  xml::CreateDocument(DownloadDoc);
  return xml::AppendElement(xml::DocumentNode(DownloadDoc), TextFromAscii(schema::kDataRoot)) !=
         nullptr;
}

bool SaveDownloadDoc(const Text& file, FileSet* set) {
  gui::PollEvent();
  xml::Relayout(DownloadDoc);
  gui::PollEvent();
  const bool saved = set ? AddToFileSet(*set, file, xml::SaveToBytes(DownloadDoc))
                         : xml::SaveFile(DownloadDoc, file);
  gui::PollEvent();
  xml::FreeSlot(DownloadDoc);
  ForgetDownloadElements();  // they went with the document
  gui::PollEvent();
  return saved;
}

Text SummaryText() {
  const ListingState& l = Listing;
  return TXT("Done. Satellites:") + FormatInteger(l.SatelliteCount) + TXT(" Transponders:") +
         FormatInteger(l.TransponderCount) + TXT(" Tvs:") + FormatInteger(l.TvCount) +
         TXT(" (HD/3D=") + FormatInteger(l.HdCount) + TXT(")") + TXT(" Radios:") +
         FormatInteger(l.RadioCount) + TXT(" Datas:") + FormatInteger(l.DataCount) +
         TXT(" Feeds:") + FormatInteger(l.FeedCount);
}

namespace {

const Char* const kDownloadFiles[] = {TXT("orbvane.xml"),  TXT("transponders.xml"),
                                      TXT("country.xml"),  TXT("genre.xml"),
                                      TXT("provider.xml"), TXT("language.xml")};

void RemoveLeftoversOfEarlierRuns() {
  RemoveLeftoverWorkFiles(kWorkFolder);
  RemoveLeftoverNewFiles(Folders.OutputFolder,
                         std::vector<Text>(std::begin(kDownloadFiles), std::end(kDownloadFiles)));
}

// The page base path of a satellite, made unique among the pages of this run:
// a second satellite whose name gives the same path gets "_2" and so on, so
// that no page is read, replaced or deleted for another satellite.
Text UniquePageBasePath(const Text& name, std::set<Text>& taken) {
  const Text base = PageBasePath(name);
  Text path = base;
  for (int n = 2; !taken.insert(path).second; ++n) path = base + TXT("_") + FormatInteger(n);
  return path;
}

// A ticked row of SatelliteList and what its page is fetched by; satellite is
// null for a row without its element in the settings.
struct SatellitePage {
  int row = 0;
  const xml::XmlNode* satellite = nullptr;
  Text name;
  Text position;
  Text basePath;
  Text url;
};

std::vector<SatellitePage> TickedSatellitePages(int rows, const Text& baseUrl) {
  std::vector<SatellitePage> pages;
  std::set<Text> takenPages;
  for (int row = 0; row < rows; ++row) {
    if (!(gui::GetItemState(Gadgets.SatelliteList, row) & gui::kItemTicked)) continue;
    SatellitePage page;
    page.row = row;
    page.satellite = SatelliteOfRow(row);
    if (page.satellite) {
      page.name = DataAttribute(page.satellite, schema::kName);
      page.position = DataAttribute(page.satellite, schema::kPosition);
      page.basePath = UniquePageBasePath(page.name, takenPages);
      page.url = baseUrl + page.position;
    }
    pages.push_back(std::move(page));
  }
  return pages;
}

// The pages the run downloads in any case, in list order: the session
// fetches them ahead. A page it may not download (one used again, or one
// that waits for the user's answer) is fetched when it is asked for.
std::vector<net::PageRequest> PagesFetchedAhead(const std::vector<SatellitePage>& pages) {
  std::vector<net::PageRequest> ahead;
  for (const SatellitePage& page : pages)
    if (page.satellite && PageIsDownloadedInRun(page.basePath))
      ahead.push_back({page.url, PageFileOf(page.basePath)});
  return ahead;
}

// The earlier files of the folder stay loaded in the filter lists, as they
// stay on the disk.
void KeepEarlierFiles(const Text& why) {
  ReloadFilterLists(Folders.OutputFolder);
  gui::SetText(Gadgets.VersionText, why);
}

}  // namespace

DownloadOptions ReadDownloadOptions() {
  DownloadOptions options;
  options.DiscardHidden = IsTicked(Gadgets.DiscardHiddenCheck);
  options.ReuseDownloads = IsTicked(Gadgets.ReuseDownloadsCheck);
  options.AutoRetry = IsTicked(Gadgets.AutoRetryCheck);
  options.CountryViaProvider = IsTicked(Gadgets.CountryViaProviderCheck);
  options.TranspondersOnly = IsTicked(Gadgets.TranspondersOnlyCheck);
  options.AskDoubleIdents = IsTicked(Gadgets.DoubleIdentCheck);
  return options;
}

int DownloadSatellites(int, int, int, int) {
  Listing.Options = ReadDownloadOptions();
  const int rows = gui::CountItems(Gadgets.SatelliteList);
  FreeListFiles();
  ClearCollections();
  NewDownloadDoc();
  ResetCounters();

  Folders.OutputFolder = WithTrailingSeparator(gui::FolderRequester(
      TXT("Select the directory to store all files in."), Folders.OutputFolder));
  if (Folders.OutputFolder.empty()) return 0;
  CreateOutputSubfolders();
  RemoveLeftoversOfEarlierRuns();

  const Text baseUrl = BuildBaseUrl();
  const std::vector<SatellitePage> pages = TickedSatellitePages(rows, baseUrl);
  BeginDownloadRun(PagesFetchedAhead(pages), static_cast<int>(pages.size()));
  for (size_t k = 0; k < pages.size(); ++k) {
    const SatellitePage& page = pages[k];
    ShowRunSatellite(static_cast<int>(k) + 1);
    if (!page.satellite) {
      gui::ShowMessage(TXT("Entry not found"),
                       TXT("We are sorry for the inconveniency but\rinsist you provide the correct "
                           "file and not:\r") +
                           gui::GetItemText(Gadgets.SatelliteList, page.row),
                       gui::kMessageOk);
      continue;
    }
    SetKindFlags(page.satellite);
    FetchSatellitePage(page.name, page.position, page.basePath, page.url, Gadgets.VersionText);
  }
  EndDownloadRun();

  // A run that read nothing leaves the earlier download as it was.
  if (Listing.SatelliteCount == 0) {
    xml::FreeSlot(DownloadDoc);
    NewDownloadDoc();
    KeepEarlierFiles(TXT("FAILED, no satellite was read; the files in ") + Folders.OutputFolder +
                     TXT(" stay as they were."));
    return 0;
  }

  // The data file and the four list files are replaced together or not at all.
  FileSet files;
  if (Listing.Options.TranspondersOnly) {
    SaveDownloadDoc(Folders.OutputFolder + TXT("transponders.xml"), &files);
  } else {
    if (Listing.Options.CountryViaProvider) DeriveCountries();
    SaveDownloadDoc(Folders.OutputFolder + TXT("orbvane.xml"), &files);
  }
  WriteListFiles(Gadgets.VersionText, Folders.OutputFolder, &files);
  if (!CommitFileSet(files)) {
    ShowWriteError(files.failedPath);
    KeepEarlierFiles(TXT("FAILED, writing ") + files.failedPath + TXT("; the files in ") +
                     Folders.OutputFolder + TXT(" stay as they were."));
    return 0;
  }
  if (ReloadFilterLists(Folders.OutputFolder)) gui::SetText(Gadgets.VersionText, SummaryText());
  return 0;
}
