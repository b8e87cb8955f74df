// Filling the report-card print table (see print_fill.h).
#include "printing/print_fill.h"

#include <QString>

#include <map>
#include <utility>

#include "core/common/utilities.h"
#include "core/messages/dlganzeige.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "data/lookups_classes.h"
#include "data/lookups_grades.h"
#include "data/lookups_periods.h"
#include "data/lookups_pupils.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "platform/richtext/rtf_text.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

using platform::ALLTRIM;
using platform::DBSERVER;
using platform::Usual;

namespace {

constexpr std::string_view kPlaceholder = "-----";

// The fixed fields of the print table that a pupil field of the same name fills.
using PupilValue = Usual (*)(const DBSCHUELER_VO&);
// Each row pairs a field name with a plain function that reads the value, so one more copied field
// needs one more row. Tables with fewer fields can share the list, because copyPupilFields passes
// over the names a table lacks.
const std::pair<const char*, PupilValue> kCopied[] = {
    {"Barcode", [](const DBSCHUELER_VO& p) { return Usual(p.BARCODE()); }},
    {"Zuname_s", [](const DBSCHUELER_VO& p) { return Usual(p.ZUNAME_S()); }},
    {"Vorname_s", [](const DBSCHUELER_VO& p) { return Usual(p.VORNAME_S()); }},
    {"Geschlecht", [](const DBSCHUELER_VO& p) { return Usual(p.GESCHLECHT()); }},
    {"Geb_Datum", [](const DBSCHUELER_VO& p) { return Usual(p.GEB_DATUM()); }},
    {"Geburtsort", [](const DBSCHUELER_VO& p) { return Usual(p.GEBURTSORT()); }},
    {"RelUnter", [](const DBSCHUELER_VO& p) { return Usual(p.RELUNTER()); }},
    {"Schnitt", [](const DBSCHUELER_VO& p) { return Usual(p.SCHNITT()); }},
    {"Lob", [](const DBSCHUELER_VO& p) { return Usual(p.LOB()); }},
    {"Preis", [](const DBSCHUELER_VO& p) { return Usual(p.PREIS()); }},
    {"Ethik", [](const DBSCHUELER_VO& p) { return Usual(p.ETHIK()); }},
    {"Sprache1", [](const DBSCHUELER_VO& p) { return Usual(p.SPRACHE1()); }},
    {"Sprache2", [](const DBSCHUELER_VO& p) { return Usual(p.SPRACHE2()); }},
    {"Sprache3", [](const DBSCHUELER_VO& p) { return Usual(p.SPRACHE3()); }},
    {"Sprache4", [](const DBSCHUELER_VO& p) { return Usual(p.SPRACHE4()); }},
    {"Gespraech", [](const DBSCHUELER_VO& p) { return Usual(p.GESPRAECH()); }},
    {"Beste_Msg", [](const DBSCHUELER_VO& p) { return Usual(p.BESTE_MSG()); }},
    {"ProjektDez", [](const DBSCHUELER_VO& p) { return Usual(p.PROJEKTDEZ()); }},
    {"Schnitt_HS", [](const DBSCHUELER_VO& p) { return Usual(p.SCHNITT_HS()); }},
    {"Relu_Art", [](const DBSCHUELER_VO& p) { return Usual(p.RELU_ART()); }},
    {"SF_Par16", [](const DBSCHUELER_VO& p) { return Usual(p.SF_PAR16()); }},
    {"PraesDez", [](const DBSCHUELER_VO& p) { return Usual(p.PRAESDEZ()); }},
    {"NIVEAU", [](const DBSCHUELER_VO& p) { return Usual(p.NIVEAU()); }},
    {"GMS_Daten", [](const DBSCHUELER_VO& p) { return Usual(p.GMS_DATEN()); }},
    {"Religion_U", [](const DBSCHUELER_VO& p) { return Usual(p.RELIGION_U()); }},
    {"WahlPF", [](const DBSCHUELER_VO& p) { return Usual(p.WAHLPF()); }},
    {"Profil", [](const DBSCHUELER_VO& p) { return Usual(p.PROFIL()); }},
    {"GMS_Elt_N", [](const DBSCHUELER_VO& p) { return Usual(p.GMS_ELT_N()); }},
    {"Z_Datum", [](const DBSCHUELER_VO& p) { return Usual(p.Z_DATUM()); }},
    {"Vornamen_S", [](const DBSCHUELER_VO& p) { return Usual(p.VORNAMEN_S()); }},
};

// The pupil's grade fields NOTE01 to NOTE50, by number.
using GradeGetter = std::string (DBSCHUELER_VO::*)() const;
// The number is pasted onto the name as written, so 08 and 09 keep their leading zero and are not
// read as octal numbers. The cast fixes the exact type of the member function to take.
#define MV_GRADE(n) static_cast<GradeGetter>(&DBSCHUELER_VO::NOTE##n)
// Counted from 0: NOTE01 is entry 0 and NOTE50 entry 49. The entries must stay in number order,
// since pupilGrade computes the index.
const GradeGetter kGrades[50] = {
    MV_GRADE(01), MV_GRADE(02), MV_GRADE(03), MV_GRADE(04), MV_GRADE(05), MV_GRADE(06), MV_GRADE(07),
    MV_GRADE(08), MV_GRADE(09), MV_GRADE(10), MV_GRADE(11), MV_GRADE(12), MV_GRADE(13), MV_GRADE(14),
    MV_GRADE(15), MV_GRADE(16), MV_GRADE(17), MV_GRADE(18), MV_GRADE(19), MV_GRADE(20), MV_GRADE(21),
    MV_GRADE(22), MV_GRADE(23), MV_GRADE(24), MV_GRADE(25), MV_GRADE(26), MV_GRADE(27), MV_GRADE(28),
    MV_GRADE(29), MV_GRADE(30), MV_GRADE(31), MV_GRADE(32), MV_GRADE(33), MV_GRADE(34), MV_GRADE(35),
    MV_GRADE(36), MV_GRADE(37), MV_GRADE(38), MV_GRADE(39), MV_GRADE(40), MV_GRADE(41), MV_GRADE(42),
    MV_GRADE(43), MV_GRADE(44), MV_GRADE(45), MV_GRADE(46), MV_GRADE(47), MV_GRADE(48), MV_GRADE(49),
    MV_GRADE(50)};
#undef MV_GRADE

// Looks at the text left after the RTF markup is taken off, so a memo of markup, blanks and line
// ends alone counts as empty, as does an empty string.
bool noVisibleText(std::string_view rtf) {
  for (char c : platform::RTF2STRING(rtf)) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// The grade words of one fill, each looked up once. A class without a known grade type has no words:
// every grade reads "---" (the look-up would take a word of any type for an empty one).
class GradeWords {
 public:
  // try_emplace adds an empty word when the pair is new, and only then is it looked up. The
  // returned reference stays good while further words are added, because a map does not move its
  // entries.
  const std::string& word(const std::string& grade, const std::string& type) {
    auto [it, added] = words_.try_emplace({type, grade});
    if (added) it->second = type.empty() ? std::string("---") : NOTENWORT(grade, type);
    return it->second;
  }

 private:
  std::map<std::pair<std::string, std::string>, std::string> words_;
};

// The fields of the layout that the table holds; a missing one is dropped with a note (a table built
// before the canon changed, filled by name).
struct Targets {
  // Both lists point into the layout given to targetsIn, which must outlive them.
  std::vector<const SubjectColumns*> graded;
  std::vector<const SubjectColumns*> verbal;
};

Targets targetsIn(const DBSERVER& table, const PrintLayout& layout, std::vector<std::string>& notes) {
  Targets t;
  // A subject is used only when all its named fields exist; an empty field name is not checked.
  // The first missing field drops the whole subject, so there is one note per subject entry and no
  // half-filled subject.
  auto present = [&](const SubjectColumns& s) {
    for (const std::string& f : {s.column, s.level, s.note}) {
      if (!f.empty() && table.FIELDPOS(f) == 0) {
        notes.push_back("Die Drucktabelle hat kein Feld " + f + "; das Fach " + s.kurz + " bleibt leer.");
        return false;
      }
    }
    return true;
  };
  for (const SubjectColumns& s : layout.graded)
    if (present(s)) t.graded.push_back(&s);
  for (const SubjectColumns& s : layout.verbal)
    if (present(s)) t.verbal.push_back(&s);
  return t;
}

// Writes into the current record of print, so it must follow the append. Community-school tables
// get only the subject words, always looked up under "G". Report cards also get conduct,
// participation and a level for each graded subject.
void writeGrades(DBSERVER& print, const DBSCHUELER_VO& pupil, PrintTableKind kind, const std::string& gradeType,
                 const Targets& targets, GradeWords& words) {
  if (kind == PrintTableKind::CommunitySchool) {
    for (const SubjectColumns* s : targets.graded) {
      if (s->gradeField.empty()) continue;
      print.FIELDPUT(s->column, Usual(words.word(pupilGrade(pupil, s->gradeField), "G")));
    }
    return;
  }
  // For classes of grade type "G" the words for conduct and participation are looked up under "V"
  // instead, while the subjects below keep "G".
  const std::string conductType = gradeType == "G" ? "V" : gradeType;
  print.FIELDPUT("Verhalten", Usual(words.word(pupilGrade(pupil, "NOTE01"), conductType)));
  print.FIELDPUT("Mitarbeit", Usual(words.word(pupilGrade(pupil, "NOTE02"), conductType)));
  for (const SubjectColumns* s : targets.graded) {
    if (s->gradeField.empty()) continue;
    const std::string grade = pupilGrade(pupil, s->gradeField);
    print.FIELDPUT(s->column, Usual(words.word(grade, gradeType)));
    // The first letter of the grade decides the level: "G2" gives "G", while "2" and an empty
    // grade give "M". pupilGrade has trimmed the text, so a leading blank cannot hide the letter.
    print.FIELDPUT(s->level, Usual(!grade.empty() && (grade[0] == 'G' || grade[0] == 'g') ? "G" : "M"));
  }
}

// The count alone does not tell success. A class without pupils returns 0 with ok true and the
// fill goes on, while a pupil table that does not open or a failed append sets ok to false.
int64_t appendPupils(DBSERVER& print, int64_t classId, const PupilCondition& condition, PrintTableKind kind,
                     const std::string& gradeType, const Targets& targets, bool& ok) {
  int64_t count = 0;
  DBSCHUELER pupils;
  ok = pupils.USED() && pupils.SETORDER("KLASSE_SEX");
  if (!ok) return 0;
  GradeWords words;
  const std::string key = platform::STR(Usual(classId), 8, 0);
  if (!pupils.SEEK(Usual(key)) || !pupils.FOUND()) return 0;
  for (; !pupils.EOF() && pupils.ID_KLASSE() == classId; pupils.SKIP(1)) {
    // An empty condition takes every pupil of the class. Pupils it turns away get no record and
    // are not counted.
    if (condition && !condition(pupils)) continue;
    if (!print.APPEND()) {
      ok = false;
      // Leaves the loop rather than the function, so that the lock is still released below.
      break;
    }
    copyPupilFields(print, pupils);
    writeGrades(print, pupils, kind, gradeType, targets, words);
    ++count;
  }
  print.UNLOCK();
  return count;
}

// Goes through the records of the print table and looks up the texts of each pupil by barcode.
// When the text table or its order is not available it returns without a note, and
// writePlaceholders then fills the empty columns.
void writeTexts(DBSERVER& print, PrintTableKind kind, const Targets& targets) {
  if (targets.verbal.empty()) return;
  DBGESAMTVERBAL texts;
  if (!texts.USED() || !texts.SETORDER("BARCODE")) return;
  // Decides whether a column may still take a text, so the first text found for a subject stays.
  // In community-school tables a column whose visible text is just "---", the word for a missing
  // grade type or an empty grade, may be replaced too.
  auto memoEmpty = [&](const std::string& field) {
    const std::string memo = print.FIELDGET(field).asString();
    if (ALLTRIM(memo).empty()) return true;
    return kind == PrintTableKind::CommunitySchool && ALLTRIM(platform::RTF2STRING(memo)) == "---";
  };
  for (bool ok = print.GOTOP(); ok && !print.EOF(); ok = print.SKIP(1)) {
    const std::string barcode = ALLTRIM(print.FIELDGET("Barcode").asString());
    if (barcode.empty()) continue;
    // The search key is filled up to 8 characters: "0000001" is sought as "0000001 ". The loop
    // below compares trimmed barcodes, so the blanks play no part there.
    if (!texts.SEEK(Usual(platform::PADR(barcode, 8))) || !texts.FOUND()) continue;
    for (; !texts.EOF() && ALLTRIM(texts.BARCODE()) == barcode; texts.SKIP(1)) {
      if (texts.ID_FACH() == 0) continue;
      const std::string inhalt = texts.INHALT();
      // An entry without visible text puts the placeholder into the column. The column is then no
      // longer empty, so a later entry for the same subject does not replace it.
      const std::string text = noVisibleText(inhalt) ? std::string(kPlaceholder) : inhalt;
      // There is no break, so every column planned for this subject gets the text, not just the
      // first.
      for (const SubjectColumns* s : targets.verbal) {
        if (s->ID_FACH != texts.ID_FACH() || !memoEmpty(s->column)) continue;
        print.FIELDPUT(s->column, Usual(text));
        // Note and level are written only together with a text taken from the same entry, so the
        // three belong to each other.
        if (s->companions) {
          print.FIELDPUT(s->note, Usual(texts.NOTE()));
          print.FIELDPUT(s->level, Usual(texts.NIVEAU()));
        }
      }
    }
  }
}

// Must run after writeTexts: a column that already held the placeholder would no longer count as
// empty there, and its text would be left out.
void writePlaceholders(DBSERVER& print, const Targets& targets) {
  if (targets.verbal.empty()) return;
  for (bool ok = print.GOTOP(); ok && !print.EOF(); ok = print.SKIP(1)) {
    for (const SubjectColumns* s : targets.verbal) {
      if (ALLTRIM(print.FIELDGET(s->column).asString()).empty()) print.FIELDPUT(s->column, Usual(kPlaceholder));
    }
  }
}

// Writes the section LEB of an ini file in the data folder: school lines, head, and year copied
// from the Setup section of the program settings, then period, date, class, class teacher and data
// path. It depends on no pupil record, so fill calls it after the print table is closed.
void writeLeb(std::string_view className) {
  const std::string data = globalString(key::CDATPFAD);
  const std::string settings =
      GETROOT(data) + std::string(globalLogic(key::LTESSARON) ? kTessaronIni : kMerovistaIni);
  const std::string leb = inDataFolder(kLebIniFile);
  // The first entry is spelled out as std::pair to give the list its type; the braced entries
  // after it take the same one.
  for (auto [target, source] : {std::pair{"Schulzeile_1", "Schulname_Zeile1"}, {"Schulzeile_2", "Schulname_Zeile2"},
                                {"Schulzeile_3", "Schulname_Zeile3"}, {"Schulleiter", "Schulleiter"},
                                {"Schuljahr", "Schuljahr"}}) {
    iniWriteString(leb, "LEB", target, iniString(settings, "Setup", source));
  }
  iniWriteString(leb, "LEB", "Abschnitt", ALLTRIM(GETZEITABSCHNITT(1)));
  iniWriteString(leb, "LEB", "Zeugnisdatum", GETZEITABSCHNITT(2));
  iniWriteString(leb, "LEB", "Klasse", className);
  iniWriteString(leb, "LEB", "Klassenlehrer", ALLTRIM(GETKLASSENLEHRER(className)));
  iniWriteString(leb, "LEB", "Datenpfad", data);
}

// The order of the steps counts. Records are appended first, since the steps after that work on
// existing records; texts come before placeholders. An early return leaves the LEB settings
// unwritten and filled unset.
FillOutcome fill(std::string_view className, int64_t classId, const std::string& path, const PrintLayout& layout,
                 const PupilCondition& condition) {
  FillOutcome outcome;
  FillWaiting waiting("Die Datei wird zum Drucken aufbereitet!");
  // The kind of the layout decides first: a community-school table uses "G" whatever grade type
  // the class has, and GETNOTENTYP is not asked.
  const std::string gradeType = layout.kind == PrintTableKind::CommunitySchool ? "G" : GETNOTENTYP(classId);
  {
    // The print table is made anew for every print, so its records are not forced onto the disk (a
    // commit would wait for the disk three times per print): closing the table at the end of this
    // block writes what is pending and the header, before anyone else opens it.
    DBSERVER print(path, /*shared=*/true);
    if (!print.USED()) return outcome;
    const Targets targets = targetsIn(print, layout, outcome.notes);
    bool ok = true;
    outcome.pupils = appendPupils(print, classId, condition, layout.kind, gradeType, targets, ok);
    if (!ok) return outcome;
    SETZEALLEVORNAMEN(print);
    UEBERPRUEFEZEUGNISDATUM(print, classId);
    writeTexts(print, layout.kind, targets);
    writePlaceholders(print, targets);
  }
  writeLeb(className);
  logPrintTableNotes(outcome.notes);
  outcome.filled = true;
  return outcome;
}

// Works out the layout from the canon as it is now, which may differ from the one the table was
// built with. targetsIn evens this out by dropping subjects whose fields are not there.
FillOutcome fillByName(std::string_view className, int64_t classId, const PupilCondition& condition,
                       PrintTableKind kind) {
  if (std::optional<FillOutcome> refused = refusedFill(className)) return *refused;
  const std::string base = printTableBaseName(className);
  const PrintLayout layout =
      planPrintTable(readClassCanon(GETBILDUNGSGANGFROMKLASSENID(classId), GETSTUFE(classId)), kind);
  return fill(className, classId, inDataFolder(base + ".dbf"), layout, condition);
}

}  // namespace

// An empty result means the fill may go on. Otherwise the caller returns the given outcome as it
// stands; its note is already logged. An empty base name is refused even when refusedBaseName
// gives no reason.
std::optional<FillOutcome> refusedFill(std::string_view className) {
  const std::string base = printTableBaseName(className);
  const std::string why = refusedBaseName(className, base);
  if (why.empty() && !base.empty()) return std::nullopt;
  FillOutcome refused;
  refused.notes.push_back(why.empty() ? "Die Klasse hat keinen Namen." : why);
  logPrintTableNotes(refused.notes);
  return refused;
}

// Used by the report-card fill and the grade-list fill. The table must stand on the record to be
// written, just after its append.
void copyPupilFields(DBSERVER& table, const DBSCHUELER_VO& pupil) {
  for (const auto& [field, value] : kCopied)
    if (table.FIELDPOS(field) != 0) table.FIELDPUT(field, value(pupil));
}

// Computes the number from the last two characters: "NOTE07" gives 0 * 10 + 7 = 7 and so entry 6
// of kGrades. A name of another length or a number outside 1 to 50 gives an empty text, which
// callers treat like a missing grade.
std::string pupilGrade(const DBSCHUELER_VO& pupil, std::string_view field) {
  if (field.size() != 6) return std::string();
  const int n = (field[4] - '0') * 10 + (field[5] - '0');
  if (n < 1 || n > 50) return std::string();
  return ALLTRIM((pupil.*kGrades[n - 1])());
}

// Guards the wait state of a fill: the constructor calls SANDUHR(0) and shows the window, the
// destructor ends the window and calls SANDUHR(1). As a local object it does this on every return.
FillWaiting::FillWaiting(std::string_view text) : window_(std::make_unique<DLGANZEIGE>()) {
  SANDUHR(0);
  window_->CAPTION(QString::fromUtf8("Noten"));
  window_->SHOW();
  window_->ANZEIGE(text);
}

FillWaiting::~FillWaiting() {
  window_->ENDDIALOG();
  SANDUHR(1);
}

PupilCondition pupilsOfForm(int64_t formId) {
  // The id is captured by value, so the condition can be kept and used after this call has
  // returned.
  return [formId](const DBSCHUELER_VO& pupil) { return pupil.ID_FORM() == formId; };
}

// Uses the layout stored at build time, so columns and table match without reading the canon
// again.
FillOutcome FILLZEUGNISDBF(const PrintTable& table, const PupilCondition& condition) {
  return fill(table.className, table.classId, table.path, table.layout, condition);
}

FillOutcome FILLZEUGNISDBF(std::string_view className, int64_t classId, const PupilCondition& condition) {
  return fillByName(className, classId, condition, PrintTableKind::ReportCard);
}

FillOutcome FILLZEUGNISDBF_GMS(std::string_view className, int64_t classId, const PupilCondition& condition) {
  return fillByName(className, classId, condition, PrintTableKind::CommunitySchool);
}

}  // namespace mv
