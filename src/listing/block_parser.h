// Parsing the reduced file: its blocks become the satellite, transponder and
// service elements of DownloadDoc and the run's collections for the list files.
#pragma once

#include "common/text.h"

enum class TransponderResult { Created, Skipped, Failed };

// The 13 field lines of a service block, in the order of the block.
struct ServiceBlock {
  Text kind;  // "tv", "radio", "data", "feed" or empty
  Text name;
  Text country;
  Text genre;
  Text provider;  // several joined by " : "
  Text crypt;     // the encryption systems
  Text sid;       // service id
  Text video;     // video PIDs, "HDTV " or "3DTV " in front when marked
  Text audio;     // PIDs with their languages and AC3 marks
  Text pmt;
  Text pcr;
  Text txt;       // teletext PID
  Text lastCell;  // not used
};

void ParseReducedFile(const Text& reducedFile, const Text& name, const Text& position,
                      const Text& url);

// Header blocks (header_rows.cpp).
TransponderResult AddTransponder(const Text& headerLine);
bool AddSatellite(const Text& name, const Text& position, const Text& url);

// Service blocks (service_elements.cpp).
void AddService(ServiceBlock block);
// The audio field parsed into "pid:code" lists joined by ";"; languages met
// with a code go to the language table.
void ParseAudioField(const Text& audio, Text& plainList, Text& ac3List);
// Encryption words joined by ":".
Text NormaliseEncryption(const Text& crypt);
