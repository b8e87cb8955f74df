// The reprint window of final and leaving reports (see dlgnachdruck.h).
#include "printengine/dlgnachdruck.h"

#include <QWidget>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/winshell.h"
#include "data/lookup_tables.h"
#include "data/lookups_classes.h"
#include "data/school_files.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "printengine/designer_commands.h"
#include "printing/print_forms.h"

namespace mv {

namespace gui = platform::gui;
using platform::ALLTRIM;
using platform::Symbol;

namespace {

// The group under which the catalogue files the reprint forms. isReprintGroup compares it with the
// trimmed field, so the blanks that pad a table field do not matter, while any further word in the
// field rules the row out.
constexpr std::string_view kGroup = "Nachdruck";

ReprintServices defaults() {
  ReprintServices s;
  s.createSampleTable = [](int64_t, int64_t) -> std::optional<PrintParameters> {
    if (WINSHELL* shell = currentShell()) shell->showNotBuiltNotice();
    return std::nullopt;
  };
  s.preview = [](gui::WINDOW&, const std::string&, const std::string&, const ReportParameters&) {
    if (WINSHELL* shell = currentShell()) shell->showNotBuiltNotice();
  };
  return s;
}

// A size of 0 or less counts as not set and gives 10 points; a stored 12 gives 12.
int gridFontSize() {
  const int64_t size = globalInteger(key::BROWSERSCHRIFT);
  return size > 0 ? static_cast<int>(size) : 10;
}

bool isReprintGroup(const DBFORMULARE_VO& forms) { return ALLTRIM(forms.GRUPPE().asString()) == kGroup; }

// A form file the preview may take: a bare name (designer_commands.h) found in the forms folder.
bool formFileExists(const std::string& file) {
  // The test of the name comes first and cuts the expression short, so a name that bareFormFile
  // turns down is never joined to the folder or looked up on disk.
  const std::optional<std::string> bare = bareFormFile(file, platform::report::kProjectCard);
  return bare.has_value() && platform::fileExists(std::string_view(inFormsFolder(file)));
}

// Tells whether the print table has at least one record. A missing file and a table that cannot be
// opened both count as empty, so the caller needs just one answer for "nothing to print".
bool holdsPupils(const std::string& printTable) {
  if (!platform::fileExists(std::string_view(inDataFolder(printTableBaseName(printTable) + ".dbf")))) return false;
  std::unique_ptr<platform::DBSERVER> table = openPrintTable(printTable);
  if (!table) return false;
  // After GOTOP the table stands at EOF only when it has no record to show, so no counting is
  // needed. The answer is taken before CLOSE, while the table can still be asked.
  table->GOTOP();
  const bool any = !table->EOF();
  table->CLOSE();
  return any;
}

}  // namespace

// The services are made at the first call and handed out by reference, so whoever registers writes
// into the one object that ZEUGNISVORSCHAU reads. A reset assigns to that same object, which keeps
// references taken earlier valid.
ReprintServices& reprintServices() {
  static ReprintServices services = defaults();
  return services;
}

void resetReprintServices() { reprintServices() = defaults(); }

DLGNACHDRUCK::DLGNACHDRUCK(gui::WINDOW* owner) : DLGNACHDRUCK_VO(owner, /*modal=*/false) {
  handle("PSHVORSCHAU", &DLGNACHDRUCK::PSHVORSCHAU);
  handle("PSHCLOSE", &DLGNACHDRUCK::PSHCLOSE);
  // The names go in unsorted. A position in this box is later passed to GETBILDUNGSGANGID as it
  // stands, so the order of the box has to stay that of the track list.
  for (const std::string& name : GETBILDUNGSGANG()) CMBBILDGANG().ADDITEM(QString::fromStdString(name));
}

// The table has to go here and not by itself: members of this class are destroyed before the base
// window, and until then the grid would still refer to a table that is gone.
DLGNACHDRUCK::~DLGNACHDRUCK() { closeTable(); }

std::vector<std::string> DLGNACHDRUCK::GETBILDUNGSGANG() {
  std::vector<std::string> names;
  for (const Bildungsgang& track : GETBILDUNGSGAENGE()) names.push_back(track.name);
  return names;
}

// Restores the options and the track first, then opens the catalogue and binds the grid, and calls
// RESET last, because RESET needs both the selected track and the open table.
void DLGNACHDRUCK::POSTINIT() {
  DLGNACHDRUCK_VO::POSTINIT();
  if (QWidget* w = widget()) {
    w->adjustSize();
    w->setMinimumSize(w->size());
  }
  const std::string ini = schoolIniFile();
  CHKZENTRIERT().CHECKED(iniInt(ini, "Nachdruck", "Zentriert", 0) == 1);
  CHKWAPPEN().CHECKED(iniInt(ini, "Nachdruck", "Wappen", 0) == 1);
  int64_t position = iniInt(ini, "Nachdruck", "Bildungsgang", 0);
  // The track list may have become shorter since the position was stored: a stored 7 with 4 tracks
  // in the box gives 1.
  if (position < 1 || position > CMBBILDGANG().ITEMCOUNT()) position = 1;
  CMBBILDGANG().SELECTITEM(static_cast<int>(position));

  const int points = gridFontSize();
  // If the catalogue cannot be opened, the window stays usable without rows. RESET, BUTTONCLICK
  // and closeTable therefore test forms_ before they touch the grid.
  forms_ = openDeclaredWithOrder<DBFORMULARE_VO>(formsTablePath(), "Beschreib", /*readOnly=*/true);
  if (!forms_) return;
  const DBFORMULARE_VO& f = *forms_;
  // A first filter by group alone, so that the grid never binds to the whole catalogue; RESET
  // replaces it with the narrower one. The predicate holds a reference to the table, which is
  // sound as long as forms_ owns it.
  forms_->SETFILTER([&f](const platform::ExprRecord&) { return isReprintGroup(f); }, "Gruppe='Nachdruck'");
  forms_->GOTOP();
  gui::BBROWSER& grid = BFORMULARE();
  if (grid.USE(forms_.get(), {"BESCHREIB"})) {
    grid.ENABLESELECTOR(true);
    grid.ENABLECOLUMNMOVE(false);
    grid.ENABLECOLUMNRESIZE(true);
    grid.EDITABLE(false);
    grid.CURRENTMODE(gui::BBROWSER::kCurrentModeRow);
    grid.BACKGROUNDLIST({gui::BRUSH(gui::COLOR(197, 240, 255)), gui::BRUSH(gui::COLOR(7))});
    gui::BVIEWSTYLE caption;
    caption.font = gui::FONT(gui::FONTSWISS, points, "Arial");
    caption.font->BOLD(true);
    caption.gridStyle = 4;
    grid.CAPTIONVIEW(caption);
    grid.FONT(gui::FONT(gui::FONTSWISS, points, "Arial"));
    grid.GETOPENCOLUMN(1)->CAPTION(QString::fromUtf8("Verfügbare Zeugnisformulare"));
    COLUMNWIDTHAUTO(Symbol("BESCHREIB"));
    // The window is laid out after this: the column keeps filling the grid at every layout.
    grid.AUTOWIDTHCOLUMN(1);
  }
  RESET();
}

// The position counts from 1. No selection gives 1 as well, so PSHCLOSE never stores a value below
// 1.
int DLGNACHDRUCK::trackPosition() const {
  const int n = CMBBILDGANG().CURRENTITEMNO();
  return n >= 1 && n <= CMBBILDGANG().ITEMCOUNT() ? n : 1;
}

// Replaces the filter and moves the grid to the first match. The old row may not belong to the new
// track, so the order is filter, move, measure, redraw.
void DLGNACHDRUCK::RESET() {
  if (!forms_) return;
  const int64_t track = GETBILDUNGSGANGID(trackPosition());
  const DBFORMULARE_VO& f = *forms_;
  // The track is captured by value because it is a local that is gone when the filter runs later;
  // the table is captured by reference because the predicate has to see the current record.
  forms_->SETFILTER(
      [&f, track](const platform::ExprRecord&) {
        return f.ID_BILD().asInteger() == track && f.J_ZEUGNIS().asLogic() && isReprintGroup(f);
      },
      "ID_bild=" + std::to_string(track) + ".and. J_Zeugnis=.T. .and. Gruppe='Nachdruck'");
  BFORMULARE().GOTOP();
  BFORMULARE().RECALCULATE();  // also fits the column to the grid as it is laid out by now
  BFORMULARE().REFRESH();
}

void DLGNACHDRUCK::LISTBOXSELECT(gui::ControlEvent& event) {
  DLGNACHDRUCK_VO::LISTBOXSELECT(event);
  if (event.CONTROL() == &CMBBILDGANG()) RESET();
}

void DLGNACHDRUCK::BUTTONCLICK(gui::ControlEvent& event) {
  DLGNACHDRUCK_VO::BUTTONCLICK(event);
  if (!forms_) return;
  BFORMULARE().GOTOP();
  BFORMULARE().REFRESH();
}

// A double click only selects the row; printing needs "Drucken".
bool DLGNACHDRUCK::CELLDOUBLECLICK(gui::CellEvent&) { return true; }

// Without a current row the id stays 0 and the name empty, and the file check below decides.
// Catalogue data is looked up only once the file is known to exist.
void DLGNACHDRUCK::PSHVORSCHAU() {
  int64_t formId = 0;
  std::string file;
  if (forms_ && !forms_->EOF()) {
    formId = forms_->ID_FORM().asInteger();
    file = ALLTRIM(forms_->DATEINAME().asString());
  }
  if (!formFileExists(file)) {
    SHOWATTENTION(kReprintFileMissingText, "Hinweis");
    return;
  }
  const FormEntry form = formEntry(formId);
  const int64_t track = GETBGANGFROMFORMID(formId);
  const int64_t level = GETSTUFEFROMFORMID(formId);
  iniWriteInt(schoolIniFile(), "TEMP", "Ausdruck", form.AUSDRUCK);
  ZEUGNISVORSCHAU(file, track, level, form);
}

// The sample table has to be built before holdsPupils opens it. SETZEOPTIONEN runs before that
// check, so the two options reach [TEMP] even when nothing is printed.
void DLGNACHDRUCK::ZEUGNISVORSCHAU(const std::string& formFile, int64_t track, int64_t level, const FormEntry& form) {
  std::optional<PrintParameters> sample = reprintServices().createSampleTable(track, level);
  if (!sample) return;
  SETZEOPTIONEN();
  // The table to print holds no pupil: the form would come out with sample values (class "Temp", no
  // name, the sample class teacher) as if it were a certificate.
  if (!holdsPupils(std::string(kSampleTableName))) {
    SHOWINFO(kNothingToReprintText, "Hinweis");
    return;
  }
  // The builder's own values for these two are overwritten, so the boxes decide what the preview
  // shows.
  sample->Zentriert = CHKZENTRIERT().CHECKED();
  sample->Wappen = CHKWAPPEN().CHECKED();
  gui::WINDOW* owner = OWNER();
  reprintServices().preview(owner ? *owner : *this, formFile, std::string(kSampleTableName),
                            ReportParameters::of(*sample, form));
}

void DLGNACHDRUCK::SETZEOPTIONEN() {
  const std::string ini = schoolIniFile();
  iniWriteString(ini, "TEMP", "Zentriert", CHKZENTRIERT().CHECKED() ? "1" : "0");
  iniWriteString(ini, "TEMP", "Wappen", CHKWAPPEN().CHECKED() ? "1" : "0");
}

void DLGNACHDRUCK::PSHCLOSE() {
  const std::string ini = schoolIniFile();
  iniWriteInt(ini, "Nachdruck", "Zentriert", CHKZENTRIERT().CHECKED() ? 1 : 0);
  iniWriteInt(ini, "Nachdruck", "Wappen", CHKWAPPEN().CHECKED() ? 1 : 0);
  iniWriteInt(ini, "Nachdruck", "Bildungsgang", trackPosition());
  ENDDIALOG(0);
}

// The grid lets go of the table before it is closed and freed. A second call finds forms_ empty
// and does nothing.
void DLGNACHDRUCK::closeTable() {
  if (!forms_) return;
  BFORMULARE().USE(nullptr);
  forms_->CLOSE();
  forms_.reset();
}

}  // namespace mv
