// Reads the scenario driver's `dump` and `nodes` output into records.
#include "scenario_output.h"

#include <cstdlib>

namespace scenario_output {

namespace {

// One word of a printed line: `"text"`, `key="text"`, `key=value` or `word`.
struct Token {
  std::string key;    // before "=", empty for a bare word or text
  std::string value;  // the text unescaped, or the word after "="
  bool quoted = false;
  // Kept for words that are not texts; ReadRow and ReadGadget store it in their words lists, with
  // key, "=" and value as printed.
  std::string raw;  // the word as printed, for words that are not texts
};

// Splits a line into tokens; quoted texts may hold blanks and the escapes
// \" \\ \r \n \t.
std::vector<Token> Tokens(const std::string& line) {
  std::vector<Token> tokens;
  // at walks the line once; each pass of the loop either skips one blank or takes one whole token.
  size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ') {
      ++at;
      continue;
    }
    Token token;
    const size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '"' && line[at] != '=') ++at;
    // A key exists only when "=" ends the first run of characters that are not a blank or a quote.
    // For example state=1 gives key "state" and value "1", while "a b" gets no key because the
    // scan stops at the quote.
    if (at < line.size() && line[at] == '=') {
      token.key = line.substr(start, at - start);
      ++at;
    } else {
      // With no "=" the scan restarts at the token's first character, so a bare word or a text
      // keeps all of its characters as the value.
      at = start;
    }
    if (at < line.size() && line[at] == '"') {
      token.quoted = true;
      for (++at; at < line.size() && line[at] != '"'; ++at) {
        char c = line[at];
        if (c == '\\' && at + 1 < line.size()) {
          c = line[++at];
          c = c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
        }
        token.value += c;
      }
      // A text with no closing quote runs to the end of the line, and this step leaves at past the
      // end, which ends the outer loop.
      ++at;  // the closing quote
    } else {
      const size_t valueStart = at;
      while (at < line.size() && line[at] != ' ') ++at;
      token.value = line.substr(valueStart, at - valueStart);
    }
    // raw covers the whole token as printed, quotes and escapes included, for example level=2 or
    // text="a b".
    token.raw = line.substr(start, at - start);
    tokens.push_back(token);
  }
  return tokens;
}

// Splits on newline characters. A trailing newline adds no empty last line, empty lines in the
// middle are kept, and carriage returns stay in the lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The first word that starts with "key=" wins, for example {"level=2"} with key "level" gives 2.
// atoi gives 0 for a value that is not a number, and absent is returned only when no word has the
// prefix.
int NumberIn(const std::vector<std::string>& words, const std::string& key, int absent) {
  const std::string prefix = key + "=";
  for (const std::string& word : words)
    if (word.compare(0, prefix.size(), prefix) == 0) return std::atoi(word.c_str() + prefix.size());
  return absent;
}

// A row line is two blanks and then the row's index digit, for example "  3 \"name\" ticked".
bool IsRowLine(const std::string& line) {
  return line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] >= '0' && line[2] <= '9';
}

// A gadget line starts at column 0 and its second word begins with "kind=". Lines such as message
// "..." fail this test and are not taken as gadgets.
bool IsGadgetLine(const std::string& line) {
  if (line.empty() || line[0] == ' ') return false;
  const size_t blank = line.find(' ');
  return blank != std::string::npos && line.compare(blank + 1, 5, "kind=") == 0;
}

DumpRow ReadRow(const std::string& line) {
  DumpRow row;
  const std::vector<Token> tokens = Tokens(line);
  // IsRowLine made sure a digit follows the indent, so there is at least one token, and the first
  // one is the index.
  row.index = std::atoi(tokens[0].value.c_str());
  for (size_t i = 1; i < tokens.size(); ++i) {
    // Only texts without a key become columns. Everything else, keyed texts included, stays in
    // words in printed order.
    if (tokens[i].quoted && tokens[i].key.empty())
      row.columns.push_back(tokens[i].value);
    else
      row.words.push_back(tokens[i].raw);
  }
  return row;
}

DumpGadget ReadGadget(const std::string& line) {
  DumpGadget gadget;
  const std::vector<Token> tokens = Tokens(line);
  // ReadGadget is called only on lines that passed IsGadgetLine, so tokens[0] exists and holds the
  // name.
  gadget.name = tokens[0].value;
  for (size_t i = 1; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.key == "kind")
      gadget.kind = t.value;
    else if (t.key == "text" || t.key == "title")
      gadget.text = t.value;
    else if (t.key == "state")
      gadget.state = std::atoi(t.value.c_str());
    else if (t.key.empty() && (t.value == "visible" || t.value == "hidden"))
      gadget.visible = t.value == "visible";
    else
      gadget.words.push_back(t.raw);
  }
  return gadget;
}

// Adds a gadget or row line to the dump; false for any other line.
bool AddLine(Dump& dump, const std::string& line) {
  if (IsGadgetLine(line)) {
    dump.gadgets.push_back(ReadGadget(line));
    return true;
  }
  // A row line that comes before any gadget line has no owner; it is refused and ends the dump as
  // any other line would.
  if (IsRowLine(line) && !dump.gadgets.empty()) {
    dump.gadgets.back().rows.push_back(ReadRow(line));
    return true;
  }
  return false;
}

Node ReadNode(const std::string& line) {
  Node node;
  std::vector<std::string> numbers;
  std::vector<std::string> texts;
  // Tokens are sorted by kind: level= and mark= go to their fields, quoted tokens to texts, and
  // all others to numbers in printed order.
  for (const Token& t : Tokens(line)) {
    if (t.key == "level")
      node.level = std::atoi(t.value.c_str());
    else if (t.key == "mark")
      node.mark = std::atoi(t.value.c_str());
    else if (t.quoted)
      texts.push_back(t.value);
    else
      numbers.push_back(t.value);
  }
  // Padding to three entries lets a short line read as 0 for a missing number and as "" for a
  // missing text; values past the third are dropped.
  numbers.resize(3);
  texts.resize(3);
  node.index = std::atoi(numbers[0].c_str());
  node.bouquetNumber = std::atoi(numbers[1].c_str());
  node.sequenceNumber = std::atoi(numbers[2].c_str());
  node.bouquetType = texts[0];
  node.bouquetName = texts[1];
  node.serviceName = texts[2];
  return node;
}

}  // namespace

bool DumpRow::Has(const std::string& word) const {
  for (const std::string& w : words)
    if (w == word) return true;
  return false;
}

int DumpRow::Number(const std::string& key, int absent) const {
  return NumberIn(words, key, absent);
}

const std::string& DumpRow::Column(size_t column) const {
  // A static empty string gives a reference that stays valid after the call returns.
  static const std::string none;
  return column < columns.size() ? columns[column] : none;
}

int DumpGadget::Number(const std::string& key, int absent) const {
  return NumberIn(words, key, absent);
}

std::vector<std::string> DumpGadget::FirstColumns() const {
  std::vector<std::string> texts;
  for (const DumpRow& row : rows) texts.push_back(row.Column(0));
  return texts;
}

std::vector<std::string> DumpGadget::Ticked() const {
  std::vector<std::string> texts;
  for (const DumpRow& row : rows)
    if (row.Has("ticked")) texts.push_back(row.Column(0));
  return texts;
}

bool Dump::Has(const std::string& name) const {
  for (const DumpGadget& g : gadgets)
    if (g.name == name) return true;
  return false;
}

// When two gadgets share a name, the first one in creation order is returned.
DumpGadget Dump::Gadget(const std::string& name) const {
  for (const DumpGadget& g : gadgets)
    if (g.name == name) return g;
  DumpGadget absent;
  absent.name = "(absent " + name + ")";
  return absent;
}

bool operator==(const DumpRow& a, const DumpRow& b) {
  return a.index == b.index && a.columns == b.columns && a.words == b.words;
}

bool operator==(const DumpGadget& a, const DumpGadget& b) {
  return a.name == b.name && a.kind == b.kind && a.text == b.text && a.state == b.state &&
         a.visible == b.visible && a.words == b.words && a.rows == b.rows;
}

// Writes the record in the dump's own line format, but texts are printed without escaping, so it
// serves only to read failures, not to be parsed back.
void PrintTo(const DumpGadget& gadget, std::ostream* os) {
  *os << gadget.name << " kind=" << gadget.kind << " text=\"" << gadget.text
      << "\" state=" << gadget.state << (gadget.visible ? " visible" : " hidden");
  for (const std::string& word : gadget.words) *os << " " << word;
  for (const DumpRow& row : gadget.rows) {
    *os << "\n  " << row.index;
    for (const std::string& column : row.columns) *os << " \"" << column << "\"";
    for (const std::string& word : row.words) *os << " " << word;
  }
}

bool operator==(const Node& a, const Node& b) {
  return a.index == b.index && a.level == b.level && a.mark == b.mark &&
         a.bouquetNumber == b.bouquetNumber && a.sequenceNumber == b.sequenceNumber &&
         a.bouquetType == b.bouquetType && a.bouquetName == b.bouquetName &&
         a.serviceName == b.serviceName;
}

void PrintTo(const Node& node, std::ostream* os) {
  *os << node.index << " level=" << node.level << " mark=" << node.mark << " " << node.bouquetNumber
      << " " << node.sequenceNumber << " \"" << node.bouquetType << "\" \"" << node.bouquetName
      << "\" \"" << node.serviceName << "\"";
}

int NodeList::Marked(int mark) const {
  int n = 0;
  // The bool comparison adds 1 for each node whose mark matches and 0 for every other node.
  for (const Node& node : nodes) n += node.mark == mark;
  return n;
}

std::vector<Dump> Dumps(const std::string& out) {
  std::vector<Dump> dumps;
  bool inDump = false;
  for (const std::string& line : Lines(out)) {
    // A dump starts at its first window's line, which may follow the last
    // line of the dump before.
    const bool startsDump = IsGadgetLine(line) && ReadGadget(line).kind == "window" &&
                            (!inDump || ReadGadget(line).name == dumps.back().gadgets.front().name);
    if (startsDump) {
      dumps.emplace_back();
      inDump = true;
    }
    // The dump stays open only while lines are gadget or row lines. The first line of any other
    // kind closes it, so the next dump must again start at a window line.
    if (inDump) inDump = AddLine(dumps.back(), line);
  }
  return dumps;
}

Dump LastDump(const std::string& out) {
  std::vector<Dump> dumps = Dumps(out);
  // With no dump in the output, an empty Dump is returned, and its Gadget lookups give "(absent
  // NAME)" records.
  return dumps.empty() ? Dump() : dumps.back();
}

Dump ParseDump(const std::string& text) {
  Dump dump;
  // Unlike Dumps, no window line is needed to start: every gadget or row line is added and every
  // other line is skipped.
  for (const std::string& line : Lines(text)) AddLine(dump, line);
  return dump;
}

std::vector<NodeList> NodeLists(const std::string& out, const std::string& tree) {
  std::vector<NodeList> lists;
  const std::string header = tree + " nodes=";
  bool inList = false;
  for (const std::string& line : Lines(out)) {
    // A header reads "TREE nodes=N". count is N as printed, so it can be compared with
    // nodes.size() to see whether rows are missing.
    if (line.compare(0, header.size(), header) == 0) {
      NodeList list;
      list.tree = tree;
      list.count = std::atoi(line.c_str() + header.size());
      lists.push_back(list);
      inList = true;
    } else if (inList && IsRowLine(line)) {
      lists.back().nodes.push_back(ReadNode(line));
    } else {
      inList = false;
    }
  }
  return lists;
}

NodeList LastNodes(const std::string& out, const std::string& tree) {
  std::vector<NodeList> lists = NodeLists(out, tree);
  if (!lists.empty()) return lists.back();
  NodeList none;
  // The tree name is set even on the empty result, while count stays -1 to show that no list was
  // printed.
  none.tree = tree;
  return none;
}

}  // namespace scenario_output
