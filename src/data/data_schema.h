// The element and attribute names of the satellite data file "orbvane.xml",
// written once for the code that writes it (listing), reads it (bouquets) and
// changes it (the country derivation).
#pragma once

#include "common/text.h"
#include "platform/xml_doc.h"

namespace schema {

// Elements: orbvane_list > satellite > transponder > service.
inline constexpr char kDataRoot[] = "orbvane_list";
inline constexpr char kSatellite[] = "satellite";
inline constexpr char kTransponder[] = "transponder";
inline constexpr char kService[] = "service";

// Attributes of a satellite.
inline constexpr char kPosition[] = "position";
inline constexpr char kName[] = "name";  // also of a service
// Attributes of a transponder.
inline constexpr char kFrequency[] = "frequency";
inline constexpr char kPolarization[] = "polarization";
inline constexpr char kNid[] = "nid";
inline constexpr char kTid[] = "tid";
inline constexpr char kMsys[] = "msys";
inline constexpr char kMtyp[] = "mtyp";
inline constexpr char kSymbolRate[] = "symbol_rate";
inline constexpr char kFecInner[] = "fec_inner";
// Multistream tuning of a transponder, when it has one.
inline constexpr char kStreamId[] = "stream_id";
inline constexpr char kPlsMode[] = "pls_mode";
inline constexpr char kPlsCode[] = "pls_code";
inline constexpr char kT2miPlp[] = "t2mi_plp";
// Attributes of a service.
inline constexpr char kType[] = "type";
inline constexpr char kCountry[] = "country";
inline constexpr char kGenre[] = "genre";
inline constexpr char kProvider[] = "provider";
inline constexpr char kCrypt[] = "crypt";
inline constexpr char kSid[] = "sid";
inline constexpr char kVpid[] = "vpid";
inline constexpr char kAudio[] = "audio";
inline constexpr char kAudioAc3[] = "audio_ac3";
inline constexpr char kPmt[] = "pmt";
inline constexpr char kPcr[] = "pcr";
inline constexpr char kTxt[] = "txt";

}  // namespace schema

// The names above interned in one document, so that visiting a service costs
// pointer compares rather than text copies.
struct DataFileNames {
  xml::NameKey satellite, transponder, service;
  // satellite
  xml::NameKey position, name;
  // transponder
  xml::NameKey frequency, polarization, nid, tid, msys, mtyp, symbolRate, fecInner;
  // service (name above)
  xml::NameKey type, country, genre, provider, crypt, sid, vpid, audio, audioAc3, pmt, pcr, txt;
};

// The names of the document that node belongs to.
DataFileNames InternDataFileNames(const xml::XmlNode* node);

// The value of the attribute name of node, and setting it.
Text DataAttribute(const xml::XmlNode* node, const char* name);
void SetDataAttribute(xml::XmlNode* node, const char* name, const Text& value);
