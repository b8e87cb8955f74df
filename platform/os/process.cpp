// Process start with posix_spawn and Windows command-line splitting (see process.h).
#include "platform/os/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/os/nocase.h"

// Handed to posix_spawn, so a started program inherits this process's environment.
extern char** environ;

namespace mv::platform {

namespace {

// Turns a waitpid status into one number: a normal end gives the program's own code, and an end by
// SIGKILL (9) gives 128 + 9 = 137.
int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Kills the program's process group and collects the program.
void killGroup(pid_t pid) {
  ::kill(-pid, SIGKILL);
  // The negative pid above addresses a whole process group, so pid must be the leader of its own
  // group, as startProcess arranges for watched programs.
  int status = 0;
  // A signal to this process can interrupt the wait; it is repeated then, since the killed program
  // would otherwise stay a zombie.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Waits for the end of a program started in its own process group, within the time limit and as long
// as the caller does not cancel.
Result<int> waitWatched(pid_t pid, std::string_view program, const ProcessOptions& options) {
  using clock = std::chrono::steady_clock;
  // The steady clock is not affected by changes of the system time, so the time limit measures
  // real running time.
  const auto start = clock::now();
  auto lastAsked = start;
  while (true) {
    int status = 0;
    // WNOHANG makes waitpid return 0 at once while the program still runs. The end is checked
    // before the limit and the cancel, so a program found finished reports its exit code even if
    // the limit has just passed.
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return exitCodeOf(status);
    if (done < 0 && errno != EINTR) {
      // errno is saved first because the system calls in killGroup may overwrite it.
      const int error = errno;
      killGroup(pid);
      return Status::error("Auf das Programm kann nicht gewartet werden.", error);
    }
    const auto now = clock::now();
    if (options.timeLimit.count() > 0 && now - start >= options.timeLimit) {
      killGroup(pid);
      return Status::error("Das Programm \"" + std::string(program) + "\" hat sein Zeitlimit überschritten und wurde beendet.",
                           ETIMEDOUT, kProcessTimedOut);
    }
    // lastAsked begins at the start time, so the callback is first asked after 50 ms, and then no
    // more often than that although the loop turns about every 10 ms.
    if (options.cancelled && now - lastAsked >= std::chrono::milliseconds(50)) {
      lastAsked = now;
      if (options.cancelled()) {
        killGroup(pid);
        return Status::error("Das Programm \"" + std::string(program) + "\" wurde abgebrochen.", ECANCELED,
                             kProcessCancelled);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

Result<int> startProcess(std::string_view program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options) {
  std::string path = nativePath(program).string();
  if (path.empty()) return Status::error("Das Programm \"" + std::string(program) + "\" wurde nicht gefunden.", ENOENT);
  // By convention the first argument is the program itself, here with its resolved path.
  std::vector<std::string> argv{path};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // cargv points into the strings of argv, so argv must not be changed or destroyed before
  // posix_spawn has returned. The list must end with a null pointer.
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string folder;
  if (!options.workingFolder.empty()) {
    folder = nativePath(options.workingFolder).string();
    // The change of folder takes place in the child only; the current folder of this process stays
    // as it is.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  }
  // A waited-for program gets a process group of its own, so that a time limit or a cancel can end it
  // together with whatever it started.
  const bool watched = options.wait && (options.timeLimit.count() > 0 || options.cancelled);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (watched) {
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means that the child's own pid becomes its group number, which is what kill(-pid) in
    // killGroup relies on.
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  pid_t pid = 0;
  // posix_spawn returns the error number instead of setting errno, so rc is used for the message
  // and the code. The path is taken as it stands, without a search through PATH.
  int rc = posix_spawn(&pid, path.c_str(), &actions, &attributes, cargv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    return Status::error("Das Programm \"" + std::string(program) + "\" kann nicht gestartet werden: " +
                             std::strerror(rc), rc);
  }
  if (!options.wait) {
    // Nobody waits for the program: a detached thread collects its end so it leaves no zombie.
    std::thread([pid, ended = options.ended] {
      // The thread holds its own copies of pid and the callback, because startProcess returns, and
      // the caller's options may be gone, long before the program ends.
      int st = 0;
      int rc = 0;
      while ((rc = ::waitpid(pid, &st, 0)) < 0 && errno == EINTR) {
      }
      // The callback runs only when the program was really collected; after a failed wait st holds
      // no valid status.
      if (ended && rc == pid) ended(exitCodeOf(st));
    }).detach();
    return 0;
  }
  // Without a limit or a cancel callback nothing has to be polled, so the wait below simply
  // blocks.
  if (watched) return waitWatched(pid, program, options);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return Status::error("Auf das Programm kann nicht gewartet werden.", errno);
  }
  return exitCodeOf(status);
}

// Blanks inside quotes do not end an argument, and quotes may open in the middle of one: a"b c"d
// gives the single argument ab cd. A quote that is never closed runs to the end of the text.
std::vector<std::string> splitCommandLine(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < s.size() && (quoted || (s[i] != ' ' && s[i] != '\t'))) {
      if (s[i] == '\\') {
        // A run of backslashes is counted as a whole, since its meaning depends on what follows
        // it. Before a quote, three give one backslash and a literal quote; two give one backslash
        // and leave the quote for the next round, where it switches grouping.
        size_t n = 0;
        while (i < s.size() && s[i] == '\\') {
          ++n;
          ++i;
        }
        if (i < s.size() && s[i] == '"') {
          arg.append(n / 2, '\\');
          if (n % 2) {
            arg.push_back('"');
            ++i;
          }
        } else {
          // Away from a quote backslashes are ordinary characters, so C:\a\b comes through
          // unchanged.
          arg.append(n, '\\');
        }
      } else if (s[i] == '"') {
        quoted = !quoted;
        ++i;
      } else {
        arg.push_back(s[i++]);
      }
    }
    // The argument is stored even when empty, so "" on the command line gives an empty argument.
    out.push_back(std::move(arg));
  }
  return out;
}

}  // namespace mv::platform
