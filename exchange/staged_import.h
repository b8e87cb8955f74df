// The staged import of a return set from the teacher edition: the three sealed files a teacher brings
// back ("Schueler_Trans.ex1", "Verbal_Trans.ex1", "Verbal_Trans.ex3") are copied into a private
// folder of the data folder, opened there with the package's password and checked whole; only then are
// a class's grades or texts written into "Schueler.dbf" or "Verbal.dbf", record by record, while
// colleagues go on working on other records.
//
// What an import guarantees:
//  - Staging: every file of the run ("Schueler_Trans.*", "Verbal_Trans.*") lies in ".mvtessaron-XXXXXX"
//    of the data folder, locked while the run lives, and nowhere else. The sealed files are copied by
//    their fixed names only; a link, a file that is not a regular file and one above 1 GB are refused.
//  - Checks before any write: each field that the live table also has carries the live table's type
//    and width; BARCODE C8, ID_KLASSE N, ID_FACH N and INHALT M are there; every memo text reads; no
//    pupil and no (BARCODE, ID_FACH) comes twice; every text's pupil is in the transfer. A failure
//    names what is wrong and changes nothing.
//  - Writes in place: a pupil found by BARCODE in the class takes every field of the transfer that the
//    pupil table has, by name; a text (BARCODE, ID_FACH) found is rewritten, else appended, a second
//    copy at school is marked deleted. Every record to be written is locked first (the locks held
//    together); one another workstation holds refuses the class and nothing is written.
//  - Safety copies first: SAVENOTEN before grades, a dated copy "Verbal_DD_MM_YYYY__hh_mm_ss.*" (with
//    memo and index) before texts, made in one journaled replacement: the whole copy or none.
//  - Nothing lost: a school pupil the transfer lacks stays; a class unknown at school and a pupil unknown
//    or now in another class are not taken over. An empty transferred text replaces the school's (the
//    teacher cleared it on purpose). What is not taken over is named in the closing box and in
//    "Tessaron_Einlesen_<TIMESTAMP>.txt" of the school root, and the sealed files are kept in
//    "Tessaron_Rueckgabe_<TIMESTAMP>/" of the data folder.
//  - Kill safety: before the first write a journal (temporary file, flushed, renamed) in the staging
//    folder names the step, the class and the checked tables; the writes can be made again with the
//    same result. A staging folder with a journal is finished by finishTessaronImports (after the next
//    log-in and before any import of a return set); one without a journal is removed.
// The exam import and the earlier commands use the same run with a scope of their own (WriteScope).
// All calls belong to the GUI thread; messages are the callers' (nothing here shows a box).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/school_files.h"
#include "platform/os/files.h"
#include "platform/runtime/status.h"

namespace mv {

// ---- names of the return set (as the teacher edition writes them, data/school_files.h) ----
inline constexpr std::string_view kTransferPupilsSealed = returnPupils().sealedTable;
inline constexpr std::string_view kTransferTextsSealed = returnTexts().sealedTable;
inline constexpr std::string_view kTransferMemoSealed = returnTexts().sealedMemo;
inline constexpr std::string_view kTransferPupils = returnPupils().table;
inline constexpr std::string_view kTransferTexts = returnTexts().table;
inline constexpr std::string_view kTransferMemo = returnTexts().memo;
// The folder of the set behind a drive letter other than A ("A:\" holds it in its root).
inline constexpr std::string_view kTransferSourceFolder = "XQ-Export\\TessaronTransfer\\";
// The prefix of the staging folders in the data folder, and the journal inside one.
inline constexpr std::string_view kTessaronStagingPrefix = ".mvtessaron-";
inline constexpr std::string_view kTessaronJournal = "Journal.txt";
// The largest sealed file taken from a drive.
inline constexpr uint64_t kTransferFileLimit = uint64_t(1) << 30;

// The three sealed files, in the order they are copied and opened.
const std::vector<std::string>& transferSetFiles();

enum class TeacherEntryKind { Grades, Texts };

// What one write takes from the staged tables and how. The default is one class's grades from the
// teacher edition; the journal keeps every field, so a killed write is finished the same way.
struct WriteScope {
  int64_t classId = 0;       // the transferred class whose pupils are taken
  bool allClasses = false;   // every transferred pupil instead (the texts of all classes at once)
  bool anyClass = false;     // a pupil is found by BARCODE whatever its class at school (exam program)
  bool grades = true;        // the pupils' fields into "Schueler.dbf"
  bool texts = false;        // the texts into "Verbal.dbf" (written before the pupils)
  // School texts whose (BARCODE, ID_FACH) the transfer lacks: of the pupils taken (Name: kept and
  // named), or of every pupil of the class at school (Remove: marked deleted after the dated copy,
  // each named).
  enum class OtherKinds { Keep, Name, Remove } otherKinds = OtherKinds::Keep;
  std::string what;          // "der Noten der Klasse 5a aus Tessaron": the report's title, the finishing message
  std::string reportPrefix = "Tessaron_Einlesen_";  // + TIMESTAMP + ".txt" in the school root
  bool keepSet = true;       // the sealed files kept in "Tessaron_Rueckgabe_<TIMESTAMP>/" when something is named
};

// What one class's import did.
struct ClassImportOutcome {
  platform::Status status;             // a refusal (lock, unknown class, failed write) with its message
  int written = 0;                     // records written or appended
  std::vector<std::string> notTaken;   // one line per pupil or text not taken over
  std::vector<std::string> removed;    // one line per school text removed (OtherKinds::Remove)
  std::string reportFile;              // "Tessaron_Einlesen_<TIMESTAMP>.txt" when notTaken is not empty
  std::string keptFolder;              // "Tessaron_Rueckgabe_<TIMESTAMP>/" when notTaken is not empty
};

// One staged return set. Not copyable.
class StagedImport {
 public:
  // A fresh staging folder in dataFolder (with its separator); nullptr when it cannot be made.
  static std::unique_ptr<StagedImport> create(const std::string& dataFolder);
  // Removes the staging folder, unless a journal in it is still open (a write that did not end).
  ~StagedImport();
  StagedImport(const StagedImport&) = delete;
  StagedImport& operator=(const StagedImport&) = delete;

  // The staging folder with one closing separator.
  const std::string& folder() const { return folder_; }

  // Copies each sealed file of sourceFolder (with its separator; names found in any letter case) into
  // the staging folder; copied counts the files copied. A link, a non-regular file or one above the
  // limit fails with its message ("Die Datei <Name> … wird nicht eingelesen.").
  platform::Status fetch(const std::string& sourceFolder, int& copied);
  // Opens the three sealed files in the staging folder under password. The first failure is returned
  // (the cipher's message); plain files of a failed try are removed. opened counts the files opened
  // before it (0: the first file did not open, a wrong password or damage; more: damage).
  platform::Status open(std::string_view password, int* opened = nullptr);
  // Ok when the three sealed files carry one set's identity (sameTransferSet), else its refusal.
  platform::Status sameSet() const;
  // The checks of the file comment against the live tables of the data folder; withClass false drops
  // the demand for ID_KLASSE in the pupils (the exam program's tables need not carry it).
  platform::Status check(bool withClass = true) const;
  // Copies outside plain tables (already checked by name) into the staging folder under the names of
  // the return set: pupils to "Schueler_Trans.dbf", texts to "Verbal_Trans.dbf", memo to
  // "Verbal_Trans.fpt". Each is copied, compared and renamed.
  platform::Status adopt(const std::string& pupils, const std::string& texts, const std::string& memo);
  // GETTRANSKLASSENID over the staged pupils: the distinct ID_KLASSE, ascending.
  std::vector<int64_t> classIds() const;
  // The ID_KLASSE of the first staged pupil record (0 when there is none).
  int64_t firstClassId() const;
  // The text kinds of the class's transferred texts (of all texts when allClasses), as GETFAECHER
  // lists them ("  - " + subject).
  std::vector<std::string> textKinds(int64_t classId, bool allClasses = false) const;
  // Writes the class's grades or texts into the live tables (see the file comment).
  ClassImportOutcome write(TeacherEntryKind kind, int64_t classId);
  // The same for any scope (both tables in one journaled run when scope asks for both).
  ClassImportOutcome write(const WriteScope& scope);

 private:
  StagedImport() = default;
  std::string data_, folder_;
  std::optional<platform::FileLock> lock_;
};

// Finishes every staging folder of dataFolder that a killed import left with a journal (the writes
// made again, the report written, the folder removed) and removes those without one. A folder whose
// run still lives (its lock held) is left. Returns one line per finished import, for the caller to
// tell; a failure to finish keeps the folder for the next time and gives its message.
std::vector<std::string> finishTessaronImports(const std::string& dataFolder);

// ---- for tests ----

// Called at each point of a write: "Bereitgestellt" (checked, before the locks), "Journal" (the
// journal in place), "Satz" after the n-th record written (1-based), "Ende" (all written, before the
// journal goes). An empty function removes it.
void setStagedImportHookForTesting(std::function<void(std::string_view step, int n)> hook);
// The time stamp of the report, the kept files and the safety copy (empty: the clock's).
void setStagedImportStampForTesting(std::string stamp);

}  // namespace mv
