// Text operations of the page reducers, following the program's text rules:
// case-sensitive, non-overlapping occurrences from left to right, blanks
// (code 32) only at the ends. They change the text in place and leave it
// alone when the pattern does not occur.
#pragma once

#include <string>

#include "common/text.h"

namespace listing_text {

// Index of the first occurrence of pattern at or after from; npos when none
// or when the pattern is empty. The patterns are a few characters long: the
// library finds their first character, and the rest is compared here.
inline size_t FindIn(TextView s, TextView pattern, size_t from = 0) {
  const size_t m = pattern.size();
  if (m == 0) return TextView::npos;
  for (size_t i = s.find(pattern[0], from); i != TextView::npos && i + m <= s.size();
       i = s.find(pattern[0], i + 1)) {
    size_t k = 1;
    while (k < m && s[i + k] == pattern[k]) ++k;
    if (k == m) return i;
  }
  return TextView::npos;
}

inline bool Contains(TextView s, TextView pattern) { return FindIn(s, pattern) != TextView::npos; }

inline bool BeginsWith(TextView s, TextView prefix) { return s.substr(0, prefix.size()) == prefix; }

inline bool EndsWith(TextView s, TextView suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

inline int Count(TextView s, TextView pattern) {
  int count = 0;
  for (size_t at = FindIn(s, pattern); at != TextView::npos;
       at = FindIn(s, pattern, at + pattern.size()))
    ++count;
  return count;
}

// Every occurrence of from by to, in one sweep: the inserted text is not
// searched again.
inline void ReplaceIn(Text& s, TextView from, TextView to) {
  size_t at = FindIn(s, from);
  if (at == Text::npos) return;
  if (to.size() == from.size()) {
    for (; at != Text::npos; at = FindIn(s, from, at + from.size())) s.replace(at, to.size(), to);
    return;
  }
  Text out;
  size_t done = 0;
  for (; at != Text::npos; at = FindIn(s, from, done)) {
    out.append(s, done, at - done);
    out.append(to);
    done = at + from.size();
  }
  out.append(s, done, Text::npos);
  s.swap(out);
}

inline void RemoveIn(Text& s, TextView pattern) { ReplaceIn(s, pattern, TextView()); }

// Runs of blanks shortened the page's way: every three blanks by one, then
// every two by one.
inline void ShrinkBlanks(Text& s) {
  ReplaceIn(s, TXT("   "), TXT(" "));
  ReplaceIn(s, TXT("  "), TXT(" "));
}

// Blanks removed at both ends.
inline TextView TrimmedView(TextView s) {
  const size_t first = s.find_first_not_of(Char(' '));
  if (first == TextView::npos) return TextView();
  return s.substr(first, s.find_last_not_of(Char(' ')) + 1 - first);
}

inline Text Trimmed(TextView s) { return Text(TrimmedView(s)); }

// Index of the first CR or LF at or after from; the size of s when none.
inline size_t FindLineEnd(TextView s, size_t from) {
  while (from < s.size() && s[from] != Char('\r') && s[from] != Char('\n')) ++from;
  return from;
}

}  // namespace listing_text
