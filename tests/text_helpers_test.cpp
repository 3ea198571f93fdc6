/*
 * Table-driven tests of the string helpers: trimming, searching and splitting fields with
 * positions counted from 1, Left/Right/Mid with lengths clamped, replacing and counting in one
 * pass, integer and decimal parsing, formatting, right alignment, case mapping and comparison that
 * ignores case. Each case prints its input through Show when it fails, so the failing row can be
 * found in the table. Case mapping differs between the build with OVN_UNICODE and the one without,
 * and the tests that go past Latin-1 are compiled only in the OVN_UNICODE build.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "common/text.h"

namespace {

// PrintToString escapes control and non-ASCII characters, so tabs, CRs and high codes show up in
// failure messages.
std::string Show(const Text& t) { return ::testing::PrintToString(t); }

// Text made of the given character codes, for characters beyond ASCII.
Text Chars(std::initializer_list<unsigned> codes) {
  Text out;
  for (unsigned code : codes) out.push_back(static_cast<Char>(code));
  return out;
}

// Only the space character is removed: tabs, CR and LF at either end stay. For " \tx\t " the outer
// spaces go and the tabs remain, giving "\tx\t".
TEST(TextTrim, RemovesOnlyBlanksAtBothEnds) {
  struct Case {
    Text in;
    Text out;
  };
  const Case cases[] = {
      {TXT(""), TXT("")},
      {TXT("   "), TXT("")},
      {TXT("  a b  "), TXT("a b")},
      {TXT("\tx\t"), TXT("\tx\t")},
      {TXT(" \tx\t "), TXT("\tx\t")},
      {TXT("x"), TXT("x")},
      {TXT("\r\nx "), TXT("\r\nx")},
  };
  for (const Case& c : cases) EXPECT_EQ(Trim(c.in), c.out) << "in: [" << Show(c.in) << "]";
}

// Find returns the 1-based position of the first match that begins at or after start, or 0 when
// there is none. For "abcabc", "bc" from 3 the search starts at the first "c" and finds the second
// "bc" at 5. A match may end exactly at the last character ("c" from 6 gives 6), and the default
// start is 1.
TEST(TextFind, PositionsFromOneAndTheEdgeCases) {
  struct Case {
    Text s;
    Text pattern;
    int start;
    int expected;
  };
  const Case cases[] = {
      {TXT("abcabc"), TXT("bc"), 1, 2},
      {TXT("abcabc"), TXT("bc"), 2, 2},
      {TXT("abcabc"), TXT("bc"), 3, 5},
      {TXT("abcabc"), TXT("bc"), 6, 0},
      {TXT("abcabc"), TXT("c"), 6, 6},
      {TXT("abcabc"), TXT("bc"), 0, 2},  // a start below 1 counts as 1
      {TXT("abcabc"), TXT("a"), -5, 1},
      {TXT("abcabc"), TXT("a"), 7, 0},  // start past the end
      {TXT("abcabc"), TXT("a"), 1000, 0},
      {TXT("abcabc"), TXT(""), 1, 0},  // empty pattern never found
      {TXT("abcabc"), TXT(""), 3, 0},
      {TXT(""), TXT(""), 1, 0},
      {TXT(""), TXT("a"), 1, 0},
      {TXT("abc"), TXT("abcd"), 1, 0},
      {TXT("abc"), TXT("ABC"), 1, 0},  // case-sensitive
      {TXT("aaa"), TXT("aa"), 2, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Find(c.s, c.pattern, c.start), c.expected)
        << "[" << Show(c.s) << "] [" << Show(c.pattern) << "] from " << c.start;
  }
  EXPECT_EQ(Find(TXT("xyz"), TXT("z")), 3);
}

// Field returns the nth piece between separators, counted from 1, or empty when n is below 1 or
// beyond the last piece. ";;x;" splits into "", "", "x", "", so field 4 is empty and field 5 does
// not exist. With "::", the string "a::b:::c" splits at the first "::" found from the left each
// time, leaving ":c" as field 3. Text without the separator is entirely field 1.
TEST(TextField, SeparatorsOfOneOrMoreCharactersAndEmptyFields) {
  struct Case {
    Text s;
    int n;
    Text separator;
    Text expected;
  };
  const Case cases[] = {
      {TXT("a;b;c"), 1, TXT(";"), TXT("a")},
      {TXT("a;b;c"), 2, TXT(";"), TXT("b")},
      {TXT("a;b;c"), 3, TXT(";"), TXT("c")},
      {TXT("a;b;c"), 4, TXT(";"), TXT("")},
      {TXT("a;b;c"), 0, TXT(";"), TXT("")},
      {TXT("a;b;c"), -1, TXT(";"), TXT("")},
      {TXT(";;x;"), 1, TXT(";"), TXT("")},
      {TXT(";;x;"), 3, TXT(";"), TXT("x")},
      {TXT(";;x;"), 4, TXT(";"), TXT("")},
      {TXT(";;x;"), 5, TXT(";"), TXT("")},
      {TXT("one, two, three"), 2, TXT(", "), TXT("two")},
      {TXT("one, two,three"), 2, TXT(", "), TXT("two,three")},
      {TXT("a::b:::c"), 3, TXT("::"), TXT(":c")},
      {TXT("abc"), 1, TXT(";"), TXT("abc")},
      {TXT("abc"), 2, TXT(";"), TXT("")},
      {TXT(""), 1, TXT(";"), TXT("")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Field(c.s, c.n, c.separator), c.expected)
        << "[" << Show(c.s) << "] field " << c.n << " at [" << Show(c.separator) << "]";
  }
}

// Zero or negative lengths give empty text, and lengths past the end give the rest of the text.
// Mid's start is 1-based, a start below 1 counts as 1 (Mid(s, 0, 2) is "ab"), and a start past the
// end gives empty text. Mid(s, 5, 10) keeps only the two characters that remain.
TEST(TextParts, LeftRightMidClampLengths) {
  const Text s = TXT("abcdef");
  struct Case {
    Text got;
    Text expected;
    const char* what;
  };
  const Case cases[] = {
      {Left(s, 3), TXT("abc"), "Left 3"},
      {Left(s, 0), TXT(""), "Left 0"},
      {Left(s, -2), TXT(""), "Left -2"},
      {Left(s, 99), TXT("abcdef"), "Left 99"},
      {Right(s, 2), TXT("ef"), "Right 2"},
      {Right(s, 0), TXT(""), "Right 0"},
      {Right(s, -1), TXT(""), "Right -1"},
      {Right(s, 99), TXT("abcdef"), "Right 99"},
      {Mid(s, 3), TXT("cdef"), "Mid 3"},
      {Mid(s, 1), TXT("abcdef"), "Mid 1"},
      {Mid(s, 0), TXT("abcdef"), "Mid 0"},
      {Mid(s, 6), TXT("f"), "Mid 6"},
      {Mid(s, 7), TXT(""), "Mid 7"},
      {Mid(s, 2, 3), TXT("bcd"), "Mid 2 3"},
      {Mid(s, 5, 10), TXT("ef"), "Mid 5 10"},
      {Mid(s, 2, 0), TXT(""), "Mid 2 0"},
      {Mid(s, 2, -1), TXT(""), "Mid 2 -1"},
      {Mid(s, 0, 2), TXT("ab"), "Mid 0 2"},
      {Mid(s, 7, 2), TXT(""), "Mid 7 2"},
      {Left(TXT(""), 2), TXT(""), "Left of empty"},
      {Right(TXT(""), 2), TXT(""), "Right of empty"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

// Scanning resumes after each replaced match in the original text. "aaaa" with "aa" → "a" matches
// at 1 and 3, giving "aa". In "aaa" the first match leaves a lone "a", so the result is "aa" too.
TEST(TextReplaceAll, OneSweepLeftToRightWithoutRescanning) {
  struct Case {
    Text s;
    Text from;
    Text to;
    Text expected;
  };
  const Case cases[] = {
      {TXT("aaa"), TXT("aa"), TXT("a"), TXT("aa")},
      {TXT("aaaa"), TXT("aa"), TXT("a"), TXT("aa")},
      {TXT("abab"), TXT("ab"), TXT("abab"), TXT("abababab")},  // inserted text not searched
      {TXT("a.b.c"), TXT("."), TXT(""), TXT("abc")},
      {TXT("a.b.c"), TXT("."), TXT(", "), TXT("a, b, c")},
      {TXT("abc"), TXT(""), TXT("x"), TXT("abc")},  // empty from: unchanged
      {TXT(""), TXT("a"), TXT("x"), TXT("")},
      {TXT("Abc"), TXT("a"), TXT("x"), TXT("Abc")},  // case-sensitive
      {TXT("xyz"), TXT("xyz"), TXT("1"), TXT("1")},
      {TXT("x&amp;y&amp;"), TXT("&amp;"), TXT("&"), TXT("x&y&")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReplaceAll(c.s, c.from, c.to), c.expected)
        << "[" << Show(c.s) << "] [" << Show(c.from) << "] -> [" << Show(c.to) << "]";
  }
}

// Counting resumes after each match, so "aaa" holds one "aa": a second one would have to reuse the
// middle "a". An empty pattern counts 0.
TEST(TextCountOccurrences, NonOverlapping) {
  EXPECT_EQ(CountOccurrences(TXT("aaa"), TXT("aa")), 1);
  EXPECT_EQ(CountOccurrences(TXT("aaaa"), TXT("aa")), 2);
  EXPECT_EQ(CountOccurrences(TXT("a;b;c"), TXT(";")), 2);
  EXPECT_EQ(CountOccurrences(TXT("abc"), TXT("")), 0);
  EXPECT_EQ(CountOccurrences(TXT(""), TXT("a")), 0);
  EXPECT_EQ(CountOccurrences(TXT("abc"), TXT("abcd")), 0);
  EXPECT_EQ(CountOccurrences(TXT("ABab"), TXT("ab")), 1);
}

// ParseInteger skips leading spaces and tabs, reads at most one sign, then a "$" hex or "%" binary
// prefix or plain decimal digits. It stops at the first character that is not a digit and gives 0
// when no digit follows. "%1012" reads binary 101 = 5 and stops at the "2". A sign must come
// before the prefix ("-$10" is -16), and "+-5" has no digit after its sign.
TEST(TextParseInteger, DecimalHexBinaryAndStops) {
  struct Case {
    Text in;
    int64_t expected;
  };
  const Case cases[] = {
      {TXT("42"), 42},
      {TXT("  \t42abc"), 42},
      {TXT("\t 7"), 7},
      {TXT("+12"), 12},
      {TXT("-12"), -12},
      {TXT("$1F"), 31},
      {TXT("$1f"), 31},
      {TXT("$ff00"), 0xFF00},
      {TXT("-$10"), -16},
      {TXT("+$10"), 16},
      {TXT("%101"), 5},
      {TXT("%1012"), 5},
      {TXT("-%11"), -3},
      {TXT("$"), 0},
      {TXT("%"), 0},
      {TXT("$G1"), 0},
      {TXT("%2"), 0},
      {TXT(""), 0},
      {TXT("   "), 0},
      {TXT("abc"), 0},
      {TXT("-"), 0},
      {TXT("+-5"), 0},
      {TXT("- 5"), 0},
      {TXT("12.9"), 12},
      {TXT("1e5"), 1},
      {TXT("007"), 7},
      {TXT("\n5"), 0},  // only blanks and tabs are skipped
      {TXT("9223372036854775807"), std::numeric_limits<int64_t>::max()},
      {TXT("-9223372036854775808"), std::numeric_limits<int64_t>::min()},
      // Beyond 64 bits the value wraps around modulo 2^64.
      {TXT("9223372036854775808"), std::numeric_limits<int64_t>::min()},
      {TXT("18446744073709551617"), 1},
      {TXT("$FFFFFFFFFFFFFFFF"), -1},
      {TXT("$10000000000000001"), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.in), c.expected) << "[" << Show(c.in) << "]";
}

TEST(TextParseInteger, StopsAtCharactersBeyondAscii) {
  EXPECT_EQ(ParseInteger(TXT("12") + Chars({0xB2})), 12);  // superscript two
  EXPECT_EQ(ParseInteger(Chars({0xA0}) + TXT("5")), 0);    // no-break space is no blank
}

// The longest prefix that forms a number is used: sign, digits, at most one point, and an exponent
// only when digits follow it ("1e+" stays 1). A second point or a comma ends the number. The
// result is a float, so very long inputs round to the nearest float and values far below the
// smallest float become 0.
TEST(TextParseDecimal, LongestNumberPrefix) {
  struct Case {
    Text in;
    float expected;
  };
  const Case cases[] = {
      {TXT("1.5"), 1.5f},
      {TXT("  1.5"), 1.5f},
      {TXT("-2.25xyz"), -2.25f},
      {TXT("+3"), 3.0f},
      {TXT(".5"), 0.5f},
      {TXT("5."), 5.0f},
      {TXT("-.5"), -0.5f},
      {TXT("1e"), 1.0f},
      {TXT("1e+"), 1.0f},
      {TXT("1e5x"), 100000.0f},
      {TXT("1E5"), 100000.0f},
      {TXT("2.5e-1"), 0.25f},
      {TXT("1.5.3"), 1.5f},
      {TXT("-."), 0.0f},
      {TXT("."), 0.0f},
      {TXT("-"), 0.0f},
      {TXT(""), 0.0f},
      {TXT("abc"), 0.0f},
      {TXT("e5"), 0.0f},
      {TXT("1,5"), 1.0f},  // the point is the only decimal point
      {TXT("19.2E"), 19.2f},
      {TXT("12345678901234567890"), 12345678901234567890.0f},
      {TXT("0.000000000000000000000000000000000000000000000000001"), 0.0f},
      {TXT("1e-50"), 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDecimal(c.in), c.expected) << "[" << Show(c.in) << "]";
  }
}

// Only the exact case-sensitive words "Infinity" (with or without a sign) and "NaN" (without a
// sign) are recognized; "nan", "-NaN" and "Inf" give 0. Values out of range become ±infinity or 0,
// values in the subnormal range are kept, and "-0" keeps its sign bit.
TEST(TextParseDecimal, InfinityNaNAndRange) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(ParseDecimal(TXT("+Infinity")), inf);
  EXPECT_EQ(ParseDecimal(TXT("-Infinity")), -inf);
  EXPECT_EQ(ParseDecimal(TXT(" -Infinity")), -inf);
  EXPECT_EQ(ParseDecimal(TXT("Infinity")), inf);  // no sign: positive
  EXPECT_TRUE(std::isnan(ParseDecimal(TXT("NaN"))));
  EXPECT_TRUE(std::isnan(ParseDecimal(TXT("  NaN!"))));
  EXPECT_EQ(ParseDecimal(TXT("nan")), 0.0f);
  EXPECT_EQ(ParseDecimal(TXT("-NaN")), 0.0f);
  EXPECT_EQ(ParseDecimal(TXT("Inf")), 0.0f);
  EXPECT_EQ(ParseDecimal(TXT("1e39")), inf);
  EXPECT_EQ(ParseDecimal(TXT("-1e99999999999")), -inf);
  EXPECT_EQ(ParseDecimal(TXT("1e-99999999999")), 0.0f);
  EXPECT_EQ(ParseDecimal(TXT("3.4e38")), 3.4e38f);
  EXPECT_GT(ParseDecimal(TXT("1e-40")), 0.0f);  // subnormal, not flushed
  EXPECT_TRUE(std::signbit(ParseDecimal(TXT("-0"))));
}

// The int64 minimum is formatted in full even though its magnitude does not fit in an int64. The
// loop checks that ParseInteger reads back each formatted value exactly.
TEST(TextFormatInteger, Decimal) {
  EXPECT_EQ(FormatInteger(0), TXT("0"));
  EXPECT_EQ(FormatInteger(42), TXT("42"));
  EXPECT_EQ(FormatInteger(-7), TXT("-7"));
  EXPECT_EQ(FormatInteger(std::numeric_limits<int64_t>::min()), TXT("-9223372036854775808"));
  EXPECT_EQ(FormatInteger(std::numeric_limits<int64_t>::max()), TXT("9223372036854775807"));
  for (int64_t v : {int64_t{0}, int64_t{1}, int64_t{0x7FFF}, int64_t{-2}, int64_t{1} << 40}) {
    EXPECT_EQ(ParseInteger(FormatInteger(v)), v);
  }
}

// Shorter text is padded with spaces in front up to the width. Longer text keeps its first width
// characters, so "1234567" at width 5 becomes "12345". A width of zero or less gives empty text.
TEST(TextRightAlign, PadsInFrontOrCuts) {
  EXPECT_EQ(RightAlign(TXT("42"), 5), TXT("   42"));
  EXPECT_EQ(RightAlign(TXT("12345"), 5), TXT("12345"));
  EXPECT_EQ(RightAlign(TXT("1234567"), 5), TXT("12345"));
  EXPECT_EQ(RightAlign(TXT(""), 3), TXT("   "));
  EXPECT_EQ(RightAlign(TXT("abc"), 0), TXT(""));
  EXPECT_EQ(RightAlign(TXT("abc"), -3), TXT(""));
}

// Letters are mapped in both directions; digits, punctuation and the listed Latin-1 codes stay
// unchanged. 0xFF maps to 0x178 and back only in the OVN_UNICODE build; the other build leaves it
// as it is.
TEST(TextCase, AsciiAndLatin1Letters) {
  EXPECT_EQ(UpperCase(TXT("abc XYZ 09_!")), TXT("ABC XYZ 09_!"));
  EXPECT_EQ(LowerCase(TXT("abc XYZ 09_!")), TXT("abc xyz 09_!"));
  // Every Latin-1 capital from 0xC0 to 0xDE except the multiplication sign.
  for (unsigned upper = 0xC0; upper <= 0xDE; ++upper) {
    if (upper == 0xD7) continue;
    EXPECT_EQ(LowerCase(Chars({upper})), Chars({upper + 0x20})) << upper;
    EXPECT_EQ(UpperCase(Chars({upper + 0x20})), Chars({upper})) << upper;
  }
  const Text unchanged = Chars({0xD7, 0xF7, 0xDF, 0xA9, 0xBF, 0x80});
  EXPECT_EQ(UpperCase(unchanged), unchanged);
  EXPECT_EQ(LowerCase(unchanged), unchanged);
  EXPECT_EQ(UpperCase(TXT("stra") + Chars({0xDF, 0xE9})), TXT("STRA") + Chars({0xDF, 0xC9}));
#ifdef OVN_UNICODE
  EXPECT_EQ(UpperCase(Chars({0xFF})), Chars({0x178}));
  EXPECT_EQ(LowerCase(Chars({0x178})), Chars({0xFF}));
#else
  EXPECT_EQ(UpperCase(Chars({0xFF})), Chars({0xFF}));
#endif
}

#ifdef OVN_UNICODE
// Each pair is checked from upper to lower and back. 0x1E9E lowers to 0xDF, but 0xDF does not map
// back up, as the Latin-1 test above also shows. The words are checked as a whole to show that
// each character is mapped on its own.
TEST(TextCase, BeyondLatin1InTheUtf16Build) {
  struct Case {
    unsigned upper;
    unsigned lower;
  };
  const Case pairs[] = {
      {0x0100, 0x0101}, {0x0139, 0x013A}, {0x0147, 0x0148}, {0x0150, 0x0151}, {0x0160, 0x0161},
      {0x017D, 0x017E}, {0x0391, 0x03B1}, {0x03A9, 0x03C9}, {0x0386, 0x03AC}, {0x038F, 0x03CE},
      {0x03A3, 0x03C3}, {0x0410, 0x0430}, {0x042F, 0x044F}, {0x0401, 0x0451}, {0x040F, 0x045F},
      {0x0462, 0x0463}, {0x04C1, 0x04C2}, {0x04C0, 0x04CF}, {0x04E8, 0x04E9}, {0x1E9E, 0x00DF},
  };
  for (const Case& p : pairs) {
    EXPECT_EQ(LowerCase(Chars({p.upper})), Chars({p.lower})) << std::hex << p.upper;
    if (p.upper != 0x1E9E) {  // sharp s keeps its lower case
      EXPECT_EQ(UpperCase(Chars({p.lower})), Chars({p.upper})) << std::hex << p.lower;
    }
  }
  // Greek "Athina" and Cyrillic "Moskva" as whole words.
  const Text greek_upper = Chars({0x0391, 0x0398, 0x0397, 0x039D, 0x0391});
  const Text greek_lower = Chars({0x03B1, 0x03B8, 0x03B7, 0x03BD, 0x03B1});
  EXPECT_EQ(LowerCase(greek_upper), greek_lower);
  EXPECT_EQ(UpperCase(greek_lower), greek_upper);
  const Text cyrillic_upper = Chars({0x041C, 0x041E, 0x0421, 0x041A, 0x0412, 0x0410});
  const Text cyrillic_lower = Chars({0x043C, 0x043E, 0x0441, 0x043A, 0x0432, 0x0430});
  EXPECT_EQ(LowerCase(cyrillic_upper), cyrillic_lower);
  EXPECT_EQ(UpperCase(cyrillic_lower), cyrillic_upper);
  // Lower-case variants that share a capital.
  EXPECT_EQ(UpperCase(Chars({0x03C2, 0x0131, 0x017F, 0x00B5})),
            Chars({0x03A3, 0x49, 0x53, 0x039C}));
  // Characters without a one-to-one mapping stay.
  const Text none = Chars({0x0138, 0x0149, 0x0390, 0x03B0, 0x0482, 0x4E2D, 0xD83D, 0xDE00});
  EXPECT_EQ(UpperCase(none), none);
  EXPECT_EQ(LowerCase(none), none);
}
#endif

// ASCII capitals are folded to lower case, then codes are compared one by one; when one text is a
// prefix of the other, the shorter one sorts first. The result is compared only as negative, zero
// or positive. 0xC9 and 0xE9 stay different and keep their code order.
TEST(TextCompareNoCase, OnlyAsciiLettersFold) {
  EXPECT_EQ(CompareNoCase(TXT("abc"), TXT("ABC")), 0);
  EXPECT_LT(CompareNoCase(TXT("abc"), TXT("ABD")), 0);
  EXPECT_GT(CompareNoCase(TXT("b"), TXT("A")), 0);
  EXPECT_LT(CompareNoCase(TXT("ab"), TXT("abc")), 0);
  EXPECT_GT(CompareNoCase(TXT("abc"), TXT("AB")), 0);
  EXPECT_EQ(CompareNoCase(TXT(""), TXT("")), 0);
  EXPECT_LT(CompareNoCase(TXT(""), TXT("a")), 0);
  // "_" (95) lies between "Z" (90) and "a" (97): folded, "Z" counts as "z" (122).
  EXPECT_LT(CompareNoCase(TXT("_"), TXT("Z")), 0);
  // Latin-1 capitals are not folded: compared by code.
  EXPECT_NE(CompareNoCase(Chars({0xC9}), Chars({0xE9})), 0);
  EXPECT_LT(CompareNoCase(Chars({0xC9}), Chars({0xE9})), 0);
  EXPECT_LT(CompareNoCase(TXT("z"), Chars({0xC0})), 0);  // codes above 127 sort last
}

// Each byte becomes one Char of the same code with no decoding. The embedded NUL survives because
// the string_view carries its length of 3.
TEST(TextFromAscii, KeepsEveryByteAsItsCharacter) {
  EXPECT_EQ(TextFromAscii("hello"), TXT("hello"));
  EXPECT_EQ(TextFromAscii(""), TXT(""));
  EXPECT_EQ(TextFromAscii(std::string_view("a\0b", 3)), Text(TXT("a\0b"), 3));
  EXPECT_EQ(TextFromAscii("\xE9"), Chars({0xE9}));
}

}  // namespace
