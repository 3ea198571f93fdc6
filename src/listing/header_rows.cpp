// Transponder header tables: their twelve cells into one header line of the
// reduced file, and a header line into a transponder element; the satellite
// element of a page.
#include "listing/block_parser.h"

#include <initializer_list>

#include "data/data_schema.h"
#include "data/xml_defs.h"
#include "listing/htmllib.h"
#include "listing/listing_text.h"
#include "platform/xml_doc.h"

using namespace listing_text;

namespace {

Text ReadCell() { return Trimmed(ReadWorkLine(Listing.TempFileIn)); }

// A cell with the start tags of stripped removed, blanks trimmed.
Text CellText(Text cell, std::initializer_list<TextView> stripped) {
  StripTags(cell, stripped);
  return Trimmed(cell);
}

// The symbol-rate cell of a header line from start: up to the " (" that opens
// the tenth cell (or the " - " before the ids when it is missing), blanks
// trimmed.
Text RateCell(const Text& w, int start) {
  int end = Find(w, TXT(" ("), start);
  if (end == 0) end = Find(w, TXT(" - "), start);
  return Trim(end == 0 ? Mid(w, start) : Mid(w, start, end - start));
}

// The decimal digits at position start (from 1) of w; empty when none.
Text DigitsAt(const Text& w, int start) {
  int end = start;
  while (end >= 1 && end <= static_cast<int>(w.size()) && w[end - 1] >= Char('0') &&
         w[end - 1] <= Char('9'))
    ++end;
  return start >= 1 ? Mid(w, start, end - start) : Text();
}

// The digits after the first marker of w; empty when the marker is absent.
Text NumberAfter(const Text& w, const Text& marker) {
  const int at = Find(w, marker, 1);
  return at == 0 ? Text() : DigitsAt(w, at + static_cast<int>(marker.size()));
}

// What a receiver needs to tune one stream of a multistream transponder, as
// the system and modulation cells show it on a second line ("<br>"):
// "Stream N" under the modulation, "PLS: Root+N" or "PLS: Gold+N", or
// "T2-MI, PLP N" under the system. Only what the header shows is set.
void SetStreamAttributes(xml::XmlNode* transponder, const Text& w) {
  const Text streamId = NumberAfter(w, TXT("<br>Stream "));
  if (!streamId.empty()) SetDataAttribute(transponder, schema::kStreamId, streamId);

  const int pls = Find(w, TXT("<br>PLS: "), 1);
  if (pls > 0) {
    const int modeStart = pls + 9;
    const int plus = Find(w, TXT("+"), modeStart);
    const Text mode = plus == 0 ? Text() : Mid(w, modeStart, plus - modeStart);
    const Text code = plus == 0 ? Text() : DigitsAt(w, plus + 1);
    const bool oneWord = !mode.empty() && Find(mode, TXT(" ")) == 0 && Find(mode, TXT("<")) == 0;
    if (oneWord && !code.empty()) {
      SetDataAttribute(transponder, schema::kPlsMode, mode);
      SetDataAttribute(transponder, schema::kPlsCode, code);
    }
  }

  const int t2mi = Find(w, TXT("<br>T2-MI"), 1);
  if (t2mi > 0) {
    // Within the system cell, which the modulation's " (" ends.
    const int plp = Find(w, TXT("PLP "), t2mi);
    const int cellEnd = Find(w, TXT(" ("), t2mi);
    const Text plpId = plp == 0 || (cellEnd > 0 && plp > cellEnd) ? Text() : DigitsAt(w, plp + 4);
    if (!plpId.empty()) SetDataAttribute(transponder, schema::kT2miPlp, plpId);
  }
}

}  // namespace

void ReduceTransponderHeader() {
  Text position = ReadCell();
  StripTags(position, {TXT("<TD"), TXT("</TD")});
  RemoveIn(position, TXT("&deg;"));

  Text name = ReadCell();  // behind a span
  CutBefore(name, TXT("</span"));

  Text frequency = ReadCell();  // a stray empty line before it is skipped
  if (frequency.size() < 3) frequency = ReadCell();

  const Text polarization = ReadCell();
  const Text number = ReadCell();
  const Text beam = ReadCell();
  const Text system = ReadCell();
  const Text modulation = ReadCell();
  const Text rateAndFec = ReadCell();
  const Text tenth = ReadCell();
  const Text nid = ReadCell();
  const Text tid = ReadCell();

  // Appended piece by piece: GCC 12 warns falsely on "literal" + Text chains here.
  Text line = CellText(name, {TXT("</span"), TXT("<A"), TXT("</A"), TXT("</TD")});
  line += TXT(" (");
  line += Trimmed(position);
  line += TXT(") - ");
  line += CellText(frequency, {TXT("<TD"), TXT("</TD")});
  line += TXT(" ");
  line += CellText(polarization, {TXT("<TD"), TXT("</TD")});
  line += TXT(" - Txp: ");
  line += CellText(number, {TXT("<TD"), TXT("<A"), TXT("</A"), TXT("</TD")});
  line += TXT(" - Beam: ");
  line += CellText(beam, {TXT("<TD"), TXT("<A"), TXT("</A"), TXT("</TD")});
  line += TXT("  ");
  line += CellText(system, {TXT("<TD"), TXT("</TD")});
  line += TXT(" (");
  line += CellText(modulation, {TXT("<TD"), TXT("</TD")});
  line += TXT(") - ");
  line += CellText(rateAndFec, {TXT("<TD"), TXT("<A"), TXT("</A"), TXT("</TD")});
  line += TXT(" (");
  line += CellText(tenth, {TXT("<TD"), TXT("<A"), TXT("<b"), TXT("</b"), TXT("</A"), TXT("</TD")});
  line += TXT(") - NID:");
  line += Trimmed(IdCell(nid));
  line += TXT(" - TID:");
  line += Trimmed(IdCell(tid));
  ShrinkBlanks(line);

  WriteWorkLine(Listing.ReducedFileOut, TXT("--->>>"));
  WriteWorkLine(Listing.ReducedFileOut, line);
}

TransponderResult AddTransponder(const Text& headerLine) {
  ListingState& l = Listing;
  Text w = headerLine;
  if (Contains(w, TXT("16APSK"))) return TransponderResult::Skipped;
  w = Mid(w, Find(w, TXT(")")) + 1);
  const Text frequencyAndPolarization = Trim(Field(w, 2, TXT("-")));
  const int length = static_cast<int>(frequencyAndPolarization.size());
  const Text polarization = Right(frequencyAndPolarization, 1);
  const Text frequency = Left(frequencyAndPolarization, length - 2);

  xml::XmlNode* transponder =
      xml::AppendElement(l.CurrentSatellite, TextFromAscii(schema::kTransponder));
  if (!transponder) return TransponderResult::Failed;
  l.CurrentTransponder = transponder;
  l.TransponderSids.clear();
  ++l.TransponderCount;

  ReplaceIn(w, TXT("DVB-S"), TXT("DVB_S"));
  SetDataAttribute(transponder, schema::kFrequency, frequency);
  SetDataAttribute(transponder, schema::kPolarization, polarization);

  int start = Find(w, TXT("NID:"), 1) + 4;
  const int nidEnd = Find(w, TXT("-"), start);
  SetDataAttribute(transponder, schema::kNid, Trim(Mid(w, start, nidEnd - start)));

  start = Find(w, TXT("TID: "), nidEnd) + 5;
  if (start < 7) start = Find(w, TXT("TID:"), nidEnd) + 4;
  const int tidEnd = Find(w, TXT(" "), start);
  Text tid;
  if (tidEnd == 0) {
    int tail = static_cast<int>(w.size()) - start + 1;
    if (tail == 0) tail = 1;
    tid = Right(w, tail);
  } else {
    tid = Mid(w, start, tidEnd - start);
  }
  SetDataAttribute(transponder, schema::kTid, Trim(tid));

  SetDataAttribute(transponder, schema::kMsys,
                   Contains(w, TXT("DVB_S2"))  ? TXT("DVB-S2")
                   : Contains(w, TXT("DVB_S")) ? TXT("DVB-S")
                                               : TXT("***"));
  SetDataAttribute(transponder, schema::kMtyp,
                   Contains(w, TXT("QPSK"))   ? TXT("QPSK")
                   : Contains(w, TXT("8PSK")) ? TXT("8PSK")
                                              : TXT("***"));

  const int modulationEnd = Find(w, TXT("PSK) - "), 1);
  const int modulation = Find(w, TXT("PSK"), 1);
  if (modulationEnd > 0 || modulation == 0) {
    // The usual one-word modulation cell, read as always: without a FEC word
    // the next part of the line is taken as the FEC.
    start = modulationEnd + 7;
    const int rateEnd = Find(w, TXT(" "), start + 1);
    SetDataAttribute(transponder, schema::kSymbolRate, Trim(Mid(w, start, rateEnd - start)));
    const int fecEnd = Find(w, TXT(" "), rateEnd + 1);
    const Text fec = Trim(Mid(w, rateEnd, fecEnd - rateEnd));
    SetDataAttribute(transponder, schema::kFecInner, fec.empty() ? Text(TXT("AUTO")) : fec);
  } else {
    // A modulation cell of several words ("8PSK ACM/VCM", "8PSK<br>Stream 2"):
    // the symbol-rate cell follows the ") - " after it and ends at the " ("
    // of the tenth cell; its words are the symbol rate and the FEC.
    const int cellStart = Find(w, TXT(") - "), modulation);
    const Text cell = cellStart == 0 ? Text() : RateCell(w, cellStart + 4);
    const Text fec = Field(cell, 2, TXT(" "));
    SetDataAttribute(transponder, schema::kSymbolRate, Field(cell, 1, TXT(" ")));
    SetDataAttribute(transponder, schema::kFecInner, fec.empty() ? Text(TXT("AUTO")) : fec);
  }
  SetStreamAttributes(transponder, w);
  return TransponderResult::Created;
}

bool AddSatellite(const Text& name, const Text& position, const Text& url) {
  ListingState& l = Listing;
  xml::XmlNode* satellite =
      xml::AppendElement(xml::RootElement(DownloadDoc), TextFromAscii(schema::kSatellite));
  if (!satellite) return false;
  SetDataAttribute(satellite, schema::kName, name);
  SetDataAttribute(satellite, schema::kPosition, position);
  xml::SetAttribute(satellite, TXT("url"), url);
  l.CurrentSatellite = satellite;
  ++l.SatelliteCount;
  return true;
}
