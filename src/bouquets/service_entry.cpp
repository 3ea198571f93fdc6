// One service of the satellite data file as one bouquet entry.
#include "bouquets/service_entry.h"

#include <cmath>
#include <unordered_map>

namespace {

// Rows of FtaMarkCombo.
constexpr int kFtaPrefixRow = 1;
// Any FtaMark row other than these two leaves the bouquet name without a mark.
constexpr int kFtaPostfixRow = 2;

// The text before the first colon of a PID list such as "5012:deu;5013:eng".
Text FirstPid(const Text& value) {
  const Text trimmed = Trim(value);
  // If there is no colon, find gives npos and the whole trimmed text is returned.
  // "5012:deu;5013:eng" gives "5012".
  return trimmed.substr(0, trimmed.find(TXT(':')));
}

// MHz as written in the data file to kHz digits; a value that is no finite
// number of a sane size gives 0.
Text KilohertzText(const Text& megahertz) {
  // "11778.5" MHz gives 11778500 kHz. The 9e18 bound keeps the value inside the int64 range that
  // llround returns.
  const float khz = ParseDecimal(megahertz) * 1000.0f;
  if (!std::isfinite(khz) || std::fabs(khz) >= 9.0e18f) return TXT("0");
  return FormatInteger(std::llround(khz));
}

// kS/s to symbols per second in 64 bits; wraps rather than overflows.
Text SymbolsPerSecondText(const Text& kiloSymbols) {
  // A negative parse wraps in the unsigned multiply instead of being undefined. "27500" gives
  // 27500000.
  const uint64_t value = static_cast<uint64_t>(ParseInteger(kiloSymbols)) * 1000u;
  return FormatInteger(static_cast<int64_t>(value));
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

// The walk is marked built even when the root is wrong, so it can be told apart from one never
// built.
void BuildDataFileWalk(DataFileWalk& walk, const xml::XmlNode* root) {
  walk = DataFileWalk{};
  walk.built = true;
  if (!xml::NameIs(root, schema::kDataRoot)) return;
  // names is assigned before the columns are filled, because the keys below point into it.
  const DataFileNames& n = walk.names = InternDataFileNames(root);
  struct Filling {
    DataWalkColumn* column;
    const xml::NameKey* key;
    std::unordered_map<std::string_view, uint32_t> numbers;
  };
  Filling columns[] = {{&walk.country, &n.country, {}},   {&walk.provider, &n.provider, {}},
                       {&walk.genre, &n.genre, {}},       {&walk.audio, &n.audio, {}},
                       {&walk.audioAc3, &n.audioAc3, {}}, {&walk.type, &n.type, {}},
                       {&walk.crypt, &n.crypt, {}}};
  // Every element becomes a step. Only services add to the seven columns, so ofService has one
  // number per Service step, in step order.
  WalkDataFile(root, [&](DataElement kind, const xml::XmlNode* node) {
    walk.steps.push_back(DataWalkStep{kind, node});
    if (kind != DataElement::Service) return;
    for (Filling& f : columns) {
      const std::string_view value = xml::AttributeBytes(node, *f.key);
      // The first time a value is met, it gets the next free number, the current size of values.
      // For a country attribute reading "DE", "FR", "DE", values becomes [DE, FR] and ofService
      // [0, 1, 0]. The keys are raw bytes, so " DE" and "DE" get different numbers.
      const auto [at, added] =
          f.numbers.try_emplace(value, static_cast<uint32_t>(f.column->values.size()));
      if (added) f.column->values.push_back(value);
      f.column->ofService.push_back(at->second);
    }
  });
}

// The radio test comes first, so a radio service is code 2 whatever its transponder says.
int32_t ServiceTypeCode(const DataFileNames& names, const xml::XmlNode* transponder,
                        const xml::XmlNode* service, bool& isRadio) {
  // Blanks around the values are allowed. Only ASCII bytes read as the ASCII
  // letters and digits compared here, so the held bytes can be looked at.
  isRadio = TrimBlanks(xml::AttributeBytes(service, names.type)) == "radio";
  if (isRadio) return kTypeRadio;
  // Any system containing "S2", such as "DVB-S2", is DVB-S2. An empty or missing system gives
  // DVB-S.
  if (xml::AttributeBytes(transponder, names.msys).find("S2") == std::string_view::npos)
    return kTypeDvbS;
  // The modulation must read exactly "8PSK" after trimming; case counts.
  return TrimBlanks(xml::AttributeBytes(transponder, names.mtyp)) == "8PSK" ? kTypeDvbS2_8psk
                                                                            : kTypeDvbS2Other;
}

Text SatellitePositionText(const Text& trimmedPosition, bool forceComma) {
  // Left drops the last character, the direction letter. "19.2E" gives "19.2" and "30.0W" gives
  // "-30.0". Find must be above 0, so a W in the first place adds no minus sign.
  Text position = Left(trimmedPosition, static_cast<int>(trimmedPosition.size()) - 1);
  if (Find(trimmedPosition, TXT("W")) > 0) position = TXT("-") + position;
  return forceComma ? ReplaceAll(position, TXT("."), TXT(","))
                    : ReplaceAll(position, TXT(","), TXT("."));
}

int32_t PositionNamespace(const Text& satellitePosition, const Text& trimmedPosition) {
  // The comma is turned back into a point so both forms parse. fabs drops the minus sign that
  // marks West.
  const float tenths =
      std::fabs(ParseDecimal(ReplaceAll(satellitePosition, TXT(","), TXT("."))) * 10.0f);
  // A position that is no finite number of a sane size counts as 0.
  const int64_t t =
      std::isfinite(tenths) && tenths < 2147483648.0f ? static_cast<int64_t>(tenths) : 0;
  // Any last letter other than E counts as West. 30.0W gives 300 tenths, then 3600 - 300 = 3300,
  // and 3300 * 65536 = 216268800.
  const int64_t value = Right(trimmedPosition, 1) == TXT("E") ? t : 3600 - t;
  // The 32-bit column keeps the low 32 bits of value * 65536.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value) << 16));
}

void MakeTransponderFields(TransponderFields& fields, const DataFileNames& names,
                           const xml::XmlNode* satellite, const xml::XmlNode* transponder,
                           bool forceComma) {
  // The satellite name keeps the position as stored, blanks included. Only the position column and
  // the namespace use the trimmed text.
  const Text storedPosition = xml::GetAttribute(satellite, names.position);
  const Text position = Trim(storedPosition);
  fields.satellitePosition = SatellitePositionText(position, forceComma);
  fields.satelliteName = storedPosition + TXT(" ") + xml::GetAttribute(satellite, names.name);
  fields.frequency = KilohertzText(xml::GetAttribute(transponder, names.frequency));
  fields.symbolRate = SymbolsPerSecondText(xml::GetAttribute(transponder, names.symbolRate));
  fields.polarization = xml::GetAttribute(transponder, names.polarization);
  fields.fec = xml::GetAttribute(transponder, names.fecInner);
  fields.transponderId = xml::GetAttribute(transponder, names.tid);
  fields.networkId = xml::GetAttribute(transponder, names.nid);
  // This needs satellitePosition already set above.
  fields.nameSpace = PositionNamespace(fields.satellitePosition, position);
  fields.system = xml::GetAttribute(transponder, names.msys);
  fields.modulation = xml::GetAttribute(transponder, names.mtyp);
}

void FillEntry(BouquetEntry& entry, int32_t bouquetNumber, int32_t sequenceNumber,
               const Text& bouquetType, const Text& bouquetName, int32_t typeCode,
               const DataFileNames& names, const xml::XmlNode* satellite,
               const xml::XmlNode* transponder, const xml::XmlNode* service,
               const ImportOptions& options) {
  TransponderFields fields;
  // The transponder fields are made anew on each call. A walk over many services of one
  // transponder uses MakeTransponderFields once and then FillEntryWith.
  MakeTransponderFields(fields, names, satellite, transponder, options.ForceComma);
  FillEntryWith(entry, bouquetNumber, sequenceNumber, bouquetType, bouquetName, typeCode, names,
                fields, service, options);
}

void FillEntryWith(BouquetEntry& entry, int32_t bouquetNumber, int32_t sequenceNumber,
                   const Text& bouquetType, const Text& bouquetName, int32_t typeCode,
                   const DataFileNames& names, const TransponderFields& fields,
                   const xml::XmlNode* service, const ImportOptions& options) {
  entry.BouquetNumber = bouquetNumber;
  entry.SequenceNumber = sequenceNumber;
  entry.BouquetType = bouquetType;

  entry.BouquetName = bouquetName;
  // The mark goes on the name only when free-to-air only is chosen.
  if (options.FtaOnly) {
    if (options.FtaMark == kFtaPrefixRow) entry.BouquetName = TXT("FTA ") + bouquetName;
    if (options.FtaMark == kFtaPostfixRow) entry.BouquetName = bouquetName + TXT(" FTA");
  }

  entry.ServiceName = xml::GetAttribute(service, names.name);
  entry.Package = xml::GetAttribute(service, names.provider);
  entry.Type = typeCode;
  entry.SatellitePosition = fields.satellitePosition;
  entry.SatelliteName = fields.satelliteName;
  entry.Frequency = fields.frequency;
  entry.SymbolRate = fields.symbolRate;
  entry.Polarization = fields.polarization;
  entry.Fec = fields.fec;
  entry.TransponderId = fields.transponderId;
  entry.NetworkId = fields.networkId;
  entry.ServiceId = xml::GetAttribute(service, names.sid);
  entry.Namespace = fields.nameSpace;
  entry.ChannelNumber = 0;
  entry.VideoPid = xml::GetAttribute(service, names.vpid);
  const Text audio = xml::GetAttribute(service, names.audio);
  // Blank audio attributes leave AudioPid and Ac3Pid as the entry already held them.
  if (!Trim(audio).empty()) entry.AudioPid = FirstPid(audio);
  const Text ac3 = xml::GetAttribute(service, names.audioAc3);
  if (!Trim(ac3).empty()) entry.Ac3Pid = FirstPid(ac3);
  entry.TeletextPid = xml::GetAttribute(service, names.txt);
  entry.PcrPid = xml::GetAttribute(service, names.pcr);
  entry.Flags = 0;
  entry.System = fields.system;
  entry.Modulation = fields.modulation;

  // A service with a blank name gets the position, the frequency in kHz and the polarization, for
  // example "19.2 11778500H".
  if (Trim(entry.ServiceName).empty()) {
    entry.ServiceName = entry.SatellitePosition + TXT(" ") + entry.Frequency + entry.Polarization;
  }
}
