// Work files of a page's reduction in ovn_work/: read line by line, written
// in memory and put on the disk when closed.
#pragma once

#include <cstddef>
#include <string>

#include "common/text.h"

// A work file read line by line; lines end at CR LF, LF or CR.
struct WorkFileReader {
  Text text;
  size_t next = 0;  // index of the first character of the next line
};

// A work file being written; its bytes go to disk when it is closed.
struct WorkFileWriter {
  Text path;
  std::string bytes;
};

// Work files; reading past the end gives empty lines.
bool OpenWorkFile(WorkFileReader& reader, const Text& path);
bool AtEndOfWorkFile(const WorkFileReader& reader);
// The next line, valid until the reader reads again.
TextView ReadWorkLine(WorkFileReader& reader);
void CreateWorkFile(WorkFileWriter& writer, const Text& path);
void WriteWorkLine(WorkFileWriter& writer, TextView line);  // trimmed, CR LF
void WriteWorkText(WorkFileWriter& writer, TextView text);  // as it is
bool CloseWorkFile(WorkFileWriter& writer);
// Closes the writer and, when the file was written, gives the reader its text
// to read from the start.
bool CloseWorkFileKeepingText(WorkFileWriter& writer, WorkFileReader& reader);
