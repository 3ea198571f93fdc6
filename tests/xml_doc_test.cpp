/*
 * Tests the XML store that holds one document per numbered slot: bytes or files are loaded into a
 * slot, its nodes are reached by position and by sibling links, edited, optionally laid out again
 * and saved as UTF-8 behind a declaration ending in CRLF. A slot keeps its document until it is
 * loaded again or freed, so XmlSlot frees both slots used here after each test, and XmlFiles frees
 * kSlot and deletes its own temp folder. kOtherSlot takes saved bytes back in while kSlot still
 * holds the document they came from. Where builds differ, the tests check OVN_UNICODE; without it,
 * Text holds characters beyond Latin-1 as '?'.
 */
#include "platform/xml_doc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/files.h"

namespace fs = std::filesystem;

namespace {

// Both lie inside the slot range; the out-of-range checks use -1 and kSlotCount instead.
constexpr int kSlot = 5;
constexpr int kOtherSlot = 6;

// Every save begins with these bytes, whatever declaration the input had, as the ISO-8859-1,
// windows-1252 and UTF-16 tests show.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// A folder of its own under the system temp folder, removed afterwards.
class XmlFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The steady-clock count and a random number make the folder name unique; create_directories
    // returns false for a folder that already exists, so the ASSERT also refuses to reuse one.
    std::random_device rd;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    dir_ = fs::temp_directory_path() /
           ("ovn_xml_" + std::to_string(stamp) + "_" + std::to_string(rd()));
    ASSERT_TRUE(fs::create_directories(dir_));
  }
  void TearDown() override {
    // Only kSlot is freed here; a test using kOtherSlot frees it itself. The error_code overload
    // keeps a failed removal from throwing.
    xml::FreeSlot(kSlot);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Text PathOf(const std::string& name) const { return FromFsPath(dir_ / name); }
  void Write(const std::string& name, const std::string& bytes) const {
    // Binary mode writes the bytes with no line-end translation; the temporary stream closes at
    // the end of the statement, so the file is complete before the next call.
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    // Reads the whole file back byte for byte, also in binary mode.
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

// For tests that need no files; both slots are emptied after each test.
class XmlSlot : public ::testing::Test {
 protected:
  void TearDown() override {
    xml::FreeSlot(kSlot);
    xml::FreeSlot(kOtherSlot);
  }
};

// The state an empty slot must show: not loaded, no document or root node, and a save of nothing
// at all, not even the declaration.
void ExpectEmptySlot(int slot) {
  EXPECT_FALSE(xml::IsLoaded(slot));
  EXPECT_EQ(xml::DocumentNode(slot), nullptr);
  EXPECT_EQ(xml::RootElement(slot), nullptr);
  EXPECT_EQ(xml::SaveToBytes(slot), "");
}

// ------------------------------------------------------------ escapes, text

TEST_F(XmlSlot, AttributeValueWithAllEscapedCharactersRoundTrips) {
  // Holds all five characters that have named escapes, plus LF and CR.
  const Text value = TXT("a&b<c>d\"e'f\ng\rh");
  xml::CreateDocument(kSlot);
  xml::XmlNode* root = xml::AppendElement(xml::DocumentNode(kSlot), TXT("r"));
  xml::SetAttribute(root, TXT("v"), value);
  const std::string saved = xml::SaveToBytes(kSlot);
  // LF and CR go out as &#10; and &#13;; written raw, XML attribute-value normalisation would turn
  // them into spaces on reading, and the round trip below would fail.
  EXPECT_EQ(saved, kDecl + "<r v=\"a&amp;b&lt;c&gt;d&quot;e&apos;f&#10;g&#13;h\"/>\r\n");

  // Loading into the same slot replaces the built document with the saved one.
  xml::LoadBytes(kSlot, saved);
  ASSERT_TRUE(xml::IsLoaded(kSlot));
  EXPECT_EQ(xml::GetAttribute(xml::RootElement(kSlot), TXT("v")), value);
}

TEST_F(XmlSlot, TextContentIsEscapedAndReadBack) {
  // &#13; stays a reference on saving, since a raw CR would be read back as a line end; a second
  // load and save must then give the same bytes.
  xml::LoadBytes(kSlot, "<r>x &amp; &lt;y&gt; &#13;z</r>");
  const std::string saved = xml::SaveToBytes(kSlot);
  EXPECT_EQ(saved, kDecl + "<r>x &amp; &lt;y&gt; &#13;z</r>\r\n");
  xml::LoadBytes(kSlot, saved);
  EXPECT_EQ(xml::SaveToBytes(kSlot), saved);
}

TEST_F(XmlSlot, CharactersBeyondLatin1ReadPerBuildAndUntouchedValuesSaveAsRead) {
  // Cyrillic Zhe and the euro sign, then a Latin-1 e-acute.
  const std::string zheEuro = "\xD0\x96\xE2\x82\xAC x";
  // Ж takes two bytes and € three; a build without OVN_UNICODE turns each into one '?', while é,
  // within Latin-1, reads as the single character 0xE9 in both builds.
  xml::LoadBytes(kSlot, "<r v=\"" + zheEuro + "\" w=\"caf\xC3\xA9\"/>");
  xml::XmlNode* root = xml::RootElement(kSlot);
  ASSERT_NE(root, nullptr);
#ifdef OVN_UNICODE
  EXPECT_EQ(xml::GetAttribute(root, TXT("v")), u"\u0416\u20AC x");
#else
  EXPECT_EQ(xml::GetAttribute(root, TXT("v")), "?? x");
#endif
  EXPECT_EQ(xml::GetAttribute(root, TXT("w")), TXT("caf\xE9"));

  xml::SetAttribute(root, TXT("w"), TXT("th\xE9"));
  // Only w was set, so v goes out as the bytes it was read from, and thé is written as UTF-8 C3
  // A9.
  EXPECT_EQ(xml::SaveToBytes(kSlot), kDecl + "<r v=\"" + zheEuro + "\" w=\"th\xC3\xA9\"/>\r\n");

  // A value written back from the build's text is saved as the build holds it.
  xml::SetAttribute(root, TXT("v"), xml::GetAttribute(root, TXT("v")));
#ifdef OVN_UNICODE
  EXPECT_EQ(xml::SaveToBytes(kSlot), kDecl + "<r v=\"" + zheEuro + "\" w=\"th\xC3\xA9\"/>\r\n");
#else
  EXPECT_EQ(xml::SaveToBytes(kSlot), kDecl + "<r v=\"?? x\" w=\"th\xC3\xA9\"/>\r\n");
#endif
}

TEST_F(XmlSlot, Windows1252DeclarationIsDecoded) {
  // The declaration names windows-1252, so byte 0x80 reads as the euro sign and 0xE9 as é; the
  // save re-encodes both as UTF-8 under the UTF-8 declaration.
  xml::LoadBytes(kSlot, "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r v=\"\x80\xE9\"/>");
  ASSERT_TRUE(xml::IsLoaded(kSlot)) << xml::ParseStatus(kSlot);
#ifdef OVN_UNICODE
  EXPECT_EQ(xml::GetAttribute(xml::RootElement(kSlot), TXT("v")), u"\u20AC\xE9");
#else
  EXPECT_EQ(xml::GetAttribute(xml::RootElement(kSlot), TXT("v")), "?\xE9");
#endif
  EXPECT_EQ(xml::SaveToBytes(kSlot), kDecl + "<r v=\"\xE2\x82\xAC\xC3\xA9\"/>\r\n");
}

// ------------------------------------------------------------ navigation

TEST_F(XmlSlot, ChildPositionsCountElementsCommentsCdataAndInstructionsButNotText) {
  // The top comment is child 1 of the document node. Inside r, the text runs "lead", "mid", "tail"
  // and the blank ones are not counted, so the comment, a, the instruction, the CDATA and b are
  // positions 1 to 5.
  xml::LoadBytes(kSlot,
                 "<!--top--><r>lead<!--c-->\n  <a/>mid<?pi data?><![CDATA[cd]]>\n<b/>tail</r>");
  xml::XmlNode* root = xml::RootElement(kSlot);
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(xml::NameIs(root, "r"));
  EXPECT_EQ(xml::Kind(xml::ChildByPosition(xml::DocumentNode(kSlot), 1)), xml::NodeKind::Comment);
  EXPECT_EQ(xml::ChildCount(root), 5);

  struct Case {
    int position;
    xml::NodeKind kind;
    Text nameOrText;  // element name, or text of the other kinds
  };
  // Positions 0 and below give the first child, just as 1 does.
  const Case cases[] = {
      {-3, xml::NodeKind::Comment, TXT("c")},
      {0, xml::NodeKind::Comment, TXT("c")},
      {1, xml::NodeKind::Comment, TXT("c")},
      {2, xml::NodeKind::Element, TXT("a")},
      {3, xml::NodeKind::ProcessingInstruction, TXT("data")},
      {4, xml::NodeKind::CData, TXT("cd")},
      {5, xml::NodeKind::Element, TXT("b")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    xml::XmlNode* child = xml::ChildByPosition(root, c.position);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(xml::Kind(child), c.kind);
    EXPECT_EQ(xml::Parent(child), root);
    if (c.kind == xml::NodeKind::Element) {
      EXPECT_EQ(xml::Name(child), c.nameOrText);
    } else {
      // An instruction's text is its data "data", not its target "pi", and no kind of node other
      // than an element has a name.
      EXPECT_EQ(xml::NodeText(child), c.nameOrText);
      EXPECT_EQ(xml::Name(child), Text());
    }
  }
  EXPECT_EQ(xml::ChildByPosition(root, 6), nullptr);

  // Walking by NextSibling meets the same nodes in the same order.
  int position = 1;
  // Starting at the first child, the loop must end after b with position at 6, so NextSibling
  // skips text nodes as well and returns null after the last child.
  for (xml::XmlNode* n = xml::ChildByPosition(root, 1); n; n = xml::NextSibling(n), ++position) {
    EXPECT_EQ(n, xml::ChildByPosition(root, position));
  }
  EXPECT_EQ(position, 6);
}

TEST_F(XmlSlot, NullNodesAndSlotsOutOfRangeGiveEmptyResults) {
  // Each reader gives null, 0, false or empty Text for a null node, and each writer returns
  // without effect.
  EXPECT_EQ(xml::ChildByPosition(nullptr, 1), nullptr);
  EXPECT_EQ(xml::NextSibling(nullptr), nullptr);
  EXPECT_EQ(xml::Parent(nullptr), nullptr);
  EXPECT_EQ(xml::ChildCount(nullptr), 0);
  EXPECT_EQ(xml::Name(nullptr), Text());
  EXPECT_FALSE(xml::NameIs(nullptr, "r"));
  EXPECT_EQ(xml::GetAttribute(nullptr, TXT("a")), Text());
  EXPECT_EQ(xml::AppendElement(nullptr, TXT("a")), nullptr);
  xml::SetAttribute(nullptr, TXT("a"), TXT("b"));
  xml::RemoveAttribute(nullptr, TXT("a"));
  xml::DeleteNode(nullptr);
  // -1 and kSlotCount lie just outside the slot range: loading and creating there are ignored, and
  // saving reports failure.
  for (int slot : {-1, xml::kSlotCount}) {
    xml::LoadBytes(slot, "<r/>");
    xml::CreateDocument(slot);
    EXPECT_FALSE(xml::IsLoaded(slot));
    EXPECT_EQ(xml::DocumentNode(slot), nullptr);
    EXPECT_FALSE(xml::SaveFile(slot, TXT("unused.xml")));
  }
}

// ------------------------------------------------------------ loading and errors

TEST_F(XmlFiles, ErrorLineAndCharacterCountCharactersNotBytes) {
  // Line 3 holds two two-byte characters before the stray "<" at character 11.
  Write("bad.xml", "<a>\n<b/>\n<c x=\"\xC3\xA4\xC3\xA4\" <\n</a>");
  xml::LoadFile(kSlot, PathOf("bad.xml"));
  // A failed parse leaves the slot as empty as if nothing had been loaded, while status, text and
  // position stay available.
  ExpectEmptySlot(kSlot);
  EXPECT_NE(xml::ParseStatus(kSlot), 0);
  EXPECT_EQ(xml::ErrorText(kSlot), TXT("not well-formed (invalid token)"));
  EXPECT_EQ(xml::ErrorLine(kSlot), 3);
  EXPECT_EQ(xml::ErrorCharacter(kSlot), 11);
}

TEST_F(XmlFiles, MissingOrEmptyFileLeavesSlotEmptyWithoutError) {
  Write("empty.xml", "");
  // The empty name stands for the temp folder itself, a path that names no file.
  for (const std::string name : {"empty.xml", "missing.xml", ""}) {
    SCOPED_TRACE(name);
    // Before each try the slot gets first an error and then a document, so the checks below show
    // that this load cleared both.
    xml::LoadBytes(kSlot, "<r>");  // an error first, which the load must clear
    ASSERT_NE(xml::ParseStatus(kSlot), 0);
    xml::LoadBytes(kSlot, "<r/>");
    ASSERT_TRUE(xml::IsLoaded(kSlot));
    xml::LoadFile(kSlot, name.empty() ? FromFsPath(dir_) : PathOf(name));
    ExpectEmptySlot(kSlot);
    EXPECT_EQ(xml::ParseStatus(kSlot), 0);
    EXPECT_EQ(xml::ErrorText(kSlot), Text());
  }
}

TEST_F(XmlFiles, LoadReplacesAndFailedLoadEmptiesTheSlot) {
  Write("a.xml", "<first/>");
  Write("b.xml", "<second><x/></second>");
  Write("bad.xml", "<third>");
  xml::LoadFile(kSlot, PathOf("a.xml"));
  EXPECT_TRUE(xml::NameIs(xml::RootElement(kSlot), "first"));
  xml::LoadFile(kSlot, PathOf("b.xml"));
  EXPECT_TRUE(xml::NameIs(xml::RootElement(kSlot), "second"));
  EXPECT_EQ(xml::ParseStatus(kSlot), 0);
  xml::LoadFile(kSlot, PathOf("bad.xml"));
  ExpectEmptySlot(kSlot);
  EXPECT_NE(xml::ParseStatus(kSlot), 0);
  EXPECT_EQ(xml::ErrorLine(kSlot), 1);
  xml::FreeSlot(kSlot);
  xml::FreeSlot(kSlot);
  ExpectEmptySlot(kSlot);
}

TEST_F(XmlFiles, Utf16FileWithByteOrderMarkLoads) {
  const std::string ascii = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r v=\"#\"/>";
  // UTF-16 little-endian: FF FE marks the byte order, and each ASCII character is followed by a
  // zero byte.
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) {
    if (c == '#') {
      // U+0416, Ж, written low byte first.
      bytes += "\x16\x04";  // U+0416
    } else {
      bytes += c;
      bytes += '\0';
    }
  }
  Write("u16.xml", bytes);
  xml::LoadFile(kSlot, PathOf("u16.xml"));
  ASSERT_TRUE(xml::IsLoaded(kSlot)) << xml::ParseStatus(kSlot);
#ifdef OVN_UNICODE
  EXPECT_EQ(xml::GetAttribute(xml::RootElement(kSlot), TXT("v")), u"\u0416");
#else
  EXPECT_EQ(xml::GetAttribute(xml::RootElement(kSlot), TXT("v")), "?");
#endif
  // The save converts to UTF-8, where Ж is D0 96.
  EXPECT_EQ(xml::SaveToBytes(kSlot), kDecl + "<r v=\"\xD0\x96\"/>\r\n");
}

// depth opening tags, then depth closing tags; Nested(2) is "<a><a></a></a>".
std::string Nested(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += "<a>";
  for (int i = 0; i < depth; ++i) s += "</a>";
  return s;
}

// Each entity l1 to l10 names the one before ten times, so &l10; would expand to 10^10 copies of
// the 12-character l0, about 1.2 × 10^11 characters.
std::string Laughs() {
  std::string s = "<!DOCTYPE r [<!ENTITY l0 \"lollollollol\">";
  for (int i = 1; i <= 10; ++i) {
    s += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) s += "&l" + std::to_string(i - 1) + ";";
    s += "\">";
  }
  return s + "]><r>&l10;</r>";
}

std::string Garbage() {
  std::string s;
  // The fixed seed makes the 5000 bytes the same on every run; each byte is the top 8 bits of the
  // linear congruential state.
  uint32_t x = 12345;
  for (int i = 0; i < 5000; ++i) {
    x = x * 1103515245u + 12345u;
    s += static_cast<char>(x >> 24);
  }
  return s;
}

// 2000 attributes with distinct names, a0 to a1999.
std::string ManyAttributes() {
  std::string s = "<r";
  for (int i = 0; i < 2000; ++i) s += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return s + "/>";
}

TEST_F(XmlSlot, MalformedAndHostileInputNeverCrashesOrHangs) {
  struct Case {
    const char* what;
    std::string bytes;
    bool loads;
  };
  // Nested(256) loads while Nested(100000) fails; the huge attribute is 8 << 20 = 8,388,608 bytes
  // of 'x' and must load.
  const std::vector<Case> cases = {
      {"truncated start tag", "<r a=\"1", false},
      {"truncated document", "<r><a>", false},
      {"mismatched end tag", "<r><a></r>", false},
      {"undefined entity", "<r>&bogus;</r>", false},
      {"reference to NUL", "<r>&#0;</r>", false},
      {"unterminated reference", "<r>&amp</r>", false},
      {"duplicate attribute", "<r a=\"1\" a=\"2\"/>", false},
      {"second root", "<r/><s/>", false},
      {"blanks only", "   \r\n ", false},
      {"declaration only", "<?xml version=\"1.0\"?>", false},
      {"comment only", "<!--x-->", false},
      {"binary garbage", Garbage(), false},
      {"NUL bytes", std::string("\0\0\0\0", 4), false},
      {"invalid UTF-8", "<r>\xFF\xFE</r>", false},
      {"CDATA end in text", "<r>]]></r>", false},
      {"unknown encoding", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?><r/>", false},
      {"UTF-16 declared, UTF-8 given", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>", false},
      {"odd UTF-16 byte count", std::string("\xFF\xFE<\0r\0/\0>", 9), false},
      {"entity expansion blow-up", Laughs(), false},
      {"external entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"/etc/passwd\">]><r>&e;</r>", true},
      {"BOM and declaration", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>", true},
      {"deep nesting", Nested(256), true},
      {"nesting beyond any file of the program", Nested(100000), false},
      {"huge attribute", "<r v=\"" + std::string(8 << 20, 'x') + "\"/>", true},
      {"many attributes", ManyAttributes(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xml::LoadBytes(kSlot, c.bytes);
    EXPECT_EQ(xml::IsLoaded(kSlot), c.loads);
    if (!c.loads) {
      EXPECT_NE(xml::ParseStatus(kSlot), 0);
      EXPECT_NE(xml::ErrorText(kSlot), Text());
      EXPECT_GE(xml::ErrorLine(kSlot), 1);
      EXPECT_GE(xml::ErrorCharacter(kSlot), 1);
      continue;
    }
    EXPECT_EQ(xml::ParseStatus(kSlot), 0);
    // Whatever loads saves as a document that loads again, as is and laid out.
    const std::string saved = xml::SaveToBytes(kSlot);
    // Relayout changes kSlot itself, so the bytes as held are taken before it.
    xml::Relayout(kSlot);
    const std::string laidOut = xml::SaveToBytes(kSlot);
    for (const std::string* bytes : {&saved, &laidOut}) {
      xml::LoadBytes(kOtherSlot, *bytes);
      EXPECT_TRUE(xml::IsLoaded(kOtherSlot));
      EXPECT_EQ(xml::ChildCount(xml::RootElement(kOtherSlot)),
                xml::ChildCount(xml::RootElement(kSlot)));
    }
    // Deleting the root leaves the document without a root element; the next case's load replaces
    // it anyway.
    xml::DeleteNode(xml::RootElement(kSlot));
    EXPECT_EQ(xml::RootElement(kSlot), nullptr);
  }
}

TEST_F(XmlSlot, ExternalEntitiesAreNotRead) {
  // The external entity is declared but not read: its reference expands to nothing, and r saves
  // empty.
  xml::LoadBytes(kSlot, "<!DOCTYPE r [<!ENTITY e SYSTEM \"/etc/passwd\">]><r>&e;</r>");
  ASSERT_TRUE(xml::IsLoaded(kSlot));
  EXPECT_EQ(xml::SaveToBytes(kSlot), kDecl + "<r/>\r\n");
}

// ------------------------------------------------------------ editing

Text AttributeNames(const xml::XmlNode* node) {
  // Each name is followed by a comma, so two attributes give "b,a,".
  Text names;
  for (int i = 0; i < xml::AttributeCount(node); ++i)
    names += xml::AttributeName(node, i) + TXT(",");
  return names;
}

TEST_F(XmlSlot, AttributesKeepTheOrderSetAndReplacingKeepsThePosition) {
  xml::LoadBytes(kSlot, "<r b=\"12\" a=\"3\"/>");
  xml::XmlNode* r = xml::RootElement(kSlot);
  // New attributes go after the loaded b and a, in the order set; the indexes 6 and -1 lie outside
  // and give empty names.
  xml::SetAttribute(r, TXT("z"), TXT("1"));
  xml::SetAttribute(r, TXT("c"), TXT(""));
  xml::SetAttribute(r, TXT("m"), TXT("4"));
  xml::SetAttribute(r, TXT("n"), TXT("5"));  // beyond the first growth of the list
  EXPECT_EQ(AttributeNames(r), TXT("b,a,z,c,m,n,"));
  EXPECT_EQ(xml::AttributeName(r, 6), Text());
  EXPECT_EQ(xml::AttributeName(r, -1), Text());

  struct Case {
    Text name;
    Text value;
  };
  const Case replacements[] = {
      {TXT("b"), TXT("9")},       // shorter than before
      {TXT("a"), TXT("longer")},  // longer than before
      {TXT("c"), TXT("filled")},  // empty before
      {TXT("z"), TXT("")},        // emptied
  };
  // Replacing a value, whatever its new length, keeps the attribute at its position.
  for (const Case& c : replacements) xml::SetAttribute(r, c.name, c.value);
  EXPECT_EQ(AttributeNames(r), TXT("b,a,z,c,m,n,"));
  for (const Case& c : replacements) EXPECT_EQ(xml::GetAttribute(r, c.name), c.value);
  EXPECT_EQ(xml::GetAttribute(r, TXT("absent")), Text());

  // Removing closes the gap, and removing an absent name does nothing, so b,a,z,c,m,n becomes
  // b,z,c,m.
  xml::RemoveAttribute(r, TXT("a"));
  xml::RemoveAttribute(r, TXT("absent"));
  xml::RemoveAttribute(r, TXT("n"));
  EXPECT_EQ(AttributeNames(r), TXT("b,z,c,m,"));
  EXPECT_EQ(xml::SaveToBytes(kSlot), kDecl + "<r b=\"9\" z=\"\" c=\"filled\" m=\"4\"/>\r\n");
}

TEST_F(XmlSlot, DeleteNodeRemovesTheSubtreeAndKeepsTheSiblingsLinked) {
  xml::LoadBytes(kSlot, "<r><a/><b><c><d/></c></b><e/></r>");
  xml::XmlNode* r = xml::RootElement(kSlot);
  // Position 2 is b with its whole subtree; after the deletion, a links straight to e.
  xml::DeleteNode(xml::ChildByPosition(r, 2));
  EXPECT_EQ(xml::SaveToBytes(kSlot), kDecl + "<r><a/><e/></r>\r\n");
  EXPECT_EQ(xml::NextSibling(xml::ChildByPosition(r, 1)), xml::ChildByPosition(r, 2));
  xml::DeleteNode(xml::ChildByPosition(r, 1));
  // Deleting position 1 twice removes a and then e, since the remaining child moves up.
  xml::DeleteNode(xml::ChildByPosition(r, 1));
  EXPECT_EQ(xml::ChildCount(r), 0);
  // An element with no children saves self-closed.
  EXPECT_EQ(xml::SaveToBytes(kSlot), kDecl + "<r/>\r\n");

  // Nodes appended after deletions form a sound tree again.
  for (const Text name : {TXT("x"), TXT("y"), TXT("z")}) {
    xml::SetAttribute(xml::AppendElement(r, name), TXT("k"), name);
  }
  xml::AppendElement(xml::ChildByPosition(r, 2), TXT("w"));
  EXPECT_EQ(xml::SaveToBytes(kSlot),
            kDecl + "<r><x k=\"x\"/><y k=\"y\"><w/></y><z k=\"z\"/></r>\r\n");
  // Deleting the document node itself does not empty the slot.
  xml::DeleteNode(xml::DocumentNode(kSlot));
  EXPECT_TRUE(xml::IsLoaded(kSlot));
}

TEST_F(XmlSlot, CreatedDocumentTakesOneRoot) {
  // A created document counts as loaded, but has no root and saves as the declaration alone; the
  // document node takes only one element, and an empty name is refused, both with null.
  xml::CreateDocument(kSlot);
  EXPECT_TRUE(xml::IsLoaded(kSlot));
  EXPECT_EQ(xml::RootElement(kSlot), nullptr);
  EXPECT_EQ(xml::SaveToBytes(kSlot), kDecl);
  xml::XmlNode* root = xml::AppendElement(xml::DocumentNode(kSlot), TXT("orbvane_list"));
  EXPECT_EQ(xml::RootElement(kSlot), root);
  EXPECT_EQ(xml::Parent(root), xml::DocumentNode(kSlot));
  EXPECT_EQ(xml::AppendElement(xml::DocumentNode(kSlot), TXT("second")), nullptr);
  EXPECT_EQ(xml::AppendElement(root, TXT("")), nullptr);
  EXPECT_EQ(xml::SaveToBytes(kSlot), kDecl + "<orbvane_list/>\r\n");
}

// ------------------------------------------------------------ layout

TEST_F(XmlSlot, RelayoutGivesOneNodePerLineIndentedByThree) {
  // Three spaces per level, CRLF after each node, elements without children self-closed and
  // whitespace-only text dropped; the three ways of reaching this tree must give the same bytes.
  const std::string expected = kDecl +
                               "<root a=\"1\">\r\n"
                               "   <child x=\"y\"/>\r\n"
                               "   <child>\r\n"
                               "      <leaf/>\r\n"
                               "   </child>\r\n"
                               "</root>\r\n";
  // The same tree loaded with odd whitespace, loaded laid out, and built.
  xml::LoadBytes(kSlot, "<root a=\"1\">  <child x=\"y\"/>\n\t<child>\n <leaf/>   </child></root>");
  xml::Relayout(kSlot);
  EXPECT_EQ(xml::SaveToBytes(kSlot), expected);

  xml::LoadBytes(kSlot, expected);
  xml::Relayout(kSlot);
  EXPECT_EQ(xml::SaveToBytes(kSlot), expected);

  xml::CreateDocument(kSlot);
  xml::XmlNode* root = xml::AppendElement(xml::DocumentNode(kSlot), TXT("root"));
  xml::SetAttribute(root, TXT("a"), TXT("1"));
  xml::SetAttribute(xml::AppendElement(root, TXT("child")), TXT("x"), TXT("y"));
  xml::XmlNode* second = xml::AppendElement(root, TXT("child"));
  xml::Relayout(kSlot);
  // An element added after Relayout is laid out on saving as well.
  xml::AppendElement(second, TXT("leaf"));  // added after Relayout, laid out as well
  EXPECT_EQ(xml::SaveToBytes(kSlot), expected);
}

TEST_F(XmlSlot, RelayoutPutsCommentsInstructionsAndCdataOnLinesAndKeepsText) {
  // An element holding text, like a, stays on one line with its mixed content; comments,
  // instructions and CDATA each get a line of their own.
  xml::LoadBytes(
      kSlot, "<!--head--><r><!--c--> <?p d?><a>x &amp; <b/> y</a>\n<![CDATA[z]]><e><f/></e></r>");
  xml::Relayout(kSlot);
  EXPECT_EQ(xml::SaveToBytes(kSlot), kDecl +
                                         "<!--head-->\r\n"
                                         "<r>\r\n"
                                         "   <!--c-->\r\n"
                                         "   <?p d?>\r\n"
                                         "   <a>x &amp; <b/> y</a>\r\n"
                                         "   <![CDATA[z]]>\r\n"
                                         "   <e>\r\n"
                                         "      <f/>\r\n"
                                         "   </e>\r\n"
                                         "</r>\r\n");
}

TEST_F(XmlSlot, WithoutRelayoutTheTreeIsSavedAsHeld) {
  // Without Relayout, the declaration is replaced by kDecl and each node at document level ends
  // with CRLF, but inside r the layout stays: the CRLF there is held as LF by XML line-end
  // handling and saved as LF, é from ISO-8859-1 goes out as UTF-8, and the two CDATA sections stay
  // apart.
  xml::LoadBytes(kSlot,
                 "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!--c-->\n<r>\n  <a/>"
                 "<![CDATA[x]]]]><![CDATA[>y]]>\r\n \xE9<?p?></r>");
  EXPECT_EQ(xml::SaveToBytes(kSlot),
            kDecl + "<!--c-->\r\n<r>\n  <a/><![CDATA[x]]]]><![CDATA[>y]]>\n \xC3\xA9<?p?></r>\r\n");
}

// ------------------------------------------------------------ saving files

TEST_F(XmlFiles, SaveFileWritesTheBytesAndTheyLoadBack) {
  // The value is a lone &, escaped on saving and read back as "&".
  xml::LoadBytes(kSlot, "<r><a v=\"&amp;\"/></r>");
  xml::Relayout(kSlot);
  ASSERT_TRUE(xml::SaveFile(kSlot, PathOf("out.xml")));
  EXPECT_EQ(Read("out.xml"), xml::SaveToBytes(kSlot));
  // No out.xml.new is left beside the saved file.
  EXPECT_FALSE(fs::exists(dir_ / "out.xml.new"));
  xml::LoadFile(kOtherSlot, PathOf("out.xml"));
  EXPECT_EQ(xml::GetAttribute(xml::ChildByPosition(xml::RootElement(kOtherSlot), 1), TXT("v")),
            TXT("&"));
  // The saved file was laid out already, so laying it out again changes no byte.
  xml::Relayout(kOtherSlot);
  EXPECT_EQ(xml::SaveToBytes(kOtherSlot), Read("out.xml"));
  xml::FreeSlot(kOtherSlot);
}

TEST_F(XmlFiles, FailedSaveReturnsFalseAndLeavesTheOldFileWhole) {
  const std::string old = "<old/>";
  Write("keep.xml", old);
  // With a folder in place of keep.xml.new the save fails, returns false, and keep.xml keeps its
  // old bytes.
  fs::create_directory(dir_ / "keep.xml.new");  // the file beside cannot be written
  xml::LoadBytes(kSlot, "<new/>");
  EXPECT_FALSE(xml::SaveFile(kSlot, PathOf("keep.xml")));
  EXPECT_EQ(Read("keep.xml"), old);
  // A missing folder is not created, and a freed slot saves no file.
  EXPECT_FALSE(xml::SaveFile(kSlot, PathOf("no_such_folder/x.xml")));
  EXPECT_FALSE(fs::exists(dir_ / "no_such_folder"));
  xml::FreeSlot(kSlot);
  EXPECT_FALSE(xml::SaveFile(kSlot, PathOf("empty_slot.xml")));
  EXPECT_FALSE(fs::exists(dir_ / "empty_slot.xml"));
}

}  // namespace
