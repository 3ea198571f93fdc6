// HTML character references decoded by the WHATWG table of named references
// (generated into html_named_references.inc) and the numeric forms.
#include "common/character_references.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>

namespace {

struct NamedReference {
  const char* name;  // without "&" and ";"
  char32_t first;
  char32_t second;  // 0: the reference stands for one character
};

constexpr NamedReference kNamedReferences[] = {
#include "common/html_named_references.inc"
};

// Longer than every name of the table.
constexpr size_t kLongestName = 40;

const NamedReference* FindNamedReference(std::string_view name) {
  const NamedReference* begin = std::begin(kNamedReferences);
  const NamedReference* end = std::end(kNamedReferences);
  const NamedReference* found = std::lower_bound(
      begin, end, name,
      [](const NamedReference& r, std::string_view n) { return std::string_view(r.name) < n; });
  return found != end && std::string_view(found->name) == name ? found : nullptr;
}

// Characters no text of the program should get from a reference.
bool IsReplacedCode(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || (code >= 0xD800 && code <= 0xDFFF) ||
         (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE || code > 0x10FFFF;
}

void AppendCode(Text& out, char32_t code) {
  if (IsReplacedCode(code)) code = 0xFFFD;
#ifdef OVN_UNICODE
  if (code >= 0x10000) {
    code -= 0x10000;
    out += static_cast<Char>(0xD800 + (code >> 10));
    out += static_cast<Char>(0xDC00 + (code & 0x3FF));
  } else {
    out += static_cast<Char>(code);
  }
#else
  out += code <= 0xFF ? static_cast<Char>(code) : Char('?');
#endif
}

bool IsAsciiDigit(unsigned c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetterOrDigit(unsigned c) {
  return IsAsciiDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

int HexDigitValue(unsigned c) {
  if (IsAsciiDigit(c)) return static_cast<int>(c - '0');
  c |= 0x20;
  return c >= 'a' && c <= 'f' ? static_cast<int>(c - 'a' + 10) : -1;
}

// The reference starting with "&#" at at, appended to out; the index after
// its ";", or 0 when it is malformed.
size_t DecodeNumeric(const Text& s, size_t at, Text& out) {
  size_t i = at + 2;
  const bool hex = i < s.size() && (CharCode(s[i]) | 0x20) == 'x';
  if (hex) ++i;
  const size_t digitsStart = i;
  char32_t code = 0;
  for (; i < s.size(); ++i) {
    const int digit = hex ? HexDigitValue(CharCode(s[i]))
                          : (IsAsciiDigit(CharCode(s[i])) ? int(CharCode(s[i]) - '0') : -1);
    if (digit < 0) break;
    // Past U+10FFFF the value only has to stay past it.
    if (code <= 0x10FFFF) code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
  }
  if (i == digitsStart || i >= s.size() || s[i] != Char(';')) return 0;
  AppendCode(out, code);
  return i + 1;
}

// The named reference starting with "&" at at, appended to out; the index
// after its ";", or 0 when it is unknown or malformed.
size_t DecodeNamed(const Text& s, size_t at, Text& out) {
  size_t i = at + 1;
  char name[kLongestName + 1];
  size_t length = 0;
  for (; i < s.size() && IsAsciiLetterOrDigit(CharCode(s[i])); ++i) {
    if (length == kLongestName) return 0;
    name[length++] = static_cast<char>(CharCode(s[i]));
  }
  if (length == 0 || i >= s.size() || s[i] != Char(';')) return 0;
  const NamedReference* reference = FindNamedReference(std::string_view(name, length));
  if (!reference) return 0;
  AppendCode(out, reference->first);
  if (reference->second) AppendCode(out, reference->second);
  return i + 1;
}

}  // namespace

void DecodeCharacterReferences(Text& text) {
  size_t at = text.find(Char('&'));
  if (at == Text::npos) return;
  Text out(text, 0, at);
  size_t copied = at;  // characters of text dealt with
  while (at != Text::npos) {
    const bool numeric = at + 1 < text.size() && text[at + 1] == Char('#');
    out.append(text, copied, at - copied);
    const size_t after = numeric ? DecodeNumeric(text, at, out) : DecodeNamed(text, at, out);
    if (after == 0) {
      out += Char('&');
      copied = at + 1;
    } else {
      copied = after;
    }
    at = text.find(Char('&'), copied);
  }
  out.append(text, copied, Text::npos);
  text.swap(out);
}
