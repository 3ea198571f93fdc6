// Service tables: each row of the temporary file into a block of 13 field
// lines of the reduced file.
#include "listing/htmllib.h"
#include "listing/listing_text.h"

using namespace listing_text;

namespace {

Text ReadLine() { return Text(ReadWorkLine(Listing.TempFileIn)); }

void WriteField(TextView text) { WriteWorkLine(Listing.ReducedFileOut, text); }

// A cell that holds one plain value: country, genre, encryption.
Text ValueCell(Text cell) {
  StripTags(cell, {TXT("<TD"), TXT("</TD")});
  return cell;
}

Text KindOf(bool feedRow, const Text& pictureCell) {
  if (feedRow) return TXT("feed");
  if (Contains(pictureCell, TXT("zap.gif")) || Contains(pictureCell, TXT("/tv.gif")))
    return TXT("tv");
  if (Contains(pictureCell, TXT("radio.gif"))) return TXT("radio");
  if (Contains(pictureCell, TXT("/data.gif"))) return TXT("data");
  return Text();
}

Text NameCell(Text cell) {
  StripTags(cell, {TXT("<A"), TXT("</A"), TXT("<font"), TXT("</font"), TXT("</TD"), TXT("<img")});
  RemoveIn(cell, TXT("<i>"));
  RemoveIn(cell, TXT("</i>"));
  return cell;
}

// Several providers are joined by " : ".
Text ProviderCell(Text cell) {
  ReplaceIn(cell, TXT("<br>"), TXT(" : "));
  StripTags(cell, {TXT("<TD"), TXT("</TD"), TXT("<A"), TXT("</A")});
  ShrinkBlanks(cell);
  return cell;
}

// The video PIDs, with "HDTV " or "3DTV " in front when the cell shows the
// picture (and some PID).
Text VideoCell(Text cell) {
  Text mark;
  if (Contains(cell, TXT("hd.gif")))
    mark = Contains(cell, TXT("3dtv.gif")) ? TXT("3DTV ") : TXT("HDTV ");
  else if (Contains(cell, TXT("3dtv.gif")))
    mark = TXT("3DTV ");
  StripTags(cell, {TXT("<A"), TXT("</A"), TXT("<img"), TXT("<TD"), TXT("</TD")});
  RemoveIn(cell, TXT("H.265"));
  ShrinkBlanks(cell);
  const Text pids = Trimmed(cell);
  return pids.empty() ? pids : mark + pids;
}

// PIDs with ":AC3" after an AC3 one, and "Name=code" after each language
// link; line breaks become " : ".
Text AudioCell(Text cell) {
  ReplaceIn(cell, TXT("<img src=\"/dd51.gif\">"), TXT(":AC3"));
  RemoveIn(cell, TXT("<A title=\"AC3 (Dolby Digital 5.1)\">"));
  RemoveIn(cell, TXT("aac "));
  StripTags(cell, {TXT("<TD"), TXT("</TD")});
  ReplaceIn(cell, TXT(" <font color=\"blue\">"), TXT("="));
  ReplaceIn(cell, TXT("<font color=\"blue\">"), TXT("="));
  ReplaceIn(cell, TXT("<A title="), TXT(" "));
  RemoveIn(cell, TXT("\""));
  ReplaceIn(cell, TXT(">="), TXT("="));
  ReplaceIn(cell, TXT("<br>"), TXT(" : "));
  StripTags(cell, {TXT("</A"), TXT("</font")});
  ShrinkBlanks(cell);
  return cell;
}

Text LastCell(Text cell) {
  StripTags(cell, {TXT("<TD"), TXT("</TD"), TXT("<A"), TXT("</A")});
  return cell;
}

// One service row from its first line: a block of 13 field lines. Returns
// the working text of the last cell.
Text ReduceServiceRow(const Text& rowLine) {
  WriteField(TXT("--->"));
  const bool feedRow = Contains(rowLine, TXT("feed"));
  WriteField(KindOf(feedRow, ReadLine()));  // from the picture cell
  ReadLine();                               // the cell after the picture
  WriteField(NameCell(ReadLine()));
  WriteField(ValueCell(ReadLine()));  // country
  WriteField(ValueCell(ReadLine()));  // genre
  WriteField(ProviderCell(ReadLine()));
  WriteField(ValueCell(ReadLine()));  // encryption
  WriteField(IdCell(ReadLine()));     // service id
  WriteField(VideoCell(ReadLine()));
  WriteField(AudioCell(ReadLine()));
  WriteField(IdCell(ReadLine()));  // PMT
  WriteField(IdCell(ReadLine()));  // PCR
  WriteField(IdCell(ReadLine()));  // teletext
  const Text last = LastCell(ReadLine());
  WriteField(last);
  WriteField(TXT("<---"));
  return last;
}

}  // namespace

Text ReduceServiceTable(const Text& lineBefore) {
  Text line = lineBefore;
  // Tested before each line is read: the end tag of a table read just before
  // stops this one at once.
  while (line != TXT("</TABLE>")) {
    if (AtEndOfWorkFile(Listing.TempFileIn)) break;
    line = Trimmed(ReadWorkLine(Listing.TempFileIn));
    if (BeginsWith(line, TXT("<TR")) && Find(line, TXT("TD class="), 5) > 0)
      line = ReduceServiceRow(line);
  }
  return line;
}
