// Listing download and conversion: fetching the page of every ticked
// satellite, reducing it to blocks and turning them into the data file and the
// four list files.
//
// A page goes through three work files in ovn_work/: the page as received
// (NAME.html), the wanted tables with one cell per line (NAME.html.tmp) and the
// reduced file of blocks (NAME.txt) that the block parser reads:
//   "--->>>" and one transponder header line, or
//   "--->", 13 service field lines and "<---".
#pragma once

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/text.h"
#include "listing/block_parser.h"
#include "listing/double_ident_dialog.h"
#include "listing/download.h"
#include "listing/list_files.h"
#include "listing/page_fetch.h"
#include "listing/page_reduction.h"
#include "listing/work_files.h"
#include "platform/http_download.h"
#include "platform/xml_doc.h"

struct ProviderRecord {
  Text name;     // as first seen in the run
  Text key;      // upper-case form of name
  Text country;  // first country seen with it
};

struct LanguageRecord {
  Text name;
  Text abbreviation;
};

// Hash of texts that also looks up views, so a look-up builds no text.
struct TextHash {
  using is_transparent = void;
  size_t operator()(TextView text) const { return std::hash<TextView>{}(text); }
};
using TextSet = std::unordered_set<Text, TextHash, std::equal_to<>>;

struct ServiceAttributeKeys {
  xml::NameKey service, type, name, country, genre, provider, crypt, sid, vpid, audioAc3, audio,
      pmt, pcr, txt;
};

struct ListingState {
  // The options of the download in progress.
  DownloadOptions Options;

  // Run counters, set to 0 at the start of every download.
  int SatelliteCount = 0;
  int TransponderCount = 0;
  int TvCount = 0;
  int HdCount = 0;
  int RadioCount = 0;
  int DataCount = 0;
  int FeedCount = 0;

  // Kinds of service rows dropped for the satellite being fetched.
  bool SkipTv = false;
  bool SkipRadio = false;
  bool SkipData = false;
  bool SkipFeed = false;

  // Elements of DownloadDoc created last; none once the document is freed.
  xml::XmlNode* CurrentSatellite = nullptr;
  xml::XmlNode* CurrentTransponder = nullptr;
  // Names of the service attributes in DownloadDoc's name table; made with
  // its first service and forgotten with its elements.
  ServiceAttributeKeys ServiceKeys;
  // First service of CurrentTransponder with each service id.
  std::unordered_map<Text, xml::XmlNode*> TransponderSids;

  // What the run met, in order of first appearance, for the list files.
  std::vector<Text> CountryNames;
  std::vector<Text> GenreNames;
  std::vector<ProviderRecord> ProviderTable;
  std::vector<LanguageRecord> LanguageTable;
  // Look-ups into the lists above.
  TextSet KnownCountries;
  TextSet KnownGenres;
  TextSet KnownLanguages;
  std::unordered_map<Text, size_t> ProviderByKey;

  // The temporary file (written by the first pass of a reduction, read by the
  // second) and the reduced file.
  WorkFileWriter TempFileOut;
  WorkFileReader TempFileIn;
  WorkFileWriter ReducedFileOut;
  // Each kind of HTML complaint is shown once per page, not once per table.
  bool TableNotFinishedShown = false;
  bool UnexpectedTagShown = false;

  // The duplicate service ident dialog while it is open; 0 otherwise.
  int DoubleIdentDialog = 0;

  // Wait before a repeated download.
  int RetryWaitMilliseconds = 2000;

  // The download run in progress. Its session keeps the connections and
  // fetches the run's pages ahead; outside a run (or with FetchPagesAhead off,
  // one page after the other on a connection of its own, as a benchmark
  // compares) each page is downloaded by itself.
  bool FetchPagesAhead = true;
  net::DownloadSession PageSession;
  // Satellite k of n of the run for the progress bar; n is 0 outside a run.
  int RunSatellite = 0;
  int RunSatellites = 0;
};

extern ListingState Listing;

void ResetListingState();

// Registers the handler of DownloadButton; the shell calls it once the main
// window is built.
void RegisterListingHandlers();
