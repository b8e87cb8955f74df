// The grade grid of a class (DTAZEUGNIS::NOTENBROWSERANLEGEN) and its grade columns
// (NOTENSPALTEN_NEU, _GMS, _GMS_PLUS); see dtazeugnis.h and grade_columns.h.
//
// The grid is rebuilt, never patched: a new pupil view for the class, the community-school question
// where the class asks for one, the grid's look, the two name columns, then the grade columns. The
// report kind chosen for a community-school class is written into the class's grade type, which the
// printing of the class reads; the write is made only when the type changes, under the class record's
// lock.
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

#include "controls/standard_edits.h"
#include "core/errors/errorlog.h"
#include "core/settings/globals.h"
#include "data/lookup_tables.h"
#include "data/lookups_classes.h"
#include "data/grade_type_caption.h"
#include "data/lookups_grades.h"
#include "data/lookups_pupils.h"
#include "entry/grades/pupil_rows.h"
#include "entry/window/dlggmszeugnis.h"
#include "entry/window/dtazeugnis.h"
#include "platform/runtime/strings.h"
#include "schoolyear/class_grid.h"

namespace mv {

namespace gui = platform::gui;
using platform::ExprRecord;
using platform::Symbol;
using platform::Usual;

namespace {

const char* const kLevel10First = "Halbjahres-Information (kein HS- bzw. RS-Abschluss)";
const char* const kLevel10Second = "Halbjahres-Zeugnis (Ganze Noten)";

std::string textOf(const ExprRecord& r, int pos) {
  const Usual v = r.fieldGet(pos);
  return v.isString() ? v.asString() : std::string();
}
bool emptyText(const std::string& s) { return platform::ALLTRIM(s).empty(); }
// The leading number of a grade text: "4-" gives 4, a letter 0.
double leadingNumber(const std::string& s) { return platform::VAL(platform::ALLTRIM(s)).asFloat(); }

gui::COLOR code(int c) { return gui::COLOR(c); }
gui::BRUSH brushOf(int c) { return gui::BRUSH(gui::COLOR(c)); }

}  // namespace

void addPupilRowColours(gui::BBROWSER& grid, int sexPos) {
  const HVRCOLORS colours;
  grid.ADDCOLORCONDITION(gui::BCOLORCONDITION(
      [sexPos](const ExprRecord& r) { return textOf(r, sexPos) == "w"; }, std::nullopt, gui::BRUSH(colours.BR_FEMALE())));
  grid.ADDCOLORCONDITION(gui::BCOLORCONDITION(
      [sexPos](const ExprRecord& r) { return textOf(r, sexPos) == "m"; }, std::nullopt, gui::BRUSH(colours.BR_MALE())));
}

void setBoldArialCaptions(gui::BBROWSER& grid, int points) {
  gui::FONT captionFont(gui::FONTSWISS, points, "Arial");
  captionFont.BOLD(true);
  gui::BVIEWSTYLE captionView;
  captionView.font = captionFont;
  captionView.gridStyle = 4;
  grid.CAPTIONVIEW(captionView);
  grid.CAPTIONHEIGHT(30);
}

namespace {

// Conduct and cooperation: empty on white, above 4 white on red, 0 black on white.
void addConductColours(gui::BDATACOLUMN& column, int pos) {
  column.ADDCOLORCONDITION(gui::BCOLORCONDITION([pos](const ExprRecord& r) { return emptyText(textOf(r, pos)); },
                                                std::nullopt, brushOf(gui::COLORWHITE)));
  column.ADDCOLORCONDITION(gui::BCOLORCONDITION([pos](const ExprRecord& r) { return leadingNumber(textOf(r, pos)) > 4; },
                                                code(gui::COLORWHITE), brushOf(gui::COLORRED)));
  column.ADDCOLORCONDITION(gui::BCOLORCONDITION([pos](const ExprRecord& r) { return leadingNumber(textOf(r, pos)) == 0; },
                                                code(gui::COLORBLACK), brushOf(gui::COLORWHITE)));
}

// Subjects: empty on white, a grade worth the threshold or more white on red, one worth the threshold
// or less black on the pupil's sex colour, 0 black on white.
void addSubjectColours(gui::BDATACOLUMN& column, int pos, int sexPos, const DTAZEUGNIS& window) {
  const HVRCOLORS colours;
  const DTAZEUGNIS* w = &window;
  column.ADDCOLORCONDITION(gui::BCOLORCONDITION([pos](const ExprRecord& r) { return emptyText(textOf(r, pos)); },
                                                std::nullopt, brushOf(gui::COLORWHITE)));
  column.ADDCOLORCONDITION(gui::BCOLORCONDITION([pos, w](const ExprRecord& r) { return w->CHECKCONDITION(textOf(r, pos)); },
                                                code(gui::COLORWHITE), brushOf(gui::COLORRED)));
  for (const char* sex : {"m", "w"}) {
    const gui::BRUSH back(std::string(sex) == "m" ? colours.BR_MALE() : colours.BR_FEMALE());
    column.ADDCOLORCONDITION(gui::BCOLORCONDITION(
        [pos, sexPos, w, sex](const ExprRecord& r) { return w->CHECKCONDITION2(textOf(r, pos)) && textOf(r, sexPos) == sex; },
        code(gui::COLORBLACK), back));
  }
  column.ADDCOLORCONDITION(gui::BCOLORCONDITION([pos](const ExprRecord& r) { return leadingNumber(textOf(r, pos)) == 0; },
                                                code(gui::COLORBLACK), brushOf(gui::COLORWHITE)));
}

// Writes a skipped subject's warning into the program's error log.
void logWarning(const std::string& text) {
  if (auto log = OPENERRORLOG()) WRITEERRORLOG(*log, "\r\nNoteneingabe: " + text + "\r\n");
}

}  // namespace

void DTAZEUGNIS::setClassGradeType(int64_t classId, const std::string& type) {
  const std::optional<ClassRecord> klasse = seekClass(classId);
  if (klasse && platform::RTRIM(klasse->NOTENTYP) != type) SETNOTENTYP(classId, type);
  aEingaben_ = GETEINGABEN(type);
  TXTNOTENTYP().CAPTION(QString::fromStdString(gradeTypeCaption(type)));
}

void DTAZEUGNIS::NOTENBROWSERANLEGEN(int64_t classId) {
  schulArt_ = static_cast<unsigned>(std::max<int64_t>(0, platform::VAL(GETSCHULART(classId)).asInteger()));
  const int fontSize = gridFontSize();
  const std::string order = pupilSortOrder();
  const int64_t level = GETSTUFE(classId);
  const bool plus = ISTGMSSONDERFALLNOTEN(klassenId_);

  CommunityGroup group = CommunityGroup::All;
  if (ISTGMSSONDERFALL(klassenId_)) {
    nGmsSpalten_ = 1;
    DLGGMSZEUGNIS question(this);
    question.SHOW();
    if (question.WAHL() == 1) {
      group = CommunityGroup::NotCode1;
      nGmsSpalten_ = 0;
      gmsZeugnisKlasse9_ = 1;
      setClassGradeType(classId, "Infonoten");
    } else {
      group = CommunityGroup::Code1;
      nGmsSpalten_ = 1;
      gmsZeugnisKlasse9_ = 2;
      setClassGradeType(classId, "Ganze Noten");
    }
  } else if (ISTGMSSONDERFALL_10(klassenId_)) {
    if (globalInteger(key::NHALBJAHR) == 1) {
      nGmsSpalten_ = 0;
      DLGGMSZEUGNIS question(this);
      question.TEXT1(QString::fromUtf8(kLevel10First));
      question.TEXT2(QString::fromUtf8(kLevel10Second));
      question.SHOW();
      if (question.WAHL() == 1) {
        group = CommunityGroup::NotCode3Or4;
        setClassGradeType(classId, "Infonoten");
      } else {
        group = CommunityGroup::Code3Or4;
        setClassGradeType(classId, "Ganze Noten");
      }
    } else {
      setClassGradeType(classId, "Ganze Noten");
    }
  }

  replacePupilView(PupilView::open({classId, group}, order));

  gui::BBROWSER& grid = page1_->BROWSER();
  grid.CURRENTMODE(Symbol("CELL"));
  grid.ENABLESELECTOR(true);
  grid.ENABLECOLUMNMOVE(false);
  grid.ENABLECOLUMNRESIZE(false);
  grid.VIEWLOGICAS(Symbol("CHECKBOX"));
  grid.AUTOEDIT(Symbol("EXCEL"));
  setBoldArialCaptions(grid, fontSize);
  grid.FONT(gui::FONT(gui::FONTSWISS, fontSize, "Arial"));
  if (oSchuelerDb_) addPupilRowColours(grid, oSchuelerDb_->FIELDPOS("GESCHLECHT"));
  grid.ALPHABLENDRATIO(0);
  for (const auto& [field, caption] : {std::pair{"ZUNAME_S", "Zuname"}, std::pair{"VORNAME_S", "Vorname"}}) {
    if (gui::BDATACOLUMN* c = grid.GETOPENCOLUMN(Symbol(field))) {
      c->CAPTION(QString::fromUtf8(caption));
      c->WIDTH(100);
    }
  }
  grid.FREEZE(2);

  if (nGmsSpalten_ == 1) {
    NOTENSPALTEN_GMS();
  } else if (plus && level < 10) {
    NOTENSPALTEN_GMS_PLUS();
  } else {
    NOTENSPALTEN_NEU();
  }

  grid.RECALCULATE();
  grid.REFRESH();
  grid.REDRAW();
  grid.GOTOP();
}

void DTAZEUGNIS::NOTENSPALTEN_NEU() { buildColumns(ColumnBuilder::NEU); }
void DTAZEUGNIS::NOTENSPALTEN_GMS() { buildColumns(ColumnBuilder::GMS); }
void DTAZEUGNIS::NOTENSPALTEN_GMS_PLUS() { buildColumns(ColumnBuilder::GMS_PLUS); }

void DTAZEUGNIS::buildColumns(ColumnBuilder builder) {
  SETGLOBAL(key::NDEZIMALNOTE, Usual(GETNOTEDEZIMAL()));
  plan_ = planGradeColumns(builder, readClassCanon(klassenId_), GETNOTENTYP(klassenId_), GETSTUFE(klassenId_));
  for (const std::string& warning : plan_.warnings) logWarning(warning);
  applyColumns(plan_);
  SETGLOBAL(key::GLTOP, Usual(plan_.gltop));
  SETGLOBAL(key::GGDG, Usual(plan_.ggdg));
  SETGLOBAL(key::GLPRAES, Usual(plan_.glpraes));
}

void DTAZEUGNIS::applyColumns(const GradeColumnPlan& plan) {
  gui::BBROWSER& grid = page1_->BROWSER();
  if (!oSchuelerDb_) return;
  const int sexPos = oSchuelerDb_->FIELDPOS("GESCHLECHT");
  int twins = 0;
  // Opened together, so the rows are read once for all grade columns.
  std::vector<gui::BDATACOLUMN*> opening;
  for (const GradeColumn& planned : plan.columns) {
    const int pos = oSchuelerDb_->FIELDPOS(planned.field);
    if (pos == 0) continue;
    gui::BDATACOLUMN* column = grid.GETCOLUMN(Symbol(planned.field));
    if (column && std::find(opening.begin(), opening.end(), column) != opening.end()) {
      // A second subject on the same grade slot: a further column showing the same field.
      column = grid.ADDCOLUMN(std::make_unique<gui::BVIRTUALFIELDCOLUMN>(
          planned.field + "_" + std::to_string(++twins), [pos](const ExprRecord& r) { return r.fieldGet(pos); }));
    }
    if (!column) continue;
    column->WIDTH(planned.width);
    column->CAPTION(QString::fromStdString(planned.caption));
    column->CAPTIONVIEW().alignment = gui::ALIGNCENTER;
    if (planned.kind == GradeColumnKind::Conduct) {
      addConductColours(*column, pos);
    } else {
      addSubjectColours(*column, pos, sexPos, *this);
    }
    column->DATAVIEW().alignment = gui::ALIGNCENTER;
    if (!planned.editable) column->EDITABLE(false);
    opening.push_back(column);
  }
  grid.OPENCOLUMNS(opening);
}

}  // namespace mv
