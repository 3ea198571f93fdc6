// HTML character references of page texts: named, decimal and hexadecimal
// ones decoded, the rest kept as written, unwanted characters replaced.
#include <gtest/gtest.h>

#include <string>

#include "common/character_references.h"
#include "common/encoding.h"
#include "common/text.h"

namespace {

// The decoded text in UTF-8, whatever the build holds.
std::string Decoded(const std::string& utf8) {
  // Decoding works in place on the build's Text. The round trip through UTF-8 lets every
  // expectation below be written once for both builds.
  Text text = Utf8ToText(utf8);
  DecodeCharacterReferences(text);
  return TextToUtf8(text);
}

// The same text in both builds, or what the 8-bit build makes of characters
// beyond ISO-8859-1 ("?" each).
#ifdef OVN_UNICODE
#define WIDE_OR_NARROW(wide, narrow) std::string(wide)
#else
#define WIDE_OR_NARROW(wide, narrow) std::string(narrow)
#endif

// Each replaced character becomes U+FFFD in the Unicode build, written here as UTF-8, or "?" in
// the 8-bit build.
const std::string kReplacement = WIDE_OR_NARROW("\xEF\xBF\xBD", "?");

TEST(CharacterReferences, DecodedKeptOrReplaced) {
  // The label in what is printed with any failing input, so a case can be found in the table.
  struct Case {
    const char* what;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"no reference", "Tom & Jerry", "Tom & Jerry"},
      {"empty", "", ""},
      {"named", "L&acute;Equipe 21",
       "L\xC2\xB4"
       "Equipe 21"},
      {"named, upper-case variant", "&AMP;&amp;&Eacute;&eacute;", "&&\xC3\x89\xC3\xA9"},
      {"decimal", "Soci&#233;t&#233;", "Soci\xC3\xA9t\xC3\xA9"},
      {"hexadecimal, either x", "S&#xE3;o &#XE3;", "S\xC3\xA3o \xC3\xA3"},
      {"leading zeros", "&#0000065;&#x0041;", "AA"},
      {"decoded once", "&amp;amp; &amp;#233;", "&amp; &#233;"},
      {"beyond ISO-8859-1", "&#8211;&ndash;", WIDE_OR_NARROW("\xE2\x80\x93\xE2\x80\x93", "??")},
      {"two characters", "&NotEqualTilde;", WIDE_OR_NARROW("\xE2\x89\x82\xCC\xB8", "??")},
      {"beyond the BMP", "&Afr;&#x1F600;",
       WIDE_OR_NARROW("\xF0\x9D\x94\x84\xF0\x9F\x98\x80", "??")},
      {"unknown name", "&bogus; &Amp;", "&bogus; &Amp;"},
      {"no semicolon", "&amp &#233 &#x41 AT&T", "&amp &#233 &#x41 AT&T"},
      {"no digits", "&#; &#x; &#xG; &;", "&#; &#x; &#xG; &;"},
      {"at the end", "a&", "a&"},
      {"name too long for any reference", "&CounterClockwiseContourIntegralCounterClockwise;",
       "&CounterClockwiseContourIntegralCounterClockwise;"},
      {"longest name", "&CounterClockwiseContourIntegral;", WIDE_OR_NARROW("\xE2\x88\xB3", "?")},
      {"line breaks", "a&#10;b&#13;c&NewLine;d&Tab;e",
       "a" + kReplacement + "b" + kReplacement + "c" + kReplacement + "d" + kReplacement + "e"},
      {"controls", "&#0;&#x7F;&#128;&#x9F;",
       kReplacement + kReplacement + kReplacement + kReplacement},
      {"surrogates", "&#xD800;&#57343;", kReplacement + kReplacement},
      {"noncharacters", "&#xFDD0;&#xFFFE;&#xFFFF;&#x1FFFF;&#x10FFFF;",
       kReplacement + kReplacement + kReplacement + kReplacement + kReplacement},
      {"beyond U+10FFFF", "&#x110000;&#99999999999999999999;", kReplacement + kReplacement},
      {"just below the limits", "&#xA0;&#xFFFD;",
       WIDE_OR_NARROW("\xC2\xA0\xEF\xBF\xBD", "\xC2\xA0?")},
      {"the text's own characters stay", "\xC3\xA9&eacute;", "\xC3\xA9\xC3\xA9"},
  };
  // A failure prints the case label and its input beside the mismatch.
  for (const Case& c : cases) EXPECT_EQ(Decoded(c.in), c.out) << c.what << ": " << c.in;
}

// Single references in the 8-bit build give one "?" when their character lies beyond ISO-8859-1.
// Upper-case variants appear only for the names tested on the last row.
TEST(CharacterReferences, TableHoldsTheHtmlNames) {
  // A few from across the published list, and names only HTML5 added.
  const std::pair<const char*, std::string> cases[] = {
      {"&nbsp;", "\xC2\xA0"},
      {"&yuml;", "\xC3\xBF"},
      {"&Zcaron;", WIDE_OR_NARROW("\xC5\xBD", "?")},
      {"&zwnj;", WIDE_OR_NARROW("\xE2\x80\x8C", "?")},
      {"&apos;", "'"},
      {"&colon;", ":"},
      {"&quot;&QUOT;&lt;&LT;&gt;&GT;", "\"\"<<>>"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Decoded(in), out) << in;
}

}  // namespace
