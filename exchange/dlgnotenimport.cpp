// The grade-import dialog (see dlgnotenimport.h).
#include "exchange/dlgnotenimport.h"

#include <QListWidget>
#include <QWidget>
#include <algorithm>
#include <map>
#include <utility>

#include "controls/dlgprogress.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "data/lookup_tables.h"
#include "data/lookups_classes.h"
#include "data/school_files.h"
#include "exchange/grade_import.h"
#include "platform/gui/bbrowser.h"
#include "platform/runtime/strings.h"
#include "schoolyear/class_cache.h"

namespace mv {

namespace gui = platform::gui;
using platform::ALLTRIM;
using platform::PADR;
using platform::Usual;

namespace {

// Matches one delivered set of grades to a class and a subject of the canon, then writes the
// grades into the pupil table. The constructor fills the two lists, and POSTINIT opens the canon
// and binds it to the grid. Choosing a class sets targetClassId_ and filters the canon, and the
// import button is enabled only while the canon stands on a row. PSHIMPORT reads the set from the
// work table, finds the pupils by name and writes each grade under its own record lock. The canon
// stays open between calls, while the other tables are opened and closed within one.
constexpr const char* kNoClasses =
    "Es wurden noch keine Klassen aus VELMARKISTE eingelesen!\r\nAnzeige des Fächerkanons nicht möglich.";

// One delivered grade of the chosen set.
struct DeliveredGrade {
  std::string surname;  // 20 characters
  std::string first;    // 20 characters
  std::string info;     // 3 characters
  int64_t whole = 0;    // 0: empty
};

std::string pupilName(const DeliveredGrade& g) { return ALLTRIM(g.surname) + ", " + ALLTRIM(g.first); }

// The display subject of a grade line: the line without every occurrence of the class text, trimmed,
// less its last 10 characters, trimmed again.
std::string displaySubject(std::string line, const std::string& displayClass) {
  // An empty class text must be skipped: searching for it succeeds at every pass and erases
  // nothing, so the loop would not end.
  if (!displayClass.empty()) {
    for (size_t at; (at = line.find(displayClass)) != std::string::npos;) line.erase(at, displayClass.size());
  }
  line = ALLTRIM(line);
  // The last 10 characters hold the kind of grade. "Deutsch Ganze Note" has 18, so 8 are kept and
  // trimmed to "Deutsch"; a line of 10 or fewer gives an empty text.
  const int64_t keep = static_cast<int64_t>(platform::LEN(line)) - 10;
  return ALLTRIM(keep > 0 ? platform::LEFT(line, keep) : std::string());
}

// The grades of the set in the work table, picked by comparing the three values in code; the set's
// class, kind and subject (cut or padded to 23) from its first record.
struct ChosenSet {
  std::vector<DeliveredGrade> grades;
  std::string klasse, zeitpunkt, fach;
};
ChosenSet readSet(const std::string& workFolder, const GradeLineParts& parts) {
  ChosenSet set;
  platform::DBSERVER work(workFolder + std::string(kGradeWorkTable), true, true);
  if (!work.USED()) return set;
  const int klasse = work.FIELDPOS("KLASSE"), fach = work.FIELDPOS("FACH"), zeit = work.FIELDPOS("ZEITPUNKT");
  const int surname = work.FIELDPOS("ZUNAME_S"), first = work.FIELDPOS("VORNAME_S");
  const int info = work.FIELDPOS("INFO"), whole = work.FIELDPOS("ZEUGNIS");
  for (bool more = work.GOTOP(); more && !work.EOF(); more = work.SKIP(1)) {
    const std::string k = work.fieldGetString(klasse), f = work.fieldGetString(fach), z = work.fieldGetString(zeit);
    // The fields are padded or cut to 14, 25 and 11 characters before comparing, so a value that
    // comes back without its trailing blanks still matches a part of full width.
    if (PADR(k, 14) != parts.klasse || PADR(f, 25) != parts.fach || PADR(z, 11) != parts.zeitpunkt) continue;
    if (set.grades.empty()) {
      set.klasse = k;
      set.zeitpunkt = z;
      set.fach = PADR(f, 23);
    }
    // Grades are collected unchecked, also a whole grade of 0; PSHIMPORT decides by the kind of
    // the set what to do with them.
    set.grades.push_back({PADR(work.fieldGetString(surname), 20), PADR(work.fieldGetString(first), 20),
                          PADR(work.fieldGetString(info), 3), work.FIELDGET(whole).asInteger()});
  }
  work.CLOSE();
  return set;
}

// The pupils of the target class by trimmed surname and first name, each with the record number of
// the first of that name in record order: what ISDA finds, read in one pass instead of one per grade.
std::map<std::pair<std::string, std::string>, int64_t> pupilsOfClass(DBSCHUELER_VO& pupils, int64_t classId) {
  std::map<std::pair<std::string, std::string>, int64_t> found;
  for (bool more = pupils.GOTOP(); more && !pupils.EOF(); more = pupils.SKIP(1)) {
    if (pupils.ID_KLASSE() != classId) continue;
    // emplace leaves an existing key alone, which is what makes the first record win: with records
    // 12 and 40 both "Meier, Anna", the name leads to 12.
    found.emplace(std::make_pair(ALLTRIM(pupils.ZUNAME_S()), ALLTRIM(pupils.VORNAME_S())), pupils.RECNO());
  }
  return found;
}

}  // namespace

DLGNOTENIMPORT::DLGNOTENIMPORT(gui::WINDOW* owner, std::string drive, std::string workFolder)
    : DLGNOTENIMPORT_VO(owner), drive_(std::move(drive)), workFolder_(std::move(workFolder)) {
  handle("PSHIMPORT", &DLGNOTENIMPORT::PSHIMPORT);
  handle("PSHCLOSE", &DLGNOTENIMPORT::PSHCLOSE);
  // INIT only fills the lists and leaves the import button disabled, since the canon is not opened
  // before POSTINIT.
  INIT();
}

DLGNOTENIMPORT::~DLGNOTENIMPORT() { closeSubjects(); }

std::vector<std::string> DLGNOTENIMPORT::GETVORRAT() {
  std::vector<std::string> lines;
  const Usual stock = GETGLOBAL(key::NOTENVORRAT);
  // Anything but an array gives no lines, and entries that are not strings are left out.
  if (!stock.isArray()) return lines;
  for (const Usual& line : *stock.asArray())
    if (line.isString()) lines.push_back(line.asString());
  return lines;
}

// The mv:: is needed: without it the name would find this method itself and recurse without end.
std::vector<std::string> DLGNOTENIMPORT::GETKLASSEN() { return mv::GETKLASSEN(); }

void DLGNOTENIMPORT::INIT() {
  // The list shows the lines sorted, in a fixed-width face so that their columns stand under each
  // other, on light yellow.
  std::vector<std::string> lines = GETVORRAT();
  // Only this local list is sorted; the array under NOTENVORRAT keeps its order.
  std::sort(lines.begin(), lines.end());
  for (const std::string& line : lines) LBNOTEN().ADDITEM(QString::fromStdString(line));
  LBNOTEN().BACKGROUND(gui::BRUSH(gui::COLOR(255, 255, 187)));
  if (LBNOTEN().ITEMCOUNT() > 0) LBNOTEN().SELECTITEM(1);
  for (const std::string& entry : GETKLASSEN()) CMBKLASSE().ADDITEM(QString::fromStdString(entry));
  targetClassId_ = classIdAtPosition(1);
  oDCPSHIMPORT().DISABLE();
}

void DLGNOTENIMPORT::POSTINIT() {
  DLGNOTENIMPORT_VO::POSTINIT();
  subjects_ = openDeclaredWithOrder<DBFAECHERKANON_VO>(canonTablePath(), "Fach_Nr", /*readOnly=*/true);
  gui::BBROWSER& grid = FAECHERBROWSER();
  // The four fields become open columns 1 to 4 in this order, which the captions, the widths and
  // the automatic width of column 4 below rely on. When the canon did not open, the grid is left
  // as it is and the import button stays disabled.
  if (subjects_ && grid.USE(subjects_.get(), {"FACH_NR", "STUFE", "KURZ", "BEZEICH"})) {
    gui::FONT font(gui::FONTSWISS, 8, "Arial");
    font.BOLD(true);
    gui::BVIEWSTYLE view;
    view.font = font;
    grid.CAPTIONVIEW(view);
    grid.GETOPENCOLUMN(1)->CAPTION(QStringLiteral("Nr."));
    grid.GETOPENCOLUMN(1)->WIDTH(40);
    grid.GETOPENCOLUMN(2)->CAPTION(QStringLiteral("Stufe"));
    grid.GETOPENCOLUMN(2)->WIDTH(45);
    grid.GETOPENCOLUMN(3)->CAPTION(QString::fromUtf8("Fach-Kürzel"));
    grid.GETOPENCOLUMN(3)->WIDTH(80);
    grid.GETOPENCOLUMN(4)->CAPTION(QStringLiteral("Fach-Bezeichnung"));
    for (gui::BDATACOLUMN* column : grid.COLUMNOPENLIST()) {
      column->DATAVIEW().font = font;
      column->EDITABLE(false);
    }
    grid.ENABLESELECTOR(true);
    grid.ENABLECOLUMNMOVE(false);
    grid.ENABLECOLUMNRESIZE(false);
    grid.EDITABLE(false);
    grid.AUTOWIDTHCOLUMN(4);
  }
  ZEIGEERSTEKLASSE();
}

void DLGNOTENIMPORT::LISTBOXSELECT(gui::ControlEvent& event) {
  DLGNOTENIMPORT_VO::LISTBOXSELECT(event);
  if (event.CONTROL() == &CMBKLASSE()) {
    targetClassId_ = classIdAtPosition(CMBKLASSE().CURRENTITEMNO());
    HOLEFAECHER(targetClassId_);
  } else if (event.CONTROL() == &LBNOTEN()) {
    // A new grade line resets the subject grid, so the class has to be chosen again before a
    // subject can be taken for it.
    ZEIGEERSTEKLASSE();
  }
}

void DLGNOTENIMPORT::HOLEFAECHER(int64_t classId) {
  auto classes = openDeclaredIfExists<DBKLASSEN_VO>(classTablePath(), /*readOnly=*/true);
  if (!classes || classes->RECCOUNT() == 0) {
    SHOWINFO(kNoClasses, "Info");
  } else if (classes->SETORDER("ID_Klasse") && classes->SEEK(Usual(classId)) && classes->FOUND()) {
    FILTERN(classes->ID_BILD(), classes->ID_BASIS(), classes->STUFE());
  }
  if (classes) classes->CLOSE();
}

void DLGNOTENIMPORT::FILTERN(int64_t trackId, int64_t /*baseId*/, int64_t level) {
  if (subjects_) {
    // The filter holds a reference to the table object and may run only while that object lives;
    // closeSubjects therefore detaches the grid before destroying it.
    const DBFAECHERKANON_VO& s = *subjects_;
    // The condition is given twice, as code and as text, and both must be changed together. Track
    // 2 and level 7 admit the canon rows of that track and level whose type is "N".
    subjects_->SETFILTER(
        [&s, trackId, level](const platform::ExprRecord&) {
          return s.ID_BILD() == trackId && s.STUFE() == level && s.TYP() == "N";
        },
        "ID_Bild=" + std::to_string(trackId) + ".and. Stufe=" + std::to_string(level) + ".and. Typ='N'");
    // Moves to the first row that passes the filter. This has to come before updateImportButton,
    // which takes the end of the table as the sign that no subject matches.
    FAECHERBROWSER().GOTOP();
    FAECHERBROWSER().REFRESH();
  }
  updateImportButton();
}

void DLGNOTENIMPORT::ZEIGEERSTEKLASSE() {
  auto classes = openDeclaredIfExists<DBKLASSEN_VO>(classTablePath(), /*readOnly=*/true);
  if (!classes || classes->RECCOUNT() == 0 || !classes->SETORDER("Art_Stufe") || !classes->GOTOP() || classes->EOF()) {
    SHOWINFO(kNoClasses, "Info");
  } else {
    CMBKLASSE().SELECTITEM(0);
    // The track -1 stands for no chosen class: with no canon row of that track the grid is empty
    // and the import button goes off until HOLEFAECHER filters for a real class.
    FILTERN(-1, classes->ID_BASIS(), classes->STUFE());
  }
  if (classes) classes->CLOSE();
  updateImportButton();
}

std::string DLGNOTENIMPORT::ERGEBNIS() const { return LBNOTEN().CURRENTITEM().toStdString(); }

std::string DLGNOTENIMPORT::gradeColumn(int64_t noteNr) {
  // The column number lies two above the subject's number: 1 gives "Note03", 8 gives "Note10" and
  // 48 gives "Note50". From 49 on, or below -1, the result is empty and PSHIMPORT refuses the
  // subject.
  const int64_t column = noteNr + 2;
  if (column < 1 || column > 50) return std::string();
  return std::string("Note") + (column < 10 ? "0" : "") + std::to_string(column);
}

void DLGNOTENIMPORT::updateImportButton() {
  if (subjects_ && subjects_->USED() && !subjects_->EOF())
    oDCPSHIMPORT().ENABLE();
  else
    oDCPSHIMPORT().DISABLE();
}

void DLGNOTENIMPORT::PSHIMPORT() {
  // No subject row current (an empty grid after a reset): nothing may be written.
  if (!oDCPSHIMPORT().ISENABLED() || !subjects_ || subjects_->EOF()) return;
  const std::string line = ERGEBNIS();
  if (line.empty()) return;
  const std::string displayClass = ALLTRIM(platform::SUBSTR(line, 1, 15));
  const std::string shownSubject = displaySubject(line, displayClass);
  const std::string kurz = ALLTRIM(subjects_->KURZ());
  const std::string bezeich = subjects_->BEZEICH();
  const std::string column = gradeColumn(subjects_->NOTE_NR());
  // Tested before the question, so that the user is not asked to confirm an import that has no
  // target column.
  if (column.empty()) {
    SHOWATTENTION("Für dieses Fach gibt es keine Notenspalte.", "Hinweis");
    return;
  }
  const std::string targetClass = CMBKLASSE().TEXTVALUE().toStdString();
  if (!ASKCHOICE("Quelle: XQNV\r\nKlasse: " + displayClass + "    Fach: " + shownSubject + "\r\n\r\nZiel:  Merovista\r\n" +
                     "Klasse: " + targetClass + "    Fach  " + kurz + " (" + ALLTRIM(bezeich) + ")\r\n\r\n" +
                     "Sollen die Noten eingelesen werden?",
                 "Abfrage", 2))
    return;

  // The chosen line serves only as a key here; the grades themselves come from the work table.
  const ChosenSet set = readSet(workFolder_, cutGradeLine(line));
  const size_t count = set.grades.size();
  DLGPROGRESS progress(this);
  progress.CAPTION(QString::fromStdString(set.klasse + " " + ALLTRIM(set.fach) + " " + ALLTRIM(set.zeitpunkt)));
  progress.CANCEL(false);
  progress.COUNT(static_cast<uint32_t>(count));
  progress.SHOW();
  auto pupils = openDeclared<DBSCHUELER_VO>(pupilTablePath());
  // When the pupil table did not open, the map is empty. Every grade then ends as not found, and
  // the loop never reaches the lines that use the null pointer.
  const auto byName = pupils ? pupilsOfClass(*pupils, targetClassId_)
                             : std::map<std::pair<std::string, std::string>, int64_t>();
  const bool info = PADR(set.zeitpunkt, 11) == PADR("Infonote", 11);
  const bool whole = PADR(set.zeitpunkt, 11) == PADR("Ganze Note", 11);
  // A grade raises this by at most one, so comparing it with count at the end tells full success,
  // total failure and a partial import apart: 3 misses in 25 grades give the last of the three
  // messages.
  size_t misses = 0;
  auto notFound = [&](const DeliveredGrade& g) {
    SHOWATTENTION("Schüler " + pupilName(g) + " wurde in der Klasse " + ALLTRIM(set.klasse) + " nicht gefunden!", "Hinweis");
    ++misses;
  };
  for (size_t k = 0; k < count; ++k) {
    const DeliveredGrade& g = set.grades[k];
    // When UPDATE returns false the import ends without a closing message. Grades written up to
    // then stay, as each was committed on its own.
    if (!progress.UPDATE(k + 1, QString::fromStdString(pupilName(g)))) {
      if (pupils) pupils->CLOSE();
      progress.ENDDIALOG();
      return;
    }
    const auto match = byName.find({ALLTRIM(g.surname), ALLTRIM(g.first)});
    // Record numbers start at 1, so 0 is free to mean that the name is not in the class.
    const int64_t record = match == byName.end() ? 0 : match->second;
    if (record == 0) {
      notFound(g);
      continue;
    }
    if (!info && !whole) continue;  // another kind: found, nothing written
    if (whole && g.whole == 0) {
      // An empty delivered grade would overwrite a real one with the invalid "0".
      SHOWATTENTION("Für Schüler " + pupilName(g) + " wurde keine ganze Note geliefert.\r\nDie bisherige Note bleibt erhalten.",
                    "Hinweis");
      ++misses;
      continue;
    }
    // An info grade goes in at its full width of 3 characters, such as "2+ ", a whole grade as its
    // bare digits, such as "3".
    const std::string value = info ? g.info : std::to_string(g.whole);
    // The pupil's record is locked for this one write, so that no other workstation's entry is
    // overwritten half-way; a record held elsewhere is left alone.
    bool written = pupils->GOTO(record) && pupils->RLOCK(record);
    // Under the lock the record is read afresh: one that changed class or name since the pass is left.
    if (written && (pupils->ID_KLASSE() != targetClassId_ || ALLTRIM(pupils->ZUNAME_S()) != ALLTRIM(g.surname) ||
                    ALLTRIM(pupils->VORNAME_S()) != ALLTRIM(g.first))) {
      // The continue below skips the unlock further down, so the lock has to be released here.
      pupils->UNLOCK(record);
      notFound(g);
      continue;
    }
    if (written) {
      // The commit comes before the unlock, so that no other workstation can lock the record while
      // the new value is still pending. If either step fails, the grade counts as a miss without a
      // box of its own.
      written = pupils->FIELDPUT(column, Usual(value)).isOk() && pupils->COMMIT().isOk();
      pupils->UNLOCK(record);
      gradeImportStep("Note", static_cast<int>(k + 1));
    } else {
      SHOWATTENTION("Schüler " + pupilName(g) + " wird gerade an einem anderen Arbeitsplatz bearbeitet.\r\n" +
                        "Die Note wurde nicht eingelesen!",
                    "Hinweis");
    }
    if (!written) ++misses;
  }
  if (pupils) pupils->CLOSE();
  progress.ENDDIALOG();
  // Full success also resets the subject grid, so a further import needs a new class choice. After
  // misses the grid stays as it was, and the same import can be started again.
  if (misses == 0) {
    SHOWINFO("Die Noten wurden eingelesen!", "Hinweis");
    ZEIGEERSTEKLASSE();
  } else if (misses == count) {
    SHOWATTENTION("Es wurden KEINE Noten eingelesen!", "Hinweis");
  } else {
    SHOWATTENTION("Es konnten nicht alle Noten eingelesen werden!", "Hinweis");
  }
}

void DLGNOTENIMPORT::closeSubjects() {
  // Returns at once when the canon never opened or is already closed, so the destructor can call
  // this whatever happened before.
  if (!subjects_) return;
  // The grid has to let go first; otherwise it would still point to a table that is closed and
  // then destroyed.
  FAECHERBROWSER().USE(nullptr);
  subjects_->CLOSE();
  subjects_.reset();
}

}  // namespace mv
