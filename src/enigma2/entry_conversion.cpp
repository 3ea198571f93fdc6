// Bouquet entries to lamedb records and bouquet lines, and back.
#include <algorithm>
#include <cmath>

#include "common/encoding.h"
#include "enigma2/enigma2_list.h"
#include "platform/xml_doc.h"

namespace {

// Slot of the XML facility that holds a folder's satellites.xml while it is read.
constexpr int kReceiverSatellitesSlot = xml::kSlotCount - 2;

// Indexed by the lamedb FEC code; FecText and FecCode map between code and text through this
// index.
const char* const kFecTexts[] = {"AUTO", "1/2", "2/3", "3/4",  "5/6", "7/8",
                                 "8/9",  "3/5", "4/5", "9/10", "6/7"};
// The code read and written as 'NONE', outside the table.
constexpr int kFecNone = 15;
const char* const kModulationTexts[] = {"AUTO", "QPSK", "8PSK", "QAM16", "16APSK", "32APSK"};
const char kPolarizationLetters[] = {'H', 'V', 'L', 'R'};

// Codes outside the table, other than kFecNone, show as AUTO, so a FecText/FecCode round trip
// turns them into 0.
Text FecText(int code) {
  if (code >= 0 && code < static_cast<int>(std::size(kFecTexts)))
    return TextFromAscii(kFecTexts[code]);
  if (code == kFecNone) return TXT("NONE");
  return TXT("AUTO");
}

// Case and surrounding spaces are ignored: ' 3/4 ' gives 3. Unknown text gives 0 (AUTO).
int FecCode(const Text& text) {
  const Text t = UpperCase(Trim(text));
  for (int i = 0; i < static_cast<int>(std::size(kFecTexts)); ++i)
    if (t == TextFromAscii(kFecTexts[i])) return i;
  return t == TXT("NONE") ? kFecNone : 0;
}

// Unknown or empty text gives 0 (AUTO).
int ModulationCode(const Text& text) {
  const Text t = UpperCase(Trim(text));
  for (int i = 0; i < static_cast<int>(std::size(kModulationTexts)); ++i)
    if (t == TextFromAscii(kModulationTexts[i])) return i;
  return 0;
}

// Unknown or empty text gives 0, the code of 'H'.
int PolarizationCode(const Text& text) {
  const Text t = UpperCase(Trim(text));
  for (int i = 0; i < 4; ++i)
    if (t == Text(1, Char(kPolarizationLetters[i]))) return i;
  return 0;
}

// S2 is tested before DVB-S because 'DVB-S2' contains both. Modulation decides only when the
// system names neither: an empty system with '8PSK' (code 2) gives S2.
bool IsS2System(const Text& system, const Text& modulation) {
  const Text s = UpperCase(system);
  if (Find(s, TXT("S2"))) return true;
  if (Find(s, TXT("DVB-S"))) return false;
  const int m = ModulationCode(modulation);
  return m >= 2;  // 8PSK and above exist only in DVB-S2
}

Text Decimal(int64_t v) { return FormatInteger(v); }

// Keeps the low 16 bits: '65537' gives 1 and '-1' gives 65535.
uint32_t IdOf(const Text& text) { return static_cast<uint32_t>(ParseInteger(text)) & 0xFFFF; }

// A name or provider as one line of lamedb; a ',' would end the provider early.
std::string LineBytes(const Text& text, bool provider) {
  // Line breaks become spaces so the record stays on one lamedb line.
  std::string bytes = TextToUtf8(text);
  for (char& c : bytes) {
    if (c == '\r' || c == '\n') c = ' ';
    if (provider && c == ',') c = ';';
  }
  return bytes;
}

// CachedPids is kept sorted by id. The search finds the first id not below the given one, which is
// either the pid to update or the insert position. Empty text removes the pid. Values keep 13
// bits, so 8192 becomes 0.
void SetCachedPid(LamedbService& s, int id, const Text& text) {
  auto it = std::find_if(s.CachedPids.begin(), s.CachedPids.end(),
                         [&](const auto& p) { return p.first >= id; });
  const bool present = it != s.CachedPids.end() && it->first == id;
  if (Trim(text).empty()) {
    if (present) s.CachedPids.erase(it);
    return;
  }
  const uint32_t value = static_cast<uint32_t>(ParseInteger(text)) & 0x1FFF;
  if (present)
    it->second = value;
  else
    s.CachedPids.insert(it, {id, value});
}

// Returns empty text when the id is absent, so the entry shows a blank PID column.
Text CachedPidText(const LamedbService& s, int id) {
  for (const auto& [cacheId, value] : s.CachedPids)
    if (cacheId == id) return Decimal(value);
  return Text();
}

// Tenths 0..3599 from the "Satellite position" column, else from the namespace.
int PositionOfEntry(const BouquetEntry& entry) {
  // A comma is accepted as the decimal separator: '19,2' gives 192. West values count back from
  // 3600: '-30.0' gives 300, then 3600 - 300 = 3300.
  const Text text = ReplaceAll(Trim(entry.SatellitePosition), TXT(","), TXT("."));
  if (text.empty()) {
    // With the column empty, the namespace's high 16 bits are used; values of 3600 and above give
    // 0.
    const uint32_t orbital = static_cast<uint32_t>(entry.Namespace) >> 16;
    return orbital < 3600 ? static_cast<int>(orbital) : 0;
  }
  const double degrees = ParseDecimal(text);
  // The modulo folds 360.0 to 0; a negative value whose tenths are 0 stays 0 rather than becoming
  // 3600.
  int tenths = static_cast<int>(std::lround(std::fabs(degrees) * 10.0)) % 3600;
  if (degrees < 0 && tenths) tenths = 3600 - tenths;
  return tenths;
}

// Binary search, which needs ByPosition sorted and free of duplicate positions; LoadSatelliteNames
// leaves it that way.
const Text* SatelliteNameAt(const SatelliteNames& names, int position) {
  auto it = std::lower_bound(names.ByPosition.begin(), names.ByPosition.end(), position,
                             [](const auto& p, int v) { return p.first < v; });
  return it != names.ByPosition.end() && it->first == position ? &it->second : nullptr;
}

// Example for 192: column '19.2', name '19.2E', plus ' ' and the satellites.xml name when one
// exists for exactly that position.
void SetPositionColumns(BouquetEntry& e, int tenths, const SatelliteNames& names) {
  e.SatellitePosition = PositionColumn(tenths);
  e.SatelliteName = PositionText(tenths);
  if (const Text* name = SatelliteNameAt(names, tenths)) e.SatelliteName += TXT(" ") + *name;
}

// Satellite position of a namespace when it names one (not cable, terrestrial or 0).
int PositionOfNamespace(uint32_t ns) {
  // The high 16 bits hold tenths: 0x00C00000 gives 192.
  const uint32_t orbital = ns >> 16;
  return orbital > 0 && orbital < 3600 ? static_cast<int>(orbital) : -1;
}

// With no base, every column is parsed, as for a new transponder. With a base, only columns that
// differ from it are parsed, so unchanged columns keep lamedb's exact numbers, including values
// the texts cannot show.
void ApplySatelliteTuning(SatelliteTuning& s, const BouquetEntry& e, const BouquetEntry* base,
                          const MultistreamTuning& m, const MultistreamTuning* baseM) {
  auto changed = [&](const Text BouquetEntry::*field) { return !base || e.*field != base->*field; };
  if (changed(&BouquetEntry::Frequency)) s.Frequency = ParseInteger(e.Frequency);
  if (changed(&BouquetEntry::SymbolRate)) s.SymbolRate = ParseInteger(e.SymbolRate);
  if (changed(&BouquetEntry::Polarization)) s.Polarization = PolarizationCode(e.Polarization);
  if (changed(&BouquetEntry::Fec)) s.Fec = FecCode(e.Fec);
  if (changed(&BouquetEntry::SatellitePosition)) s.Position = PositionOfEntry(e);
  // System and modulation are recomputed together; DVB-S is always written with modulation 1.
  if (changed(&BouquetEntry::System) || changed(&BouquetEntry::Modulation)) {
    s.System = IsS2System(e.System, e.Modulation) ? 1 : 0;
    s.Modulation = s.System ? ModulationCode(e.Modulation) : 1;
  }
  // The four multistream values are written as a set when any one differs; the PLS code keeps 18
  // bits.
  if (!baseM || !(m == *baseM)) {
    s.StreamId = m.StreamId;
    s.PlsMode = m.PlsMode;
    s.PlsCode = m.PlsCode & 0x3FFFF;
    // A Root code is turned into its Gold code and stored with mode 1, so mode 0 never reaches the
    // transponder.
    if (s.PlsMode == 0) {
      s.PlsCode = RootToGold(s.PlsCode);
      s.PlsMode = 1;
    }
    s.T2miPlp = m.T2miPlp;
    // Any value other than the defaults forces DVB-S2.
    if (s.StreamId != -1 || s.PlsCode != 0 || s.PlsMode != 1 || s.T2miPlp != -1) s.System = 1;
  }
}

// These five columns form both the service reference and the lamedb key.
bool KeyChanged(const BouquetEntry& e, const BouquetEntry& b) {
  return e.Type != b.Type || e.ServiceId != b.ServiceId || e.TransponderId != b.TransponderId ||
         e.NetworkId != b.NetworkId || e.Namespace != b.Namespace;
}

// Any difference here means the transponder must be rewritten or created.
bool TuningChanged(const BouquetEntry& e, const BouquetEntry& b, const MultistreamTuning& m,
                   const MultistreamTuning& bm) {
  return e.Frequency != b.Frequency || e.SymbolRate != b.SymbolRate ||
         e.Polarization != b.Polarization || e.Fec != b.Fec ||
         e.SatellitePosition != b.SatellitePosition || e.System != b.System ||
         e.Modulation != b.Modulation || !(m == bm);
}

// A type of 0 or below becomes 1; the ids keep their low 16 bits.
void ApplyKey(LamedbService& s, const BouquetEntry& e) {
  s.Type = e.Type > 0 ? e.Type : 1;
  s.Sid = IdOf(e.ServiceId);
  s.Tsid = IdOf(e.TransponderId);
  s.Onid = IdOf(e.NetworkId);
  s.Namespace = static_cast<uint32_t>(e.Namespace);
}

// Fills Data[0..4] in the same order that ItemFromLine reads them back.
void KeyRefTo(ServiceRef& ref, const LamedbService& s) {
  ref.Data[0] = static_cast<uint32_t>(s.Type);
  ref.Data[1] = s.Sid;
  ref.Data[2] = s.Tsid;
  ref.Data[3] = s.Onid;
  ref.Data[4] = s.Namespace;
}

// Only columns that differ from the baseline overwrite the service as read. The service name is
// not touched here; RecordsOfItem puts a changed name into the line's description instead.
void ApplyServiceChanges(LamedbService& s, const BouquetEntry& e, const BouquetEntry& b) {
  if (KeyChanged(e, b)) ApplyKey(s, e);
  if (e.Package != b.Package) s.Provider = LineBytes(e.Package, true);
  if (e.VideoPid != b.VideoPid) SetCachedPid(s, kCacheVideoPid, e.VideoPid);
  if (e.AudioPid != b.AudioPid) SetCachedPid(s, kCacheAudioPid, e.AudioPid);
  if (e.TeletextPid != b.TeletextPid) SetCachedPid(s, kCacheTeletextPid, e.TeletextPid);
  if (e.PcrPid != b.PcrPid) SetCachedPid(s, kCachePcrPid, e.PcrPid);
  if (e.Ac3Pid != b.Ac3Pid) SetCachedPid(s, kCacheAc3Pid, e.Ac3Pid);
}

}  // namespace

// 'root', 'gold' and 'combo' are matched in any case. A number keeps its low 2 bits, so '5' gives
// 1. Empty texts keep the defaults.
MultistreamTuning ParseMultistreamTuning(const Text& streamId, const Text& plsMode,
                                         const Text& plsCode, const Text& t2miPlp) {
  MultistreamTuning m;
  if (!Trim(streamId).empty()) m.StreamId = static_cast<int>(ParseInteger(streamId));
  const Text mode = UpperCase(Trim(plsMode));
  if (mode == TXT("ROOT"))
    m.PlsMode = 0;
  else if (mode == TXT("GOLD"))
    m.PlsMode = 1;
  else if (mode == TXT("COMBO"))
    m.PlsMode = 2;
  else if (!mode.empty())
    m.PlsMode = static_cast<int>(ParseInteger(mode)) & 3;
  if (!Trim(plsCode).empty()) m.PlsCode = static_cast<int>(ParseInteger(plsCode));
  if (!Trim(t2miPlp).empty()) m.T2miPlp = static_cast<int>(ParseInteger(t2miPlp));
  return m;
}

// Degrees with one decimal: "19.2", West as "30.0" with the letter or sign added by the callers.
static Text Degrees(int tenths) {
  const int value = tenths > 1800 ? 3600 - tenths : tenths;
  Text out = Decimal(value / 10);
  out += Char('.');
  out += Decimal(value % 10);
  return out;
}

// 3300 gives '30.0W'; 1800 gives '180.0E'.
Text PositionText(int tenths) {
  Text out = Degrees(tenths);
  out += Char(tenths > 1800 ? 'W' : 'E');
  return out;
}

// 3300 gives '-30.0'; 192 gives '19.2'.
Text PositionColumn(int tenths) {
  Text out;
  if (tenths > 1800) out += Char('-');
  out += Degrees(tenths);
  return out;
}

// The shared XML slot is freed on both return paths, so each call starts from an empty slot.
bool LoadSatelliteNames(const Text& path, SatelliteNames& names) {
  names.ByPosition.clear();
  xml::LoadFile(kReceiverSatellitesSlot, path);
  const xml::XmlNode* root = xml::RootElement(kReceiverSatellitesSlot);
  if (!root) {
    xml::FreeSlot(kReceiverSatellitesSlot);
    return false;
  }
  for (xml::XmlNode* sat = xml::ChildByPosition(root, 1); sat; sat = xml::NextSibling(sat)) {
    if (xml::Kind(sat) != xml::NodeKind::Element || !xml::NameIs(sat, "sat")) continue;
    const Text position = Trim(xml::GetAttribute(sat, TXT("position")));
    if (position.empty()) continue;
    int tenths = static_cast<int>(ParseInteger(position));
    // A negative position is read as West: -300 becomes 3300. Values still outside 0..3599 are
    // skipped.
    if (tenths < 0) tenths += 3600;
    if (tenths < 0 || tenths >= 3600) continue;
    names.ByPosition.emplace_back(tenths, xml::GetAttribute(sat, TXT("name")));
  }
  xml::FreeSlot(kReceiverSatellitesSlot);
  // The first name given for a position counts.
  std::stable_sort(names.ByPosition.begin(), names.ByPosition.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // std::unique keeps the first of each run of equal positions, and stable_sort left those runs in
  // file order.
  names.ByPosition.erase(
      std::unique(names.ByPosition.begin(), names.ByPosition.end(),
                  [](const auto& a, const auto& b) { return a.first == b.first; }),
      names.ByPosition.end());
  return true;
}

// Only a satellite ('s') transponder fills the tuning and multistream columns. Other kinds fill
// only the frequency, symbol rate and system. With no transponder, the position comes from the
// namespace.
void EntryFromRecords(const LamedbService& s, const LamedbTransponder* t,
                      const SatelliteNames& names, BouquetEntry& e, MultistreamTuning& m) {
  e.ServiceName = Utf8ToText(s.Name);
  e.Package = Utf8ToText(s.Provider);
  e.Type = s.Type;
  e.ServiceId = Decimal(s.Sid);
  e.TransponderId = Decimal(s.Tsid);
  e.NetworkId = Decimal(s.Onid);
  e.Namespace = static_cast<int32_t>(s.Namespace);
  e.VideoPid = CachedPidText(s, kCacheVideoPid);
  e.AudioPid = CachedPidText(s, kCacheAudioPid);
  e.TeletextPid = CachedPidText(s, kCacheTeletextPid);
  e.PcrPid = CachedPidText(s, kCachePcrPid);
  e.Ac3Pid = CachedPidText(s, kCacheAc3Pid);
  // Reset first, so an entry without a satellite transponder shows the default multistream values.
  m = MultistreamTuning{};
  if (t && t->Kind == 's') {
    const SatelliteTuning& st = t->Satellite;
    SetPositionColumns(e, st.Position, names);
    e.Frequency = Decimal(st.Frequency);
    e.SymbolRate = Decimal(st.SymbolRate);
    // Masked to 2 bits, so any stored value indexes one of the four letters.
    e.Polarization = Text(1, Char(kPolarizationLetters[st.Polarization & 3]));
    e.Fec = FecText(st.Fec);
    e.System = st.System == 1 ? TXT("DVB-S2") : TXT("DVB-S");
    // DVB-S always shows QPSK whatever code lamedb holds; S2 codes outside the table show AUTO.
    e.Modulation =
        st.System != 1 ? Text(TXT("QPSK"))
        : st.Modulation >= 0 && st.Modulation < static_cast<int>(std::size(kModulationTexts))
            ? TextFromAscii(kModulationTexts[st.Modulation])
            : Text(TXT("AUTO"));
    m.StreamId = st.StreamId;
    m.PlsMode = st.PlsMode;
    m.PlsCode = st.PlsCode;
    m.T2miPlp = st.T2miPlp;
  } else if (t) {
    // Cable, terrestrial, ATSC: frequency (kHz) and system for the eye only.
    const std::string& f = t->OtherTuning;
    // The fields are ':' separated, and the first is the frequency. Terrestrial values are divided
    // by 1000: 474000000 gives 474000. For cable the second field is the symbol rate.
    const int64_t first = ParseInteger(Utf8ToText(f.substr(0, f.find(':'))));
    const size_t second = f.find(':');
    e.Frequency = Decimal(t->Kind == 't' ? first / 1000 : first);
    if (t->Kind == 'c' && second != std::string::npos)
      e.SymbolRate = Decimal(
          ParseInteger(Utf8ToText(f.substr(second + 1, f.find(':', second + 1) - second - 1))));
    e.System = t->Kind == 'c' ? TXT("DVB-C") : t->Kind == 't' ? TXT("DVB-T") : TXT("ATSC");
  } else if (const int position = PositionOfNamespace(s.Namespace); position >= 0) {
    SetPositionColumns(e, position, names);
  }
}

// Empty PID columns add no cache entries.
LamedbService ServiceFromEntry(const BouquetEntry& e) {
  LamedbService s;
  ApplyKey(s, e);
  s.Name = LineBytes(e.ServiceName, false);
  s.Provider = LineBytes(e.Package, true);
  SetCachedPid(s, kCacheVideoPid, e.VideoPid);
  SetCachedPid(s, kCacheAudioPid, e.AudioPid);
  SetCachedPid(s, kCacheTeletextPid, e.TeletextPid);
  SetCachedPid(s, kCachePcrPid, e.PcrPid);
  SetCachedPid(s, kCacheAc3Pid, e.Ac3Pid);
  return s;
}

// The key comes from the entry, and every tuning column is parsed because no base is given.
LamedbTransponder TransponderFromEntry(const BouquetEntry& e, const MultistreamTuning& m) {
  LamedbTransponder t;
  t.Namespace = static_cast<uint32_t>(e.Namespace);
  t.Tsid = IdOf(e.TransponderId);
  t.Onid = IdOf(e.NetworkId);
  t.Kind = 's';
  t.Satellite.RollOff = 3;  // not in the entry: auto
  ApplySatelliteTuning(t.Satellite, e, nullptr, m, nullptr);
  return t;
}

// Kinds are tested in order: marker, sub-bouquet, DVB service; then any reference with a path or a
// type other than 1 is a stream, and the rest are Other.
Enigma2Item ItemFromLine(const ServiceRef& ref, const Lamedb& db, const SatelliteNames& names) {
  Enigma2Item item;
  Enigma2Origin& o = item.Origin;
  BouquetEntry& e = item.Entry;
  o.Ref = ref;
  if (IsMarker(ref))
    o.Kind = Enigma2ItemKind::Marker;
  else if (IsSubBouquet(ref))
    o.Kind = Enigma2ItemKind::SubBouquet;
  else if (IsDvbService(ref))
    o.Kind = Enigma2ItemKind::Service;
  else if (!ref.Path.empty() || ref.Type != 1)
    o.Kind = Enigma2ItemKind::Stream;
  else
    o.Kind = Enigma2ItemKind::Other;

  // Only references whose Data[5] and Data[6] are 0 are looked up; the key takes Data[0..4] and
  // Data[7].
  if (o.Kind == Enigma2ItemKind::Service && ref.Data[5] == 0 && ref.Data[6] == 0) {
    const ServiceKey key{ref.Data[0], ref.Data[1], ref.Data[2],
                         ref.Data[3], ref.Data[4], ref.Data[7]};
    if (const LamedbService* s = FindService(db, key)) {
      o.InLamedb = true;
      o.Service = *s;
      const LamedbTransponder* t = FindTransponder(db, TransponderKeyOf(*s));
      if (t) {
        o.HasTransponder = true;
        o.Transponder = *t;
      }
      EntryFromRecords(*s, t, names, e, item.Tuning);
    }
  }
  // Unresolved services and streams show the ids of the reference itself.
  if (!o.InLamedb && (o.Kind == Enigma2ItemKind::Service || o.Kind == Enigma2ItemKind::Stream)) {
    e.Type = static_cast<int32_t>(ref.Data[0]);
    e.ServiceId = Decimal(ref.Data[1]);
    e.TransponderId = Decimal(ref.Data[2]);
    e.NetworkId = Decimal(ref.Data[3]);
    e.Namespace = static_cast<int32_t>(ref.Data[4]);
    if (const int position = PositionOfNamespace(ref.Data[4]); position >= 0)
      SetPositionColumns(e, position, names);
  }
  // The line's own description takes precedence over lamedb's name; a service with neither shows
  // '<n/a>'.
  if (!ref.Name.empty())
    e.ServiceName = Utf8ToText(ref.Name);
  else if (o.Kind == Enigma2ItemKind::Service && !o.InLamedb)
    e.ServiceName = TXT("<n/a>");
  // The baseline is the finished entry, so RecordsOfItem sees no change until a column is edited.
  o.Baseline = e;
  o.BaselineTuning = item.Tuning;
  return item;
}

ItemRecords RecordsOfItem(const Enigma2Item& item) {
  ItemRecords r;
  const Enigma2Origin& o = item.Origin;
  const BouquetEntry& e = item.Entry;
  const BouquetEntry& b = o.Baseline;
  // A new item gets fresh records, with its reference built from the service's key.
  if (o.Kind == Enigma2ItemKind::New) {
    r.Service = ServiceFromEntry(e);
    r.Transponder = TransponderFromEntry(e, item.Tuning);
    r.HasService = r.HasTransponder = true;
    r.Ref = DvbServiceRef(static_cast<uint32_t>(r.Service.Type), r.Service.Sid, r.Service.Tsid,
                          r.Service.Onid, r.Service.Namespace);
    return r;
  }
  r.Ref = o.Ref;
  // A renamed item only changes its line's description.
  if (e.ServiceName != b.ServiceName) r.Ref.Name = LineBytes(e.ServiceName, false);
  // Non-service kinds are written as their line only.
  if (o.Kind != Enigma2ItemKind::Service) return r;

  const bool tuningChanged = TuningChanged(e, b, item.Tuning, o.BaselineTuning);
  if (o.InLamedb) {
    r.HasService = true;
    r.Service = o.Service;
    ApplyServiceChanges(r.Service, e, b);
    if (o.HasTransponder) {
      r.HasTransponder = true;
      r.Transponder = o.Transponder;
      // Only satellite transponders take changed tuning; cable and terrestrial records stay as
      // read.
      if (tuningChanged && r.Transponder.Kind == 's')
        ApplySatelliteTuning(r.Transponder.Satellite, e, &b, item.Tuning, &o.BaselineTuning);
    } else if (tuningChanged && !Trim(e.Frequency).empty()) {
      r.HasTransponder = true;
      r.Transponder = TransponderFromEntry(e, item.Tuning);
    }
  } else if ((tuningChanged || KeyChanged(e, b)) && !Trim(e.Frequency).empty()) {
    // A reference lamedb lacked that now has tuning data (the update found it).
    r.HasService = r.HasTransponder = true;
    r.Service = ServiceFromEntry(e);
    r.Transponder = TransponderFromEntry(e, item.Tuning);
  } else if (KeyChanged(e, b)) {
    LamedbService keyOnly;
    ApplyKey(keyOnly, e);
    KeyRefTo(r.Ref, keyOnly);
    return r;
  }
  // The reference and the transponder key follow the service, so a changed key stays consistent
  // across all three.
  if (r.HasService) {
    KeyRefTo(r.Ref, r.Service);
    if (r.HasTransponder) {
      r.Transponder.Namespace = r.Service.Namespace;
      r.Transponder.Tsid = r.Service.Tsid;
      r.Transponder.Onid = r.Service.Onid;
    }
  }
  return r;
}

// 'Sky DE+' gives 'userbouquet.sky_de_.tv', and an empty name gives 'userbouquet.bouquet.tv'.
// Characters that are not ASCII letters or digits after lowering become '_'.
std::string BouquetFileName(const Text& name, bool radio) {
  std::string id;
  for (Char c : LowerCase(name)) {
    const unsigned code = CharCode(c);
    id += (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9') ? static_cast<char>(code)
                                                                       : '_';
  }
  if (id.empty()) id = "bouquet";
  return "userbouquet." + id + (radio ? ".radio" : ".tv");
}

bool IsSafeFileName(const std::string& name) {
  // Rejects empty names, names over 200 characters and names starting with '.': '../x' fails at
  // once, while 'userbouquet.a.tv' passes.
  if (name.empty() || name[0] == '.' || name.size() > 200) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}
