// Reading numbers out of receiver file lines the way the receiver's sscanf
// does: leading white space skipped, an optional sign, hex with an optional
// "0x". Values wrap to 32 bits like the receiver's int fields.
#pragma once

#include <cstdint>
#include <string_view>

// Scanner reads fields out of one line by moving pos through text: Take consumes one expected
// separator, while Hex and Decimal skip white space and an optional sign, then read digits. When
// no digit follows, both put pos back where the call began, so a caller can chain Take with a
// number read and back off cleanly when it fails.
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Scanner {
  std::string_view text;
  size_t pos = 0;

  bool AtEnd() const { return pos >= text.size(); }
  bool Take(char c) {
    if (pos < text.size() && text[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  void SkipSpace() {
    while (pos < text.size() &&
           (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n'))
      ++pos;
  }
  bool Sign() {
    if (Take('-')) return true;
    Take('+');
    return false;
  }
  bool Hex(uint32_t& value) {
    const size_t start = pos;
    SkipSpace();
    const bool negative = Sign();
    // The 0x prefix is taken only when a hex digit follows it, so "0x" alone reads as 0 and leaves
    // the x unread.
    if (pos + 1 < text.size() && text[pos] == '0' &&
        (text[pos + 1] == 'x' || text[pos + 1] == 'X') && pos + 2 < text.size() &&
        HexDigitValue(text[pos + 2]) >= 0)
      pos += 2;
    uint32_t v = 0;
    const size_t digits = pos;
    while (pos < text.size() && HexDigitValue(text[pos]) >= 0)
      v = v * 16 + static_cast<uint32_t>(HexDigitValue(text[pos++]));
    if (pos == digits) {
      pos = start;
      return false;
    }
    value = negative ? 0u - v : v;
    return true;
  }
  bool Decimal(int64_t& value) {
    const size_t start = pos;
    SkipSpace();
    const bool negative = Sign();
    int64_t v = 0;
    const size_t digits = pos;
    while (pos < text.size() && IsDigit(text[pos])) {
      // Once v reaches 2^40, further digits are still consumed but no longer added, which keeps v
      // within int64.
      if (v < (int64_t(1) << 40)) v = v * 10 + (text[pos] - '0');
      ++pos;
    }
    if (pos == digits) {
      pos = start;
      return false;
    }
    // Wrapping to 32 bits: "4294967297" gives 1, and "-1" stays -1.
    value = static_cast<int32_t>(static_cast<uint32_t>(negative ? -v : v));
    return true;
  }
};
