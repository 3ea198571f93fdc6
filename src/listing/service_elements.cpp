// Service blocks of the reduced file into service elements of the current
// transponder, collecting the countries, genres, providers and audio
// languages met.
#include "listing/block_parser.h"

#include <vector>

#include "common/character_references.h"
#include "data/data_schema.h"
#include "listing/htmllib.h"
#include "listing/listing_text.h"
#include "platform/gui.h"
#include "platform/xml_doc.h"

using namespace listing_text;

namespace {

void Collect(const Text& text, std::vector<Text>& list, TextSet& known) {
  if (text.empty() || !known.insert(text).second) return;
  list.push_back(text);
}

// The provider text in the form first met in the run (letter case aside).
const Text& RegisterProvider(const Text& provider, const Text& country) {
  ListingState& l = Listing;
  const Text key = UpperCase(provider);
  const auto found = l.ProviderByKey.emplace(key, l.ProviderTable.size());
  if (found.second) l.ProviderTable.push_back(ProviderRecord{provider, key, Text()});
  ProviderRecord& record = l.ProviderTable[found.first->second];
  if (record.country.empty() && !country.empty()) record.country = country;
  return record.name;
}

const ServiceAttributeKeys& ServiceKeysOf(const xml::XmlNode* node) {
  ServiceAttributeKeys& k = Listing.ServiceKeys;
  if (!k.type.name) {
    // Any node of the document will do.
    auto key = [node](const char* name) { return xml::InternName(node, name); };
    k = ServiceAttributeKeys{key(schema::kService),  key(schema::kType),  key(schema::kName),
                             key(schema::kCountry),  key(schema::kGenre), key(schema::kProvider),
                             key(schema::kCrypt),    key(schema::kSid),   key(schema::kVpid),
                             key(schema::kAudioAc3), key(schema::kAudio), key(schema::kPmt),
                             key(schema::kPcr),      key(schema::kTxt)};
  }
  return k;
}

}  // namespace

Text NormaliseEncryption(const Text& crypt) {
  // A blank before a word (not before a number, as in "Nagra 3") separates
  // two systems.
  Text out = crypt;
  for (size_t i = 0; i + 1 < out.size(); ++i)
    if (out[i] == Char(' ') && CharCode(out[i + 1]) > CharCode(Char('9'))) out[i] = Char(':');
  ReplaceIn(out, TXT(" : "), TXT(":"));
  return out;
}

void ParseAudioField(const Text& audio, Text& plainList, Text& ac3List) {
  ListingState& l = Listing;
  plainList.clear();
  ac3List.clear();
  Text a = audio;
  ReplaceIn(a, TXT(" aac "), TXT(" "));
  ReplaceIn(a, TXT(":AC3 :"), TXT(":AC3:unk:"));
  ReplaceIn(a, TXT("  "), TXT(":"));
  ReplaceIn(a, TXT(" "), TXT(":"));
  ReplaceIn(a, TXT("::"), TXT(":"));
  // A two-word language name in front of "=vo" is joined again.
  int v = Find(a, TXT("=vo"));
  while (v > 2) {
    --v;
    if (a[v - 1] == Char(':')) {
      a[v - 1] = Char(' ');
      break;
    }
  }

  const Text colon = TXT(":");
  const int fieldCount = Count(a, colon) + 1;
  int j = 1;
  while (j <= fieldCount) {
    const Text next = Field(a, j + 1, colon);
    const bool isAc3 = next == TXT("AC3");
    const Text language = isAc3 ? Field(a, j + 2, colon) : next;
    const Text pid = Field(Field(a, j, colon), 1, TXT(" "));
    Text name = TXT("Unknown");
    Text code = TXT("unk");
    if (Contains(language, TXT("="))) {
      name = Field(language, 1, TXT("="));
      code = Field(language, 2, TXT("="));
    } else {
      --j;  // no language given: the field is the next entry's PID
    }
    if (ParseInteger(pid) > 0) {
      Text& list = isAc3 ? ac3List : plainList;
      if (!list.empty()) list += Char(';');
      list += pid + colon + code;
    }
    j += isAc3 ? 2 : 1;
    // Decoded only now: decoded characters must not split the field.
    DecodeCharacterReferences(name);
    if (code.size() > 1 && name.size() > 3 && l.KnownLanguages.insert(name).second)
      l.LanguageTable.push_back(LanguageRecord{name, code});
    ++j;
  }
}

namespace {

// What becomes of a service whose id the transponder already holds.
struct DoubleIdentOutcome {
  bool dropped = false;            // the row is left out (or merged into the first)
  xml::XmlNode* target = nullptr;  // the element to overwrite; none: a new element
};

// A service id the transponder already holds: the user decides. A missing
// service id is no id: such services are all kept, nothing is asked.
DoubleIdentOutcome SettleDoubleIdent(ServiceBlock& b, bool noSid) {
  ListingState& l = Listing;
  const auto stored = noSid ? l.TransponderSids.end() : l.TransponderSids.find(b.sid);
  if (stored == l.TransponderSids.end()) return DoubleIdentOutcome{};
  xml::XmlNode* first = stored->second;
  const Text firstName = DataAttribute(first, schema::kName);
  // Unticked, nothing is asked and no row is lost.
  DoubleIdentChoice choice = DoubleIdentChoice::KeepBoth;
  if (l.Options.AskDoubleIdents) {
    choice = AskDoubleIdent(DataAttribute(l.CurrentSatellite, schema::kName),
                            DataAttribute(l.CurrentTransponder, schema::kFrequency) +
                                DataAttribute(l.CurrentTransponder, schema::kPolarization),
                            DataAttribute(first, schema::kSid), firstName, b.name);
  }
  switch (choice) {
    case DoubleIdentChoice::KeepFirst:
      return DoubleIdentOutcome{true, nullptr};
    case DoubleIdentChoice::MergeTwoIntoOne:
      SetDataAttribute(first, schema::kName, firstName + TXT("/") + b.name);
      return DoubleIdentOutcome{true, nullptr};
    case DoubleIdentChoice::MergeOneIntoTwo:
      b.name = b.name + TXT("/") + firstName;
      return DoubleIdentOutcome{false, first};
    case DoubleIdentChoice::KeepSecond:
      return DoubleIdentOutcome{false, first};
    case DoubleIdentChoice::KeepBoth:
      break;
  }
  return DoubleIdentOutcome{};
}

// The kind of a service row ("tv", "radio", "data", else "feed"), whether the
// run leaves that kind out, and its counter.
struct ServiceKind {
  Text name;
  bool skipped;
  int* counter;
};

ServiceKind KindOf(const Text& kind) {
  ListingState& l = Listing;
  if (BeginsWith(kind, TXT("tv"))) return ServiceKind{TXT("tv"), l.SkipTv, &l.TvCount};
  if (BeginsWith(kind, TXT("radio"))) return ServiceKind{TXT("radio"), l.SkipRadio, &l.RadioCount};
  if (BeginsWith(kind, TXT("data"))) return ServiceKind{TXT("data"), l.SkipData, &l.DataCount};
  return ServiceKind{TXT("feed"), l.SkipFeed, &l.FeedCount};
}

// Sets the element's attributes from the block, in the data file's order.
void WriteServiceAttributes(xml::XmlNode* target, ServiceBlock& b, const Text& kind) {
  ListingState& l = Listing;
  // A marked video field makes the type "hdtv" or "3dtv" (set now, the
  // attribute keeps its place).
  Text video = b.video;
  TextView type = kind;
  if (BeginsWith(video, TXT("HDTV "))) {
    RemoveIn(video, TXT("HDTV "));
    type = TXT("hdtv");
    ++l.HdCount;
  } else if (BeginsWith(video, TXT("3DTV "))) {
    RemoveIn(video, TXT("3DTV "));
    type = TXT("3dtv");
    ++l.HdCount;
  }
  const ServiceAttributeKeys& keys = ServiceKeysOf(target);
  xml::SetAttribute(target, keys.type, type);
  if (kind != TXT("tv") && b.name.empty()) b.name = kind + TXT(" sid ") + b.sid;
  xml::SetAttribute(target, keys.name, b.name);
  xml::SetAttribute(target, keys.country, b.country);
  Collect(b.country, l.CountryNames, l.KnownCountries);
  xml::SetAttribute(target, keys.genre, b.genre);
  Collect(b.genre, l.GenreNames, l.KnownGenres);

  Text provider = b.provider;
  ReplaceIn(provider, TXT(" : "), TXT(","));
  ReplaceIn(provider, TXT(":"), TXT(","));
  ReplaceIn(provider, TXT("&"), TXT("_"));
  RemoveIn(provider, TXT("<"));
  RemoveIn(provider, TXT(">"));
  xml::SetAttribute(target, keys.provider,
                    provider.empty() ? provider : RegisterProvider(provider, b.country));

  xml::SetAttribute(target, keys.crypt, NormaliseEncryption(b.crypt));
  xml::SetAttribute(target, keys.sid, b.sid);

  ReplaceIn(video, TXT(" "), TXT(":"));
  xml::SetAttribute(target, keys.vpid, video);

  Text plain;
  Text ac3;
  ParseAudioField(b.audio, plain, ac3);
  if (!ac3.empty()) xml::SetAttribute(target, keys.audioAc3, ac3);
  if (!plain.empty()) xml::SetAttribute(target, keys.audio, plain);
  if (!b.pmt.empty()) xml::SetAttribute(target, keys.pmt, b.pmt);
  if (!b.pcr.empty()) xml::SetAttribute(target, keys.pcr, b.pcr);
  if (!b.txt.empty()) xml::SetAttribute(target, keys.txt, b.txt);
}

}  // namespace

void AddService(ServiceBlock b) {
  ListingState& l = Listing;
  // The page's character references first, so that every rule below (and
  // the question about a double service id) sees the text as shown.
  for (Text* field : {&b.name, &b.country, &b.genre, &b.provider, &b.crypt})
    DecodeCharacterReferences(*field);

  const bool noSid = b.sid.find_first_not_of(TXT(' ')) == Text::npos;
  const DoubleIdentOutcome settled = SettleDoubleIdent(b, noSid);
  if (settled.dropped || l.Options.TranspondersOnly) return;

  const ServiceKind kind = KindOf(b.kind);
  if (kind.skipped) return;
  ++*kind.counter;

  xml::XmlNode* target = settled.target;
  if (!target) {
    target = xml::AppendElement(l.CurrentTransponder, ServiceKeysOf(l.CurrentTransponder).service);
    if (!target) return;
    if (!noSid) l.TransponderSids.emplace(b.sid, target);
  }
  WriteServiceAttributes(target, b, kind.name);
}
