// Decoding of the HTML character references that pages leave in their texts:
// named references of HTML ("&eacute;"), decimal ("&#233;") and hexadecimal
// ("&#xE9;") ones, each written with its closing ";". Not the legacy names
// without ";" that browsers also accept.
#pragma once

#include "common/text.h"

// Replaces each reference of text by the character(s) it stands for. An
// unknown or malformed reference stays as written. A reference to a control
// character (C0, DEL, C1; so also to a line break), a surrogate, a
// noncharacter or a code beyond U+10FFFF becomes U+FFFD. Characters the
// build cannot hold become "?" (the 8-bit build holds ISO-8859-1 only).
void DecodeCharacterReferences(Text& text);
