// The satellite data file "orbvane.xml": satellites > transponders > services,
// every value a text attribute.
#pragma once

#include "platform/xml_doc.h"

// The first element child of node, or the element after node; comments and
// the like between elements are passed over.
const xml::XmlNode* FirstElementChild(const xml::XmlNode* node);
const xml::XmlNode* NextElement(const xml::XmlNode* node);

