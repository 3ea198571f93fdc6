// The receiver's bouquet files (bouquets.tv, bouquets.radio, userbouquet.*):
// service references and the lines of a file, read and written in the
// receiver's own form.
//
// Reading follows the receiver: "#SERVICE " or "#SERVICE: ", "#DESCRIPTION"
// naming the service before it, "#NAME " the bouquet; CR LF or LF; an empty
// LF line ends the file; anything else is passed over. Writing gives what the
// receiver writes after loading: CR LF, references with upper-case hex without
// leading zeros, a named item followed by its "#DESCRIPTION", sub-bouquets as
// FROM BOUQUET "file" ORDER BY bouquet. The "•" name/provider convention of
// newer receivers is not taken apart.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// Flags of a reference.
constexpr int kRefFlagCanDescent = 4;
constexpr int kRefFlagMarker = 64;

// "type:flags:d0:...:d7:path[:name]". Path and name are held decoded.
struct ServiceRef {
  int Type = 1;
  int Flags = 0;
  uint32_t Data[8] = {};
  std::string Path;
  std::string Name;
};
inline bool operator==(const ServiceRef& a, const ServiceRef& b) {
  return a.Type == b.Type && a.Flags == b.Flags &&
         std::equal(std::begin(a.Data), std::end(a.Data), std::begin(b.Data)) && a.Path == b.Path &&
         a.Name == b.Name;
}
inline bool operator!=(const ServiceRef& a, const ServiceRef& b) { return !(a == b); }

// False when the text is no reference the receiver accepts.
bool ParseServiceRef(std::string_view text, ServiceRef& ref);
std::string FormatServiceRef(const ServiceRef& ref);

// Reference of a DVB service: 1:0:type:sid:tsid:onid:namespace:0:0:0:
ServiceRef DvbServiceRef(uint32_t type, uint32_t sid, uint32_t tsid, uint32_t onid, uint32_t ns);
// Reference of a userbouquet in bouquets.tv (radio false) or bouquets.radio.
ServiceRef BouquetFileRef(const std::string& fileName, bool radio);
// File name a sub-bouquet reference points to ("" when none).
std::string BouquetFileOf(const ServiceRef& ref);

bool IsMarker(const ServiceRef& ref);
bool IsSubBouquet(const ServiceRef& ref);
// A plain DVB service that lamedb should hold.
bool IsDvbService(const ServiceRef& ref);

// One "#SERVICE" line and the name the receiver gives it (its "#DESCRIPTION",
// else the name part of the reference), bytes as read.
struct BouquetLine {
  ServiceRef Ref;
};
inline bool operator==(const BouquetLine& a, const BouquetLine& b) { return a.Ref == b.Ref; }
inline bool operator!=(const BouquetLine& a, const BouquetLine& b) { return !(a == b); }

struct BouquetFileContent {
  std::string Name;  // "#NAME"
  bool HasName = false;
  std::vector<BouquetLine> Lines;
  int SkippedLines = 0;  // references the receiver would not take
};

BouquetFileContent ParseBouquetFile(std::string_view bytes);
std::string FormatBouquetFile(const BouquetFileContent& content);

// Encoding of path and name in a reference: ':', '%' and bytes below 0x20 as %xx.
std::string EncodeRefText(std::string_view text);
std::string DecodeRefText(std::string_view text);
