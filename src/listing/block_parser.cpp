// Reading the reduced file's blocks into satellites, transponders and services
// of the download document.
#include "listing/htmllib.h"
#include "listing/listing_text.h"
#include "platform/gui.h"
#include "platform/xml_doc.h"

using namespace listing_text;

namespace {

Text ReadTrimmedLine(WorkFileReader& reader) { return Trimmed(ReadWorkLine(reader)); }

// A service block's 13 field lines and its closing line.
ServiceBlock ReadServiceBlock(WorkFileReader& reader) {
  ServiceBlock b;
  for (Text* field : {&b.kind, &b.name, &b.country, &b.genre, &b.provider, &b.crypt, &b.sid,
                      &b.video, &b.audio, &b.pmt, &b.pcr, &b.txt, &b.lastCell})
    *field = ReadTrimmedLine(reader);
  ReadTrimmedLine(reader);  // "<---"
  return b;
}

}  // namespace

void ParseReducedFile(const Text& reducedFile, const Text& name, const Text& position,
                      const Text& url) {
  ListingState& l = Listing;
  if (!AddSatellite(name, position, url)) {
    gui::ShowMessage(TXT("XML create error ?"), TXT("XML not produced."), gui::kMessageOk);
    return;
  }
  WorkFileReader reader;
  if (!OpenWorkFile(reader, reducedFile)) {
    gui::ShowMessage(TXT("File not found error."), TXT("What..") + reducedFile, gui::kMessageOk);
    return;
  }
  // Service blocks count only under an accepted transponder header.
  bool valid = false;
  int serviceRows = 0;
  while (!AtEndOfWorkFile(reader)) {
    gui::PollEvent();
    // Looked at before the block is read, so a view will do.
    const TextView line = TrimmedView(ReadWorkLine(reader));
    if (BeginsWith(line, TXT("--->>>"))) {
      const Text header = ReadTrimmedLine(reader);
      valid = false;
      if (Contains(header, TXT("DVB-S"))) {
        switch (AddTransponder(header)) {
          case TransponderResult::Created:
            valid = true;
            break;
          case TransponderResult::Skipped:
            break;
          case TransponderResult::Failed:
            gui::ShowMessage(TXT("Transponder error."), header, gui::kMessageOk);
            break;
        }
      }
    } else if (valid && BeginsWith(line, TXT("--->"))) {
      AddService(ReadServiceBlock(reader));
      ++serviceRows;
    }
  }
  // A transponder whose table shows no service is hidden on the site.
  if (valid && serviceRows == 0 && Listing.Options.DiscardHidden) {
    xml::DeleteNode(l.CurrentTransponder);
    l.CurrentTransponder = nullptr;
    l.TransponderSids.clear();
  }
}
