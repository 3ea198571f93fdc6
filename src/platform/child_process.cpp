// Child processes on POSIX with posix_spawn and waitpid; on other systems no
// child starts and no program is found.
#include "platform/child_process.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <system_error>
#include <thread>

#ifndef _WIN32
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace fs = std::filesystem;

#ifndef _WIN32

namespace {

const char* OrDiscarded(const fs::path& file) { return file.empty() ? "/dev/null" : file.c_str(); }

// The child's status once it has ended, collected; false while it runs.
bool Collected(pid_t id, bool block, int& status) {
  // waitpid is retried when a signal interrupts it; 0 under WNOHANG means the child still runs.
  for (;;) {
    const pid_t got = waitpid(id, &status, block ? 0 : WNOHANG);
    if (got == id) return true;
    if (got == 0) return false;
    if (errno != EINTR) {
      // Not a child of ours (any more): nothing is left to wait for.
      status = -1;
      return true;
    }
  }
}

}  // namespace

bool StartChild(const ProgramCall& call, ChildProcess& child) {
  child.id = 0;
  std::error_code ec;
  // The program and the output files are named from this process's folder,
  // not the child's.
  const fs::path program = fs::absolute(call.program, ec);
  std::vector<std::string> words = {program.string()};
  words.insert(words.end(), call.arguments.begin(), call.arguments.end());
  std::vector<char*> argv;
  // argv points into words, which must stay alive until posix_spawn returns; the list ends with
  // the null entry exec needs.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard input is /dev/null, and descriptors 1 and 2 are opened in the child
  // before the program starts, with mode 0644 before the umask.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, OrDiscarded(call.outputFile),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, OrDiscarded(call.errorFile),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  bool ok = true;
  if (!call.workingFolder.empty())
    ok = posix_spawn_file_actions_addchdir_np(&actions, call.workingFolder.c_str()) == 0;
  pid_t id = 0;
  ok = ok && posix_spawn(&id, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!ok || id <= 0) return false;
  child.id = id;
  return true;
}

bool ChildRunning(ChildProcess& child) {
  if (child.id <= 0) return false;
  int status = 0;
  // A non-blocking check; once the child is collected its id is cleared, so a later call reports
  // false without calling waitpid.
  if (!Collected(static_cast<pid_t>(child.id), false, status)) return true;
  child.id = 0;
  return false;
}

void StopChild(ChildProcess& child, int waitMilliseconds) {
  if (child.id <= 0) return;
  const pid_t id = static_cast<pid_t>(child.id);
  // Cleared before signalling, so the child counts as gone from here on, whatever the wait finds.
  child.id = 0;
  kill(id, SIGTERM);
  int status = 0;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMilliseconds);
  // Polled every 10 ms; past the deadline SIGKILL follows and a blocking wait collects the child,
  // so with waitMilliseconds 0 a child still running at the first check is killed at once.
  while (!Collected(id, false, status)) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(id, SIGKILL);
      Collected(id, true, status);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

int RunToEnd(const ProgramCall& call) {
  ChildProcess child;
  if (!StartChild(call, child)) return -1;
  int status = 0;
  Collected(static_cast<pid_t>(child.id), true, status);
  // -1 covers a failed wait and an end by a signal, where WIFEXITED is false.
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path FindProgramInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // Empty PATH entries are skipped, so "a::b" searches only a and b, never the current folder.
    if (folder.empty()) continue;
    const fs::path candidate = fs::path(folder) / name;
    std::error_code ec;
    // Only a regular file this process may execute counts; the first match in PATH order wins.
    if (fs::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return fs::path();
}

#else

bool StartChild(const ProgramCall&, ChildProcess& child) {
  child.id = 0;
  return false;
}

bool ChildRunning(ChildProcess&) { return false; }

void StopChild(ChildProcess& child, int) { child.id = 0; }

int RunToEnd(const ProgramCall&) { return -1; }

fs::path FindProgramInPath(const std::string&) { return fs::path(); }

#endif
