// Reading lamedb formats 4 and 5 and writing format 4, as the receiver does.
#include "enigma2/lamedb.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "enigma2/scan.h"

// The namespace fills the high 32 bits, and tsid and onid 16 bits each below it. For example,
// namespace 0x00C00000, tsid 0x0001 and onid 0x0085 give 0x00C0000000010085. The masks stop a wide
// value from spilling into another field.
uint64_t TransponderKeyOf(uint32_t ns, uint32_t tsid, uint32_t onid) {
  return (uint64_t(ns) << 32) | (uint64_t(tsid & 0xFFFF) << 16) | (onid & 0xFFFF);
}

uint64_t TransponderKeyOf(const LamedbService& s) {
  return TransponderKeyOf(s.Namespace, s.Tsid, s.Onid);
}

// Mixes all six key fields into one value. Equal keys always give equal hashes, which is what the
// unordered index needs.
size_t ServiceKeyHash::operator()(const ServiceKey& k) const {
  uint64_t h = (uint64_t(k.Sid) << 32) ^ (uint64_t(k.Tsid) << 16) ^ k.Onid;
  h ^= (uint64_t(k.Namespace) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(k.Type) << 56) ^
       (uint64_t(k.SourceId) << 40);
  return static_cast<size_t>(h ^ (h >> 29));
}

ServiceKey ServiceKeyOf(const LamedbService& s) {
  // sid, tsid and onid are cut to 16 bits, so keys built from any record match the masked values
  // the parser stores.
  return ServiceKey{static_cast<uint32_t>(s.Type),
                    s.Sid & 0xFFFF,
                    s.Tsid & 0xFFFF,
                    s.Onid & 0xFFFF,
                    s.Namespace,
                    s.SourceId};
}

const LamedbTransponder* FindTransponder(const Lamedb& db, uint64_t key) {
  const auto it = db.TransponderIndex.find(key);
  // The index maps a key to a position in the vector. The returned pointer is valid only until the
  // vector next grows.
  return it == db.TransponderIndex.end() ? nullptr : &db.Transponders[it->second];
}

const LamedbService* FindService(const Lamedb& db, const ServiceKey& key) {
  const auto it = db.ServiceIndex.find(key);
  return it == db.ServiceIndex.end() ? nullptr : &db.Services[it->second];
}

void PutTransponder(Lamedb& db, const LamedbTransponder& t) {
  // A new key is appended and indexed at its position. An existing key is replaced in place, so
  // first-insertion order is kept and the last record wins.
  const auto [it, added] = db.TransponderIndex.emplace(TransponderKeyOf(t), db.Transponders.size());
  if (added)
    db.Transponders.push_back(t);
  else
    db.Transponders[it->second] = t;
}

// Works the same way as PutTransponder: a repeated key replaces the stored service in place.
void PutService(Lamedb& db, const LamedbService& s) {
  const auto [it, added] = db.ServiceIndex.emplace(ServiceKeyOf(s), db.Services.size());
  if (added)
    db.Services.push_back(s);
  else
    db.Services[it->second] = s;
}

// The receiver's scrambling-sequence walk from Root code 1 (Gold 0).
int RootToGold(int root) {
  // Steps an 18-bit shift register from 1 and counts steps until it equals root. The count is the
  // result, so root 1 gives 0. A root out of range, or one not reached within 262143 steps, also
  // gives 0.
  if (root < 0 || root > 262143) return 0;
  uint32_t x = 1;
  int g = 0;
  while (x != static_cast<uint32_t>(root) && g < 262143) {
    x = (((x ^ (x >> 7)) & 1) << 17) | (x >> 1);
    ++g;
  }
  return x == static_cast<uint32_t>(root) ? g : 0;
}

namespace {

// Reader defaults for fields a line lacks, then the receiver's own mapping.
SatelliteTuning TuningFromFields(const int64_t* v, int count) {
  SatelliteTuning t;
  // Returns the parsed value at i, or the reader default when the line had fewer fields.
  auto field = [&](int i, int64_t fallback) { return i < count ? v[i] : fallback; };
  t.Frequency = field(0, 0);
  t.SymbolRate = field(1, 0);
  t.Polarization = static_cast<int>(field(2, 0));
  t.Fec = static_cast<int>(field(3, 0));
  int position = static_cast<int>(field(4, 0));
  // A negative position becomes 3600 more, so -50 is stored as 3550. FormatTransponderLine turns
  // values above 1800 back into negatives.
  if (position < 0) position += 3600;
  t.Position = position;
  t.Inversion = static_cast<int>(field(5, 2));
  t.Flags = static_cast<int>(field(6, 0));
  t.System = static_cast<int>(field(7, 0));
  t.Modulation = static_cast<int>(field(8, 1));
  t.RollOff = static_cast<int>(field(9, 0));
  t.Pilot = static_cast<int>(field(10, 2));
  t.StreamId = static_cast<int>(field(11, -1));
  // The PLS code is masked to 18 bits and the mode to 2 bits before they are used.
  t.PlsCode = static_cast<int>(field(12, 0) & 0x3FFFF);
  t.PlsMode = static_cast<int>(field(13, 1) & 3);
  t.T2miPlp = static_cast<int>(field(14, -1));
  t.T2miPid = static_cast<int>(field(15, 4096));
  // Mode 0 holds a Root code. It is converted to a Gold code with mode 1, so a read tuning never
  // keeps mode 0.
  if (t.PlsMode == 0) {
    t.PlsCode = RootToGold(t.PlsCode);
    t.PlsMode = 1;
  }
  return t;
}

// Up to max decimal fields separated by ':'; stops at the first that does not parse.
int ScanDecimalFields(std::string_view s, int64_t* out, int max) {
  // Given "11778000:27500000:x:1" with a max of 16, this returns 2, stopping at "x". Only out[0]
  // to out[n-1] are set.
  Scanner in{s};
  int n = 0;
  while (n < max) {
    if (n > 0 && !in.Take(':')) break;
    if (!in.Decimal(out[n])) break;
    ++n;
  }
  return n;
}

// Splits bytes on LF. number counts the lines handed out so far, so it is 1 after the header, and
// error messages quote it.
struct Lines {
  std::string_view bytes;
  size_t pos = 0;
  int number = 0;
  // Next line without its LF (and, when asked, without a CR before it).
  bool Next(std::string_view& line, bool stripCr) {
    // A last line without LF is still returned. Input ending in LF yields no empty trailing line.
    if (pos >= bytes.size()) return false;
    const size_t end = bytes.find('\n', pos);
    const size_t stop = end == std::string_view::npos ? bytes.size() : end;
    line = bytes.substr(pos, stop - pos);
    pos = end == std::string_view::npos ? bytes.size() : end + 1;
    if (stripCr && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    return true;
  }
};

// Service key line "sid:ns:tsid:onid:type:number[:source]"; false when the
// receiver drops it (fewer than six fields).
bool ParseServiceKey(std::string_view line, LamedbService& s) {
  Scanner in{line};
  uint32_t sid, ns, tsid, onid;
  int64_t type, number;
  // The first six fields are required: hex for the ids and namespace, decimal for the type and
  // number. The number is read but not stored.
  if (!in.Hex(sid) || !in.Take(':') || !in.Hex(ns) || !in.Take(':') || !in.Hex(tsid) ||
      !in.Take(':') || !in.Hex(onid) || !in.Take(':') || !in.Decimal(type) || !in.Take(':') ||
      !in.Decimal(number))
    return false;
  uint32_t source = 0;
  // An optional seventh hex field is the source id. A missing or unparsable one leaves 0.
  if (in.Take(':')) in.Hex(source);
  s.Sid = sid & 0xFFFF;
  s.Namespace = ns;
  s.Tsid = tsid & 0xFFFF;
  s.Onid = onid & 0xFFFF;
  s.Type = static_cast<int>(type);
  s.SourceId = source;
  return true;
}

// Data items "X:value" separated by ','; the receiver stops at the first item
// whose second character is not ':'.
void ParseServiceData(std::string_view line, LamedbService& s) {
  // A line not starting with "X:" is taken whole as the provider name.
  if (line.size() < 2 || line[1] != ':') {
    s.Provider = std::string(line);
    return;
  }
  size_t pos = 0;
  while (pos < line.size()) {
    size_t end = line.find(',', pos);
    if (end == std::string_view::npos) end = line.size();
    const std::string_view item = line.substr(pos, end - pos);
    pos = end + 1;
    // An item without ':' in second place ends the parse. Items before it stay applied.
    if (item.size() < 2 || item[1] != ':') break;
    const std::string_view value = item.substr(2);
    Scanner in{value};
    switch (item[0]) {
      case 'p':
        s.Provider = std::string(value);
        break;
      case 'c': {
        // The value is one or two decimal digits of id, then hex. "031fff" gives id 3 and value
        // 0x1fff, and "5ff" gives id 5 and value 0xff. The list stays sorted by id, and a repeated
        // id overwrites the earlier value.
        if (value.size() < 2 || !IsDigit(value[0])) break;
        int id = value[0] - '0';
        size_t at = 1;
        if (IsDigit(value[1])) id = id * 10 + (value[at++] - '0');
        Scanner hex{value.substr(at)};
        uint32_t v;
        if (!hex.Hex(v)) break;
        auto it = std::lower_bound(s.CachedPids.begin(), s.CachedPids.end(), std::make_pair(id, 0u),
                                   [](const auto& a, const auto& b) { return a.first < b.first; });
        if (it != s.CachedPids.end() && it->first == id)
          it->second = v;
        else
          s.CachedPids.insert(it, {id, v});
        break;
      }
      case 'C': {
        uint32_t v;
        if (in.Hex(v)) s.Caids.push_back(v & 0xFFFF);
        break;
      }
      case 'f': {
        uint32_t v;
        // Bit 0x100 is dropped from the read flags, so it is never written back.
        if (in.Hex(v)) s.Flags = v & ~0x100u;
        break;
      }
      default:
        // Unknown items are kept verbatim, each with its leading comma, so FormatServiceData can
        // append them unchanged.
        s.OtherData += ',';
        s.OtherData += item;
        break;
    }
  }
}

bool ParseTransponderKey(std::string_view line, LamedbTransponder& t) {
  Scanner in{line};
  uint32_t ns, tsid, onid;
  // Three hex fields. tsid and onid are masked to 16 bits, as in service keys.
  if (!in.Hex(ns) || !in.Take(':') || !in.Hex(tsid) || !in.Take(':') || !in.Hex(onid)) return false;
  t.Namespace = ns;
  t.Tsid = tsid & 0xFFFF;
  t.Onid = onid & 0xFFFF;
  return true;
}

// Frontend line after the one skipped character: "s 1:2:..." (format 4) or
// "s:1:2:..." (format 5).
bool ParseFrontend(std::string_view line, LamedbTransponder& t) {
  // A kind letter, one separator and at least one more character are needed. A satellite line also
  // needs at least frequency and symbol rate.
  if (line.size() < 3) return false;
  const char kind = line[0];
  if (kind != 's' && kind != 'c' && kind != 't' && kind != 'a') return false;
  t.Kind = kind;
  const std::string_view fields = line.substr(2);
  if (kind == 's') {
    int64_t v[16];
    const int n = ScanDecimalFields(fields, v, 16);
    if (n < 2) return false;
    t.Satellite = TuningFromFields(v, n);
  } else {
    t.OtherTuning = std::string(fields);
  }
  return true;
}

// A transponder read later replaces an earlier one with the same key. AddServiceRead instead keeps
// the first service and counts the rest.
void AddTransponderRead(Lamedb& db, const LamedbTransponder& t) { PutTransponder(db, t); }

void AddServiceRead(Lamedb& db, LamedbService&& s) {
  const auto [it, added] = db.ServiceIndex.emplace(ServiceKeyOf(s), db.Services.size());
  if (!added) {
    ++db.DuplicateServices;
    return;
  }
  db.Services.push_back(std::move(s));
}

bool ParseVersion4(Lines& lines, Lamedb& db, std::string& reason, bool stripCr) {
  std::string_view line;
  // Running out of input anywhere after this line ends the read successfully, keeping what was
  // read so far.
  if (!lines.Next(line, stripCr) || line != "transponders") {
    reason = "line 2 is not \"transponders\"";
    return false;
  }
  for (;;) {
    if (!lines.Next(line, stripCr)) return true;  // the receiver stops there too
    if (line == "end") break;
    LamedbTransponder t;
    // Only the bad key line is skipped. The line after it is then tried as a key.
    if (!ParseTransponderKey(line, t)) {
      ++db.SkippedLines;
      continue;
    }
    std::string_view frontend;
    if (!lines.Next(frontend, stripCr)) return true;
    // The frontend line's first character, a tab in written files, is skipped before parsing.
    const bool parsed = frontend.size() > 1 && ParseFrontend(frontend.substr(1), t);
    std::string_view slash;
    if (!lines.Next(slash, stripCr)) return true;
    if (slash != "/") {
      reason = "line " + std::to_string(lines.number) +
               " should be \"/\" after a transponder; the receiver would load no services from "
               "this file";
      return false;
    }
    // An unparsable frontend still uses up its three lines but adds no transponder.
    if (parsed)
      AddTransponderRead(db, t);
    else
      ++db.SkippedLines;
  }
  if (!lines.Next(line, stripCr) || line != "services") {
    // A file ending right after the transponder block is accepted with no services.
    if (lines.pos >= lines.bytes.size()) return true;
    reason = "line " + std::to_string(lines.number) + " should be \"services\"";
    return false;
  }
  for (;;) {
    if (!lines.Next(line, stripCr)) return true;
    if (line == "end") return true;
    LamedbService s;
    if (!ParseServiceKey(line, s)) {
      ++db.SkippedLines;
      continue;
    }
    std::string_view name, data;
    // Each service takes three lines: key, name and data. The name line is stored byte for byte.
    if (!lines.Next(name, stripCr)) return true;
    if (!lines.Next(data, stripCr)) return true;
    s.Name = std::string(name);
    ParseServiceData(data, s);
    AddServiceRead(db, std::move(s));
  }
}

// Format 5: "t:ns:tsid:onid,s:...[,MIS/PLS:i:c:m][,T2MI:p:pid]" and
// "s:sid:ns:tsid:onid:type:number:source,\"name\"[,data items]".
bool ParseVersion5(Lines& lines, Lamedb& db, bool stripCr) {
  std::string_view line;
  while (lines.Next(line, stripCr)) {
    // Lines not in the form "X:", and lines of letters other than t and s, are ignored without
    // being counted.
    if (line.size() < 2 || line[1] != ':') continue;
    if (line[0] == 't') {
      const size_t comma = line.find(',');
      LamedbTransponder t;
      // The key lies between "t:" and the first comma.
      if (comma == std::string_view::npos || !ParseTransponderKey(line.substr(2, comma - 2), t)) {
        ++db.SkippedLines;
        continue;
      }
      std::string_view rest = line.substr(comma + 1);
      const size_t options = rest.find(',');
      const std::string_view frontend = rest.substr(0, options);
      // ParseFrontend receives "s:...", so its one-character separator skip also covers the ':'
      // here.
      if (!ParseFrontend(frontend, t)) {
        ++db.SkippedLines;
        continue;
      }
      if (t.Kind == 's' && options != std::string_view::npos) {
        std::string_view opts = rest.substr(options + 1);
        int64_t v[3];
        // The MIS/PLS option must come first when present. T2MI is recognised only right after it,
        // or as the first option.
        if (opts.substr(0, 8) == "MIS/PLS:") {
          const int n = ScanDecimalFields(opts.substr(8), v, 3);
          if (n > 0) t.Satellite.StreamId = static_cast<int>(v[0]);
          if (n > 1) t.Satellite.PlsCode = static_cast<int>(v[1] & 0x3FFFF);
          if (n > 2) t.Satellite.PlsMode = static_cast<int>(v[2] & 3);
          if (t.Satellite.PlsMode == 0) {
            t.Satellite.PlsCode = RootToGold(t.Satellite.PlsCode);
            t.Satellite.PlsMode = 1;
          }
          const size_t next = opts.find(',');
          opts = next == std::string_view::npos ? std::string_view() : opts.substr(next + 1);
        }
        if (opts.substr(0, 5) == "T2MI:") {
          const int n = ScanDecimalFields(opts.substr(5), v, 2);
          if (n > 0) t.Satellite.T2miPlp = static_cast<int>(v[0]);
          if (n > 1) t.Satellite.T2miPid = static_cast<int>(v[1]);
        }
      } else if (t.Kind != 's') {
        // Other kinds are kept as format 4 writes them: fields separated by ':'.
        t.OtherTuning = std::string(frontend.substr(2));
      }
      AddTransponderRead(db, t);
    } else if (line[0] == 's') {
      // The name starts after ",\"" and runs to the next quote. Data items follow the closing
      // quote and a comma.
      const size_t quote = line.find(",\"");
      LamedbService s;
      if (quote == std::string_view::npos || !ParseServiceKey(line.substr(2, quote - 2), s)) {
        ++db.SkippedLines;
        continue;
      }
      const std::string_view afterQuote = line.substr(quote + 2);
      const size_t close = afterQuote.find('"');
      s.Name = std::string(afterQuote.substr(0, close));
      // close + 2 steps over the closing quote and the comma after it.
      if (close != std::string_view::npos && close + 2 < afterQuote.size())
        ParseServiceData(afterQuote.substr(close + 2), s);
      AddServiceRead(db, std::move(s));
    }
  }
  return true;
}

void AppendHex(std::string& out, uint32_t v, int width) {
  char buffer[16];
  // A width of 0 writes no padding: 0x1a adds "1a" at width 0 and "001a" at width 4.
  std::snprintf(buffer, sizeof buffer, "%0*x", width, v);
  out += buffer;
}

void AppendDecimal(std::string& out, int64_t v) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(v));
  out += buffer;
}

// Order of the receiver's service map: memcmp of the little-endian words
// {type, sid, tsid, onid, namespace, 0, 0, source id}.
std::array<uint8_t, 32> ServiceSortKey(const LamedbService& s) {
  // Words are laid out as little-endian bytes and compared with memcmp, so the order is byte-wise
  // from the low byte: type 256 (00 01) sorts before type 1 (01 00).
  const uint32_t words[8] = {
      static_cast<uint32_t>(s.Type), s.Sid, s.Tsid, s.Onid, s.Namespace, 0, 0, s.SourceId};
  std::array<uint8_t, 32> key{};
  for (int w = 0; w < 8; ++w)
    for (int b = 0; b < 4; ++b) key[w * 4 + b] = static_cast<uint8_t>(words[w] >> (8 * b));
  return key;
}

// The receiver reads a format 4 line into 256 bytes: 254 characters and LF.
constexpr size_t kMaxLineBytes = 254;

// Cut at a UTF-8 character boundary.
std::string_view CutUtf8(std::string_view s, size_t max) {
  if (s.size() <= max) return s;
  // Steps back over continuation bytes so the cut falls before a lead byte. If s[max] continues a
  // character that began at max - 1, the result is max - 1 bytes.
  size_t n = max;
  while (n > 0 && (static_cast<uint8_t>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

// The data line within the receiver's line length: unknown items go first,
// then CA ids and cached values from the end, then the provider is cut.
std::string FittedServiceData(const LamedbService& service) {
  std::string data = FormatServiceData(service);
  if (data.size() <= kMaxLineBytes) return data;
  LamedbService s = service;
  s.OtherData.clear();
  data = FormatServiceData(s);
  // Items are dropped from the end, the last CA id first, re-measuring after each one.
  while (data.size() > kMaxLineBytes && !s.Caids.empty()) {
    s.Caids.pop_back();
    data = FormatServiceData(s);
  }
  while (data.size() > kMaxLineBytes && !s.CachedPids.empty()) {
    s.CachedPids.pop_back();
    data = FormatServiceData(s);
  }
  if (data.size() > kMaxLineBytes) {
    // room is what the line leaves for the provider after everything else. With 20 other bytes,
    // the provider is cut to 234 bytes.
    const size_t room = kMaxLineBytes - (data.size() - s.Provider.size());
    s.Provider = std::string(CutUtf8(s.Provider, room));
    data = FormatServiceData(s);
  }
  return data;
}

}  // namespace

bool ParseLamedb(std::string_view bytes, Lamedb& db, std::string& reason,
                 const LamedbReadOptions& options) {
  db = Lamedb{};
  reason.clear();
  Lines lines{bytes};
  std::string_view header;
  if (!lines.Next(header, false)) {
    reason = "the file is empty";
    return false;
  }
  // CR line ends are judged from the header alone. If it ends in CR, every later line also loses
  // one trailing CR.
  const bool crlf = !header.empty() && header.back() == '\r';
  if (crlf && !options.AcceptCrLf) {
    reason = "its lines end with CR LF; the receiver loads nothing from such a lamedb";
    return false;
  }
  if (crlf) header.remove_suffix(1);
  constexpr std::string_view kPrefix = "eDVB services /";
  if (header.substr(0, kPrefix.size()) != kPrefix) {
    reason = "it does not begin with \"eDVB services /4/\"";
    return false;
  }
  Scanner version{header.substr(kPrefix.size())};
  int64_t number = 0;
  // The header must read "eDVB services /4/" or "/5/". Anything after the second '/' is ignored.
  if (!version.Decimal(number) || !version.Take('/') || (number != 4 && number != 5)) {
    reason = "it is not lamedb format 4 or 5 (header \"" + std::string(header) + "\")";
    return false;
  }
  db.Version = static_cast<int>(number);
  // Reading format 5 never fails after the header, so reason is set only by format 4 errors.
  return number == 5 ? ParseVersion5(lines, db, crlf) : ParseVersion4(lines, db, reason, crlf);
}

std::string FormatTransponderLine(const LamedbTransponder& t) {
  std::string out(1, t.Kind);
  out += ' ';
  // Other kinds are written back from OtherTuning exactly as read.
  if (t.Kind != 's') return out + t.OtherTuning;
  const SatelliteTuning& s = t.Satellite;
  // Positions above 1800 are written negative, so 3550 becomes -50.
  const int64_t fields[] = {s.Frequency,
                            s.SymbolRate,
                            s.Polarization,
                            s.Fec,
                            s.Position > 1800 ? s.Position - 3600 : s.Position,
                            s.Inversion,
                            s.Flags};
  int count = 7;
  int64_t all[16];
  std::copy(std::begin(fields), std::end(fields), all);
  // Fields 7 to 10 appear only for System 1. The stream and PLS fields follow when any differs
  // from -1, 0 and 1, and always when T2MI is set, so the T2MI fields never lack the three before
  // them.
  if (s.System == 1) {
    all[7] = s.System;
    all[8] = s.Modulation;
    all[9] = s.RollOff;
    all[10] = s.Pilot;
    count = 11;
    const bool t2mi = s.T2miPlp != -1;
    if (t2mi || s.StreamId != -1 || s.PlsCode != 0 || s.PlsMode != 1) {
      all[11] = s.StreamId;
      all[12] = s.PlsCode;
      all[13] = s.PlsMode;
      count = 14;
    }
    if (t2mi) {
      all[14] = s.T2miPlp;
      all[15] = s.T2miPid;
      count = 16;
    }
  }
  for (int i = 0; i < count; ++i) {
    if (i) out += ':';
    AppendDecimal(out, all[i]);
  }
  return out;
}

std::string FormatServiceData(const LamedbService& s) {
  std::string out = "p:" + s.Provider;
  for (const auto& [id, value] : s.CachedPids) {
    char buffer[24];
    // Writes a two-digit decimal id and four hex digits, e.g. ",c:031fff" for id 3 and value
    // 0x1fff, the form ParseServiceData reads.
    std::snprintf(buffer, sizeof buffer, ",c:%02d%04x", id, value);
    out += buffer;
  }
  for (uint32_t caid : s.Caids) {
    out += ",C:";
    AppendHex(out, caid, 4);
  }
  // Flags of 0 are left out.
  if (s.Flags) {
    out += ",f:";
    AppendHex(out, s.Flags, 0);
  }
  // OtherData already carries its leading commas.
  return out + s.OtherData;
}

std::string FormatLamedb(const Lamedb& db) {
  std::vector<const LamedbTransponder*> transponders;
  transponders.reserve(db.Transponders.size());
  for (const auto& t : db.Transponders) transponders.push_back(&t);
  std::sort(transponders.begin(), transponders.end(),
            [](const LamedbTransponder* a, const LamedbTransponder* b) {
              // Namespaces compare as signed 32-bit values, so 0xFFFF0000 sorts before 0x00C00000.
              // Ties go to onid, then tsid.
              const int32_t na = static_cast<int32_t>(a->Namespace),
                            nb = static_cast<int32_t>(b->Namespace);
              if (na != nb) return na < nb;
              if (a->Onid != b->Onid) return a->Onid < b->Onid;
              return a->Tsid < b->Tsid;
            });
  std::vector<std::pair<std::array<uint8_t, 32>, const LamedbService*>> services;
  services.reserve(db.Services.size());
  for (const auto& s : db.Services) services.emplace_back(ServiceSortKey(s), &s);
  std::sort(services.begin(), services.end(), [](const auto& a, const auto& b) {
    return std::memcmp(a.first.data(), b.first.data(), 32) < 0;
  });

  std::string out;
  out.reserve(db.Transponders.size() * 64 + db.Services.size() * 96 + 64);
  // Output is always format 4, whichever format was read.
  out += "eDVB services /4/\ntransponders\n";
  for (const LamedbTransponder* t : transponders) {
    AppendHex(out, t->Namespace, 8);
    out += ':';
    AppendHex(out, t->Tsid, 4);
    out += ':';
    AppendHex(out, t->Onid, 4);
    out += "\n\t";
    out += FormatTransponderLine(*t);
    out += "\n/\n";
  }
  out += "end\nservices\n";
  for (const auto& [key, s] : services) {
    AppendHex(out, s->Sid, 4);
    out += ':';
    AppendHex(out, s->Namespace, 8);
    out += ':';
    AppendHex(out, s->Tsid, 4);
    out += ':';
    AppendHex(out, s->Onid, 4);
    out += ':';
    AppendDecimal(out, s->Type);
    // The number field is always written as 0.
    out += ":0:";
    AppendHex(out, s->SourceId, 0);
    out += '\n';
    // A name longer than the receiver's line is cut at a character boundary.
    out += CutUtf8(s->Name, kMaxLineBytes);
    out += '\n';
    out += FittedServiceData(*s);
    out += '\n';
  }
  out += "end\nHave a lot of bugs!\n";
  return out;
}

// Applies the same defaults and mapping as a format 4 satellite frontend line to ':'-separated
// decimal fields.
SatelliteTuning ParseSatelliteTuning(std::string_view fields) {
  int64_t v[16];
  const int n = ScanDecimalFields(fields, v, 16);
  return TuningFromFields(v, n);
}
