// The promotion check run of the entry window (see promotion_run.h).
#include "assessment/promotion_run.h"

#include <QString>

#include <algorithm>
#include <optional>

#include "assessment/dlgcheckpruef.h"
#include "assessment/dlgversetzung.h"
#include "assessment/dlgversetzunggms.h"
#include "assessment/promotion_rules.h"
#include "assessment/promotion_tables.h"
#include "core/messages/messages.h"
#include "core/shell/winshell.h"
#include "data/lookups_classes.h"
#include "entry/window/dtazeugnis.h"
#include "forms/class_forms.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

using platform::ALLTRIM;
using platform::Usual;

namespace {

constexpr int kFirstSubjectField = 14;  // the fields before: 11 pupil fields, conduct, cooperation
// The five characters include the marker, so "+2.25" is read whole, while "+12.25" would be cut to
// 12.2.
constexpr size_t kCellNumberLength = 5;

constexpr const char* kImpossibleText =
    "Mögliche Gründe:\r\n\r\n1. Sie müssen die Kernfächer im Fächerkanon als solche markieren!\r\n"
    "2. Es sind noch keine Noten in den Kernfächern vorhanden!";

// The order of the reasons is the numbering of the codes: code n picks entry n - 1, so an entry
// can't be moved or dropped without changing the codes the rule functions return.
struct ReasonTable {
  int schoolType;
  std::string_view caption;
  std::vector<std::string_view> reasons;  // code 1, 2, ...
};

// The tables are built once and kept until the program ends, so the pointers from tableOf and the
// views handed out by promotionCaption and promotionReason stay valid.
const std::vector<ReasonTable>& reasonTables() {
  static const std::vector<ReasonTable> tables = {
      {kSchoolPrimary,
       "Nicht versetzt nach GS-Versetzungsordnung",
       {"Note 6 in Deutsch / Mathematik", "Mehr als 1 mal Note 5",
        "Durchschnitt schlechter als 4,3 (schlechter als 4, 4, 5)"}},
      {kSchoolWerkreal, "Nicht versetzt nach WRS-Versetzungsordnung", {"Note 6 ohne Ausgleich", "Note 5 ohne Ausgleich"}},
      {kSchoolReal,
       "Nicht versetzt nach RS-Versetzungsordnung",
       {"Gesamtschnitt schlechter als 4,0 (M)", "Kernfachschnitt schlechter als 4,0 (M)", "Note 6 im Kernfach (M)",
        "Mehr als 3 schlechte Noten (schlechter als 4) (M)", "schlechte Noten OHNE Ausgleich (M)",
        "Note 6 im Nebenfach ohne Ausgleich (M)", "Note 5 im Nebenfach ohne Ausgleich (M)",
        "Note 6 ohne Ausgleich (G)", "Note 5 ohne Ausgleich (G)"}},
      {kSchoolSpecial, "Nicht versetzt nach Sonderschul-Versetzungsordnung", {"Note 6 in Deutsch / Mathematik"}},
      {kSchoolGymnasium,
       "Nicht versetzt nach RS-Versetzungsordnung",
       {"Gesamtschnitt schlechter als 4,0", "Kernfachschnitt schlechter als 4,0", "Note 6 im Kernfach",
        "Mehr als 3 schlechte Noten (schlechter als 4)", "schlechte Noten OHNE Ausgleich",
        "Note 6 im Nebenfach ohne Ausgleich", "Note 5 im Nebenfach ohne Ausgleich"}},
  };
  return tables;
}

const ReasonTable* tableOf(int schoolType) {
  for (const ReasonTable& t : reasonTables())
    if (t.schoolType == schoolType) return &t;
  return nullptr;
}

// The school-type code of ART read as a number ("h", "r" and an empty field give 0).
int schoolTypeOf(int64_t classId) { return static_cast<int>(gradeValueOf(GETSCHULART(classId))); }

// The entry window's menu is greyed for the time of a check and enabled again on every way out.
class MenuGreyed {
 public:
  explicit MenuGreyed(DTAZEUGNIS& window) : window_(window) { MENUENABLEALL(window_.menu(), false); }
  ~MenuGreyed() { MENUENABLEALL(window_.menu(), true); }
  MenuGreyed(const MenuGreyed&) = delete;
  MenuGreyed& operator=(const MenuGreyed&) = delete;

 private:
  DTAZEUGNIS& window_;
};

// The level letter matters to the Realschule rules alone, and the level is passed just to the
// primary and special school rules.
int applyRule(int schoolType, const GradeList& core, const GradeList& other, std::string_view levelLetter, int level) {
  switch (schoolType) {
    case kSchoolPrimary: return VERSETZUNG_GS(core, other, level);
    case kSchoolWerkreal: return VERSETZUNG_WRS(core, other);
    case kSchoolReal: return VERSETZUNG_RS(core, other, levelLetter);
    case kSchoolSpecial: return VERSETZUNG_SO(core, other, level);
    case kSchoolGymnasium: return VERSETZUNG_GYM(core, other);
    // VERSETZUNG lets only the codes 1 to 5 through, so it never gets here; a new school type
    // without a case of its own would count every pupil as promoted.
    default: return 0;
  }
}

// Reads the record the table stands on, so it has to run before the loop's next SKIP. The values
// are gathered here because NICHTVERSETZT writes to a different table.
NotPromotedPupil pupilOf(const platform::DBSERVER& table) {
  NotPromotedPupil p;
  p.BARCODE = table.FIELDGET("BARCODE").asString();
  p.ZUNAME_S = table.FIELDGET("ZUNAME_S").asString();
  p.VORNAME_S = table.FIELDGET("VORNAME_S").asString();
  p.GESCHLECHT = table.FIELDGET("GESCHLECHT").asString();
  p.GEB_DATUM = table.FIELDGET("GEB_DATUM").asDate();
  p.GEBURTSORT = table.FIELDGET("GEBURTSORT").asString();
  return p;
}

}  // namespace

std::string_view promotionCaption(int schoolType) {
  const ReasonTable* t = tableOf(schoolType);
  return t ? t->caption : std::string_view();
}

std::string_view promotionReason(int schoolType, int code) {
  const ReasonTable* t = tableOf(schoolType);
  // Codes count from 1, so 0 and -99 have no text. For the Realschule, code 8 reads entry 7, "Note
  // 6 ohne Ausgleich (G)".
  if (!t || code < 1 || static_cast<size_t>(code) > t->reasons.size()) return {};
  return t->reasons[static_cast<size_t>(code - 1)];
}

void PSHVERSETZUNG(DTAZEUGNIS& window) {
  const int64_t classId = window.KLASSENID();
  const int schoolType = schoolTypeOf(classId);
  std::string className = ALLTRIM(window.CMBKLASSE().TEXTVALUE().toStdString());
  std::string surname;
  std::string firstName;
  // Without an open pupil table standing on a record, both names stay empty. They are kept as read
  // for the filter and trimmed only for the text of the scope window.
  if (PupilView* pupil = window.OSCHUELERDB(); pupil && pupil->USED() && !pupil->EOF()) {
    surname = pupil->ZUNAME_S();
    firstName = pupil->VORNAME_S();
  }

  DLGCHECKPRUEF scope(&window);
  scope.KLASSE("Überprüfung für die Klasse " + className);
  scope.SCHUELER("Überprüfung nur für " + ALLTRIM(surname) + " " + ALLTRIM(firstName));
  scope.SHOW();
  // These two results end the run before the menu is greyed and before a table is touched, so
  // there is nothing to undo.
  if (scope.RESULT() == 0 || scope.RESULT() == 2) return;
  PupilFilter filter;
  if (scope.ERGEBNIS() == 2) filter = {true, surname, firstName};

  // Declared before check, so on the way out the class's hold is released first and the menu is
  // enabled last.
  MenuGreyed greyed(window);
  if (classId == 0) {
    SHOWATTENTION("Die gewählte Klasse hat die ID Null. Das darf nicht sein.", "Bitte beachten");
    return;
  }
  const std::optional<std::string> cached = cachedClassName(classId);
  if (!cached || cached->empty()) {
    SHOWATTENTION("Die gewählte Klasse ist nicht (mehr) in der Klassenliste.\r\n"
                  "Bitte schließen Sie das Eingabefenster und öffnen Sie es erneut.",
                  "Hinweis");
    return;
  }
  // The file names of the work tables are built from this name, so the cached name replaces the
  // text shown in the combo box.
  className = *cached;
  std::optional<PreparedCheck> check = preparePromotionCheck(classId, className, filter);
  // The hold lives inside check. Resetting or moving it before this call returns would let another
  // run rebuild the tables while they are being read.
  if (check) VERSETZUNG(window, schoolType, className, check->columns, check->level);
}

std::optional<PreparedCheck> preparePromotionCheck(int64_t classId, const std::string& className,
                                                   const PupilFilter& filter) {
  // The hold has to come first, because CREATEVERSETZUNGDBF deletes and recreates files that
  // another run may be reading.
  std::optional<PromotionLock> lock = PromotionLock::take(className);
  if (!lock) {
    SHOWATTENTION("Die Tabellen der Versetzungsprüfung der Klasse " + className +
                      " werden gerade an einem anderen Arbeitsplatz benutzt.\r\nBitte versuchen Sie es später noch einmal.",
                  "Hinweis");
    return std::nullopt;
  }
  // The second table is created only after the first succeeded. On failure the local lock goes out
  // of scope and frees the class.
  if (!CREATEVERSETZUNGDBF(classId) || !CREATEVERSETZUNGDBF2(className)) return std::nullopt;
  const int columns = FILLVERSETZUNGDBF(className, classId, filter);
  return PreparedCheck{std::move(*lock), columns, static_cast<int>(GETSTUFE(classId))};
}

void VERSETZUNG(DTAZEUGNIS& window, int schoolType, const std::string& className, int columns, int level) {
  // A community school has no rule set of its own, so its code is replaced before the level checks
  // below. A level 1 class thus becomes primary and gets the message for level 1.
  if (schoolType == kSchoolCommunity) {
    if (level < 5) {
      schoolType = kSchoolPrimary;
    } else {
      DLGVERSETZUNGGMS rules(&window);
      rules.SHOW();
      if (rules.RESULT() != 1) return;
      schoolType = rules.SCHULART();
    }
  }
  if ((schoolType == kSchoolPrimary || schoolType == kSchoolSpecial) && level == 1) {
    SHOWATTENTION("Keine Versetzungsanforderungen von Stufe 1 nach Stufe 2.", "Hinweis");
    return;
  }
  if (schoolType == kSchoolReal && level == 5) {
    SHOWATTENTION("Keine Versetzungsanforderungen von Stufe 5 nach Stufe 6.", "Hinweis");
    return;
  }
  // Only 1 to 5 have a rule set. Code 0, which stands for a school type that is no number, ends
  // here without a message.
  if (schoolType < kSchoolPrimary || schoolType > kSchoolGymnasium) return;

  platform::DBSERVER table(promotionTablePath(className), /*shared=*/true);
  if (!table.USED()) return;
  const bool single = table.RECCOUNT() == 1;
  std::string singleName;
  int notPromoted = 0;
  // columns counts conduct and cooperation too, so the last subject is field 11 + columns: 10
  // columns give fields 14 to 21, and "Niveau" in field 22 is not read as a grade. With 2 columns
  // the end is 13 and the loop below doesn't run.
  const int lastField = std::min(table.FCOUNT(), kFirstSubjectField + columns - 3);
  for (bool ok = table.GOTOP(); ok && !table.EOF(); ok = table.SKIP(1)) {
    if (single)
      singleName = ALLTRIM(table.FIELDGET("VORNAME_S").asString()) + " " + ALLTRIM(table.FIELDGET("ZUNAME_S").asString());
    GradeList core;
    GradeList other;
    for (int f = kFirstSubjectField; f <= lastField; ++f) {
      const std::string cell = table.FIELDGET(f).asString();
      // The marker is read as a sign, so a subject that is not counted, such as "-3", comes out
      // negative and is skipped together with empty and zero cells. A value above 0 also proves
      // that the cell has a first character to test below.
      if (gradeValueOf(cell) <= 0) continue;
      const double value = gradeValueOf(std::string_view(cell).substr(0, kCellNumberLength));
      if (cell[0] == '+') {
        core.push_back(value);
      } else if (cell[0] == ' ') {
        other.push_back(value);
      }
    }
    const int code = applyRule(schoolType, core, other, table.FIELDGET("NIVEAU").asString(), level);
    // One pupil without a core grade stops the run for the whole class. Pupils already appended
    // stay in the not-promoted table, but the list window is not shown.
    if (code == kPromotionImpossible) {
      table.CLOSE();
      SHOWATTENTION(kImpossibleText, "Überprüfung nicht möglich");
      return;
    }
    if (code > 0) {
      ++notPromoted;
      NICHTVERSETZT(promotionReason(schoolType, code), className, pupilOf(table));
    }
  }
  table.CLOSE();
  if (notPromoted > 0) {
    // The list window finds its records through the class name, so it opens after the loop has
    // appended the last pupil.
    DLGVERSETZUNG list(&window, className);
    list.CAPTION(QString::fromUtf8(promotionCaption(schoolType).data(),
                                   static_cast<int>(promotionCaption(schoolType).size())));
    list.SHOW();
    return;
  }
  SHOWINFO(single ? singleName + " wird versetzt." : std::string("Alle Schüler werden versetzt."), "Info");
}

void providePromotionCheck() { entryButtons().PSHVERSETZUNG = [](DTAZEUGNIS& window) { PSHVERSETZUNG(window); }; }

}  // namespace mv
