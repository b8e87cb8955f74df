// The start-up data corrections of the current report period (see corrections.h).
#include "datacheck/corrections.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/messages/dlganzeige.h"
#include "core/messages/messages.h"
#include "core/common/utilities.h"
#include "data/lookups_classes.h"
#include "data/tables.h"
#include "data/school_files.h"
#include "datacheck/check_internal.h"
#include "datacheck/step_tables.h"
#include "datacheck/structure_check.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::DBSERVER;
using platform::Usual;

namespace {

const char* const kWaitCaption = "Update: Fächerkanon";
const char* const kWaitText = "Der Fächerkanon wird aktualisiert...";

// The wait window of both canon operations, with the wait cursor while it is shown (the arrow comes
// back with the end of the window).
class CanonWait {
 public:
  // The caption is set before SHOW, the text after it, and the same text also goes to
  // tellCheckWindow. The members are built before this body runs, so the wait cursor is already
  // there when the window appears.
  explicit CanonWait(platform::gui::WINDOW* owner) : window_(owner) {
    window_.CAPTION(QString::fromUtf8(kWaitCaption));
    window_.SHOW();
    window_.ANZEIGE(kWaitText);
    tellCheckWindow(window_, kWaitText);
  }
  // Ends the dialog first; the members go after this body in reverse order, cursor_ before
  // window_. Every return of a function holding a CanonWait passes here, so an early failure
  // cannot leave the window standing.
  ~CanonWait() { window_.ENDDIALOG(); }

 private:
  DLGANZEIGE window_;
  WaitCursor cursor_;
};

// Writes a saved row onto the current canon record.
void writeSubjectRow(DBSERVER& canon, const SubjectRow& row, bool keepSelection) {
  // AUSWAHL is written even with keepSelection; that flag spares just the four fields in the block
  // below. ID_FACH is not written at all, since it is the key by which the row was found.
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
    // Searching from the back finds the last row of an id: with rows for ids 5, 7, 5 the record
    // with ID_FACH 5 takes the third row. A record without a row is passed over and does not count
    // as a failure.
    auto last = std::find_if(rows.rbegin(), rows.rend(), [id](const SubjectRow& r) { return r.idFach == id; });
    if (last == rows.rend()) continue;
    const SubjectRow& row = *last;
    // The call stands left of "&& ok" so that it runs even after an earlier failure: one held
    // record makes the result false but does not keep the later records from being written.
    ok = rewriteRecord(canon, [id](DBSERVER& t) { return t.FIELDGET("ID_FACH").asInteger() == id; },
                       [&](DBSERVER& t) { writeSubjectRow(t, row, keepSelection); }) &&
         ok;
  }
  return ok;
}

}  // namespace

// Reads by field name, so the same function serves the open canon and the correction table,
// whatever the order of their fields.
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
  auto pupils = openDeclaredTable<DBSCHUELER_VO>(pupilTablePath());
  if (!pupils) return;
  DBSCHUELER_VO& p = *pupils;
  // The test ignores its argument and reads through p, which works because p is also the server
  // handed to rewriteRecord. It serves twice: as a cheap look before any lock is asked for, and
  // again inside rewriteRecord. "---" fails it, so a repaired record is not written again.
  auto isEth = [&p](DBSERVER&) { return trimmedBeginsWith(Usual(p.RELUNTER()), "eth"); };
  for (; !p.EOF(); p.SKIP())
    if (isEth(p)) rewriteRecord(p, isEth, [&p](DBSERVER&) { p.RELUNTER("---"); });
  p.CLOSE();
}

// Works in two passes: collect the class numbers of the two tracks, then walk the pupils and move
// grades for those classes. The inner block closes off the class table before the pupil table is
// opened.
void CHECKWRS() {
  std::set<int64_t> classes;
  {
    auto klassen = openDeclaredTable<DBKLASSEN_VO>(classTablePath());
    if (!klassen) return;
    for (; !klassen->EOF(); klassen->SKIP()) {
      const int64_t track = klassen->ID_BILD();
      if (track == 592 || track == 9268) classes.insert(klassen->ID_KLASSE());
    }
  }
  // Without a class of these tracks no pupil can qualify, so the pupil table is not even opened.
  if (classes.empty()) return;
  auto pupils = openDeclaredTable<DBSCHUELER_VO>(pupilTablePath());
  if (!pupils) return;
  DBSCHUELER_VO& p = *pupils;
  // The grades of the three subjects that these tracks keep in the later columns: from, to.
  using Get = std::string (DBSCHUELER_VO::*)() const;
  using Put = std::string (DBSCHUELER_VO::*)(std::string_view);
  // Getter and setter share one name in the table class; the types Get and Put choose the
  // overload, which is why each entry below names the same member twice.
  struct Column { Get get; Put put; };
  const std::pair<Column, Column> kPairs[] = {
      {{&DBSCHUELER_VO::NOTE16, &DBSCHUELER_VO::NOTE16}, {&DBSCHUELER_VO::NOTE32, &DBSCHUELER_VO::NOTE32}},
      {{&DBSCHUELER_VO::NOTE17, &DBSCHUELER_VO::NOTE17}, {&DBSCHUELER_VO::NOTE33, &DBSCHUELER_VO::NOTE33}},
      {{&DBSCHUELER_VO::NOTE18, &DBSCHUELER_VO::NOTE18}, {&DBSCHUELER_VO::NOTE34, &DBSCHUELER_VO::NOTE34}}};
  auto blank = [](const std::string& grade) { return platform::EMPTY(Usual(grade)); };
  // One movable pair is enough to have the record rewritten; which pairs really move is decided
  // again, pair by pair, in move.
  auto needsMove = [&](DBSERVER&) {
    if (!classes.count(p.ID_KLASSE())) return false;
    for (const auto& [from, to] : kPairs)
      if (blank((p.*to.get)()) && !blank((p.*from.get)())) return true;
    return false;
  };
  // With NOTE16 "2", NOTE32 empty, NOTE17 "3" and NOTE33 "4", the "2" goes to NOTE32 and NOTE16 is
  // emptied, while the second pair stays, since a filled target is not overwritten. The emptied
  // source makes a second run find nothing to do.
  auto move = [&](DBSERVER&) {
    for (const auto& [from, to] : kPairs) {
      const std::string source = (p.*from.get)();
      if (!blank((p.*to.get)()) || blank(source)) continue;
      (p.*to.put)(source);
      (p.*from.put)("");
    }
  };
  for (; !p.EOF(); p.SKIP())
    if (needsMove(p)) rewriteRecord(p, needsMove, move);
  p.CLOSE();
}

void CHECKNOTENWORTE() {
  const std::string folder = dataFolder();
  const std::string source = firstDataFolder();
  const std::string table = fileIn(folder, gradeWordsTable());
  // The template folder's copy replaces the table; in "MRVDaten" itself, or without a copy, the table
  // stays as it is.
  if (platform::sameFileName(CHECKPATH(source), CHECKPATH(folder)) || !existsIn(source, gradeWordsTable()))
    return;
  const std::string copy = fileIn(source, gradeWordsTable());
  auto words = openTable(table, true);
  if (!words) {
    // A missing table is fetched from the template folder as well; one held elsewhere stays.
    if (platform::fileExists(table)) return;
    // The index is fetched after the table has arrived; if the table's copy fails, no index is put
    // beside a table that is not there.
    if (!replaceByCopy(copy, table)) return;
    if (existsIn(source, gradeWordsIndex()))
      replaceByCopy(fileIn(source, gradeWordsIndex()), fileIn(folder, gradeWordsIndex()));
    return;
  }
  // A single live record is enough to keep the school's own table; the template replaces just a
  // table without any.
  if (liveCount(*words) != 0) return;
  // Replaced as a whole while held, the copy's index coming along (or none, when the template has none).
  const auto work = WorkFiles::beside(table, "tpl");
  replaceTable(*words, work, [&] { return copyWithCompanions(copy, work); },
                          [](DBSERVER&) { return true; });
}

// The exclusive open lets the records be written directly, without rewriteRecord and its locking.
// A record with NOTE_NR 0 and FACH_NR 12 gets 12; one with any other NOTE_NR keeps it.
void UPDATEFAECHERKANON() {
  auto canon = openDeclaredTable<DBFAECHERKANON_VO>(inDataFolder(canonTableMerged()), true);
  if (!canon) return;
  for (; !canon->EOF(); canon->SKIP())
    if (canon->NOTE_NR() == 0) canon->NOTE_NR(canon->FACH_NR());
  canon->CLOSE();
}

int64_t CHECKKLASSEN() {
  std::set<int64_t> known;
  // This set decides which tracks survive: a class whose id is not in it loses its track below, so
  // it has to hold the complete list.
  for (const Bildungsgang& b : GETBILDUNGSGAENGE()) known.insert(b.id);
  auto klassen = openDeclaredTable<DBKLASSEN_VO>(classTablePath());
  if (!klassen) return 0;
  DBKLASSEN_VO& k = *klassen;
  auto unknown = [&](DBSERVER&) { return !known.count(k.ID_BILD()); };
  int64_t count = 0;
  for (; !k.EOF(); k.SKIP()) {
    if (!unknown(k)) continue;
    // Counted before the write, so a class whose record is held elsewhere is in the number too. So
    // is a class already at 0, unless 0 is itself a known id: it still needs its track.
    ++count;
    rewriteRecord(k, unknown, [&k](DBSERVER&) {
      k.ID_BILD(0);
      k.BILDGANG("");
    });
  }
  k.CLOSE();
  // The message comes after CLOSE, so the class table is not kept open while the user reads it.
  if (count > 0)
    SHOWATTENTION("Bei " + std::to_string(count) +
                      " Klassen muss der Bildungsgang nachgetragen werden.\r\nSiehe Menü Bearbeiten - Klassen - Bildungsgang",
                  "Info");
  return count;
}

void NOTENART_EINTRAG() {
  std::string type;
  {
    auto periods = openDeclaredTable<DBZEITABSCHNITT_VO>(periodTablePath());
    if (!periods) return;
    for (; !periods->EOF(); periods->SKIP())
      if (periods->AKTIV()) {
        // The first active period decides, and later ones are not looked at. If the period table
        // cannot be opened the function has already returned, which is different from finding no
        // active period: then type stays "" and is written to the classes.
        type = periods->NOTENTYP();
        break;
      }
  }
  auto klassen = openDeclaredTable<DBKLASSEN_VO>(classTablePath());
  if (!klassen) return;
  DBKLASSEN_VO& k = *klassen;
  // There is no test before rewriteRecord here; its condition alone decides. Both sides are
  // compared without trailing blanks, so a value padded to the field's width equals the bare one
  // and is not written anew at each start.
  for (; !k.EOF(); k.SKIP())
    rewriteRecord(k, [&](DBSERVER&) { return platform::RTRIM(k.NOTENTYP()) != platform::RTRIM(type); },
                  [&](DBSERVER&) { k.NOTENTYP(type); });
  k.CLOSE();
}

void CHECK_FAECHERKANON() {
  auto canon = openDeclaredTable<DBFAECHERKANON_VO>(inDataFolder(canonTableMerged()));
  if (!canon) return;
  // Whether a field is set anywhere is a property of the whole table: decided and written under its
  // file lock, so no other workstation sets a selection in between.
  if (!lockFile(*canon)) return;
  struct Selection {
    bool (DBFAECHERKANON_VO::*get)() const;
    bool (DBFAECHERKANON_VO::*put)(bool);
  };
  const Selection selections[] = {{&DBFAECHERKANON_VO::AUSWAHLX, &DBFAECHERKANON_VO::AUSWAHLX},
                                  {&DBFAECHERKANON_VO::AUSWAHL1, &DBFAECHERKANON_VO::AUSWAHL1},
                                  {&DBFAECHERKANON_VO::AUSWAHL2, &DBFAECHERKANON_VO::AUSWAHL2}};
  DBFAECHERKANON_VO& c = *canon;
  // Each field is judged on its own: if AUSWAHL1 is set for one subject and AUSWAHL2 for none,
  // just AUSWAHL2 is filled.
  for (const Selection& field : selections) {
    bool anySet = false;
    for (c.GOTOP(); !c.EOF() && !anySet; c.SKIP()) anySet = (c.*field.get)();
    if (anySet) continue;
    // Writing true alone is enough: this point is reached only when the field is false in every
    // record, so subjects without AUSWAHL already hold the right value.
    for (c.GOTOP(); !c.EOF(); c.SKIP())
      if (c.AUSWAHL()) (c.*field.put)(true);
  }
  // Committed before the unlock, so that the next workstation to get the lock finds the finished
  // selection.
  canon->COMMIT();
  canon->UNLOCK();
  canon->CLOSE();
}

void CHECK_ZEUGNISEINTRAGSCHUELER() {
  std::map<int64_t, int32_t> formOfClass;
  {
    auto klassen = openDeclaredTable<DBKLASSEN_VO>(classTablePath());
    if (!klassen) return;
    klassen->SETORDER("ID_Klasse");
    for (klassen->GOTOP(); !klassen->EOF(); klassen->SKIP()) formOfClass[klassen->ID_KLASSE()] = klassen->ID_FORM();
  }
  auto pupils = openDeclaredTable<DBSCHUELER_VO>(pupilTablePath());
  if (!pupils) return;
  DBSCHUELER_VO& p = *pupils;
  // A class number missing from the map gives false. That also protects the write below:
  // formOfClass.at would throw for an unknown class, but it is reached after this test has held.
  auto differs = [&](DBSERVER&) {
    auto it = formOfClass.find(p.ID_KLASSE());
    return it != formOfClass.end() && p.ID_FORM() != it->second;
  };
  for (; !p.EOF(); p.SKIP())
    if (differs(p)) rewriteRecord(p, differs, [&](DBSERVER&) { p.ID_FORM(formOfClass.at(p.ID_KLASSE())); });
  p.CLOSE();
}

bool RESTOREFAECHERKANON(DBSERVER& canon, const std::vector<SubjectRow>& rows, bool keepSelection,
                         platform::gui::WINDOW* owner) {
  CanonWait wait(owner);
  return applyRows(canon, rows, keepSelection);
}

bool KORREKTURFAECHERKANON(platform::gui::WINDOW* owner) {
  const std::string folder = dataFolder();
  if (!existsIn(folder, canonCorrectionTable())) return true;
  CanonWait wait(owner);
  // The rows are read into memory and the correction table is let go before the canon is opened,
  // so the two are not held together.
  std::vector<SubjectRow> rows;
  {
    auto correction = openTable(folder + std::string(canonCorrectionTable()));
    if (!correction) return false;
    for (; !correction->EOF(); correction->SKIP()) rows.push_back(readSubjectRow(*correction));
  }
  auto canon = openTable(folder + std::string(canonTableMerged()), true);
  if (!canon) return false;
  bool written = applyRows(*canon, rows, false);
  // CLOSE stands first so that it runs even when a record failed; success needs both the writes
  // and the close.
  return static_cast<bool>(canon->CLOSE()) && written;
}

}  // namespace mv
