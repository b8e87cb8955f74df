// Enciphering of the data files at rest. Between work periods the pupil table and the text table of a
// data folder (with their memo and index files) lie enciphered; at a period switch the whole folder
// that is left. A file is enciphered by copying it block by block through the cipher
// (platform::cryptFile) into a file of the same base name and another extension, and removing the
// plain file; deciphering is the same copy the other way:
//   ".DBF" <-> ".XQA" (file key), ".FPT" <-> ".FPX" and ".CDX" <-> ".SDX" (memo and index key).
// "Schueler.XQA" in a folder is the sign that its data lie enciphered.
//
// What a run guarantees, also when the workstation stops in the middle of it:
//  - A file takes its new name only whole: the copy goes to a temporary file of ours (".mvtmp-…",
//    removed by the next run and by the recovery of the next start), is flushed to disk and
//    renamed; its source is removed only afterwards. Every file under a table name is therefore
//    complete, and a source that still exists is the file's current content.
//  - The state key [Benutzer] "Datenzustand" of the folder's "MerovistaUser.INI" names the run
//    ("verschluesseln", "verschluesseln_alle", "entschluesseln") before the first file and the result
//    ("verschluesselt", "klar") after the last. A run that stopped is finished by the next transition
//    (finishInterruptedRun): it handles again every source that is still there, in the same direction.
//  - [Benutzer] "Zugang" is "Nein" from before the first file until the run ends ("Ja"), as other
//    programs and the maintenance program read it; the user registration's transition lock is what
//    keeps other workstations out meanwhile.
//  - A file that fails stops the run; the result names it, and the state key still names the run.
//  - Before deciphering, every enciphered table is tested to decipher to a table header: a key that is
//    not the one the files were enciphered with (other installation settings) changes nothing.
// The runs show the wait window DLGANZEIGE while a QApplication runs. Callers hold the transition lock
// of the folder (users/transition_lock.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv {

inline constexpr int kEncipher = 1;
inline constexpr int kDecipher = 2;

// What the state key of a folder says.
enum class DataState {
  Unknown,            // no state key: a folder no run has touched yet (or an older installation)
  Plain,              // "klar"
  Enciphered,         // "verschluesselt"
  EncipheringTables,  // "verschluesseln": a run of ZU(1) has not ended
  EncipheringAll,     // "verschluesseln_alle": a run of ZU_SWITCH(1) has not ended
  Deciphering,        // "entschluesseln": a deciphering run has not ended
};
DataState dataState(std::string_view folder);
// True while the state key names a run that has not ended.
bool runInterrupted(std::string_view folder);
// True while "Schueler.XQA" lies in the folder.
bool dataEnciphered(std::string_view folder);

// Enciphers (mode 1: the pupil and text tables with their memo and index files, and the teacher
// edition's kept copy of the texts "Verbal_Original") or deciphers
// (mode 2: every enciphered file) the data folder in CDATPFAD.
platform::Status ZU(int mode);
// One file of CDATPFAD: file (name with extension, no folder), the mode, the file's extension (".DBF",
// ".FPT", ".CDX", ".XQA", ".FPX" or ".SDX") and the key. A file that does not exist is no failure; a
// name with a folder part or another ending than extension is refused, nothing touched.
platform::Status ZUMACH(std::string_view file, int mode, std::string_view extension, std::string_view key);
// Enciphers (mode 1: every table, memo and index file) or deciphers (mode 2) the folder path.
platform::Status ZU_SWITCH(int mode, std::string_view path);
// ZUMACH on the given folder.
platform::Status ZUMACH_SWITCH(std::string_view file, int mode, std::string_view extension, std::string_view key,
                               std::string_view folder);
// Finishes the run that the folder's state key names; nothing to do is success.
platform::Status finishInterruptedRun(std::string_view folder);

// The test before enciphering at log-out, on CDATPFAD: 0 both tables exist and can be had exclusively,
// 1 "SCHUELER.DBF" in use, 2 "VERBAL.DBF" in use, 5 "SCHUELER.DBF" missing, 6 "VERBAL.DBF" missing.
int CHECKDBFS();
// The same test on a given folder.
int checkTablesFree(std::string_view folder);

// Points of a run at which tests stop it: false from the hook fails the run there as a file would;
// a test may also end its process there.
enum class CipherStep {
  RunStarted,     // the state key names the run; no file is handled yet
  FileWritten,    // file (the target) is complete under its new name; its source still exists
  SourceRemoved,  // the source of file (the target) is gone
  RunEnding,      // every file is handled; the state key still names the run
};
using CipherStepHook = std::function<bool(CipherStep step, std::string_view file)>;
void setCipherStepHook(CipherStepHook hook);

}  // namespace mv
