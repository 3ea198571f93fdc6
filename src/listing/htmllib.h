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

struct FileSet;

#include <cstddef>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/text.h"
#include "data/settings_rows.h"
#include "platform/http_download.h"
#include "platform/xml_doc.h"

// A page file is usable only above this size; smaller files are error pages.
constexpr long long kSmallestBadPageSize = 19455;
// Checks of one page when retrying without asking.
constexpr int kAutoRetryChecks = 3;

// Table markers of the listing site's pages.
inline const Text kHeaderTableMarker = TXT(" class=\"frq\"");
inline const Text kServiceTableMarker = TXT(" class=\"fl\"");
inline const Text kFullServiceTableTag =
    TXT("<TABLE BORDER=0 CELLSPACING=1 cellpadding=3 class=\"fl\">");

// A work file read line by line; lines end at CR LF, LF or CR.
struct WorkFileReader {
  Text text;
  size_t next = 0;  // index of the first character of the next line
};

// A work file being written; its bytes go to disk when it is closed.
struct WorkFileWriter {
  Text path;
  std::string bytes;
};

struct ProviderRecord {
  Text name;     // as first seen in the run
  Text key;      // upper-case form of name
  Text country;  // first country seen with it
};

struct LanguageRecord {
  Text name;
  Text abbreviation;
};

enum class TransponderResult { Created, Skipped, Failed };

// The five buttons of the double service ident dialog.
enum class DoubleIdentChoice { KeepFirst, KeepSecond, KeepBoth, MergeOneIntoTwo, MergeTwoIntoOne };

// The 13 field lines of a service block, in the order of the block.
struct ServiceBlock {
  Text kind;      // "tv", "radio", "data", "feed" or empty
  Text name;
  Text country;
  Text genre;
  Text provider;  // several joined by " : "
  Text crypt;     // the encryption systems
  Text sid;       // service id
  Text video;     // video PIDs, "HDTV " or "3DTV " in front when marked
  Text audio;     // PIDs with their languages and AC3 marks
  Text pmt;
  Text pcr;
  Text txt;       // teletext PID
  Text lastCell;  // not used
};

// Hash of texts that also looks up views, so a look-up builds no text.
struct TextHash {
  using is_transparent = void;
  size_t operator()(TextView text) const { return std::hash<TextView>{}(text); }
};
using TextSet = std::unordered_set<Text, TextHash, std::equal_to<>>;

struct ServiceAttributeKeys {
  xml::NameKey service, type, name, country, genre, provider, crypt, sid, vpid, audioAc3, audio, pmt, pcr, txt;
};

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

// ---- download driver ----------------------------------------------------------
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

// ---- page retrieval and reduction -----------------------------------------------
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
// The page file as text: UTF-8 when the whole file is valid UTF-8, otherwise
// one byte per character (ISO-8859-1).
Text DecodePage(const std::string& bytes);
// False when a work file could not be written (the box has said which and why).
bool ReducePage(const Text& pageFile, const Text& reducedFile);
// A line of a wanted table as the temporary file takes it: tags of rows and
// cells in capitals, line breaks and non-breaking spaces as blanks, and a
// line end after every cell and row end.
Text NormaliseTableLine(Text line);
// Replaces each tag that starts with startText, up to its ">", by one space.
void StripTag(Text& text, TextView startText);
// StripTag with each start text in turn.
void StripTags(Text& text, std::initializer_list<TextView> startTexts);
// Drops everything before the first occurrence of cut.
void CutBefore(Text& text, TextView cut);
void ParseReducedFile(const Text& reducedFile, const Text& name, const Text& position,
                      const Text& url);

// Work files; reading past the end gives empty lines.
bool OpenWorkFile(WorkFileReader& reader, const Text& path);
bool AtEndOfWorkFile(const WorkFileReader& reader);
// The next line, valid until the reader reads again.
TextView ReadWorkLine(WorkFileReader& reader);
void CreateWorkFile(WorkFileWriter& writer, const Text& path);
void WriteWorkLine(WorkFileWriter& writer, TextView line);  // trimmed, CR LF
void WriteWorkText(WorkFileWriter& writer, TextView text);  // as it is
bool CloseWorkFile(WorkFileWriter& writer);
// Closes the writer and, when the file was written, gives the reader its text
// to read from the start.
bool CloseWorkFileKeepingText(WorkFileWriter& writer, WorkFileReader& reader);

// ---- header rows ----------------------------------------------------------------
void ReduceTransponderHeader();
TransponderResult AddTransponder(const Text& headerLine);
bool AddSatellite(const Text& name, const Text& position, const Text& url);

// ---- service rows ---------------------------------------------------------------
// lineBefore is the line the step before left; a table end there ends this
// table at once (a service table right after another yields no rows).
// Returns the last line read.
Text ReduceServiceTable(const Text& lineBefore);
void AddService(ServiceBlock block);
// The audio field parsed into "pid:code" lists joined by ";"; languages met
// with a code go to the language table.
void ParseAudioField(const Text& audio, Text& plainList, Text& ac3List);
// Encryption words joined by ":".
Text NormaliseEncryption(const Text& crypt);

// ---- double service ident dialog -------------------------------------------------
// Opens the dialog at the main window's place and fills in the five buttons
// (in the order of DoubleIdentChoice); 0 when no window could be opened.
int OpenDoubleIdentDialog(const Text& satellite, const Text& transponder, const Text& ident,
                          const Text& service1, const Text& service2, int buttons[5]);
// Asks until one of the five buttons is pressed.
DoubleIdentChoice AskDoubleIdent(const Text& satellite, const Text& transponder, const Text& ident,
                                 const Text& service1, const Text& service2);

// ---- list files -------------------------------------------------------------------
// With a file set, the four files wait in the set for the data file.
void WriteListFiles(int statusGadget, const Text& folder, FileSet* set = nullptr);
void DeriveCountries();
Text ProviderCountry(const Text& providerName);
