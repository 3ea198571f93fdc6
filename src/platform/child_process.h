// Child processes for the tests and benchmarks: a program started with
// arguments, its standard input empty and its output going to files, asked
// whether it still runs and stopped (asked to end, then killed after a bounded
// wait); or run to its end for its exit code. POSIX only (posix_spawn): on
// other systems nothing starts. Built into a library of its own that only the
// tests and benchmarks link; the program does not start processes. Lacks
// pipes and an environment of the child's own (it inherits this one's).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// What to start: the program's full path (no PATH search), its arguments
// (without the program itself), where its standard output and error go (empty:
// discarded) and the folder it starts in (empty: this process's).
struct ProgramCall {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  std::filesystem::path outputFile;
  std::filesystem::path errorFile;
  std::filesystem::path workingFolder;
};

// A started child; id is 0 when none runs (never started, or ended and
// collected).
struct ChildProcess {
  long id = 0;
};

// Starts the program; false when it cannot be started (its output files are
// created or truncated first).
bool StartChild(const ProgramCall& call, ChildProcess& child);

// Whether the child still runs; an ended child is collected and forgotten.
bool ChildRunning(ChildProcess& child);

// Asks the child to end (SIGTERM), waits up to waitMilliseconds for it, then
// kills it; returns when it is gone.
void StopChild(ChildProcess& child, int waitMilliseconds);

// Runs the program to its end: its exit code, or -1 when it could not start
// or did not exit by itself (a signal ended it).
int RunToEnd(const ProgramCall& call);

// The full path of an executable file `name` in one of the folders of the
// PATH environment variable, or empty.
std::filesystem::path FindProgramInPath(const std::string& name);
