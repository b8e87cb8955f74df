// The journaled replacement and its recovery (see replacement.h).
//
// Journal text, one item a line (paths are absolute and hold no line break):
//   "mvjournal 1", "stand vorbereitet", "stand erledigt" or "stand zurueckgenommen" (every move put
//   back, only the clean-up left; journals written before that state existed know the first two),
//   then "staging <folder>" per staging folder, "ordner <folder>" per folder the replacement makes,
//   "zug <from>" + "nach <to>" per move in the order made, and "ende" last: a journal without it is
//   not one of ours.
// Places note: "mvorte 1", then "ort <folder>" per place, and "ende" last.
#include "platform/os/replacement.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/os/files.h"
#include "platform/os/nocase.h"
#include "platform/os/win_errors.h"

namespace mv::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLockName = ".mvstage-lock";
constexpr std::string_view kJournalHead = "mvjournal 1";
constexpr std::string_view kPlacesHead = "mvorte 1";

bool& flushing() {
  static bool on = true;
  return on;
}

ReplacementHook& hook() {
  static ReplacementHook h;
  return h;
}

bool hookPasses(std::string_view step, int n) { return !hook() || hook()(step, n); }

bool startsWith(const fs::path& p, std::string_view prefix) { return p.filename().string().starts_with(prefix); }

// Takes the exclusive lock of an open file at once; false when another holder has it. A file system
// without these locks counts as unlocked.
bool lockFd(int fd) {
  struct flock l {};
  l.l_type = F_WRLCK;
  l.l_whence = SEEK_SET;
#ifdef F_OFD_SETLK
  if (::fcntl(fd, F_OFD_SETLK, &l) == 0) return true;
#else
  if (::fcntl(fd, F_SETLK, &l) == 0) return true;
#endif
  return errno != EAGAIN && errno != EACCES;
}

// Opens a file and takes its lock; -1 when it cannot be opened or another holder has the lock
// (*held then true).
int openLocked(const fs::path& file, int flags, bool* held = nullptr) {
  const int fd = ::open(file.c_str(), flags | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (!lockFd(fd)) {
    ::close(fd);
    if (held) *held = true;
    return -1;
  }
  return fd;
}

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Every file and folder below root (root included), flushed.
bool flushTree(const fs::path& root) {
  bool ok = flushPath(root);
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_symlink(ec)) continue;
    if (!flushPath(it->path())) ok = false;
  }
  return ok && !ec;
}

bool inside(const fs::path& path, const fs::path& folder) {
  const std::string p = path.lexically_normal().string(), f = folder.lexically_normal().string();
  return p.size() > f.size() && p.compare(0, f.size(), f) == 0 && (f.ends_with('/') || p[f.size()] == '/');
}

bool present(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

struct Journal {
  enum class State { Prepared, Done, Undone };
  State state = State::Prepared;
  std::vector<fs::path> staging, created;
  std::vector<std::pair<fs::path, fs::path>> moves;
};

std::string journalText(const Journal& j) {
  const char* state = j.state == Journal::State::Done     ? "stand erledigt\n"
                      : j.state == Journal::State::Undone ? "stand zurueckgenommen\n"
                                                          : "stand vorbereitet\n";
  std::string t = std::string(kJournalHead) + "\n" + state;
  for (const fs::path& s : j.staging) t += "staging " + s.string() + "\n";
  for (const fs::path& c : j.created) t += "ordner " + c.string() + "\n";
  for (const auto& [from, to] : j.moves) t += "zug " + from.string() + "\nnach " + to.string() + "\n";
  return t + "ende\n";
}

bool parseJournal(const std::string& text, Journal& j) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kJournalHead) return false;
  if (!std::getline(in, line)) return false;
  if (line == "stand erledigt") j.state = Journal::State::Done;
  else if (line == "stand zurueckgenommen") j.state = Journal::State::Undone;
  else if (line != "stand vorbereitet") return false;
  bool ended = false;
  while (std::getline(in, line)) {
    if (line == "ende") {
      ended = true;
      break;
    }
    const size_t space = line.find(' ');
    if (space == std::string::npos || space + 1 >= line.size()) return false;
    const std::string word = line.substr(0, space);
    const fs::path path = line.substr(space + 1);
    if (!path.is_absolute()) return false;
    if (word == "staging") j.staging.push_back(path);
    else if (word == "ordner") j.created.push_back(path);
    else if (word == "zug") j.moves.emplace_back(path, fs::path());
    else if (word == "nach" && !j.moves.empty() && j.moves.back().second.empty()) j.moves.back().second = path;
    else return false;
  }
  for (const auto& m : j.moves)
    if (m.second.empty()) return false;
  return ended;
}

// Writes text to file through file + ".tmp": written, flushed, locked, renamed, folder flushed.
// Returns the locked descriptor of the new file (-1 on failure).
int writeJournalFile(const fs::path& file, const std::string& text) {
  const fs::path tmp = file.string() + ".tmp";
  const int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  bool ok = lockFd(fd) && writeAllBytes(fd, text) && (!flushing() || ::fsync(fd) == 0);
  std::error_code ec;
  if (ok) {
    fs::rename(tmp, file, ec);
    ok = !ec && flushPath(file.parent_path());
  }
  if (!ok) {
    ::close(fd);
    fs::remove(tmp, ec);
    return -1;
  }
  return fd;
}

// Removes what lies below folder, deepest first, one entry at a time (each a step of the hook), then
// folder itself. Links are removed, never followed.
bool removeTree(const fs::path& folder, int& removed) {
  bool ok = true;
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
  std::sort(entries.begin(), entries.end());
  for (const fs::path& e : entries) {
    std::error_code kind;
    if (fs::is_directory(fs::symlink_status(e, kind)) && !removeTree(e, removed)) {
      ok = false;
      continue;
    }
    std::error_code gone;
    if (present(e) && !fs::remove(e, gone)) ok = false;
    hookPasses("Geloescht", ++removed);
  }
  std::error_code gone;
  if (present(folder)) fs::remove(folder, gone);
  return ok && !gone && !present(folder);
}

// Removes the staging folders and then the journal (one marked done or undone: nothing moves any more,
// so a clean-up cut short is only finished by the next).
bool cleanUp(const Journal& j, const fs::path& journal) {
  bool ok = true;
  int n = 0, removed = 0;
  std::set<fs::path> parents;
  for (const fs::path& s : j.staging) {
    if (!removeTree(s, removed)) ok = false;
    parents.insert(s.parent_path());
    hookPasses("Entfernt", ++n);
  }
  for (const fs::path& p : parents) flushPath(p);
  if (!ok) return false;
  std::error_code ec;
  fs::remove(journal, ec);
  fs::remove(journal.string() + ".tmp", ec);
  flushPath(journal.parent_path());
  return true;
}

bool insideStaging(const Journal& j, const fs::path& p) {
  for (const fs::path& s : j.staging)
    if (inside(p, s)) return true;
  return false;
}

// Puts the moves back, last first, in a journal not marked done or undone: a move whose source is gone
// and whose target is there, unless what is there now is the target's earlier entry put back already
// (the earlier move that took it aside finds nothing aside any more; so a journal of an older version,
// killed in the clean-up of its undo, never has a live entry moved into the staging) or the source's
// folder inside the staging is gone (taken by such a clean-up). Then the folders the replacement
// made, when empty. What could not be put back, and every live entry the journal moved that is not in
// its place afterwards, are named in wrong (left empty: every live entry is as before).
void undoMoves(const Journal& j, size_t made, std::vector<std::string>& wrong) {
  std::set<fs::path> touched, stuck;
  int n = 0;
  for (size_t i = made; i-- > 0;) {
    const auto& [from, to] = j.moves[i];
    if (present(from) || !present(to)) continue;
    bool putBackAlready = false;
    for (size_t k = 0; k < i; ++k)
      if (j.moves[k].first == to && !present(j.moves[k].second)) putBackAlready = true;
    if (putBackAlready || (insideStaging(j, from) && !fs::is_directory(from.parent_path()))) continue;
    std::error_code ec;
    fs::rename(to, from, ec);
    if (ec) {
      wrong.push_back("Nicht zurückgelegt: " + from.string() + " (liegt in " + to.string() + ")");
      stuck.insert(from);
      continue;
    }
    touched.insert(from.parent_path());
    touched.insert(to.parent_path());
    hookPasses("Zurueck", ++n);
  }
  for (auto it = j.created.rbegin(); it != j.created.rend(); ++it) {
    std::error_code ec;
    if (fs::is_directory(*it, ec) && fs::is_empty(*it, ec)) {
      fs::remove(*it, ec);
      touched.insert(it->parent_path());
    }
  }
  for (const fs::path& t : touched) flushPath(t);
  for (size_t i = 0; i < made; ++i) {
    const fs::path& from = j.moves[i].first;
    if (!insideStaging(j, from) && !present(from) && !stuck.count(from)) wrong.push_back("Es fehlt: " + from.string());
  }
}

// A journal whose moves are all back: marked undone (flushed) before its clean-up, so that from then
// on nothing moves, whoever finishes it. fd: the locked journal, replaced by the marked one. False when
// the mark cannot be written (the journal then stays as it was, for the next recovery) or the clean-up
// is left.
bool settleUndone(Journal& j, const fs::path& journal, int& fd) {
  if (j.state != Journal::State::Undone) {
    j.state = Journal::State::Undone;
    const int marked = writeJournalFile(journal, journalText(j));
    if (marked < 0) return false;
    closeFd(fd);
    fd = marked;
    hookPasses("Zurueckgenommen", 0);
  }
  return cleanUp(j, journal);
}

std::vector<fs::path> targetFolders(const Journal& j) {
  std::vector<fs::path> out;
  for (const auto& m : j.moves) {
    bool toStaging = false;
    for (const fs::path& s : j.staging) toStaging = toStaging || inside(m.second, s);
    const fs::path folder = m.second.parent_path();
    if (!toStaging && std::find(out.begin(), out.end(), folder) == out.end()) out.push_back(folder);
  }
  return out;
}

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The places of a note; a note that is not whole (no "ende") or not ours names none.
std::vector<fs::path> readPlaces(const fs::path& note) {
  std::istringstream in(fileText(note));
  std::string line;
  std::vector<fs::path> out;
  if (!std::getline(in, line) || line != kPlacesHead) return {};
  while (std::getline(in, line)) {
    if (line == "ende") return out;
    if (!line.starts_with("ort ") || !fs::path(line.substr(4)).is_absolute()) return {};
    out.emplace_back(line.substr(4));
  }
  return {};
}

// Writes the note with these places, or removes it when there are none.
bool writePlaces(const fs::path& note, const std::vector<fs::path>& places) {
  std::error_code ec;
  if (places.empty()) {
    fs::remove(note, ec);
    flushPath(note.parent_path());
    return !ec;
  }
  std::string text = std::string(kPlacesHead) + "\n";
  for (const fs::path& p : places) text += "ort " + p.string() + "\n";
  const int fd = writeJournalFile(note, text + "ende\n");
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// True while a journal or staging folder of ours lies in the folder.
bool holdsLeftovers(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (startsWith(it->path(), kJournalPrefix) || startsWith(it->path(), kStagingPrefix)) return true;
  return false;
}

}  // namespace

Status notePlace(const fs::path& noteFolder, const fs::path& place) {
  const fs::path note = noteFolder / std::string(kPlacesNoteName);
  const fs::path absolute = fs::absolute(place).lexically_normal();
  if (absolute.string().find('\n') != std::string::npos) return Status::error("Der Ordner " + place.string() + " kann nicht vermerkt werden.");
  std::vector<fs::path> places = readPlaces(note);
  if (std::find(places.begin(), places.end(), absolute) != places.end()) return Status::ok();
  places.push_back(absolute);
  std::error_code ec;
  fs::create_directories(noteFolder, ec);
  if (!writePlaces(note, places))
    return Status::error("Im Ordner " + noteFolder.string() + " kann der Arbeitsort " + absolute.string() + " nicht vermerkt werden.");
  return Status::ok();
}

std::vector<fs::path> notedPlaces(const fs::path& noteFolder) { return readPlaces(noteFolder / std::string(kPlacesNoteName)); }

bool flushPath(const fs::path& path) {
  if (!flushing()) return true;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot flush a folder
  ::close(fd);
  return ok;
}

void setReplacementFlushing(bool on) { flushing() = on; }
void setReplacementHookForTesting(ReplacementHook h) { hook() = std::move(h); }

// ---- staging folders ----

std::unique_ptr<StagingFolder> StagingFolder::create(const fs::path& parent) {
  std::error_code ec;
  fs::create_directories(parent, ec);
  std::string pattern = (parent / (std::string(kStagingPrefix) + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return nullptr;
  std::unique_ptr<StagingFolder> s(new StagingFolder());
  s->path_ = pattern;
  s->lockFd_ = openLocked(s->path_ / std::string(kLockName), O_RDWR | O_CREAT);
  if (s->lockFd_ < 0) return nullptr;  // the destructor removes the folder
  flushPath(parent);
  return s;
}

StagingFolder::~StagingFolder() {
  if (!keep_ && !path_.empty()) {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  closeFd(lockFd_);
}

// ---- the replacement ----

Replacement::Replacement(fs::path journalFolder) : journalFolder_(std::move(journalFolder)) {}

Replacement::~Replacement() { closeFd(journalFd_); }

void Replacement::addStaging(StagingFolder& staging) { staging_.push_back(&staging); }

void Replacement::replace(const fs::path& staged, const fs::path& target, const fs::path& aside) {
  intents_.push_back({staged, target, aside});
}

void Replacement::moveAfter(const fs::path& from, const fs::path& to) { intents_.push_back({from, to, {}, true}); }

void Replacement::putAside(const fs::path& target, const fs::path& aside) { intents_.push_back({{}, target, aside}); }

void Replacement::replaceEntries(const fs::path& stagedFolder, const fs::path& targetFolder, const fs::path& asideFolder,
                                 bool whole, const Keep& keep) {
  const auto own = [&](const fs::path& p) {
    return startsWith(p, kStagingPrefix) || startsWith(p, kJournalPrefix) || (keep && keep(p));
  };
  std::error_code ec;
  if (!fs::is_directory(targetFolder, ec)) {
    // Made by the replacement (and removed again by an undo); every folder above it too.
    std::vector<fs::path> missing;
    for (fs::path p = targetFolder; !p.empty() && !fs::exists(p, ec) && p != p.parent_path(); p = p.parent_path())
      missing.push_back(p);
    createFolders_.insert(createFolders_.end(), missing.rbegin(), missing.rend());
  }
  std::vector<fs::path> staged;
  for (fs::directory_iterator it(stagedFolder, ec), end; !ec && it != end; it.increment(ec))
    if (!own(it->path())) staged.push_back(it->path());
  std::sort(staged.begin(), staged.end());
  std::set<std::string> taken;
  for (const fs::path& entry : staged) {
    const fs::path place = resolveNoCase(targetFolder / entry.filename());
    taken.insert(place.filename().string());
    intents_.push_back({entry, place, asideFolder / place.filename()});
  }
  if (!whole) return;
  std::vector<fs::path> current;
  for (fs::directory_iterator it(targetFolder, ec), end; !ec && it != end; it.increment(ec))
    if (!own(it->path()) && !taken.count(it->path().filename().string())) current.push_back(it->path());
  std::sort(current.begin(), current.end());
  for (const fs::path& entry : current) intents_.push_back({{}, entry, asideFolder / entry.filename()});
}

Status Replacement::carryOut() {
  Journal j;
  for (StagingFolder* s : staging_) j.staging.push_back(fs::absolute(s->path()));
  for (const fs::path& c : createFolders_) j.created.push_back(fs::absolute(c));
  // The moves in the order they are made; folders that the asides need inside the staging.
  std::set<fs::path> asideFolders;
  for (const Intent& i : intents_) {
    if (i.chained) {
      j.moves.emplace_back(fs::absolute(i.staged), fs::absolute(i.target));
      continue;
    }
    if (present(i.target)) {
      j.moves.emplace_back(fs::absolute(i.target), fs::absolute(i.aside));
      asideFolders.insert(i.aside.parent_path());
    }
    if (!i.staged.empty() && present(i.staged)) j.moves.emplace_back(fs::absolute(i.staged), fs::absolute(i.target));
  }
  for (const auto& m : j.moves)
    if (m.first.string().find('\n') != std::string::npos || m.second.string().find('\n') != std::string::npos)
      return Status::error("Der Pfad " + m.first.string() + " kann nicht ersetzt werden.");
  std::error_code ec;
  for (const fs::path& a : asideFolders) {
    fs::create_directories(a, ec);
    if (ec) return Status::error("Der Ordner " + a.string() + " kann nicht angelegt werden: " + systemErrorText(ec), ec.value());
  }
  for (const fs::path& s : j.staging)
    if (!flushTree(s)) return Status::error("Die vorbereiteten Dateien in " + s.string() + " lassen sich nicht sichern.");
  std::set<fs::path> stagingParents;
  for (const fs::path& s : j.staging) stagingParents.insert(s.parent_path());
  for (const fs::path& p : stagingParents) flushPath(p);

  // The journal: from here on a kill is finished or undone by whoever finds it.
  fs::create_directories(journalFolder_, ec);
  std::string pattern = (journalFolder_ / (std::string(kJournalPrefix) + "XXXXXX")).string();
  const int reserved = ::mkstemp(pattern.data());
  if (reserved < 0) return Status::error("Im Ordner " + journalFolder_.string() + " kann kein Protokoll angelegt werden.");
  const fs::path journal = pattern;
  // The reserved name becomes the journal only through the rename below; until then it is an empty
  // file that recovery does not take for a journal and removes.
  ::close(reserved);
  journalFd_ = writeJournalFile(journal, journalText(j));
  if (journalFd_ < 0) {
    fs::remove(journal, ec);
    return Status::error("Das Protokoll im Ordner " + journalFolder_.string() + " kann nicht geschrieben werden.");
  }
  for (StagingFolder* s : staging_) s->keep();

  auto fail = [&](const std::string& why, size_t made) {
    std::vector<std::string> wrong;
    undoMoves(j, made, wrong);
    if (!wrong.empty()) {
      std::string text = why;
      for (const std::string& w : wrong) text += "\r\n" + w;
      return Status::error(text);  // the journal and the staging stay for the recovery
    }
    settleUndone(j, journal, journalFd_);
    return Status::error(why);
  };
  if (!hookPasses("Journal", 0)) return fail("Der Vorgang wurde angehalten.", 0);
  for (const fs::path& c : j.created) {
    fs::create_directory(c, ec);
    if (ec) return fail("Der Ordner " + c.string() + " kann nicht angelegt werden: " + systemErrorText(ec), 0);
  }
  std::set<fs::path> touched;
  for (size_t i = 0; i < j.moves.size(); ++i) {
    const auto& [from, to] = j.moves[i];
    fs::rename(from, to, ec);
    if (ec) return fail("Der Eintrag " + from.string() + " kann nicht nach " + to.string() + " gebracht werden: " + systemErrorText(ec), i);
    touched.insert(from.parent_path());
    touched.insert(to.parent_path());
    if (!hookPasses("Zug", static_cast<int>(i) + 1)) return fail("Der Vorgang wurde angehalten.", i + 1);
  }
  for (const fs::path& t : touched)
    if (!flushPath(t)) return fail("Der Ordner " + t.string() + " lässt sich nicht sichern.", j.moves.size());
  j.state = Journal::State::Done;
  const int doneFd = writeJournalFile(journal, journalText(j));
  if (doneFd < 0) return fail("Das Protokoll im Ordner " + journalFolder_.string() + " kann nicht abgeschlossen werden.", j.moves.size());
  closeFd(journalFd_);
  journalFd_ = doneFd;
  hookPasses("Erledigt", 0);
  // Done: what is left is clean-up, which the recovery finishes after a kill.
  cleanUp(j, journal);
  closeFd(journalFd_);
  return Status::ok();
}

// ---- recovery ----

std::vector<RecoveredItem> recoverReplacements(const std::vector<fs::path>& folders) {
  std::vector<RecoveredItem> out;
  std::vector<fs::path> looked;
  const auto look = [&](const fs::path& f) {
    std::error_code ec;
    if (f.empty() || !fs::is_directory(f, ec)) return;
    const fs::path canonical = fs::weakly_canonical(f, ec);
    if (std::find(looked.begin(), looked.end(), canonical) == looked.end()) looked.push_back(canonical);
  };
  for (const fs::path& f : folders) look(f);
  // The places noted in the folders given (one level: a place's own note is not followed).
  std::vector<fs::path> notes;
  for (size_t i = 0, given = looked.size(); i < given; ++i) {
    const fs::path note = looked[i] / std::string(kPlacesNoteName);
    if (!present(note)) continue;
    notes.push_back(note);
    for (const fs::path& place : readPlaces(note)) look(place);
  }
  // Journals first: they name staging folders that may lie in another folder of the list.
  std::set<fs::path> kept;
  for (const fs::path& folder : looked) {
    std::error_code ec;
    std::vector<fs::path> journals;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (startsWith(it->path(), kJournalPrefix) && it->is_regular_file(ec)) journals.push_back(it->path());
    std::sort(journals.begin(), journals.end());
    for (const fs::path& journal : journals) {
      if (!present(journal)) continue;  // a ".tmp" removed with its journal
      bool held = false;
      int fd = openLocked(journal, O_RDWR, &held);
      if (fd < 0) continue;  // in use by a running replacement, or gone
      std::ifstream in(journal, std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      Journal j;
      if (journal.extension() == ".tmp" || text.empty()) {
        // A journal that was never renamed into place, or a reserved name: no move was made after it.
        fs::remove(journal, ec);
        closeFd(fd);
        continue;
      }
      RecoveredItem item;
      item.path = journal;
      if (!parseJournal(text, j)) {
        item.kind = RecoveredItem::Kind::Failed;
        item.message = "Das Protokoll " + journal.string() + " ist unvollständig und wurde nicht ausgeführt.";
        out.push_back(std::move(item));
        closeFd(fd);
        continue;
      }
      item.folders = targetFolders(j);
      // The journal's state decides: done or undone, only the clean-up is left (nothing moves); else
      // the moves go back, and the journal is marked undone before anything is removed.
      const std::string cleanUpLeft = "Die Zwischenablage des Protokolls " + journal.string() +
                                      " lässt sich noch nicht entfernen; das geschieht beim nächsten Start.";
      if (j.state == Journal::State::Done) {
        item.kind = RecoveredItem::Kind::Finished;
        if (!cleanUp(j, journal)) item.message = cleanUpLeft;
      } else {
        item.kind = RecoveredItem::Kind::Undone;
        std::vector<std::string> wrong;
        if (j.state == Journal::State::Prepared) undoMoves(j, j.moves.size(), wrong);
        if (!wrong.empty()) {
          item.kind = RecoveredItem::Kind::Failed;
          for (const std::string& w : wrong) item.message += (item.message.empty() ? "" : "\r\n") + w;
        } else if (!settleUndone(j, journal, fd)) {
          item.message = cleanUpLeft;
        }
      }
      // A journal that stays keeps its staging folders (they may hold a live entry).
      if (present(journal))
        for (const fs::path& st : j.staging) kept.insert(st.lexically_normal());
      closeFd(fd);
      out.push_back(std::move(item));
    }
  }
  // Staging folders without a journal (a kill before the journal was written, or its clean-up).
  for (const fs::path& folder : looked) {
    std::error_code ec;
    std::vector<fs::path> staging;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      if (startsWith(it->path(), kStagingPrefix) && it->is_directory(ec) && !it->is_symlink(ec)) staging.push_back(it->path());
    std::sort(staging.begin(), staging.end());
    for (const fs::path& s : staging) {
      if (kept.count(s.lexically_normal())) continue;
      bool held = false;
      int fd = openLocked(s / std::string(kLockName), O_RDWR, &held);
      if (held) continue;  // its owner is still at work
      closeFd(fd);
      RecoveredItem item;
      item.kind = RecoveredItem::Kind::StagingRemoved;
      item.path = s;
      int removed = 0;
      if (!removeTree(s, removed))
        item.message = "Der Ordner " + s.string() + " lässt sich noch nicht entfernen; das geschieht beim nächsten Start.";
      flushPath(folder);
      out.push_back(std::move(item));
    }
  }
  // Temporary files of ours that a killed write left (one still being written holds its lock).
  for (const fs::path& folder : looked) removeStaleTemporaries(folder);
  // A place stays noted while something of ours is left there (in use, or not recovered).
  for (const fs::path& note : notes) {
    std::vector<fs::path> kept;
    for (const fs::path& place : readPlaces(note)) {
      std::error_code ec;
      if (fs::is_directory(place, ec) && holdsLeftovers(place)) kept.push_back(place);
    }
    writePlaces(note, kept);
  }
  return out;
}

}  // namespace mv::platform
