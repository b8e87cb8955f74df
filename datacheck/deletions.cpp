// Deleting classes, entries, a pupil's texts and all pupils (see deletions.h).
#include "datacheck/deletions.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/messages/dlganzeige.h"
#include "core/messages/messages.h"
#include "core/shell/winshell.h"
#include "data/school_files.h"
#include "data/user_count.h"
#include "datacheck/step_tables.h"
#include "platform/gui/window_kinds.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

using datacheck::existsIn;
using datacheck::fileIn;
using datacheck::openTable;
using platform::ALLTRIM;
using platform::DBSERVER;
using platform::Usual;

namespace {

constexpr std::string_view kPupils = pupilTable();
constexpr std::string_view kTexts = verbalTable();
constexpr std::string_view kClasses = classTable();
constexpr int kGradeFields = 50;

constexpr std::string_view kNoClassChosen = "Es wurde keine Klasse ausgewählt.\r\nEs wird nichts gelöscht!";

DeletionFaultHook& faultHook() {
  static DeletionFaultHook hook;
  return hook;
}

// The changes of one deletion, in the order they were made, so that they can be taken back.
class Journal {
 public:
  struct Table {
    DBSERVER* server;
    std::string_view name;
  };

  // Marks record recno deleted and notes it; false when the write failed.
  bool deleteRecord(const Table& table, int64_t recno) {
    if (!allowed(table.name, recno, false) || !table.server->GOTO(recno) || !table.server->DELETE()) return false;
    entries_.push_back(Entry{table, recno, {}});
    return true;
  }

  // Writes blanks into the fields at positions of record recno and notes their values before.
  bool blankFields(const Table& table, int64_t recno, const std::vector<int>& positions) {
    DBSERVER& t = *table.server;
    if (!allowed(table.name, recno, false) || !t.GOTO(recno)) return false;
    Entry entry{table, recno, {}};
    for (int pos : positions) entry.before.emplace_back(pos, t.FIELDGET(pos));
    entries_.push_back(std::move(entry));  // noted first: a partly written record is put back as well
    for (int pos : positions)
      if (!t.FIELDPUT(pos, Usual(std::string()))) return false;
    return t.SKIP(0);  // writes the record now, so a failure shows here
  }

  // Takes every change back, the last first; true when all of them were taken back.
  bool undo() {
    bool all = true;
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      DBSERVER& t = *it->table.server;
      if (!allowed(it->table.name, it->recno, true) || !t.GOTO(it->recno)) {
        all = false;
        continue;
      }
      if (it->before.empty()) {
        all = t.RECALL().isOk() && all;
        continue;
      }
      for (const auto& [pos, value] : it->before) all = t.FIELDPUT(pos, value).isOk() && all;
      all = t.SKIP(0) && all;
    }
    entries_.clear();
    return all;
  }

 private:
  struct Entry {
    Table table;
    int64_t recno;
    std::vector<std::pair<int, Usual>> before;  // empty: the record was deleted
  };

  static bool allowed(std::string_view table, int64_t recno, bool undoing) {
    return !faultHook() || faultHook()(table, recno, undoing);
  }

  std::vector<Entry> entries_;
};

// The record numbers of the visible records for which match is true, in record order. Deleted records
// are left out whatever the runtime's setting.
std::vector<int64_t> recordsWhere(DBSERVER& table, const std::function<bool(const DBSERVER&)>& match) {
  std::vector<int64_t> found;
  const int64_t count = table.RECCOUNT();
  for (int64_t r = 1; r <= count; ++r) {
    if (!table.GOTO(r) || table.DELETED()) continue;
    if (match(table)) found.push_back(r);
  }
  return found;
}

std::string trimmedField(const DBSERVER& table, std::string_view field) {
  const int pos = table.FIELDPOS(field);
  return pos > 0 ? ALLTRIM(table.FIELDGET(pos).asString()) : std::string();
}

int64_t classIdOf(const DBSERVER& table) {
  const int pos = table.FIELDPOS("ID_KLASSE");
  return pos > 0 ? table.FIELDGET(pos).asInteger() : 0;
}

// Deletes the verbal texts of the pupils whose trimmed keys are given (no empty key among them), in
// one pass over the table.
bool deleteTextsOf(Journal& journal, DBSERVER& verbal, const std::set<std::string>& keys) {
  if (keys.empty()) return true;
  const auto records =
      recordsWhere(verbal, [&](const DBSERVER& t) { return keys.count(trimmedField(t, "BARCODE")) > 0; });
  for (int64_t r : records)
    if (!journal.deleteRecord({&verbal, kTexts}, r)) return false;
  return true;
}

// Writes the tables to the disk; false when one of them failed.
bool commitAll(std::initializer_list<DBSERVER*> tables) {
  bool ok = true;
  for (DBSERVER* t : tables)
    if (t) ok = t->COMMIT().isOk() && ok;
  return ok;
}

// Takes the journal back after a failed write and tells the user what the data now hold.
DeletionOutcome reportFailure(Journal& journal, std::initializer_list<DBSERVER*> tables, std::string_view what) {
  const bool undone = journal.undo() && commitAll(tables);
  if (undone) {
    SHOWATTENTION("Beim Löschen ist ein Fehler aufgetreten.\r\nEs wurde nichts gelöscht.", "Hinweis");
    return DeletionOutcome::RolledBack;
  }
  SHOWATTENTION("Beim Löschen ist ein Fehler aufgetreten.\r\n" + std::string(what) +
                    " wurde nur zum Teil gelöscht.\r\nBitte wiederholen Sie das Löschen.",
                "Hinweis");
  return DeletionOutcome::Incomplete;
}

// The table of the data folder opened as the deletion needs it; null when it exists but cannot be had.
// *missing tells a table that does not exist.
std::unique_ptr<DBSERVER> openForDeletion(std::string_view name, bool exclusive, bool* missing) {
  const std::string folder = dataFolder();
  *missing = !existsIn(folder, name);
  if (*missing) return nullptr;
  auto table = openTable(fileIn(folder, name), exclusive);
  if (table && !datacheck::lockFile(*table)) return nullptr;
  return table;
}

std::vector<int> gradePositions(const DBSERVER& pupils) {
  std::vector<int> positions;
  for (int n = 1; n <= kGradeFields; ++n) {
    const int pos = pupils.FIELDPOS((n < 10 ? "NOTE0" : "NOTE") + std::to_string(n));
    if (pos > 0) positions.push_back(pos);
  }
  return positions;
}

// Shows the dialog of the window class name modally (under caption when given). Returns the dialog
// when it offers Contract and ended with OK, with contract pointing into it; null after Abbruch or the
// close box, and after the shell's notice when no such dialog is registered.
template <class Contract>
std::unique_ptr<platform::gui::WINDOW> choiceMadeIn(WINSHELL& shell, const char* name, const char* caption,
                                                    Contract*& contract) {
  auto window = shell.createWindowClass(platform::Symbol(name));
  contract = dynamic_cast<Contract*>(window.get());
  auto* dialog = dynamic_cast<platform::gui::DIALOGWINDOW*>(window.get());
  if (!contract || !dialog) {
    shell.showNotBuiltNotice();
    return nullptr;
  }
  if (caption) dialog->CAPTION(QString::fromUtf8(caption));
  dialog->SHOW();
  if (dialog->RESULT() != 1) return nullptr;
  return window;
}

}  // namespace

DeletionFaultHook setDeletionFaultHook(DeletionFaultHook hook) {
  std::swap(faultHook(), hook);
  return hook;
}

// ---- the class ----

DeletionOutcome deleteClass(WINSHELL* shell, const ClassChoice& choice) {
  if (choice.classId == 0) {
    SHOWINFO(kNoClassChosen, "Hinweis");
    return DeletionOutcome::Refused;
  }
  const std::string entry = ALLTRIM(choice.entry);
  bool missing = false;
  bool textsMissing = false;
  bool classesMissing = false;
  auto pupils = openForDeletion(kPupils, true, &missing);
  auto verbal = pupils ? openForDeletion(kTexts, true, &textsMissing) : nullptr;
  auto classes = pupils && (verbal || textsMissing) ? openForDeletion(kClasses, true, &classesMissing) : nullptr;
  if (!pupils || (!verbal && !textsMissing) || (!classes && !classesMissing)) {
    SHOWINFO("Im Moment kein Zugriff auf die Datenbank.\r\nSchließen Sie zuerst eventuell offene Datenfenster!",
             "Hinweis");
    return DeletionOutcome::Refused;
  }
  if (!ASKCHOICE("Klasse " + entry + " tatsächlich löschen?", "Abfrage", 2)) {
    SHOWINFO("Klasse " + entry + " wurde NICHT gelöscht!", "Hinweis");
    return DeletionOutcome::Cancelled;
  }

  Journal journal;
  bool ok = true;
  {
    DLGANZEIGE wait(shell);
    wait.CAPTION(QString::fromUtf8("Löschen"));
    wait.SHOW();
    wait.ANZEIGE("Klasse " + choice.entry + " wird gelöscht...");
    std::set<std::string> keys;
    for (int64_t r : recordsWhere(*pupils, [&](const DBSERVER& t) { return classIdOf(t) == choice.classId; })) {
      pupils->GOTO(r);
      const std::string key = trimmedField(*pupils, "BARCODE");
      if (!key.empty()) keys.insert(key);
      if (!(ok = journal.deleteRecord({pupils.get(), kPupils}, r))) break;
    }
    if (ok && verbal) ok = deleteTextsOf(journal, *verbal, keys);
    if (ok && classes) {
      const auto records = recordsWhere(*classes, [&](const DBSERVER& t) { return classIdOf(t) == choice.classId; });
      if (!records.empty()) ok = journal.deleteRecord({classes.get(), kClasses}, records.front());
    }
    ok = ok && commitAll({pupils.get(), verbal.get(), classes.get()});
    wait.ENDDIALOG();
  }
  if (!ok) return reportFailure(journal, {pupils.get(), verbal.get(), classes.get()}, "Die Klasse " + entry);
  pupils.reset();
  verbal.reset();
  classes.reset();
  if (shell) {
    shell->send("REORGANISATION");
    shell->send("HOLEKLASSEN");
  }
  SHOWINFO("Klasse " + entry + " wurde gelöscht!", "Hinweis");
  return DeletionOutcome::Deleted;
}

platform::Usual KILLKLASSE(WINSHELL& shell) {
  if (GETUSERANZAHL() > 1) {
    SHOWINFO("Löschen nicht möglich, da noch andere\r\nAnwender angemeldet sind.", "Hinweis");
    return Usual(false);
  }
  ClassChoiceContract* chooser = nullptr;
  auto window = choiceMadeIn(shell, "DLGKLASSE", "Klasse löschen", chooser);
  if (!window) return Usual(false);
  const ClassChoice choice{chooser->KLASSE(), chooser->IDKLASSE()};
  window.reset();
  return Usual(deleteClass(&shell, choice) == DeletionOutcome::Deleted);
}

// ---- the entries ----

DeletionOutcome deleteEntries(const EntryChoice& choice) {
  if (!choice.grades && !choice.texts) return DeletionOutcome::Cancelled;
  if (!choice.allClasses && choice.chosen.classId == 0) {
    SHOWINFO(kNoClassChosen, "Hinweis");
    return DeletionOutcome::Refused;
  }
  std::string question = "Getroffene Auswahl:\r\n\r\n";
  question += choice.allClasses ? "ALLE Klassen\r\n" : "Klasse: " + choice.chosen.entry + "\r\n";
  if (choice.grades) question += "ALLE Noteneingaben löschen\r\n";
  if (choice.texts) question += "ALLE Texteingaben löschen\r\n";
  question += "\r\nTatsächlich LÖSCHEN?";
  if (!ASKCHOICE(question, "Abfrage", 2)) {
    SHOWINFO("Es wird nichts gelöscht!", "Hinweis");
    return DeletionOutcome::Cancelled;
  }

  bool missing = false;
  bool textsMissing = true;
  auto pupils = openForDeletion(kPupils, true, &missing);
  auto verbal = pupils && choice.texts ? openForDeletion(kTexts, false, &textsMissing) : nullptr;
  if (!pupils || (choice.texts && !verbal && !textsMissing)) {
    SHOWINFO("Zugriff auf Datei im Moment nicht möglich!", "Hinweis");
    return DeletionOutcome::Refused;
  }

  Journal journal;
  const std::vector<int> grades = gradePositions(*pupils);
  std::set<std::string> keys;
  bool ok = true;
  for (int64_t r : recordsWhere(*pupils, [&](const DBSERVER& t) {
         return choice.allClasses || classIdOf(t) == choice.chosen.classId;
       })) {
    pupils->GOTO(r);
    if (choice.texts) {
      const std::string key = trimmedField(*pupils, "BARCODE");
      if (!key.empty()) keys.insert(key);
    }
    if (choice.grades && !(ok = journal.blankFields({pupils.get(), kPupils}, r, grades))) break;
  }
  if (ok && verbal) ok = deleteTextsOf(journal, *verbal, keys);
  ok = ok && commitAll({pupils.get(), verbal.get()});
  if (!ok) return reportFailure(journal, {pupils.get(), verbal.get()}, "Die Auswahl");
  SHOWINFO("Gewünschte Auswahl wurde gelöscht!", "Hinweis");
  return DeletionOutcome::Deleted;
}

platform::Usual KILLEINGABEN(WINSHELL& shell) {
  EntryDeletionContract* entries = nullptr;
  auto window = choiceMadeIn(shell, "DLGKILLNOTEN", nullptr, entries);
  if (!window) return Usual(false);
  const EntryChoice choice{entries->NOTEN(), entries->TEXTE(), entries->ALLEKLASSEN(),
                           ClassChoice{entries->KLASSE(), entries->IDKLASSE()}};
  window.reset();
  return Usual(deleteEntries(choice) == DeletionOutcome::Deleted);
}

// ---- one pupil's texts, all pupils ----

bool KILLVERBAL(std::string_view barcode) {
  const std::string key = ALLTRIM(barcode);
  if (key.empty()) return false;
  bool missing = false;
  auto verbal = openForDeletion(kTexts, false, &missing);
  if (!verbal) return missing;
  Journal journal;
  if (deleteTextsOf(journal, *verbal, {key}) && verbal->COMMIT()) return true;
  journal.undo();
  return false;
}

bool KILLALL() {
  bool missing = false;
  auto pupils = openForDeletion(kPupils, false, &missing);
  if (!pupils) return missing;
  Journal journal;
  for (int64_t r : recordsWhere(*pupils, [](const DBSERVER&) { return true; })) {
    if (!journal.deleteRecord({pupils.get(), kPupils}, r)) {
      journal.undo();
      return false;
    }
  }
  if (pupils->COMMIT()) return true;
  journal.undo();
  return false;
}

}  // namespace mv
