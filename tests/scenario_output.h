// Reads what the scenario driver prints for `dump` and `nodes` into records,
// so tests compare fields instead of searching the printed text. The formats
// are those of docs/scenario.md; lines of other commands (messages, requesters,
// `layout`) are skipped. Texts come back unescaped, as UTF-8.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace scenario_output {

// A row, item or tab below a gadget line: its column texts and the words after
// them ("ticked", "highlighted", "level=2", "colour=-1", "picture=3").
struct DumpRow {
  int index = -1;
  std::vector<std::string> columns;
  std::vector<std::string> words;

  bool Has(const std::string& word) const;
  // The number after "KEY=", or `absent` when the row has no such word.
  int Number(const std::string& key, int absent = 0) const;
  const std::string& Column(size_t column) const;  // "" past the last one
};

// A window or gadget line with the rows below it. A window's title is its text.
struct DumpGadget {
  std::string name;
  std::string kind;
  std::string text;
  int state = 0;
  bool visible = false;
  std::vector<std::string> words;  // "maximum=0", "scrolled=1", "batch=1", "shown=3"
  std::vector<DumpRow> rows;

  int Number(const std::string& key, int absent = 0) const;
  // The first column of each row, in order.
  std::vector<std::string> FirstColumns() const;
  // The first columns of the ticked rows of a check-box list.
  std::vector<std::string> Ticked() const;
};

bool operator==(const DumpRow& a, const DumpRow& b);
bool operator==(const DumpGadget& a, const DumpGadget& b);
void PrintTo(const DumpGadget& gadget, std::ostream* os);  // for failed expectations

// One `dump`: every open window and gadget in creation order.
struct Dump {
  std::vector<DumpGadget> gadgets;

  bool Has(const std::string& name) const;
  // A copy of the gadget of that name (safe to keep from a temporary dump); an
  // empty record named "(absent NAME)" when there is none, so a failed
  // expectation names what was looked for.
  DumpGadget Gadget(const std::string& name) const;
};

// One line of `nodes TREE`.
struct Node {
  int index = -1;
  int level = 0;
  int mark = 0;
  int bouquetNumber = 0;
  int sequenceNumber = 0;
  std::string bouquetType;
  std::string bouquetName;
  std::string serviceName;
};

bool operator==(const Node& a, const Node& b);
void PrintTo(const Node& node, std::ostream* os);  // for failed expectations

struct NodeList {
  std::string tree;
  int count = -1;  // -1: no such list printed
  std::vector<Node> nodes;

  int Marked(int mark = 1) const;  // nodes with this mark
};

// Every dump in the output, in order; a dump starts at the main window's line.
std::vector<Dump> Dumps(const std::string& out);
// The last dump, or an empty one.
Dump LastDump(const std::string& out);
// Reads lines of headless::Dump() that are not framed by scenario output.
Dump ParseDump(const std::string& text);

// Every node list printed for the tree, in order.
std::vector<NodeList> NodeLists(const std::string& out, const std::string& tree);
// The last one printed for the tree, or one with count -1.
NodeList LastNodes(const std::string& out, const std::string& tree);

}  // namespace scenario_output
