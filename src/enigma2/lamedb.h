// The receiver's service database "lamedb": its records, reading formats 4
// and 5 and writing format 4 in the receiver's own order and form.
//
// Names and providers stay the bytes of the file (UTF-8), so a record that
// nobody changes is written back byte for byte in both text builds. Reading
// follows the receiver's reader: hex in any case, 6-field service keys, data
// items in any order, the very old data line that is only a provider, the
// first of two services with one key kept, the last of two transponders.
// Lines longer than the receiver's 255-byte buffer are read whole here; the
// writer never produces one. Only satellite frontend lines are taken apart;
// cable, terrestrial and ATSC lines are kept as read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

// DVB-S/S2 tuning of a transponder, in the receiver's codes.
struct SatelliteTuning {
  int64_t Frequency = 0;   // kHz
  int64_t SymbolRate = 0;  // symbols per second
  int Polarization = 0;    // 0 H, 1 V, 2 L, 3 R
  int Fec =
      0;  // 0 auto, 1 1/2, 2 2/3, 3 3/4, 4 5/6, 5 7/8, 6 8/9, 7 3/5, 8 4/5, 9 9/10, 10 6/7, 15 none
  int Position = 0;   // tenths of a degree, 0..3599 (West is 3600 minus the degrees)
  int Inversion = 2;  // 2 auto
  int Flags = 0;
  int System = 0;      // 0 DVB-S, 1 DVB-S2
  int Modulation = 1;  // 0 auto, 1 QPSK, 2 8PSK, 3 QAM16, 4 16APSK, 5 32APSK
  int RollOff = 0;     // 0 0.35, 1 0.25, 2 0.20, 3 auto
  int Pilot = 2;       // 2 auto
  int StreamId = -1;   // input stream id, -1 no filter
  int PlsCode = 0;     // Gold code (a Root code is converted when read)
  int PlsMode = 1;     // 1 Gold
  int T2miPlp = -1;    // -1 none
  int T2miPid = 4096;
};

struct LamedbTransponder {
  uint32_t Namespace = 0;
  uint32_t Tsid = 0;
  uint32_t Onid = 0;
  char Kind = 's';            // frontend letter: s satellite, c cable, t terrestrial, a ATSC
  SatelliteTuning Satellite;  // Kind 's'
  std::string OtherTuning;    // other kinds: the decimal fields after the letter, as read
};

struct LamedbService {
  uint32_t Sid = 0;
  uint32_t Namespace = 0;
  uint32_t Tsid = 0;
  uint32_t Onid = 0;
  int Type = 0;                                      // service type, decimal in lamedb
  uint32_t SourceId = 0;                             // ATSC, else 0
  std::string Name;                                  // bytes of the name line
  std::string Provider;                              // bytes of the provider
  std::vector<std::pair<int, uint32_t>> CachedPids;  // (cache id, value), ascending id
  std::vector<uint32_t> Caids;                       // CA system ids, file order
  uint32_t Flags = 0;
  std::string OtherData;  // data items the receiver's writer does not know (",a:..."), as read
};

// Cache ids of the PIDs that a bouquet entry carries.
constexpr int kCacheVideoPid = 0, kCacheAudioPid = 1, kCacheTeletextPid = 2, kCachePcrPid = 3,
              kCacheAc3Pid = 4;

uint64_t TransponderKeyOf(uint32_t ns, uint32_t tsid, uint32_t onid);
inline uint64_t TransponderKeyOf(const LamedbTransponder& t) {
  return TransponderKeyOf(t.Namespace, t.Tsid, t.Onid);
}
uint64_t TransponderKeyOf(const LamedbService& s);

// Key of a service as a bouquet line names it: type, sid, tsid, onid, namespace, source id.
struct ServiceKey {
  uint32_t Type = 0, Sid = 0, Tsid = 0, Onid = 0, Namespace = 0, SourceId = 0;
};
inline bool operator==(const ServiceKey& a, const ServiceKey& b) {
  return std::tie(a.Type, a.Sid, a.Tsid, a.Onid, a.Namespace, a.SourceId) ==
         std::tie(b.Type, b.Sid, b.Tsid, b.Onid, b.Namespace, b.SourceId);
}
inline bool operator!=(const ServiceKey& a, const ServiceKey& b) { return !(a == b); }
struct ServiceKeyHash {
  size_t operator()(const ServiceKey& k) const;
};
ServiceKey ServiceKeyOf(const LamedbService& s);

// A lamedb in memory: records in file order, each key once.
struct Lamedb {
  std::vector<LamedbTransponder> Transponders;
  std::vector<LamedbService> Services;
  std::unordered_map<uint64_t, size_t> TransponderIndex;
  std::unordered_map<ServiceKey, size_t, ServiceKeyHash> ServiceIndex;
  int Version = 4;
  int DuplicateServices = 0;  // later services with a key already read, left out
  int SkippedLines = 0;       // lines the receiver would pass over
};

const LamedbTransponder* FindTransponder(const Lamedb& db, uint64_t key);
const LamedbService* FindService(const Lamedb& db, const ServiceKey& key);
// Adds the record or replaces the one with its key.
void PutTransponder(Lamedb& db, const LamedbTransponder& t);
void PutService(Lamedb& db, const LamedbService& s);

struct LamedbReadOptions {
  // The receiver loads nothing from a lamedb with CR LF line ends; a reader that
  // only wants to keep a folder's services may take it all the same.
  bool AcceptCrLf = false;
};

// Parses lamedb bytes (format 4 or 5). False with a reason in English when
// the receiver would not load the file.
bool ParseLamedb(std::string_view bytes, Lamedb& db, std::string& reason,
                 const LamedbReadOptions& options = {});

// Format 4 with LF line ends, records in the receiver's order.
std::string FormatLamedb(const Lamedb& db);

// One frontend line without its TAB ("s 11494000:22000000:0:2:192:2:0:1:2:0:2").
std::string FormatTransponderLine(const LamedbTransponder& t);
// The data line of a service ("p:ARD,c:001234,f:40").
std::string FormatServiceData(const LamedbService& s);

// Parses the decimal fields of a satellite frontend line after "s ".
SatelliteTuning ParseSatelliteTuning(std::string_view fields);

// Gold code of a Root code: 0 when the Root code is outside 0..262143 or not reached.
int RootToGold(int root);
