// The satellite data file "orbvane.xml": satellites > transponders > services,
// every value a text attribute. The one walk over its elements, and the one
// message about an element that does not belong where it stands.
#pragma once

#include <cstdint>

#include "common/text.h"
#include "data/data_schema.h"
#include "data/failure_messages.h"
#include "platform/xml_doc.h"

// The first element child of node, or the element after node; comments and
// the like between elements are passed over.
const xml::XmlNode* FirstElementChild(const xml::XmlNode* node);
const xml::XmlNode* NextElement(const xml::XmlNode* node);

// What the walk meets: the three levels, and an element at one of them that
// is not of that level's kind (a foreign element: passed over with what is
// inside it).
enum class DataElement : uint8_t {
  Satellite,
  Transponder,
  Service,
  NotSatellite,
  NotTransponder,
  NotChannel
};

// Visits every element of the data file below root in document order, as
// visit(DataElement, xml::XmlNode*); false (and nothing visited) when root is
// not "orbvane_list".
template <typename Visit>
bool WalkDataFile(const xml::XmlNode* root, Visit&& visit);

// The title of the box about foreign elements: "Something is wrong".
extern const Text kForeignElementTitle;
// "Not a satellite ", "Not a transponder " or "Not a channel " and the
// element's name; the empty text for the three levels themselves.
Text ForeignElementText(DataElement kind, const xml::XmlNode* node);
// The foreign elements of a walk gathered for one box (see MessageTally).
void StartForeignElementTally(MessageTally& tally);
void NoteForeignElement(MessageTally& tally, DataElement kind, const xml::XmlNode* node);

// ---- the walk ---------------------------------------------------------------

namespace data_file_detail {

// The next element sibling from node on (node itself when it is one).
inline xml::XmlNode* ElementFrom(xml::XmlNode* node) {
  while (node && xml::Kind(node) != xml::NodeKind::Element) node = xml::NextSibling(node);
  return node;
}

}  // namespace data_file_detail

template <typename Visit>
bool WalkDataFile(const xml::XmlNode* root, Visit&& visit) {
  using data_file_detail::ElementFrom;
  if (!xml::NameIs(root, schema::kDataRoot)) return false;
  const xml::NameKey satelliteKey = xml::InternName(root, schema::kSatellite);
  const xml::NameKey transponderKey = xml::InternName(root, schema::kTransponder);
  const xml::NameKey serviceKey = xml::InternName(root, schema::kService);
  auto first = [](const xml::XmlNode* parent) {
    return ElementFrom(xml::ChildByPosition(parent, 1));
  };
  auto next = [](const xml::XmlNode* node) { return ElementFrom(xml::NextSibling(node)); };
  for (xml::XmlNode* satellite = first(root); satellite; satellite = next(satellite)) {
    if (!xml::NameIs(satellite, satelliteKey)) {
      visit(DataElement::NotSatellite, satellite);
      continue;
    }
    visit(DataElement::Satellite, satellite);
    for (xml::XmlNode* transponder = first(satellite); transponder;
         transponder = next(transponder)) {
      if (!xml::NameIs(transponder, transponderKey)) {
        visit(DataElement::NotTransponder, transponder);
        continue;
      }
      visit(DataElement::Transponder, transponder);
      for (xml::XmlNode* service = first(transponder); service; service = next(service))
        visit(xml::NameIs(service, serviceKey) ? DataElement::Service : DataElement::NotChannel,
              service);
    }
  }
  return true;
}
