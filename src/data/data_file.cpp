// The data file's names, element helpers and foreign-element messages.
#include "data/data_file.h"

const Text kForeignElementTitle = TXT("Something is wrong");

// Takes the child at position 1 and passes over non-element nodes to the first element.
const xml::XmlNode* FirstElementChild(const xml::XmlNode* node) {
  return data_file_detail::ElementFrom(xml::ChildByPosition(node, 1));
}

const xml::XmlNode* NextElement(const xml::XmlNode* node) {
  return data_file_detail::ElementFrom(xml::NextSibling(node));
}

// Interns every schema name once for node, as WalkDataFile does for its three levels, so callers
// can compare names by key.
DataFileNames InternDataFileNames(const xml::XmlNode* node) {
  DataFileNames n;
  auto key = [node](const char* name) { return xml::InternName(node, name); };
  n.satellite = key(schema::kSatellite);
  n.transponder = key(schema::kTransponder);
  n.service = key(schema::kService);
  n.position = key(schema::kPosition);
  n.name = key(schema::kName);
  n.frequency = key(schema::kFrequency);
  n.polarization = key(schema::kPolarization);
  n.nid = key(schema::kNid);
  n.tid = key(schema::kTid);
  n.msys = key(schema::kMsys);
  n.mtyp = key(schema::kMtyp);
  n.symbolRate = key(schema::kSymbolRate);
  n.fecInner = key(schema::kFecInner);
  n.type = key(schema::kType);
  n.country = key(schema::kCountry);
  n.genre = key(schema::kGenre);
  n.provider = key(schema::kProvider);
  n.crypt = key(schema::kCrypt);
  n.sid = key(schema::kSid);
  n.vpid = key(schema::kVpid);
  n.audio = key(schema::kAudio);
  n.audioAc3 = key(schema::kAudioAc3);
  n.pmt = key(schema::kPmt);
  n.pcr = key(schema::kPcr);
  n.txt = key(schema::kTxt);
  return n;
}

// The default case covers Satellite, Transponder and Service, which give the empty text.
Text ForeignElementText(DataElement kind, const xml::XmlNode* node) {
  switch (kind) {
    case DataElement::NotSatellite:
      return TXT("Not a satellite ") + xml::Name(node);
    case DataElement::NotTransponder:
      return TXT("Not a transponder ") + xml::Name(node);
    case DataElement::NotChannel:
      return TXT("Not a channel ") + xml::Name(node);
    default:
      return Text();
  }
}

// Opens the tally under kForeignElementTitle; call it before NoteForeignElement.
void StartForeignElementTally(MessageTally& tally) { StartTally(tally, kForeignElementTitle); }

// Adds the same text that ForeignElementText builds for this element.
void NoteForeignElement(MessageTally& tally, DataElement kind, const xml::XmlNode* node) {
  NoteTallyItem(tally, ForeignElementText(kind, node));
}

// The ASCII schema name becomes Text on each call, before the attribute is looked up.
Text DataAttribute(const xml::XmlNode* node, const char* name) {
  return xml::GetAttribute(node, TextFromAscii(name));
}

// Converts the name the same way as DataAttribute, so both read and write the same attribute.
void SetDataAttribute(xml::XmlNode* node, const char* name, const Text& value) {
  xml::SetAttribute(node, TextFromAscii(name), value);
}
