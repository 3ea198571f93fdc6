// Transponder header tables: their twelve cells into one header line of the
// reduced file, and a header line into a transponder element; the satellite
// element of a page.
#include <initializer_list>

#include "listing/htmllib.h"
#include "listing/listing_text.h"
#include "platform/xml_doc.h"
#include "data/xml_defs.h"

using namespace listing_text;

namespace {

void ReadCell() { AssignTrimmed(Listing.WorkText, ReadWorkLine(Listing.TempFileIn)); }

Text Cell() { return Trimmed(Listing.WorkText); }

// A cell in <TD ...> ... </TD>: its text without the two tags.
Text PlainCell() {
  StripTags({TXT("<TD"), TXT("</TD")});
  return Cell();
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
  while (end >= 1 && end <= static_cast<int>(w.size()) && w[end - 1] >= Char('0') && w[end - 1] <= Char('9'))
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
  if (!streamId.empty()) xml::SetAttribute(transponder, TXT("stream_id"), streamId);

  const int pls = Find(w, TXT("<br>PLS: "), 1);
  if (pls > 0) {
    const int modeStart = pls + 9;
    const int plus = Find(w, TXT("+"), modeStart);
    const Text mode = plus == 0 ? Text() : Mid(w, modeStart, plus - modeStart);
    const Text code = plus == 0 ? Text() : DigitsAt(w, plus + 1);
    const bool oneWord = !mode.empty() && Find(mode, TXT(" ")) == 0 && Find(mode, TXT("<")) == 0;
    if (oneWord && !code.empty()) {
      xml::SetAttribute(transponder, TXT("pls_mode"), mode);
      xml::SetAttribute(transponder, TXT("pls_code"), code);
    }
  }

  const int t2mi = Find(w, TXT("<br>T2-MI"), 1);
  if (t2mi > 0) {
    // Within the system cell, which the modulation's " (" ends.
    const int plp = Find(w, TXT("PLP "), t2mi);
    const int cellEnd = Find(w, TXT(" ("), t2mi);
    const Text plpId = plp == 0 || (cellEnd > 0 && plp > cellEnd) ? Text() : DigitsAt(w, plp + 4);
    if (!plpId.empty()) xml::SetAttribute(transponder, TXT("t2mi_plp"), plpId);
  }
}

}  // namespace

void ReduceTransponderHeader() {
  ListingState& l = Listing;
  Text& line = l.CurrentLine;

  ReadCell();  // position
  StripTags({TXT("<TD"), TXT("</TD")});
  RemoveIn(l.WorkText, TXT("&deg;"));
  line = TXT(" (") + Cell() + TXT(")");

  ReadCell();  // satellite name, behind a span
  CutBefore(TXT("</span"));
  StripTags({TXT("</span"), TXT("<A"), TXT("</A"), TXT("</TD")});
  line = Cell() + line + TXT(" - ");

  ReadCell();  // frequency; a stray empty line before it is skipped
  if (l.WorkText.size() < 3) ReadCell();
  line += PlainCell();

  ReadCell();  // polarization
  line += TXT(" ") + PlainCell();

  ReadCell();  // transponder number
  StripTags({TXT("<TD"), TXT("<A"), TXT("</A"), TXT("</TD")});
  line += TXT(" - Txp: ") + Cell();

  ReadCell();  // beam
  StripTags({TXT("<TD"), TXT("<A"), TXT("</A"), TXT("</TD")});
  line += TXT(" - Beam: ") + Cell();

  ReadCell();  // system
  line += TXT("  ") + PlainCell();

  ReadCell();  // modulation
  line += TXT(" (") + PlainCell() + TXT(")");

  ReadCell();  // symbol rate and FEC
  StripTags({TXT("<TD"), TXT("<A"), TXT("</A"), TXT("<A"), TXT("</A"), TXT("</TD")});
  line += TXT(" - ") + Cell();

  ReadCell();  // tenth cell
  StripTags({TXT("<TD"), TXT("<A"), TXT("<b"), TXT("</b"), TXT("</A"), TXT("</TD")});
  line += TXT(" (") + Cell() + TXT(")");

  ReadCell();  // network id
  StripTags({TXT("<TD"), TXT("</TD")});
  RemoveIn(l.WorkText, TXT(":"));
  line += TXT(" - NID:") + Cell();

  ReadCell();  // transponder id
  StripTags({TXT("<TD"), TXT("</TD")});
  RemoveIn(l.WorkText, TXT(":"));
  line += TXT(" - TID:") + Cell();

  WriteWorkLine(l.ReducedFileOut, TXT("--->>>"));
  ShrinkBlanks(line);
  WriteWorkLine(l.ReducedFileOut, line);
  l.CurrentLine.clear();
  l.WorkText.clear();
}

TransponderResult AddTransponder() {
  ListingState& l = Listing;
  Text w = l.WorkText;
  if (Contains(w, TXT("16APSK"))) return TransponderResult::Skipped;
  w = Mid(w, Find(w, TXT(")")) + 1);
  const Text frequencyAndPolarization = Trim(Field(w, 2, TXT("-")));
  const int length = static_cast<int>(frequencyAndPolarization.size());
  const Text polarization = Right(frequencyAndPolarization, 1);
  const Text frequency = Left(frequencyAndPolarization, length - 2);

  xml::XmlNode* transponder = xml::AppendElement(l.CurrentSatellite, TXT("transponder"));
  if (!transponder) return TransponderResult::Failed;
  l.CurrentTransponder = transponder;
  l.TransponderSids.clear();
  ++l.TransponderCount;

  ReplaceIn(w, TXT("DVB-S"), TXT("DVB_S"));
  xml::SetAttribute(transponder, TXT("frequency"), frequency);
  xml::SetAttribute(transponder, TXT("polarization"), polarization);

  int start = Find(w, TXT("NID:"), 1) + 4;
  const int nidEnd = Find(w, TXT("-"), start);
  xml::SetAttribute(transponder, TXT("nid"), Trim(Mid(w, start, nidEnd - start)));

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
  xml::SetAttribute(transponder, TXT("tid"), Trim(tid));

  xml::SetAttribute(transponder, TXT("msys"),
                    Contains(w, TXT("DVB_S2"))  ? TXT("DVB-S2")
                    : Contains(w, TXT("DVB_S")) ? TXT("DVB-S")
                                                : TXT("***"));
  xml::SetAttribute(transponder, TXT("mtyp"),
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
    xml::SetAttribute(transponder, TXT("symbol_rate"), Trim(Mid(w, start, rateEnd - start)));
    const int fecEnd = Find(w, TXT(" "), rateEnd + 1);
    const Text fec = Trim(Mid(w, rateEnd, fecEnd - rateEnd));
    xml::SetAttribute(transponder, TXT("fec_inner"), fec.empty() ? Text(TXT("AUTO")) : fec);
  } else {
    // A modulation cell of several words ("8PSK ACM/VCM", "8PSK<br>Stream 2"):
    // the symbol-rate cell follows the ") - " after it and ends at the " ("
    // of the tenth cell; its words are the symbol rate and the FEC.
    const int cellStart = Find(w, TXT(") - "), modulation);
    const Text cell = cellStart == 0 ? Text() : RateCell(w, cellStart + 4);
    const Text fec = Field(cell, 2, TXT(" "));
    xml::SetAttribute(transponder, TXT("symbol_rate"), Field(cell, 1, TXT(" ")));
    xml::SetAttribute(transponder, TXT("fec_inner"), fec.empty() ? Text(TXT("AUTO")) : fec);
  }
  SetStreamAttributes(transponder, w);
  return TransponderResult::Created;
}

bool AddSatellite(const Text& name, const Text& position, const Text& url) {
  ListingState& l = Listing;
  xml::XmlNode* satellite = xml::AppendElement(xml::RootElement(DownloadDoc), TXT("satellite"));
  if (!satellite) return false;
  xml::SetAttribute(satellite, TXT("name"), name);
  xml::SetAttribute(satellite, TXT("position"), position);
  xml::SetAttribute(satellite, TXT("url"), url);
  l.CurrentSatellite = satellite;
  ++l.SatelliteCount;
  return true;
}
