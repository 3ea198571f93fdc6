// The two-tree bouquet editor of the "Drag/Drop bouquets" tab: loading a
// tree, marking, deleting, label edits, drag and drop, saving.
#pragma once

#include <vector>

#include "bouquets/bouquet_format.h"
#include "bouquets/bouquet_options.h"
#include "common/text.h"

struct BouquetNode;  // bouqets.h

// Node list, file name and status line of LeftTree or RightTree; nullptr or 0
// for any other gadget.
std::vector<BouquetNode>* TreeNodes(int tree);
Text* TreeFileName(int tree);
int TreeStatusLine(int tree);
// What the status line shows of a tree's file: the path of a bouquet list
// file, "Enigma2 settings: FOLDER" for the lamedb of a receiver's settings
// folder, so that the line says which kind the tree holds.
Text TreeFileStatus(const Text& path);
// StatusLine1 shows the left tree's file, StatusLine2 the right tree's.
void ShowTreeFiles();

// Asks for a bouquet file and loads it into the tree.
void LoadBouquetFile(int tree, const Text& prompt);
// The tree emptied and filled from the file at path (the part after the
// requester): a file that cannot be read leaves it empty, a file without the
// bouquet header is reported.
void LoadBouquetFileFrom(int tree, const Text& path);
// Appends a node parsed from a file line to the tree's node list.
void AppendNode(int tree, int level, const Text& line);
// Empties the tree, its node list and its file name.
void ClearTree(int tree);

// Level of node index, or kNoNode when there is no such node.
constexpr int kNoNode = 10;
int NodeLevel(int tree, int index);
void MarkSelection(int tree);
void UnmarkAll(int tree);
void ShowServiceInfo(const BouquetEntry& entry, int statusLine);
// Removes the marked services, then the marked bouquets and bouquet types left
// empty, each from the tree and its node list together.
void DeleteMarked(int tree);
// The three passes of DeleteMarked (mark not 0 counts as marked). Each keeps
// the node list index for index with the tree.
void RemoveMarkedServices(int tree);
void RemoveEmptyMarkedBouquets(int tree);
void RemoveEmptyMarkedTypes(int tree);
void StartLabelEdit(int tree);

// Drag and drop between and within the trees.
bool DragAutoScroll(int action);
// A drop of the marked items of source on item of target; with MoveServices
// the marked items leave the source.
void DropItems(int target, int source, int item, const EditorOptions& options);
Text NodeBouquetType(int tree, int index);
bool HasBouquetType(int tree, const Text& text);
// Tree handler parts for a drag start and a drop event.
void StartTreeDrag(int tree);
void TakeTreeDrop(int tree, const EditorOptions& options);

// Writes the tree as a bouquet list file, numbered by its type and bouquet items.
void SaveBouquetFile(int tree);
// The same without the requester. Items only a settings folder holds
// (markers, streams, sub-bouquets) have no line in such a file: they are left
// out and counted in the status line, not reported one by one.
void SaveBouquetFileTo(int tree, const Text& path);

// Handlers of the "Drag/Drop bouquets" tab; each serves the left and the right
// gadget and tells them apart by the gadget.
int TreeEvent(int window, int eventKind, int gadget, int eventType);
// Load and Save for bouquet files only; the buttons call the enigma2 module's
// handlers, which take a receiver's settings folder too.
int LoadTreePressed(int window, int eventKind, int gadget, int eventType);
int SaveTreePressed(int window, int eventKind, int gadget, int eventType);
int ClearTreePressed(int window, int eventKind, int gadget, int eventType);
int DeleteTreePressed(int window, int eventKind, int gadget, int eventType);
int EditModeChanged(int window, int eventKind, int gadget, int eventType);

// End of an in-place label edit in a tree (window-level notification).
int EndLabelEdit(int window, int tree, int item, const Text* newText);
