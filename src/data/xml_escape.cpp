// Escaping attribute values of XML written line by line.
#include "data/xml_escape.h"

Text EscapeAttributeValue(const Text& value, AttributeEscapes escapes) {
  const bool full = escapes == AttributeEscapes::Full;
  Text out;
  out.reserve(value.size());
  for (Char c : value) {
    const unsigned code = CharCode(c);
    // These three are escaped in both modes; continue moves on to the next character.
    switch (code) {
      case '&':
        out += TXT("&amp;");
        continue;
      case '<':
        out += TXT("&lt;");
        continue;
      case '"':
        out += TXT("&quot;");
        continue;
      default:
        break;
    }
    // Required stops here, keeping >, control characters and U+FFFE, U+FFFF as they are.
    if (!full) {
      out += c;
      continue;
    }
    // Tab, LF and CR become character references, as a parser would otherwise read them back as
    // spaces in an attribute value.
    switch (code) {
      case '>':
        out += TXT("&gt;");
        break;
      case '\t':
        out += TXT("&#9;");
        break;
      case '\n':
        out += TXT("&#10;");
        break;
      case '\r':
        out += TXT("&#13;");
        break;
      default:
        if (code >= 0x20 && code != 0xFFFE && code != 0xFFFF) out += c;
    }
  }
  return out;
}
