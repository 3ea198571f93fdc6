// Walking the elements of the data file.
#include "data/data_file.h"

const xml::XmlNode* FirstElementChild(const xml::XmlNode* node) {
  const xml::XmlNode* child = xml::ChildByPosition(node, 1);
  while (child && xml::Kind(child) != xml::NodeKind::Element) child = xml::NextSibling(child);
  return child;
}

const xml::XmlNode* NextElement(const xml::XmlNode* node) {
  const xml::XmlNode* next = xml::NextSibling(node);
  while (next && xml::Kind(next) != xml::NodeKind::Element) next = xml::NextSibling(next);
  return next;
}
