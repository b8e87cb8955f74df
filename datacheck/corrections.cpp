// The start-up data corrections of the current report period (see corrections.h).
#include "datacheck/corrections.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/messages/dlganzeige.h"
#include "core/messages/messages.h"
#include "core/common/utilities.h"
#include "data/lookups_classes.h"
#include "data/school_files.h"
#include "datacheck/check_internal.h"
#include "datacheck/step_tables.h"
#include "datacheck/structure_check.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"

namespace mv {

using datacheck::openTable;
using datacheck::rewriteRecord;
using platform::DBSERVER;
using platform::Usual;

namespace {

const char* const kWaitCaption = "Update: Fächerkanon";
const char* const kWaitText = "Der Fächerkanon wird aktualisiert...";

// The wait window of both canon operations, with the wait cursor while it is shown (the arrow comes
// back with the end of the window).
class CanonWait {
 public:
  explicit CanonWait(platform::gui::WINDOW* owner) : window_(owner) {
    window_.CAPTION(QString::fromUtf8(kWaitCaption));
    window_.SHOW();
    window_.ANZEIGE(kWaitText);
    tellCheckWindow(window_, kWaitText);
  }
  ~CanonWait() { window_.ENDDIALOG(); }

 private:
  DLGANZEIGE window_;
  check::WaitCursor cursor_;
};

// Writes a saved row onto the current canon record.
void writeSubjectRow(DBSERVER& canon, const SubjectRow& row, bool keepSelection) {
  canon.FIELDPUT("AUSWAHL", Usual(row.auswahl));
  if (!keepSelection) {
    canon.FIELDPUT("AUSWAHLX", Usual(row.auswahlX));
    canon.FIELDPUT("AUSWAHL1", Usual(row.auswahl1));
    canon.FIELDPUT("AUSWAHL2", Usual(row.auswahl2));
    canon.FIELDPUT("NOTCOUNTED", Usual(row.notCounted));
  }
  canon.FIELDPUT("GEWICHTUNG", Usual(row.gewichtung));
  canon.FIELDPUT("BEZEICH", Usual(row.bezeich));
  canon.FIELDPUT("TYP", Usual(row.typ));
  canon.FIELDPUT("KERNFACH", Usual(row.kernfach));
}

// Writes the rows onto the canon by ID_FACH, each record taking the last row of its id. False when a
// record could not be written.
bool applyRows(DBSERVER& canon, const std::vector<SubjectRow>& rows, bool keepSelection) {
  bool ok = true;
  for (canon.GOTOP(); !canon.EOF(); canon.SKIP()) {
    int64_t id = canon.FIELDGET("ID_FACH").asInteger();
    auto last = std::find_if(rows.rbegin(), rows.rend(), [id](const SubjectRow& r) { return r.idFach == id; });
    if (last == rows.rend()) continue;
    const SubjectRow& row = *last;
    ok = rewriteRecord(canon, [id](DBSERVER& t) { return t.FIELDGET("ID_FACH").asInteger() == id; },
                       [&](DBSERVER& t) { writeSubjectRow(t, row, keepSelection); }) &&
         ok;
  }
  return ok;
}

}  // namespace

SubjectRow readSubjectRow(const DBSERVER& t) {
  SubjectRow r;
  r.idFach = t.FIELDGET("ID_FACH").asInteger();
  r.auswahl = t.FIELDGET("AUSWAHL").asLogic();
  r.auswahlX = t.FIELDGET("AUSWAHLX").asLogic();
  r.auswahl1 = t.FIELDGET("AUSWAHL1").asLogic();
  r.auswahl2 = t.FIELDGET("AUSWAHL2").asLogic();
  r.gewichtung = t.FIELDGET("GEWICHTUNG").asInteger();
  r.bezeich = t.FIELDGET("BEZEICH").asString();
  r.typ = t.FIELDGET("TYP").asString();
  r.kernfach = t.FIELDGET("KERNFACH").asLogic();
  r.notCounted = t.FIELDGET("NOTCOUNTED").asLogic();
  return r;
}

void CLEANRELUNTER() {
  auto pupils = openTable(pupilTablePath());
  if (!pupils) return;
  auto isEth = [](DBSERVER& t) { return datacheck::trimmedBeginsWith(t.FIELDGET("RELUNTER"), "eth"); };
  for (; !pupils->EOF(); pupils->SKIP())
    if (isEth(*pupils)) rewriteRecord(*pupils, isEth, [](DBSERVER& t) { t.FIELDPUT("RELUNTER", Usual("---")); });
  pupils->CLOSE();
}

void CHECKWRS() {
  std::set<int64_t> classes;
  {
    auto klassen = openTable(classTablePath());
    if (!klassen) return;
    for (; !klassen->EOF(); klassen->SKIP()) {
      int64_t track = klassen->FIELDGET("ID_BILD").asInteger();
      if (track == 592 || track == 9268) classes.insert(klassen->FIELDGET("ID_KLASSE").asInteger());
    }
  }
  if (classes.empty()) return;
  auto pupils = openTable(pupilTablePath());
  if (!pupils) return;
  static const char* const kPairs[][2] = {{"NOTE16", "NOTE32"}, {"NOTE17", "NOTE33"}, {"NOTE18", "NOTE34"}};
  auto needsMove = [&classes](DBSERVER& t) {
    if (!classes.count(t.FIELDGET("ID_KLASSE").asInteger())) return false;
    for (const auto& pair : kPairs)
      if (platform::EMPTY(t.FIELDGET(pair[1])) && !platform::EMPTY(t.FIELDGET(pair[0]))) return true;
    return false;
  };
  auto move = [](DBSERVER& t) {
    for (const auto& pair : kPairs) {
      Usual source = t.FIELDGET(pair[0]);
      if (!platform::EMPTY(t.FIELDGET(pair[1])) || platform::EMPTY(source)) continue;
      t.FIELDPUT(pair[1], source);
      t.FIELDPUT(pair[0], datacheck::emptyLike(source));
    }
  };
  for (; !pupils->EOF(); pupils->SKIP())
    if (needsMove(*pupils)) rewriteRecord(*pupils, needsMove, move);
  pupils->CLOSE();
}

void CHECKNOTENWORTE() {
  const std::string folder = dataFolder();
  const std::string source = firstDataFolder();
  const std::string table = datacheck::fileIn(folder, gradeWordsTable());
  // The template folder's copy replaces the table; in "MRVDaten" itself, or without a copy, the table
  // stays as it is.
  if (platform::sameFileName(CHECKPATH(source), CHECKPATH(folder)) || !datacheck::existsIn(source, gradeWordsTable()))
    return;
  const std::string copy = datacheck::fileIn(source, gradeWordsTable());
  auto words = openTable(table, true);
  if (!words) {
    // A missing table is fetched from the template folder as well; one held elsewhere stays.
    if (platform::fileExists(table)) return;
    if (!datacheck::replaceByCopy(copy, table)) return;
    if (datacheck::existsIn(source, gradeWordsIndex()))
      datacheck::replaceByCopy(datacheck::fileIn(source, gradeWordsIndex()), datacheck::fileIn(folder, gradeWordsIndex()));
    return;
  }
  if (datacheck::liveCount(*words) != 0) return;
  // Replaced as a whole while held, the copy's index coming along (or none, when the template has none).
  const auto work = datacheck::WorkFiles::beside(table, "tpl");
  datacheck::replaceTable(*words, work, [&] { return datacheck::copyWithCompanions(copy, work); },
                          [](DBSERVER&) { return true; });
}

void UPDATEFAECHERKANON() {
  auto canon = openTable(inDataFolder(canonTableMerged()), true);
  if (!canon) return;
  for (; !canon->EOF(); canon->SKIP())
    if (canon->FIELDGET("NOTE_NR").asInteger() == 0) canon->FIELDPUT("NOTE_NR", canon->FIELDGET("FACH_NR"));
  canon->CLOSE();
}

int64_t CHECKKLASSEN() {
  std::set<int64_t> known;
  for (const Bildungsgang& b : GETBILDUNGSGAENGE()) known.insert(b.id);
  auto klassen = openTable(classTablePath());
  if (!klassen) return 0;
  auto unknown = [&known](DBSERVER& t) { return !known.count(t.FIELDGET("ID_BILD").asInteger()); };
  int64_t count = 0;
  for (; !klassen->EOF(); klassen->SKIP()) {
    if (!unknown(*klassen)) continue;
    ++count;
    rewriteRecord(*klassen, unknown, [](DBSERVER& t) {
      t.FIELDPUT("ID_BILD", Usual(int64_t{0}));
      t.FIELDPUT("BILDGANG", Usual(""));
    });
  }
  klassen->CLOSE();
  if (count > 0)
    SHOWATTENTION("Bei " + std::to_string(count) +
                      " Klassen muss der Bildungsgang nachgetragen werden.\r\nSiehe Menü Bearbeiten - Klassen - Bildungsgang",
                  "Info");
  return count;
}

void NOTENART_EINTRAG() {
  std::string type;
  {
    auto periods = openTable(periodTablePath());
    if (!periods) return;
    for (; !periods->EOF(); periods->SKIP())
      if (periods->FIELDGET("AKTIV").asLogic()) {
        type = periods->FIELDGET("NOTENTYP").asString();
        break;
      }
  }
  auto klassen = openTable(classTablePath());
  if (!klassen) return;
  for (; !klassen->EOF(); klassen->SKIP())
    rewriteRecord(*klassen, [&type](DBSERVER& t) { return platform::RTRIM(t.FIELDGET("NOTENTYP").asString()) != platform::RTRIM(type); },
                  [&type](DBSERVER& t) { t.FIELDPUT("NOTENTYP", Usual(type)); });
  klassen->CLOSE();
}

void CHECK_FAECHERKANON() {
  auto canon = openTable(inDataFolder(canonTableMerged()));
  if (!canon) return;
  // Whether a field is set anywhere is a property of the whole table: decided and written under its
  // file lock, so no other workstation sets a selection in between.
  if (!datacheck::lockFile(*canon)) return;
  for (const char* field : {"AUSWAHLX", "AUSWAHL1", "AUSWAHL2"}) {
    bool anySet = false;
    for (canon->GOTOP(); !canon->EOF() && !anySet; canon->SKIP()) anySet = canon->FIELDGET(field).asLogic();
    if (anySet) continue;
    for (canon->GOTOP(); !canon->EOF(); canon->SKIP())
      if (canon->FIELDGET("AUSWAHL").asLogic()) canon->FIELDPUT(field, Usual(true));
  }
  canon->COMMIT();
  canon->UNLOCK();
  canon->CLOSE();
}

void CHECK_ZEUGNISEINTRAGSCHUELER() {
  std::map<int64_t, int64_t> formOfClass;
  {
    auto klassen = openTable(classTablePath());
    if (!klassen) return;
    klassen->SETORDER("ID_Klasse");
    for (klassen->GOTOP(); !klassen->EOF(); klassen->SKIP())
      formOfClass[klassen->FIELDGET("ID_KLASSE").asInteger()] = klassen->FIELDGET("ID_FORM").asInteger();
  }
  auto pupils = openTable(pupilTablePath());
  if (!pupils) return;
  auto differs = [&formOfClass](DBSERVER& t) {
    auto it = formOfClass.find(t.FIELDGET("ID_KLASSE").asInteger());
    return it != formOfClass.end() && t.FIELDGET("ID_FORM").asInteger() != it->second;
  };
  for (; !pupils->EOF(); pupils->SKIP())
    if (differs(*pupils))
      rewriteRecord(*pupils, differs, [&formOfClass](DBSERVER& t) {
        t.FIELDPUT("ID_FORM", Usual(formOfClass.at(t.FIELDGET("ID_KLASSE").asInteger())));
      });
  pupils->CLOSE();
}

bool RESTOREFAECHERKANON(DBSERVER& canon, const std::vector<SubjectRow>& rows, bool keepSelection,
                         platform::gui::WINDOW* owner) {
  CanonWait wait(owner);
  return applyRows(canon, rows, keepSelection);
}

bool KORREKTURFAECHERKANON(platform::gui::WINDOW* owner) {
  const std::string folder = dataFolder();
  if (!datacheck::existsIn(folder, canonCorrectionTable())) return true;
  CanonWait wait(owner);
  std::vector<SubjectRow> rows;
  {
    auto correction = openTable(folder + std::string(canonCorrectionTable()));
    if (!correction) return false;
    for (; !correction->EOF(); correction->SKIP()) rows.push_back(readSubjectRow(*correction));
  }
  auto canon = openTable(folder + std::string(canonTableMerged()), true);
  if (!canon) return false;
  bool written = applyRows(*canon, rows, false);
  return static_cast<bool>(canon->CLOSE()) && written;
}

}  // namespace mv
