// Field updates of a found service, the counters, the report file and the
// summary lines.
#include <iterator>

#include "bouquets/service_update.h"
#include "common/encoding.h"
#include "data/data_schema.h"
#include "data/folders.h"
#include "platform/durable_write.h"

// This state is shared with the matching code: the index, the counters, the gathered boxes and the
// report buffer all live here.
ServiceUpdateState ServiceUpdate;

// Replaces every part of the state at once: counters, report buffer, open flag and the rest.
void ResetServiceUpdateState() { ServiceUpdate = ServiceUpdateState{}; }

namespace {

// First PID of an audio attribute "pid:lang;pid:lang".
Text FirstPid(const Text& audio) { return Field(Trim(audio), 1, TXT(":")); }

// One update line: label, satellite, frequency and polarization, service, new
// and old value, with the entry's values at the moment of writing.
void ReportChange(const BouquetEntry& entry, const Char* label, const Text& newValue,
                  const Text& oldValue) {
  // The reserve covers the fixed text, the label and the frequency for most lines, so the appends
  // rarely reallocate.
  Text line;
  line.reserve(64 + entry.SatelliteName.size() + entry.ServiceName.size() + newValue.size() +
               oldValue.size());
  // Example line: "Updated_FEC:        19.2E Astra 11778500H [Name] new[3/4] was[2/3]".
  line.append(label).append(entry.SatelliteName).append(TXT(" "));
  line.append(entry.Frequency).append(entry.Polarization).append(TXT(" ["));
  line.append(entry.ServiceName).append(TXT("] new[")).append(newValue);
  line.append(TXT("] was[")).append(oldValue).append(TXT("]"));
  WriteReportLine(line);
}

// Equal values are neither reported nor counted. The line is reported before the assignment, so it
// still holds the old value.
void UpdateColumn(BouquetEntry& entry, Text BouquetEntry::*column, const Text& newValue,
                  const Char* label, int32_t UpdateCounters::*counter, bool counting) {
  if (entry.*column == newValue) return;
  ReportChange(entry, label, newValue, entry.*column);
  entry.*column = newValue;
  // A null counter, as for the satellite name, is never counted. With counting false the change is
  // reported and made but not counted.
  if (counting && counter) ++(ServiceUpdate.Counters.*counter);
}

}  // namespace

TransponderValues ReadTransponderValues(const xml::XmlNode* transponder) {
  TransponderValues v;
  // The frequency is kept as a float in kHz, so it can be compared within a tolerance, not as
  // text.
  v.Frequency = ParseDecimal(DataAttribute(transponder, schema::kFrequency)) * 1000.0f;
  // Unlike the other values, the polarization is kept untrimmed.
  v.Polarization = DataAttribute(transponder, schema::kPolarization);
  // 64-bit arithmetic that wraps instead of overflowing on a nonsense value.
  const uint64_t symbolRate =
      static_cast<uint64_t>(ParseInteger(DataAttribute(transponder, schema::kSymbolRate)));
  // A negative parse wraps in unsigned 64-bit arithmetic rather than overflowing.
  v.SymbolRate = FormatInteger(static_cast<int64_t>(symbolRate * 1000u));
  v.Fec = Trim(DataAttribute(transponder, schema::kFecInner));
  v.TransponderId = Trim(DataAttribute(transponder, schema::kTid));
  v.NetworkId = Trim(DataAttribute(transponder, schema::kNid));
  v.System = Trim(DataAttribute(transponder, schema::kMsys));
  v.Modulation = Trim(DataAttribute(transponder, schema::kMtyp));
  return v;
}

Text UpdateReportPath() { return Folders.ProgramFolder + kUpdateReportFile; }

// Lines are collected in memory and written only by CloseUpdateReport. Opening a report again
// discards anything not yet written.
void OpenUpdateReport() {
  ServiceUpdate.Report.clear();
  ServiceUpdate.ReportOpen = true;
}

void WriteReportLine(const Text& line) {
  // Lines are dropped while no report is open. Each one ends with CR LF and is converted to file
  // bytes before it is added.
  if (ServiceUpdate.ReportOpen) ServiceUpdate.Report += TextToFileBytes(line + TXT("\r\n"));
}

// Returns true with nothing written when no report is open. The flag is cleared first, so no
// further line is added. The swap frees the buffer, and the result is that of the atomic write.
bool CloseUpdateReport() {
  if (!ServiceUpdate.ReportOpen) return true;
  ServiceUpdate.ReportOpen = false;
  const bool written = WriteFileAtomically(UpdateReportPath(), ServiceUpdate.Report);
  std::string().swap(ServiceUpdate.Report);
  return written;
}

void UpdateTransponderFields(BouquetEntry& entry, const Text& satelliteKey,
                             const TransponderValues& values, bool counting) {
  struct Row {
    Text BouquetEntry::*column;
    // References are enough here: satelliteKey and values outlive the loop.
    const Text& newValue;
    const Char* label;
    int32_t UpdateCounters::*counter;
  };
  // The satellite name comes first, so every later report line for this entry carries the new
  // satellite name.
  const Row rows[] = {
      {&BouquetEntry::SatelliteName, satelliteKey, TXT("Updated_SatName:    "), nullptr},
      {&BouquetEntry::SymbolRate, values.SymbolRate, TXT("Updated_Symbolrate: "),
       &UpdateCounters::SymbolRate},
      {&BouquetEntry::Fec, values.Fec, TXT("Updated_FEC:        "), &UpdateCounters::Fec},
      {&BouquetEntry::TransponderId, values.TransponderId, TXT("Updated_Tid:        "),
       &UpdateCounters::Tid},
      {&BouquetEntry::NetworkId, values.NetworkId, TXT("Updated_Nid:        "),
       &UpdateCounters::Nid},
      {&BouquetEntry::System, values.System, TXT("Updated_System:     "), &UpdateCounters::System},
      {&BouquetEntry::Modulation, values.Modulation, TXT("Updated_Modulation: "),
       &UpdateCounters::Modulation},
  };
  for (const Row& row : rows)
    UpdateColumn(entry, row.column, row.newValue, row.label, row.counter, counting);
}

void UpdateServiceFields(BouquetEntry& entry, const xml::XmlNode* service, bool counting) {
  struct Row {
    Text BouquetEntry::*column;
    // Held by value, because DataAttribute and FirstPid return new texts that must live until the
    // loop below.
    Text newValue;
    const Char* label;
    int32_t UpdateCounters::*counter;
  };
  const Row rows[] = {
      {&BouquetEntry::Package, DataAttribute(service, schema::kProvider),
       TXT("Updated_Package:      "), &UpdateCounters::Package},
      {&BouquetEntry::VideoPid, DataAttribute(service, schema::kVpid),
       TXT("UpdatedVideo_PID:     "), &UpdateCounters::Video},
      {&BouquetEntry::AudioPid, FirstPid(DataAttribute(service, schema::kAudio)),
       TXT("Updated_Audio_PID:    "), &UpdateCounters::Audio},
      {&BouquetEntry::TeletextPid, DataAttribute(service, schema::kTxt),
       TXT("Updated_Teletext_PID: "), &UpdateCounters::Teletext},
      {&BouquetEntry::PcrPid, DataAttribute(service, schema::kPcr), TXT("Updated_PCR_PID:      "),
       &UpdateCounters::Pcr},
      {&BouquetEntry::Ac3Pid, FirstPid(DataAttribute(service, schema::kAudioAc3)),
       TXT("Updated_AC3_PID:      "), &UpdateCounters::Ac3},
  };
  for (const Row& row : rows)
    UpdateColumn(entry, row.column, row.newValue, row.label, row.counter, counting);
}

Text ProgressText(const BouquetEntry& entry) {
  // For example "[Movies] [Name] [1234] [19.2E Astra] [11778500H]".
  return TXT("[") + entry.BouquetName + TXT("] [") + entry.ServiceName + TXT("] [") +
         entry.ServiceId + TXT("] [") + entry.SatelliteName + TXT("] [") + entry.Frequency +
         entry.Polarization + TXT("]");
}

namespace {

struct SummaryItem {
  const Char* label;
  int32_t UpdateCounters::*counter;
};

Text Summary(const Char* head, const SummaryItem* items, size_t count) {
  Text line = head;
  for (size_t i = 0; i < count; ++i)
    line += items[i].label + FormatInteger(ServiceUpdate.Counters.*items[i].counter);
  return line;
}

}  // namespace

Text ServiceSummaryLine() {
  // The order of the table is the order of the summary line.
  static const SummaryItem kItems[] = {
      {TXT(" NOT_FOUND:"), &UpdateCounters::NotFound},
      {TXT(" RE_FOUND:"), &UpdateCounters::ReFound},
      {TXT(" Package:"), &UpdateCounters::Package},
      {TXT(" Service ID:"), &UpdateCounters::ServiceId},
      {TXT(" Video_PID:"), &UpdateCounters::Video},
      {TXT(" Audio_PID:"), &UpdateCounters::Audio},
      {TXT(" Teletext_PID:"), &UpdateCounters::Teletext},
      {TXT(" PCR_PID:"), &UpdateCounters::Pcr},
      {TXT(" AC3_PID:"), &UpdateCounters::Ac3},
  };
  return Summary(TXT("Number of service updates: "), kItems, std::size(kItems));
}

Text TransponderSummaryLine() {
  static const SummaryItem kItems[] = {
      {TXT(" SymbolRate:"), &UpdateCounters::SymbolRate},
      {TXT(" FEC:"), &UpdateCounters::Fec},
      {TXT(" TID:"), &UpdateCounters::Tid},
      {TXT(" NID:"), &UpdateCounters::Nid},
      {TXT(" System:"), &UpdateCounters::System},
      {TXT(" Modulation:"), &UpdateCounters::Modulation},
  };
  return Summary(TXT("Number of transponder updates::"), kItems, std::size(kItems));
}
