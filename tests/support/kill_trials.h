// Kill trials for whatever replaces files: the operation runs in a copy of the test program (a worker,
// "--kill-worker <operation> <report> <kill step> <arguments...>") that is ended with SIGKILL at
// each step of the replacement and at random moments; after each kill the scenario's next start
// runs and the folders must hold, byte for byte, their state before or their state after the
// operation, nothing else.
//
// Worker side: an operation registered by name (KillOperation) sets up its globals from its
// arguments, calls killWorkerReady() right before the operation starts and returns its exit code.
// The worker reports "bereit", each step of the replacement ("Zug 3") and of the command's own steps
// (killWorkerStep), "dauer <microseconds>" and "fertig <code>" into the report file.
// The worker operation "wiederherstellen <folders...>" runs the recovery alone (to be killed in it).
// Workers run without the flushes to disk (a kill cannot tell them apart; see runKillWorker).
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/files.h"
#include "platform/os/replacement.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/worker_zygote.h"

namespace mv::testing {

// Every file and folder below root with its bytes ("<folder>" for a folder), by relative path;
// entries for which skip answers true (relative path) are left out.
using TreeState = std::map<std::string, std::string>;
inline TreeState treeState(const std::filesystem::path& root, const std::function<bool(const std::string&)>& skip = {}) {
  TreeState out;
  std::error_code ec;
  if (!std::filesystem::exists(root, ec)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = e.path().lexically_relative(root).generic_string();
    if (skip && skip(name)) continue;
    out[name] = e.is_directory() ? "<folder>" : readFile(e.path());
  }
  return out;
}

// The names that differ between two states, for short messages.
inline std::string stateDifference(const TreeState& a, const TreeState& b) {
  std::string out;
  for (const auto& [k, v] : a)
    if (!b.count(k)) out += " -" + k;
    else if (b.at(k) != v) out += " ~" + k;
  for (const auto& [k, v] : b)
    if (!a.count(k)) out += " +" + k;
  return out;
}

// The entries of now that are neither as in before nor as in after (absent counts as a state).
inline std::string entriesNeitherOldNorNew(const TreeState& before, const TreeState& after, const TreeState& now) {
  std::string out;
  std::map<std::string, bool> names;
  for (const TreeState* t : {&before, &after, &now})
    for (const auto& [k, v] : *t) names[k] = true;
  const auto of = [](const TreeState& t, const std::string& k) { return t.count(k) ? t.at(k) : std::string("<fehlt>"); };
  for (const auto& [k, unused] : names)
    if (of(now, k) != of(before, k) && of(now, k) != of(after, k)) out += " " + k;
  return out;
}

// Whether the table image now holds, record by record, either the record of a or that of b (the same
// header as one of them, the same size): a table rewritten record by record between the two states.
inline bool tableRecordsBetween(const std::string& a, const std::string& b, const std::string& now) {
  if (now.size() != a.size() || now.size() != b.size() || now.size() < 32) return false;
  const auto u16 = [&](size_t at) { return static_cast<size_t>(static_cast<unsigned char>(now[at])) |
                                           static_cast<size_t>(static_cast<unsigned char>(now[at + 1])) << 8; };
  const size_t header = u16(8), record = u16(10);
  if (header > now.size() || record == 0) return false;
  const auto same = [&](size_t from, size_t n) {
    return now.compare(from, n, a, from, n) == 0 || now.compare(from, n, b, from, n) == 0;
  };
  if (!same(0, header)) return false;
  size_t at = header;
  for (; at + record <= now.size(); at += record)
    if (!same(at, record)) return false;
  return same(at, now.size() - at);
}

// What a replacement, a write of ours or the updater left below root that the next start must have
// removed: staging folders, journals, temporary files, "Update.laeuft". "" when none, else the names.
inline std::string leftoversOfOurs(const std::filesystem::path& root) {
  std::string out;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(platform::kStagingPrefix) || name.starts_with(platform::kJournalPrefix) ||
        name.starts_with(platform::kTempPrefix) || name == "Update.laeuft")
      out += " " + it->path().lexically_relative(root).generic_string();
  }
  return out;
}

using KillOperation = std::function<int(const std::vector<std::string>& arguments)>;
inline std::map<std::string, KillOperation>& killOperations() {
  static std::map<std::string, KillOperation> operations;
  return operations;
}
struct RegisterKillOperation {
  RegisterKillOperation(const std::string& name, KillOperation op) { killOperations()[name] = std::move(op); }
};

struct KillWorkerState {
  std::string report;
  std::chrono::steady_clock::time_point ready;
  std::string killAt;  // "#k" or "-"
  int steps = 0;       // the kill points passed so far
};
inline KillWorkerState& killWorkerState() {
  static KillWorkerState s;
  return s;
}
inline void reportLine(const std::string& line) {
  std::ofstream out(killWorkerState().report, std::ios::app);
  out << line << '\n';
}
inline void killWorkerReady() {
  reportLine("bereit");
  killWorkerState().ready = std::chrono::steady_clock::now();
}
// A kill point of the worker: reported as "#k <step> <n>", and the worker dies there when k is its
// kill point. The replacement's steps come here; an operation brings the named steps of its command
// here too (e.g. killWorkerStep("Einlesen:Satz", 2) from the command's own test hook). A step name
// holds no space.
inline void killWorkerStep(std::string_view step, int n) {
  const std::string seen = "#" + std::to_string(++killWorkerState().steps);
  reportLine(seen + " " + std::string(step) + " " + std::to_string(n));
  if (seen == killWorkerState().killAt) ::raise(SIGKILL);
}
// The moment each temporary file of ours is written whole, before its rename (writeFileAtomic,
// platform::copyFileChecked and the other writes through openTempBeside), as kill points "Temporaer n" of the
// worker. An operation opts in (each write adds a trial).
inline void killAtTemporaries() {
  static int written = 0;
  platform::setTemporaryWrittenHookForTesting([](const std::filesystem::path&) { killWorkerStep("Temporaer", ++written); });
}


// The worker's main: argv[0] "--kill-worker", then operation, report, kill point ("-" none, else
// "#k": at the k-th step of any replacement or recovery in the run), arguments.
inline int runKillWorker(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string operation = argv[1];
  killWorkerState().report = argv[2];
  killWorkerState().killAt = argv[3];
  const std::vector<std::string> arguments(argv + 4, argv + argc);
  // A kill leaves the system's file cache as it was: the flushes guard against power cuts and cannot
  // change what a kill leaves, so the workers run without them (their cost is measured in bench/).
  platform::setReplacementFlushing(false);
  platform::setReplacementHookForTesting([](std::string_view step, int n) {
    killWorkerStep(step, n);
    return true;
  });
  static RegisterKillOperation recovery("wiederherstellen", [](const std::vector<std::string>& folders) {
    std::vector<std::filesystem::path> paths(folders.begin(), folders.end());
    killWorkerReady();
    platform::recoverReplacements(paths);
    return 0;
  });
  const auto found = killOperations().find(operation);
  if (found == killOperations().end()) return 3;
  killWorkerState().ready = std::chrono::steady_clock::now();
  const int code = found->second(arguments);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - killWorkerState().ready);
  reportLine("dauer " + std::to_string(took.count()));
  reportLine("fertig " + std::to_string(code));
  return code;
}

// A scenario works in a folder of its own per trial (dir), so that the workers of several trials run
// at once; arrange, start, state and check run in the test program, one trial after the other.
struct KillScenario {
  std::string operation;                                              // the worker operation
  std::function<std::vector<std::string>(const std::filesystem::path& dir)> arguments;  // its arguments
  std::function<void(const std::filesystem::path& dir)> arrange;      // puts the state before in place
  std::function<void(const std::filesystem::path& dir)> start;        // the next start (its real step)
  std::function<TreeState(const std::filesystem::path& dir)> state;   // the folders compared
  std::function<std::string(const std::filesystem::path& dir)> check; // further checks: "" or what is wrong
  std::function<std::vector<std::string>(const std::filesystem::path& dir)> recoveryFolders;  // for a killed recovery
  // The worker operation of the recovery that is killed, given recoveryFolders: "wiederherstellen"
  // (the replacements' recovery alone) or the command's own (which finishes its journal too).
  std::string recoveryOperation = "wiederherstellen";
  // Kinds of the command's own steps (killWorkerStep) after which the recovery is killed too, each at
  // its first, middle and last occurrence; the first replacement's moves and done mark always are.
  std::vector<std::string> recoveryAfterKinds;
  // A command that writes record by record (a colleague may work on other records meanwhile): each
  // entry of the state must be as before or as after, not the state as a whole.
  bool entryWise = false;
  int randomTrials = 40;
  // Tables (relative names in the state) that the command goes on rewriting record by record after its
  // last replacement, as a check of its classes does: a kill there may leave each of their records as
  // the replacement left it or as the run ends them, with everything else as after the run.
  std::vector<std::string> rewrittenAfterReplacement;
  // At most this many kills at steps (0: at every step): the first and last step of each kind (journal,
  // move, done mark, clean-up) and evenly spread moves between. For commands with many files, whose
  // every move the replacement's own test kills at.
  size_t stepTrials = 0;
};

// The steps to kill at: all, or at most limit of them as KillScenario::stepTrials says.
inline std::vector<std::string> chosenSteps(const std::vector<std::string>& steps, size_t limit) {
  if (limit == 0 || steps.size() <= limit) return steps;
  std::vector<bool> take(steps.size(), false);
  std::map<std::string, std::pair<size_t, size_t>> kinds;  // kind -> first, last index
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string kind = steps[i].substr(steps[i].find(' ') + 1, steps[i].rfind(' ') - steps[i].find(' ') - 1);
    if (!kinds.count(kind)) kinds[kind] = {i, i};
    kinds[kind].second = i;
  }
  size_t taken = 0;
  for (const auto& [kind, range] : kinds)
    for (size_t i : {range.first, range.second})
      if (!take[i]) take[i] = true, ++taken;
  for (size_t i = 0; taken < limit && i < steps.size(); i += std::max<size_t>(1, steps.size() / limit))
    if (!take[i]) take[i] = true, ++taken;
  std::vector<std::string> out;
  for (size_t i = 0; i < steps.size(); ++i)
    if (take[i]) out.push_back(steps[i]);
  return out;
}

// The kill trials of whole commands take minutes in the sanitizer build (a worker program per trial);
// they run in CTest groups of their own ("users_kill", "exchange_kill") that set
// MEROVISTA_KILL_TRIALS, and are skipped in the others.
#define MV_KILL_TRIALS_ONLY()                                                        \
  do {                                                                               \
    if (!std::getenv("MEROVISTA_KILL_TRIALS")) GTEST_SKIP() << "kill trials: run the *_kill group"; \
  } while (0)

// One run of the worker; its exit code and report lines. killAfterReadyUs >= 0: killed that long
// after it reported "bereit".
inline std::pair<int, std::vector<std::string>> runKillWorkerOnce(const std::string& report, const std::string& operation,
                                                                  const std::string& killAt,
                                                                  const std::vector<std::string>& arguments,
                                                                  int64_t killAfterReadyUs = -1) {
  std::filesystem::remove(report);
  std::vector<std::string> rest = {operation, report, killAt};
  rest.insert(rest.end(), arguments.begin(), arguments.end());
  // Forked by the thread's zygote; started anew only when there is none.
  const pid_t forked = threadZygote().start(rest);
  const pid_t pid = forked > 0 ? forked : startSelf("--kill-worker", rest);
  if (killAfterReadyUs >= 0) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit) {
      if (readFile(report).find("bereit\n") != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(killAfterReadyUs));
    ::kill(pid, SIGKILL);
  }
  const int code = forked > 0 ? threadZygote().wait() : waitChild(pid);
  std::vector<std::string> lines;
  std::istringstream in(readFile(report));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return {code, lines};
}

// Runs every trial of the scenario below work: a kill at each step of every replacement of the
// operation (and each of its own steps); after the first, middle and last move of the first
// replacement, after its done mark and after the first, middle and last step of each kind in
// recoveryAfterKinds, a kill at each step of the recovery (recoveryOperation: its moves back, its
// undone mark, each removal of its clean-up, its own steps; at most stepTrials of them), then a kill
// of the next recovery at the same step, then the next start; and randomTrials kills at random moments. After the next start nothing of ours may be left
// (leftoversOfOurs). Four workers run at a time.
inline void runKillTrials(const KillScenario& s, const std::filesystem::path& work) {
  namespace fs = std::filesystem;
  // The starts after the kills run without flushes too, as the workers do.
  struct FlushesOff {
    FlushesOff() { platform::setReplacementFlushing(false); }
    ~FlushesOff() { platform::setReplacementFlushing(true); }
  } flushesOff;
  // The state before, and after a run that is not killed.
  const fs::path first = work / "lauf";
  s.arrange(first);
  const TreeState before = s.state(first);
  const auto [code, lines] = runKillWorkerOnce((work / "lauf.txt").string(), s.operation, "-", s.arguments(first));
  ASSERT_EQ(code, 0) << "the worker's run failed";
  s.start(first);
  const TreeState after = s.state(first);
  ASSERT_NE(before, after) << "the operation changed nothing";
  std::vector<std::string> steps;
  int64_t duration = 1000;
  for (const std::string& l : lines) {
    if (l.starts_with("dauer ")) duration = std::stoll(l.substr(6));
    else if (l.starts_with("#")) steps.push_back(l);
  }
  ASSERT_FALSE(steps.empty()) << "the operation made no replacement";
  // The state when the last replacement is through: a command may go on working on the tables it
  // replaced (a table check, the class check of an import), which a kill may stop; that is the table
  // engine's part, not the replacement's, so this state counts as "after" too.
  const fs::path last = work / "letzter";
  s.arrange(last);
  const std::string lastStep = steps.back().substr(0, steps.back().find(' '));
  EXPECT_EQ(runKillWorkerOnce((work / "letzter.txt").string(), s.operation, lastStep, s.arguments(last)).first,
            128 + SIGKILL);
  s.start(last);
  const TreeState replaced = s.state(last);
  // The points a recovery is killed after: the first, middle and last move before the done mark, and
  // the done mark.
  std::vector<std::string> moves, done;
  for (const std::string& step : steps) {
    if (step.find(" Erledigt ") != std::string::npos) {
      done.push_back(step);
      break;
    }
    if (step.find(" Zug ") != std::string::npos) moves.push_back(step);
  }
  if (moves.size() > 3) moves = {moves.front(), moves[moves.size() / 2], moves.back()};
  moves.insert(moves.end(), done.begin(), done.end());
  for (const std::string& kind : s.recoveryAfterKinds) {
    std::vector<std::string> ofKind;
    for (const std::string& step : steps)
      if (step.find(" " + kind + " ") != std::string::npos) ofKind.push_back(step);
    if (ofKind.size() > 3) ofKind = {ofKind.front(), ofKind[ofKind.size() / 2], ofKind.back()};
    moves.insert(moves.end(), ofKind.begin(), ofKind.end());
  }

  struct Trial {
    std::string what;
    std::string killAt;       // "#k" or "-" (random)
    int64_t afterUs = -1;     // random: the moment
    std::string recoveryKill;  // "#k": the recovery is killed at its k-th step, then the next one too
    fs::path dir;
  };
  std::vector<Trial> trials;
  auto point = [](const std::string& step) { return step.substr(0, step.find(' ')); };
  for (const std::string& step : chosenSteps(steps, s.stepTrials)) trials.push_back({"killed at " + step, point(step)});
  if (s.recoveryFolders)
    for (const std::string& step : moves) {
      // The recovery's own steps after this kill (every move put back, the undone mark, every removal
      // of its clean-up), from a run that is not killed.
      const fs::path probe = work / "probe";
      s.arrange(probe);
      const std::string report = (work / "probe.txt").string();
      runKillWorkerOnce(report, s.operation, point(step), s.arguments(probe));
      std::vector<std::string> recoverySteps;
      for (const std::string& l : runKillWorkerOnce(report, s.recoveryOperation, "-", s.recoveryFolders(probe)).second)
        if (l.starts_with("#")) recoverySteps.push_back(l);
      std::error_code ec;
      fs::remove_all(probe, ec);
      for (const std::string& r : chosenSteps(recoverySteps, s.stepTrials))
        trials.push_back({"killed at " + step + ", the recovery twice at " + r, point(step), -1, point(r)});
    }
  std::mt19937 random(20260305);
  std::uniform_int_distribution<int64_t> moment(0, duration + duration / 5);
  for (int i = 0; i < s.randomTrials; ++i) {
    const int64_t at = moment(random);
    trials.push_back({"trial " + std::to_string(i) + " killed after " + std::to_string(at) + " us", "-", at});
  }
  // The number of trials, in the test's XML report (--gtest_output=xml).
  ::testing::Test::RecordProperty("kill_trials", static_cast<int>(trials.size()));
  for (size_t i = 0; i < trials.size(); ++i) {
    trials[i].dir = work / ("versuch" + std::to_string(i));
    s.arrange(trials[i].dir);
  }
  std::vector<int> codes(trials.size(), -1), recoveryCodes(trials.size(), -1);
  std::atomic<size_t> next{0};
  auto runner = [&] {
    for (size_t i; (i = next.fetch_add(1)) < trials.size();) {
      const Trial& t = trials[i];
      const std::string report = (t.dir.string() + ".txt");
      codes[i] = runKillWorkerOnce(report, s.operation, t.killAt, s.arguments(t.dir), t.afterUs).first;
      if (!t.recoveryKill.empty()) {
        recoveryCodes[i] = runKillWorkerOnce(report, s.recoveryOperation, t.recoveryKill, s.recoveryFolders(t.dir)).first;
        // Killed again at the same step of its own, when it gets that far.
        runKillWorkerOnce(report, s.recoveryOperation, t.recoveryKill, s.recoveryFolders(t.dir));
      }
    }
  };
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k) threads.emplace_back(runner);
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < trials.size(); ++i) {
    const Trial& t = trials[i];
    SCOPED_TRACE(t.what);
    if (t.killAt != "-") {
      EXPECT_EQ(codes[i], 128 + SIGKILL);
    }
    if (!t.recoveryKill.empty()) {
      EXPECT_EQ(recoveryCodes[i], 128 + SIGKILL);
    }
    s.start(t.dir);
    const TreeState now = s.state(t.dir);
    if (s.entryWise) {
      EXPECT_EQ(entriesNeitherOldNorNew(before, after, now), "") << "neither as before nor as after";
    } else {
      const auto rewriting = [&] {
        if (s.rewrittenAfterReplacement.empty()) return false;
        std::map<std::string, bool> names;
        for (const TreeState* st : {&replaced, &after, &now})
          for (const auto& [k, v] : *st) names[k] = true;
        const auto of = [](const TreeState& st, const std::string& k) { return st.count(k) ? st.at(k) : std::string("<fehlt>"); };
        for (const auto& [k, unused] : names) {
          if (of(now, k) == of(after, k)) continue;
          const bool rewritten = std::find(s.rewrittenAfterReplacement.begin(), s.rewrittenAfterReplacement.end(), k) !=
                                 s.rewrittenAfterReplacement.end();
          if (!rewritten || !(of(now, k) == of(replaced, k) || tableRecordsBetween(of(replaced, k), of(after, k), of(now, k))))
            return false;
        }
        return true;
      };
      EXPECT_TRUE(now == before || now == after || now == replaced || rewriting())
          << "neither before (" << stateDifference(before, now) << ") nor after (" << stateDifference(after, now) << ")";
    }
    if (s.check) {
      EXPECT_EQ(s.check(t.dir), "");
    }
    EXPECT_EQ(leftoversOfOurs(t.dir), "") << "left after the next start";
    std::error_code ec;
    fs::remove_all(t.dir, ec);
  }
}

}  // namespace mv::testing
