// Import file generation with 100 ticked filter rows over a generated data
// file of 40,000 services, against one plain walk over the loaded document
// (every element visited, one attribute of each service read by name). The
// whole generation, bouquet files, combined file and services file, must take
// under one second of processor time (user and system time of the process,
// so that other work on a shared machine does not count; the wall-clock time
// is printed beside it).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <system_error>

#include "bouquets/bouqets.h"
#include "bouquets/import_files.h"
#include "common/files.h"
#include "data/filter_lists.h"
#include "data/xml_defs.h"
#include "platform/gui.h"
#include "platform/gui_headless.h"
#include "platform/xml_doc.h"
#include "shell/main_window.h"
#include "shell/orbvane_xmlplus.h"
#include "shell/settings.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSatellites = 4;
constexpr int kTranspondersPerSatellite = 100;
constexpr int kServicesPerTransponder = 100;  // 40,000 services
// Sizes of the four list files. Each ticked count must stay within its list, because TickFirstRows
// ticks rows 0 to count − 1 without checking. The drawn country, genre, provider and language
// indexes fall in these ranges, so every service names an entry of the lists.
constexpr int kCountries = 60, kProviders = 200, kGenres = 40, kLanguages = 30;
// Ticked rows: 40 countries, 30 providers, 20 genres and 10 languages.
constexpr int kTickedCountries = 40, kTickedProviders = 30, kTickedGenres = 20,
              kTickedLanguages = 10;
// Each timing is repeated this many times and only the fastest is kept (see Best).
constexpr int kRuns = 3;
// Goal for the processor time of the whole generation, in milliseconds; the wall time is only
// printed.
constexpr double kGoalMs = 1000.0;

std::string Country(int i) { return "Country " + std::to_string(i); }
std::string Provider(int i) { return "Provider " + std::to_string(i); }
std::string Genre(int i) { return "Genre " + std::to_string(i); }
std::string Language(int i) { return "Language " + std::to_string(i); }
// Two letters from the index and a trailing x, used both by the language list and by the audio
// tags of the services, so the tags match list entries. For example, 27 gives 'b' from 27 % 26 = 1
// and 'b' from 27 / 26 = 1, so "bbx".
std::string Abbreviation(int i) {
  return std::string(1, static_cast<char>('a' + i % 26)) + static_cast<char>('a' + i / 26) + "x";
}

// Builds the data file as one string with the fixed seed 7, so every run of the bench generates
// the same services; lines end in CRLF.
std::string MakeDataFile() {
  std::mt19937 random(7);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<orbvane_list>\r\n";
  int sid = 1;
  for (int sat = 0; sat < kSatellites; ++sat) {
    // Positions go 0.2E, 7.2E, 14.2E and 21.2E.
    out += "   <satellite name=\"Satellite " + std::to_string(sat) + "\" position=\"" +
           std::to_string(sat * 7) + ".2E\" url=\"https://example.invalid/" + std::to_string(sat) +
           "\">\r\n";
    for (int tp = 0; tp < kTranspondersPerSatellite; ++tp) {
      // Frequencies step by 5 from 10700.5, e.g. transponder 3 gives 10715.5. Polarization
      // alternates H and V, and every third transponder (tp % 3 == 0) is QPSK.
      out += "      <transponder frequency=\"" + std::to_string(10700 + tp * 5) +
             ".5\" polarization=\"" + (tp % 2 ? "V" : "H") + "\" nid=\"1\" tid=\"" +
             std::to_string(1000 + tp) + "\" msys=\"DVB-S2\" mtyp=\"" + (tp % 3 ? "8PSK" : "QPSK") +
             "\" symbol_rate=\"22000\" fec_inner=\"2/3\">\r\n";
      // sid is not reset per transponder, so the services carry 1 to 40,000 in file order.
      for (int sv = 0; sv < kServicesPerTransponder; ++sv, ++sid) {
        const int pid = 100 + sv * 10;
        const int lang1 = static_cast<int>(random() % kLanguages);
        const int lang2 = static_cast<int>(random() % kLanguages);
        out += "         <service type=\"";
        // Radio is tested first, so sv = 45 is radio though 45 % 5 == 0; sv = 10 is hdtv, and
        // every other service is tv.
        out += sv % 9 == 0 ? "radio" : sv % 5 == 0 ? "hdtv" : "tv";
        // Every fourth service (sv % 4 == 0) has an empty crypt. The PIDs derive from pid = 100 +
        // sv × 10, e.g. sv = 3 gives pmt 130, vpid and pcr 131, audio 132, txt 134 and audio_ac3
        // 136.
        out += "\" name=\"Service " + std::to_string(random() % 100000) + "\" country=\"" +
               Country(static_cast<int>(random() % kCountries)) + "\" genre=\"" +
               Genre(static_cast<int>(random() % kGenres)) + "\" provider=\"" +
               Provider(static_cast<int>(random() % kProviders)) + "\" crypt=\"" +
               (sv % 4 ? "Conax" : "") + "\" sid=\"" + std::to_string(sid) + "\" vpid=\"" +
               std::to_string(pid + 1) + "\" audio_ac3=\"" + std::to_string(pid + 6) + ":" +
               Abbreviation(lang1) + "\" audio=\"" + std::to_string(pid + 2) + ":" +
               Abbreviation(lang2) + "\" pmt=\"" + std::to_string(pid) + "\" pcr=\"" +
               std::to_string(pid + 1) + "\" txt=\"" + std::to_string(pid + 4) + "\"/>\r\n";
      }
      out += "      </transponder>\r\n";
    }
    out += "   </satellite>\r\n";
  }
  return out + "</orbvane_list>\r\n";
}

// Writes a filter list file: the given root holding count elements whose name comes from name(i),
// plus an abbreviation when asked. The temporary stream is flushed and closed at the end of the
// statement.
void WriteListFile(const fs::path& path, const char* root, const char* element, int count,
                   const std::function<std::string(int)>& name, bool withAbbreviation = false) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<" + std::string(root) + ">\r\n";
  for (int i = 0; i < count; ++i) {
    out += "   <" + std::string(element) + " name=\"" + name(i) + "\"";
    if (withAbbreviation) out += " abbreviation=\"" + Abbreviation(i) + "\"";
    out += " />\r\n";
  }
  out += "</" + std::string(root) + ">\r\n";
  std::ofstream(path, std::ios::binary) << out;
}

// Ticks rows 0 to count − 1 of a list gadget, so the list must already hold at least count rows
// when this is called.
void TickFirstRows(int list, int count) {
  for (int row = 0; row < count; ++row) gui::SetItemState(list, row, gui::kItemTicked);
}

// Every element of the data file visited, the country of each service read.
size_t PlainWalk() {
  size_t taken = 0;
  const xml::XmlNode* root = xml::RootElement(DataDoc);
  for (xml::XmlNode* sat = xml::ChildByPosition(root, 1); sat; sat = xml::NextSibling(sat))
    for (xml::XmlNode* tp = xml::ChildByPosition(sat, 1); tp; tp = xml::NextSibling(tp))
      for (xml::XmlNode* sv = xml::ChildByPosition(tp, 1); sv; sv = xml::NextSibling(sv))
        taken += xml::GetAttribute(sv, TXT("country")).size();
  return taken;
}

// Fields start at 1e300 so the first run's times always replace them in Best.
struct Timing {
  double wallMs = 1e300;
  double cpuMs = 1e300;
};

// Best of kRuns, wall-clock and processor time each.
Timing Best(const std::function<void()>& run) {
  Timing best;
  for (int i = 0; i < kRuns; ++i) {
    // std::clock counts processor time of the process and steady_clock wall time. The two minima
    // are kept separately, so they may come from different runs.
    const std::clock_t c0 = std::clock();
    const auto t0 = std::chrono::steady_clock::now();
    run();
    const auto t1 = std::chrono::steady_clock::now();
    const std::clock_t c1 = std::clock();
    best.wallMs = std::min(best.wallMs, std::chrono::duration<double, std::milli>(t1 - t0).count());
    // Clock ticks to milliseconds: 2,000,000 ticks at CLOCKS_PER_SEC = 1,000,000 give 2000 ms.
    best.cpuMs = std::min(best.cpuMs, 1000.0 * static_cast<double>(c1 - c0) / CLOCKS_PER_SEC);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  std::random_device rd;
  // A random number in the folder name gives each run its own temporary folder.
  const fs::path dir = fs::temp_directory_path() / ("ovn_bench_import_" + std::to_string(rd()));
  std::error_code ec;
  fs::create_directories(dir, ec);
  // The data file and the four list files are written before the program is set up, since
  // ReloadFilterLists is later given this folder.
  std::ofstream(dir / "orbvane.xml", std::ios::binary) << MakeDataFile();
  WriteListFile(dir / "country.xml", "country_list", "country", kCountries, Country);
  WriteListFile(dir / "provider.xml", "provider_list", "provider", kProviders, Provider);
  WriteListFile(dir / "genre.xml", "genre_list", "genre", kGenres, Genre);
  // Only the language list carries abbreviations, the same ones the audio tags of the data file
  // use.
  WriteListFile(dir / "language.xml", "language_list", "language", kLanguages, Language, true);

  // The headless backend and program state are reset, settings return to their defaults, and the
  // main window is built before any gadget is touched.
  headless::Reset();
  gui::Init(argc, argv);
  ResetProgramState();
  Settings = SettingsState{};
  BuildMainWindow();
  // The output folder gets a trailing separator before the subfolders are created and the lists
  // reloaded from it.
  Folders.OutputFolder = WithTrailingSeparator(FromFsPath(dir));
  CreateOutputSubfolders();
  bool ok = ReloadFilterLists(Folders.OutputFolder);
  TickFirstRows(Gadgets.CountryList, kTickedCountries);
  TickFirstRows(Gadgets.ProviderList, kTickedProviders);
  TickFirstRows(Gadgets.GenreList, kTickedGenres);
  TickFirstRows(Gadgets.LanguageFilterList, kTickedLanguages);
  gui::SetState(Gadgets.HdtvBouquetCheck, 1);

  size_t walked = 0;
  const Timing walk = Best([&] { walked = PlainWalk(); });
  // The click is passed straight to the handler with the window, event, gadget and button it
  // expects; each of the three runs writes its files into the same folder again.
  const Timing generation = Best([&] {
    MakeImportPressed(Gadgets.MainWindow, gui::kEventGadget, Gadgets.MakeImportButton,
                      gui::kLeftClick);
  });
  size_t files = 0;
  // Counts regular files in the ALL subfolder; the error_code form leaves the count at zero if the
  // folder is missing instead of throwing.
  for (const auto& entry : fs::directory_iterator(dir / "ALL", ec))
    files += entry.is_regular_file();
  // With an error code, file_size returns static_cast<uintmax_t>(-1) when the file is missing.
  const uintmax_t combinedSize = fs::file_size(dir / "ALL" / "Bouquet_Orbvane_ALL.txt", ec);
  // The run counts as good only if no dialog was shown and the status line reads exactly the
  // services-file message.
  ok = ok && walked > 0 && headless::DialogLog().empty() &&
       gui::GetText(Gadgets.VersionText) == TXT("Created services file.");
  // The folder is removed before printing, since every value needed has already been taken.
  fs::remove_all(dir, ec);

  const int ticked = kTickedCountries + kTickedProviders + kTickedGenres + kTickedLanguages;
  std::printf("data file: %d services, %d ticked rows and the HDTV bouquet\n",
              kSatellites * kTranspondersPerSatellite * kServicesPerTransponder, ticked);
  std::printf("files written:               %zu (combined file %.1f MB)\n", files,
              static_cast<double>(combinedSize) / (1 << 20));
  std::printf("plain walk:                  %8.1f ms processor, %8.1f ms wall\n", walk.cpuMs,
              walk.wallMs);
  std::printf(
      "generation (all files):      %8.1f ms processor, %8.1f ms wall (goal under %.0f ms)\n",
      generation.cpuMs, generation.wallMs, kGoalMs);
  // The processor ratio divides by at least 0.001 ms, so a walk time of zero gives no division by
  // zero.
  std::printf("generation / plain walk:     %8.1f (wall %.1f)\n",
              generation.cpuMs / std::max(walk.cpuMs, 0.001), generation.wallMs / walk.wallMs);
  if (!ok) std::printf("the generation failed or showed a message\n");
  std::printf("%s\n", ok && generation.cpuMs < kGoalMs ? "PASS" : "FAIL");
  // The verdict is the printed PASS or FAIL line; the exit status is 0 either way.
  return 0;
}
