// Reading teacher entries at the school (see teacher_entries.h).
#include "exchange/teacher_entries.h"

#include <cctype>

#include "core/common/drive_choice.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/startup/file_recovery.h"
#include "core/shell/winshell.h"
#include "data/lookups_classes.h"
#include "data/school_files.h"
#include "exchange/dlgeinlesenstart.h"
#include "exchange/dlgklasseimport.h"
#include "exchange/dlgtransferpasswort.h"
#include "exchange/grade_import.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::ALLTRIM;
using platform::Usual;

namespace {

// Each of the three questions must contain "TESSARON 9" in exactly this spelling, because
// tessaronQuestion finds the version digit by searching for it. Reword freely around it, but keep
// those ten characters together.
constexpr const char* kQuestionTexts =
    "Über diesen Menüpunkt können Sie Texte einer Klasse (verbale Beurteilungen, etc.), welche in TESSARON 9 "
    "(oder höher) erfasst wurden, in MEROVISTA einlesen.\r\n\r\nBITTE BEACHTEN: \r\nBereits vorhandene "
    "Text-Eingaben der einzulesenden Klasse in MEROVISTA werden durch die Texte aus TESSARON überschrieben!"
    "\r\n\r\nDie Noten werden in MEROVISTA beibehalten.\r\n\r\nWollen Sie die Texte einlesen?";
constexpr const char* kQuestionGrades =
    "Über diesen Menüpunkt können Sie die Noten einer Klasse,welche in TESSARON 9 erfasst wurden, einlesen, "
    "damit...\r\n\r\n1. der Zeugnisdruck in MEROVISTA erfolgen kann und\r\n2. die Noten auf der zentralen "
    "Notenkarteikarte in MEROVISTA eingetragen werden können.\r\n\r\nBITTE BEACHTEN:\r\nBereits vorhandene "
    "Noten-Eingaben der einzulesenden Klasse in MEROVISTA werden durch die Daten aus TESSARON überschrieben!"
    "\r\n\r\nDie Texte werden in MEROVISTA beibehalten.\r\n\r\nWollen Sie Noten einlesen?";
constexpr const char* kQuestionBoth =
    "Über diesen Menüpunkt können Sie Zeugnisdaten (Noten und Texte) einer Klasse,welche in TESSARON 9 (oder "
    "höher) erfasst wurden, einlesen, damit...\r\n\r\n1. der Zeugnisdruck in MEROVISTA erfolgen kann und\r\n"
    "2. die Noten auf der zentralen Notenkarteikarte in MEROVISTA eingetragen werden können.\r\n\r\nBITTE "
    "BEACHTEN:\r\nBereits vorhandene Eingaben der einzulesenden Klasse in MEROVISTA werden durch die Daten aus "
    "TESSARON überschrieben!\r\n\r\nWollen Sie Daten einlesen?";
constexpr const char* kNotAllFiles = "Es konnten nicht alle notwendigen Dateien kopiert werden!";
constexpr const char* kWrongPassword = "Die Daten können mit diesem Passwort nicht gelesen werden.";
// Starts with a line break because it is appended directly to another message.
constexpr const char* kNothingRead = "\r\nEs wurde nichts eingelesen.";
constexpr const char* kNoClasses = "Es wurden keine Klassen zum Einlesen gefunden.";
constexpr const char* kNoTexts = "Es sind keine einzulesenden Texte vorhanden.";
constexpr const char* kNotReleased = "Funktion vom Merovista-Admin nicht freigegeben.";
constexpr int kPasswordTries = 3;

// The lines of what was not taken over and what was removed, for the closing box.
std::string notTakenText(const ClassImportOutcome& outcome) {
  // With nothing to list the result is empty, so tellOutcome can append it to its messages without
  // a check of its own.
  if (outcome.notTaken.empty() && outcome.removed.empty()) return std::string();
  std::string text;
  if (!outcome.notTaken.empty()) text += "\r\n\r\nNicht übernommen wurden:\r\n";
  for (const std::string& line : outcome.notTaken) text += line + "\r\n";
  if (!outcome.removed.empty()) text += "\r\n\r\nEntfernt wurden (sie stehen in der Sicherungskopie der Texte):\r\n";
  for (const std::string& line : outcome.removed) text += line + "\r\n";
  // The sentence ends after the report's name when no folder was kept; otherwise it goes on to
  // name that folder.
  text += "\r\nDie Liste steht in " + outcome.reportFile +
          (outcome.keptFolder.empty() ? "." : ",\r\ndie Rückgabe ist in " + outcome.keptFolder + " aufbewahrt.");
  return text;
}

// The finishing of killed imports, told in one box each.
void finishLeftOvers() {
  for (const std::string& line : finishTessaronImports(dataFolder())) SHOWINFO(line, "Hinweis");
}

// The password dialog up to three times; true when the set opened.
bool openWithPassword(WINSHELL& shell, StagedImport& set) {
  // Files from different sets are refused before the user has to type a password.
  if (const platform::Status same = set.sameSet(); !same) {
    SHOWATTENTION(same.message(), "Hinweis");
    return false;
  }
  for (int attempt = 1; attempt <= kPasswordTries; ++attempt) {
    std::string password;
    {
      // The inner block destroys the dialog before the set is opened and before a message box
      // appears.
      DLGTRANSFERPASSWORT dialog(&shell);
      dialog.SHOW();
      // Any result but 1 gives up at once and without a message; the remaining tries are dropped.
      if (dialog.RESULT() != 1) return false;
      password = dialog.PASSWORT();
    }
    int opened = 0;
    const platform::Status s = set.open(password, &opened);
    std::fill(password.begin(), password.end(), '\0');
    if (s.isOk()) return true;
    // The count tells a wrong password from a damaged set. With 0 the password may be wrong, so
    // another try makes sense; with 1 or 2 it has already opened a file, and asking again would
    // not help.
    if (opened > 0) {
      // The first file opened with this password: the set itself is damaged.
      SHOWATTENTION(s.message() + kNothingRead, "Hinweis");
      return false;
    }
    // Tries 1 and 2 report only the wrong password. The third adds the message from opening the
    // set and says that nothing was read in.
    SHOWATTENTION(attempt < kPasswordTries ? std::string(kWrongPassword)
                                           : std::string(kWrongPassword) + "\r\n" + s.message() + kNothingRead,
                  "Hinweis");
  }
  return false;
}

}  // namespace

// One fetched set serves every class the user picks. It is owned here and handed to stepOf by
// reference, so its staging folder lasts until this function returns and a step must not keep the
// reference.
void runClassLoop(WINSHELL& shell, std::string_view kind, ClassStep stepOf, const char* another) {
  std::unique_ptr<StagedImport> set = IMPORT_TESSARONSTART(shell, kind);
  if (!set) return;
  const std::vector<int64_t> ids = GETTRANSKLASSENID(*set);
  if (ids.empty()) {
    SHOWINFO(kNoClasses, "Info");
    return;
  }
  // A set with a single class goes straight to its step, without the list and without the question
  // about another class.
  if (ids.size() == 1) {
    stepOf(shell, *set, ids.front());
    return;
  }
  platform::UsualArray names;
  // One name is added for every id, in the same order, even if the lookup finds no class. The
  // position chosen in the list can therefore be used as an index into ids.
  for (int64_t id : ids) names.emplace_back(GETKLASSEFROMID(id));
  // This moves names away, so the loop below works with ids alone.
  SETGLOBAL(key::AKLASSENIMPORT, Usual(std::make_shared<platform::UsualArray>(std::move(names))));
  // The list always offers every class of the set; the staged tables stay whole, each step takes the
  // records of its class.
  for (;;) {
    DLGKLASSEIMPORT dialog(&shell);
    dialog.CAPTION(QStringLiteral("Klasse für Import festlegen"));
    dialog.SHOW();
    const int result = dialog.RESULT();
    if (result == 2) return;
    // Only 2 leaves the loop here; a result other than 1 or 2 shows the list again.
    if (result != 1) continue;
    const int position = dialog.POSITION();
    // Positions count from 1: the second entry, position 2, is ids[1]. A position outside the
    // list, such as 0, imports nothing, but the question about another class still follows.
    if (position >= 1 && position <= static_cast<int>(ids.size())) stepOf(shell, *set, ids[position - 1]);
    if (!ASKCHOICE(another, "Abfrage", 2)) return;
  }
}

// The closing box of a step: the refusal, the unknown class, or what was read in with what was not.
void tellOutcome(const ClassImportOutcome& outcome, int64_t classId, const std::string& name, const char* what,
                const std::string& done) {
  // A refusal comes first and is shown alone. An empty name means that the school does not know
  // the class, so that message uses the number instead.
  if (!outcome.status.isOk()) {
    SHOWATTENTION(outcome.status.message(), "Hinweis");
  } else if (name.empty()) {
    SHOWATTENTION("Die Klasse mit der Nummer " + std::to_string(classId) + " ist an der Schule unbekannt; ihre " + what +
                      " wurden nicht eingelesen." + notTakenText(outcome),
                  "Hinweis");
  } else {
    SHOWINFO(done + notTakenText(outcome), "Info");
  }
}

std::string tessaronQuestion(char kind, std::string_view version) {
  std::string text = kind == 'T' ? kQuestionTexts : kind == 'N' ? kQuestionGrades : kQuestionBoth;
  // "TESSARON " is nine characters long, so at + 9 is the digit itself. Version "10" turns
  // "TESSARON 9" into "TESSARON 10"; the rest of the text is unchanged.
  const size_t at = text.find("TESSARON 9");
  if (at != std::string::npos) text.replace(at + 9, 1, version);
  return text;
}

// A declined question returns nullptr before a drive is asked for, and runClassLoop then ends
// without a further message.
std::unique_ptr<StagedImport> IMPORT_TESSARONSTART(WINSHELL& shell, std::string_view kind) {
  if (kind.substr(0, 1) == "T" && !ASKCHOICE(kQuestionTexts, "Abfrage", 2)) return nullptr;
  if (kind.substr(0, 1) == "N" && !ASKCHOICE(kQuestionGrades, "Abfrage", 2)) return nullptr;
  if (kind == "NT" && !ASKCHOICE(kQuestionBoth, "Abfrage", 2)) return nullptr;
  return fetchReturnSet(shell);
}

// The order matters: the set is copied, opened and then checked, and only a set that passed all
// three is returned. Each early return after create destroys the set and with it the staging
// folder. Callers need no message for nullptr, since failures are reported here or in
// openWithPassword.
std::unique_ptr<StagedImport> fetchReturnSet(WINSHELL& shell) {
  const std::string data = dataFolder();
  finishLeftOvers();  // a killed import is finished before a new one starts
  const std::string drive = GETKOPIERZIEL("Laufwerk mit der Rückgabe aus Tessaron");
  if (drive.empty()) return nullptr;
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
  // Only the first character of the choice counts: "a" gives "A:\", while "e" gives
  // "E:\XQ-Export\TessaronTransfer\".
  const std::string source =
      letter == 'A' ? std::string("A:\\") : std::string(1, letter) + ":\\" + std::string(kTransferSourceFolder);
  // A return set that a kill interrupted on the drive is finished or undone first: the files read
  // are then all of one set.
  RECOVERREPLACEMENTS({source});
  std::unique_ptr<StagedImport> set = StagedImport::create(data);
  if (!set) {
    SHOWATTENTION(std::string("Der Arbeitsordner für das Einlesen kann im Datenverzeichnis nicht angelegt werden.") +
                      kNothingRead,
                  "Hinweis");
    return nullptr;
  }
  int copied = 0;
  if (platform::Status s = set->fetch(source, copied); !s.isOk()) {
    SHOWATTENTION(s.message() + kNothingRead, "Abbruch");
    return nullptr;
  }
  // A missing file is not an error for fetch, it only lowers the count. Two of the three files
  // therefore pass the status test above and are refused here.
  if (copied < static_cast<int>(transferSetFiles().size())) {
    SHOWATTENTION(kNotAllFiles, "Abbruch");
    return nullptr;
  }
  if (!openWithPassword(shell, *set)) return nullptr;
  // The check reads the opened tables, so it has to follow the password. Its default also demands
  // ID_KLASSE, which the choice of a class depends on.
  if (platform::Status s = set->check(); !s.isOk()) {
    SHOWATTENTION(s.message() + kNothingRead, "Hinweis");
    return nullptr;
  }
  return set;
}

std::vector<int64_t> GETTRANSKLASSENID(const StagedImport& set) { return set.classIds(); }

// Has the signature runClassLoop expects of a step. Declining writes nothing and returns to the
// loop, where another class can be chosen.
void NOTEN_EINLESEN(WINSHELL&, StagedImport& set, int64_t classId) {
  const std::string name = ALLTRIM(GETKLASSEFROMID(classId));
  if (!ASKCHOICE("Sollen die Noten der Klasse " + name + " eingelesen werden?", "Abfrage", 2)) return;
  tellOutcome(set.write(TeacherEntryKind::Grades, classId), classId, name, "Noten",
             "Die Noten der Klasse " + name + " wurden eingelesen.");
}

// Asks and reports for the scope it is given, which the caller must have set to texts. The class
// name comes from scope.classId even when the scope covers all classes.
void textStep(StagedImport& set, const WriteScope& scope, bool shortDone) {
  const std::string name = ALLTRIM(GETKLASSEFROMID(scope.classId));
  const std::vector<std::string> kinds = set.textKinds(scope.classId, scope.allClasses);
  if (kinds.empty()) {
    SHOWINFO(kNoTexts, "Info");
    return;
  }
  std::string list;
  // Each kind already starts with "  - ", so this gives one bulleted line per kind. The list is
  // used in the question and, unless shortDone is set, again in the closing message.
  for (const std::string& k : kinds) list += k + "\r\n";
  if (!ASKCHOICE("Sollen die Texte \r\n\r\n" + list + "\r\n" + "der Klasse " + name + " eingelesen werden?", "Abfrage", 2))
    return;
  tellOutcome(set.write(scope), scope.classId, name, "Texte",
              shortDone ? "Die Texte der Klasse " + name + " wurden eingelesen."
                        : "Die Texte\r\n\r\n" + list + "\r\n" + "der Klasse " + name + " wurden eingelesen.");
}

void TEXTE_EINLESEN(WINSHELL&, StagedImport& set, int64_t classId) {
  WriteScope scope;
  scope.classId = classId;
  // A new WriteScope has grades switched on, so without this line the class's grades would be
  // overwritten along with its texts. otherKinds stays at Keep, which leaves school texts missing
  // from the transfer alone.
  scope.grades = false;
  scope.texts = true;
  textStep(set, scope, false);
}

Usual IMPORT_TESSARONNOTEN(WINSHELL& shell) {
  runClassLoop(shell, "N", NOTEN_EINLESEN, "Wollen Sie Noten einer weiteren Klasse einlesen?");
  return Usual();
}

Usual IMPORT_TESSARONTEXTE(WINSHELL& shell) {
  runClassLoop(shell, "T", TEXTE_EINLESEN, "Wollen Sie Texte einer weiteren Klasse einlesen?");
  return Usual();
}

Usual EINLESENSTART(WINSHELL& shell) {
  // The release is read before the dialog, as the settings file says it then.
  const bool released = iniInt(schoolIniFile(), "Setup", "Einlesen", 0) == 1;
  // Both values are copied out of the dialog, so it is already destroyed when the boxes and
  // imports below run.
  int result = 0, choice = 0;
  {
    DLGEINLESENSTART dialog(&shell);
    dialog.SHOW();
    result = dialog.RESULT();
    choice = dialog.ERGEBNIS();
  }
  if (result == 2) {
    SHOWINFO("Abbruch durch Anwender", "Info");
  } else if (result == 1) {
    // Choice 1 runs without the release; only choices 2 and 3 depend on it.
    if (choice == 1) {
      EINLESEN_XQNV(shell);
    } else if (choice == 2 || choice == 3) {
      if (!released)
        SHOWATTENTION(kNotReleased, "Hinweis");
      else if (choice == 2)
        IMPORT_TESSARONNOTEN(shell);
      else
        IMPORT_TESSARONTEXTE(shell);
    }
  }
  // Every path ends here, also after an abort or a refused choice, so the user always gets a start
  // window back.
  if (globalLogic(key::ADMIN))
    shell.ZEIGESTARTFENSTERADMIN();
  else
    shell.ZEIGESTARTFENSTER();
  return Usual();
}

// Returns Continue even if a left-over import could not be finished. Its message is shown, and its
// folder stays for the next attempt.
StepOutcome finishTeacherEntriesStep(StepContext&) {
  finishLeftOvers();
  return StepOutcome::Continue;
}

}  // namespace mv
