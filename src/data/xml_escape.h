// The one escaper of attribute values for the XML files the program writes
// line by line (the list files and the first-run settings file); documents
// saved through the XML facility are escaped by it.
#pragma once

#include "common/text.h"

enum class AttributeEscapes {
  // &, <, > and " as entities, tab, LF and CR as character references, other
  // control characters and U+FFFE, U+FFFF dropped: the text reads back as written.
  Full,
  // Only what a double-quoted value requires: &, < and " as entities.
  Required,
};

Text EscapeAttributeValue(const Text& value, AttributeEscapes escapes);
