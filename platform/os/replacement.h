// The one crash-safe way to replace files and folders: a set of moves (the current entry aside, the
// staged entry into its place) prepared whole and written to a journal before the first move, so that
// whoever finds the journal later (the next start, the next command) can finish or undo it.
//
// What a replacement guarantees, also when the process is killed at any moment:
//  - Staging: the new entries are written into a hidden staging folder (".mvstage-…") first. Before
//    the journal is written every staged file and folder is flushed to disk.
//  - The journal (".mvjournal-…" in the journal folder) names every move and every staging folder. It
//    is written to a temporary file, flushed, renamed into place, and its folder flushed, before the
//    first move. After the last move (and the flush of the folders moved into) it is marked done the
//    same way; then the staging folders (with the moved-aside entries inside them) are removed, and
//    last the journal.
//  - A failure the program sees undoes every move at once, as the recovery would.
//  - Recovery (recoverReplacements) goes by the state the journal records, never by guessing from
//    where an entry lies once anything is removed:
//     - "done": only the clean-up is finished (staging folders, then the journal);
//     - not done: the moves are put back, last move first (a move whose source is gone and whose
//       target is there, unless the target's earlier entry is back there already); then every live
//       entry the journal moved is checked to be in its place, the journal is marked "undone"
//       (written and flushed as above), and only then the clean-up starts;
//     - "undone": only the clean-up is finished.
//    A recovery killed at any point, any number of times, is finished by the next: nothing is removed
//    before the journal says done or undone, and after that nothing moves, so a clean-up never takes a
//    live entry. Every live entry ends as before (not done) or as after (done). A journal is kept
//    (and named to the administrator) only when a live entry could not be put back or is missing.
//    A staging folder of ours without a journal is removed (it may hold plain data), and so are
//    temporary files of ours (kTempPrefix, platform/os/files.h) that no running write holds.
//    Journals written before the "undone" state existed are read as ever.
//  - A journal or staging folder in use by a running replacement (on this or another workstation)
//    holds a lock while its owner lives; recovery leaves it alone. The system drops the lock with the
//    process, so a killed owner's leftovers are recovered.
//  - Places: a replacement that stages outside the folders the recovery is given (a network drive a
//    school is copied to) first notes its folder in a places note (".mvorte") of one of them
//    (notePlace). Recovery looks in every noted place too and drops a place from the note once
//    nothing of ours is left there.
// Moves are renames inside one file system; the staging folders must lie on the target's.
// This module knows nothing of schools; callers name the folders.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

namespace mv::platform {

// Name starts of what a replacement leaves in a folder.
inline constexpr std::string_view kStagingPrefix = ".mvstage-";
inline constexpr std::string_view kJournalPrefix = ".mvjournal-";
inline constexpr std::string_view kPlacesNoteName = ".mvorte";

// A fresh hidden staging folder ".mvstage-XXXXXX" inside parent, locked while this object lives.
// Removed with its contents when the object goes, unless a replacement's journal took it over (then
// the replacement or the recovery removes it).
class StagingFolder {
 public:
  // Null when the folder cannot be made (parent is created when missing).
  static std::unique_ptr<StagingFolder> create(const std::filesystem::path& parent);
  ~StagingFolder();
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Leaves the folder on disk when this object goes (a journal names it now).
  void keep() { keep_ = true; }

 private:
  StagingFolder() = default;
  std::filesystem::path path_;
  int lockFd_ = -1;
  bool keep_ = false;
};

// One replacement: moves prepared by replace/putAside/replaceEntries, carried out by carryOut.
class Replacement {
 public:
  // journalFolder: where the journal is written; it must be a folder that recovery looks in.
  explicit Replacement(std::filesystem::path journalFolder);
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // A staging folder the moves come from or go to. It is flushed before the journal, and removed
  // after the replacement (also after an undo); the object must live until carryOut returns.
  void addStaging(StagingFolder& staging);
  // staged takes the place of target: target (when present) moves to aside first. aside must lie in
  // a staging folder added to this replacement.
  void replace(const std::filesystem::path& staged, const std::filesystem::path& target,
               const std::filesystem::path& aside);
  // target (when present) moves to aside without a successor.
  void putAside(const std::filesystem::path& target, const std::filesystem::path& aside);
  // from moves to to after the moves prepared before this call; an earlier move brings from there,
  // so it is not looked for until the move is made (a file taken back out of a moved-aside folder).
  void moveAfter(const std::filesystem::path& from, const std::filesystem::path& to);
  // Answers true for an entry of the target folder that stays where it is.
  using Keep = std::function<bool(const std::filesystem::path& entry)>;
  // Every entry of stagedFolder takes the place of the entry of that name in targetFolder (found in
  // any letter case; created when missing); the replaced ones go into asideFolder. With whole, the
  // other entries of targetFolder go to asideFolder too, unless keep answers true. Entries for which
  // keep answers true are not taken from stagedFolder either, and a replacement's own staging folders
  // and journals never move.
  void replaceEntries(const std::filesystem::path& stagedFolder, const std::filesystem::path& targetFolder,
                      const std::filesystem::path& asideFolder, bool whole = false, const Keep& keep = {});

  // Flushes the staging, writes the journal, makes every move, marks the journal done and cleans up.
  // A failure before the done mark undoes every move made and returns why; when a move cannot be put
  // back, the journal and staging stay for the recovery and the message names what is stuck.
  Status carryOut();

 private:
  struct Intent {
    std::filesystem::path staged, target, aside;
    bool chained = false;  // moveAfter: staged -> target, unconditionally
  };
  std::filesystem::path journalFolder_;
  std::vector<StagingFolder*> staging_;
  std::vector<Intent> intents_;
  std::vector<std::filesystem::path> createFolders_;
  int journalFd_ = -1;
};

// What the recovery did with one journal or staging folder.
struct RecoveredItem {
  enum class Kind {
    Undone,        // a journal not marked done: its moves were put back (or had been: marked undone)
    Finished,      // a journal marked done: its clean-up was finished
    StagingRemoved,  // a staging folder without journal was removed
    Failed,        // the journal could not be read, or a live entry is not in its place (left for the
                   // next time)
  };
  Kind kind = Kind::Undone;
  std::filesystem::path path;                  // the journal or staging folder
  std::vector<std::filesystem::path> folders;  // the folders put back or finished (targets of the moves)
  // For Failed: why, naming each live entry that is not in its place; otherwise what is left for the
  // next recovery (a clean-up that could not be finished), for the log.
  std::string message;
};

// Finishes or undoes every journal in the folders and removes staging folders of ours without a
// journal there (journals first, in all folders, then the staging folders). Folders that do not
// exist are skipped; a folder named twice is looked at once.
std::vector<RecoveredItem> recoverReplacements(const std::vector<std::filesystem::path>& folders);

// Adds place to the places note in noteFolder (written beside, flushed, renamed, folder flushed), so
// that a recovery given noteFolder looks in place too. Call it after any recovery of place (which
// drops a place that holds nothing of ours) and before the staging folder in place is made. A place
// already noted is not noted twice.
Status notePlace(const std::filesystem::path& noteFolder, const std::filesystem::path& place);
// The places noted in noteFolder (none without a note).
std::vector<std::filesystem::path> notedPlaces(const std::filesystem::path& noteFolder);

// Flushes a file or folder to disk (no-op while flushing is switched off).
bool flushPath(const std::filesystem::path& path);

// Benchmark seam: switches the flushes off (true: on, the default).
void setReplacementFlushing(bool on);

// Test seam: called at each point of a replacement and a recovery with its step and count:
// "Journal" after the journal is written, "Zug" after the n-th move (1-based), "Erledigt" after the
// done mark, "Zurueck" after the n-th move put back (an undo or a recovery), "Zurueckgenommen" after
// the undone mark, "Geloescht" after the n-th entry of a clean-up is removed (each file and folder
// inside a staging folder), "Entfernt" after the n-th staging folder is removed. false fails the replacement there as a failure the program sees
// would (only before the done mark; elsewhere the answer is ignored). An empty function removes it.
using ReplacementHook = std::function<bool(std::string_view step, int n)>;
void setReplacementHookForTesting(ReplacementHook hook);

}  // namespace mv::platform
