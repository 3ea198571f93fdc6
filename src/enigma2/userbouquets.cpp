// Service references and bouquet files in the receiver's form.
#include "enigma2/userbouquets.h"

#include <algorithm>
#include <cstdio>

#include "enigma2/scan.h"

// Each escape is '%' plus two lower-case hex digits, so ':' becomes %3a and a TAB %09. Bytes from
// 0x80 up pass unchanged.
std::string EncodeRefText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == ':' || c == '%' || byte < 0x20) {
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%%%02x", byte);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out;
}

std::string DecodeRefText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A '%' not followed by two hex digits is copied as it stands. Upper and lower case digits
    // both decode.
    if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
        HexDigitValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The receiver's parse: ten numbers and ':' give the path after them; the old
// form with eight numbers is taken too.
bool ParseServiceRef(std::string_view text, ServiceRef& ref) {
  // Reset first, so fields the text does not reach keep their defaults.
  ref = ServiceRef{};
  Scanner in{text};
  int64_t type, flags;
  if (!in.Decimal(type) || !in.Take(':') || !in.Decimal(flags)) return false;
  ref.Type = static_cast<int>(type);
  ref.Flags = static_cast<int>(flags);
  int numbers = 0;
  // Reads up to eight ':'-hex pairs. A pair that fails leaves pos before its ':', so the path
  // check below still sees it. For 1:0:19:2B66:3F3:1:C00000:0:0:0: all eight fill Data, and the
  // last ':' opens an empty path.
  while (numbers < 8) {
    const size_t before = in.pos;
    uint32_t v;
    if (!in.Take(':') || !in.Hex(v)) {
      in.pos = before;
      break;
    }
    ref.Data[numbers++] = v;
  }
  // With no ':' after the numbers, the reference is still accepted, with an empty path and name.
  if (!in.Take(':')) return true;
  const std::string_view rest = text.substr(in.pos);
  // Colons inside a path are encoded, so the first raw ':' separates path from name.
  const size_t colon = rest.find(':');
  if (colon == std::string_view::npos) {
    ref.Path = DecodeRefText(rest);
  } else {
    ref.Path = DecodeRefText(rest.substr(0, colon));
    ref.Name = DecodeRefText(rest.substr(colon + 1));
  }
  return true;
}

std::string FormatServiceRef(const ServiceRef& ref) {
  char buffer[160];
  // 160 bytes hold the two decimals plus eight fields of at most nine characters each.
  int n = std::snprintf(buffer, sizeof buffer, "%d:%d", ref.Type, ref.Flags);
  for (uint32_t d : ref.Data)
    n += std::snprintf(buffer + n, sizeof buffer - static_cast<size_t>(n), ":%X", d);
  std::string out(buffer, static_cast<size_t>(n));
  out += ':';
  out += EncodeRefText(ref.Path);
  if (!ref.Name.empty()) {
    out += ':';
    out += EncodeRefText(ref.Name);
  }
  return out;
}

ServiceRef DvbServiceRef(uint32_t type, uint32_t sid, uint32_t tsid, uint32_t onid, uint32_t ns) {
  ServiceRef ref;
  // Type and flags keep their defaults 1 and 0, and the path stays empty, which is what
  // IsDvbService checks.
  ref.Data[0] = type;
  ref.Data[1] = sid;
  ref.Data[2] = tsid;
  ref.Data[3] = onid;
  ref.Data[4] = ns;
  return ref;
}

ServiceRef BouquetFileRef(const std::string& fileName, bool radio) {
  ServiceRef ref;
  // Flags 7 include kRefFlagCanDescent, so IsSubBouquet holds. Data[0] is 1 for TV and 2 for
  // radio.
  ref.Flags = 7;
  ref.Data[0] = radio ? 2 : 1;
  ref.Path = "FROM BOUQUET \"" + fileName + "\" ORDER BY bouquet";
  return ref;
}

// FROM BOUQUET "file" ORDER BY bouquet, or the bare file name of older lists
// (the part after the last '/').
std::string BouquetFileOf(const ServiceRef& ref) {
  const std::string& path = ref.Path;
  const size_t open = path.find('"');
  if (open != std::string::npos) {
    const size_t close = path.find('"', open + 1);
    // An unclosed quote yields no file name.
    if (close == std::string::npos) return std::string();
    return path.substr(open + 1, close - open - 1);
  }
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsMarker(const ServiceRef& ref) { return (ref.Flags & kRefFlagMarker) != 0; }
bool IsSubBouquet(const ServiceRef& ref) {
  return !IsMarker(ref) && (ref.Flags & kRefFlagCanDescent) != 0;
}
bool IsDvbService(const ServiceRef& ref) {
  return ref.Type == 1 && ref.Flags == 0 && ref.Path.empty();
}

BouquetFileContent ParseBouquetFile(std::string_view bytes) {
  BouquetFileContent content;
  // Points at the last line added, and only a #DESCRIPTION met while it is set names that line.
  // Skipped references and each description clear it; #NAME and other lines leave it as it is.
  BouquetLine* describable = nullptr;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t end = bytes.find('\n', pos);
    const size_t stop = end == std::string_view::npos ? bytes.size() : end;
    std::string_view line = bytes.substr(pos, stop - pos);
    // The receiver's getline count includes the LF; below 2 ends the file.
    if (line.size() + (end == std::string_view::npos ? 0 : 1) < 2) break;
    pos = end == std::string_view::npos ? bytes.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, 8) == "#SERVICE") {
      // Offset 10 skips "#SERVICE: " and 9 skips "#SERVICE "; the byte after the keyword is not
      // checked to be a space.
      const size_t offset = line.size() > 8 && line[8] == ':' ? 10 : 9;
      BouquetLine item;
      if (line.size() < offset || !ParseServiceRef(line.substr(offset), item.Ref)) {
        ++content.SkippedLines;
        describable = nullptr;
        continue;
      }
      if (IsSubBouquet(item.Ref)) {
        const std::string file = BouquetFileOf(item.Ref);
        if (file.empty()) {
          ++content.SkippedLines;
          describable = nullptr;
          continue;
        }
        // Rewritten to the canonical form, so a bare file name from an older list is written back
        // as FROM BOUQUET.
        item.Ref.Path = "FROM BOUQUET \"" + file + "\" ORDER BY bouquet";
      }
      content.Lines.push_back(std::move(item));
      describable = &content.Lines.back();
    } else if (line.substr(0, 12) == "#DESCRIPTION") {
      const size_t offset = line.size() > 12 && line[12] == ':' ? 14 : 13;
      if (describable)
        describable->Ref.Name = std::string(line.substr(std::min(offset, line.size())));
      describable = nullptr;
    } else if (line.substr(0, 6) == "#NAME ") {
      content.Name = std::string(line.substr(6));
      content.HasName = true;
    }
  }
  return content;
}

std::string FormatBouquetFile(const BouquetFileContent& content) {
  std::string out;
  out.reserve(32 + content.Lines.size() * 48);
  out += "#NAME ";
  out += content.Name;
  out += "\r\n";
  for (const BouquetLine& line : content.Lines) {
    out += "#SERVICE ";
    out += FormatServiceRef(line.Ref);
    out += "\r\n";
    // A non-empty name also follows the path in the reference itself, so it is written twice.
    if (!line.Ref.Name.empty()) {
      out += "#DESCRIPTION ";
      out += line.Ref.Name;
      out += "\r\n";
    }
  }
  return out;
}
