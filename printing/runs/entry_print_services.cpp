// The report printing's side of printing from the entry window (see entry_print_services.h).
#include "printing/runs/entry_print_services.h"

#include <memory>
#include <string>

#include "core/messages/messages.h"
#include "core/shell/winshell.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "entry/printing/entry_print.h"
#include "platform/runtime/strings.h"
#include "platform/runtime/usual.h"
#include "platform/table/dbserver.h"
#include "printengine/choice_dialogs.h"
#include "printing/print_fill.h"
#include "printing/print_forms.h"
#include "printing/print_table.h"
#include "printing/runs/grade_list_runs.h"
#include "printing/runs/report_card_runs.h"

namespace mv {

using platform::RTRIM;
using platform::Usual;

namespace {

// ID_FORM of the class's first pupil in the pupil table's record order; 0 without pupils.
int64_t firstPupilForm(int64_t classId) {
  // The answer 0 covers three cases: no pupil table, no pupil of this class, and a first pupil
  // whose ID_FORM is 0.
  auto pupils = openDeclaredIfExists<DBSCHUELER_VO>(pupilTablePath(), true);
  if (!pupils) return 0;
  for (pupils->GOTOP(); !pupils->EOF(); pupils->SKIP(1)) {
    // The first match decides; later pupils of the class are not looked at.
    if (pupils->ID_KLASSE() == classId) return pupils->ID_FORM();
  }
  return 0;
}

// Tells the user about pupils without a form, but still returns the forms found, so the message
// does not stop the print.
std::vector<FormPair> classForms(int64_t classId) {
  const PupilForms found = HOLEFORMULARVONSCHUELER(classId);
  if (found.withoutForm > 0) {
    SHOWATTENTION("Bei " + std::to_string(found.withoutForm) + " Schülern ist noch kein Zeugnisformular eingetragen.",
                  "Bitte nachtragen");
  }
  std::vector<FormPair> pairs;
  // A default pair goes in front when the class has no pupils or its first pupil has no form. With
  // forms 4 and 9 the list is then default, 4, 9; if only a later pupil lacks a form, it is just
  // 4, 9.
  if (found.pupils == 0 || firstPupilForm(classId) == 0) pairs.push_back(FormPair{});
  for (const PupilForms::Form& f : found.forms) pairs.push_back(FormPair{f.id, f.file});
  return pairs;
}

// Returns 0 unless the dialog ended with result 1, so callers can treat 0 as no choice made.
int chooseForm(platform::gui::WINDOW& owner, const std::vector<FormPair>& forms) {
  Usual pairs = Usual::makeArray();
  for (const FormPair& f : forms) pairs.asArray()->push_back(Usual::makeArray({Usual(f.id), Usual(f.file)}));
  DLGMULTIFORMULAR dialog(&owner, pairs);
  dialog.SHOW();
  return dialog.RESULT() == 1 ? dialog.AUSWAHL() : 0;
}

// The builders have already told the user of a refusal, so a null return only means stop.
std::shared_ptr<HeldPrintTable> buildTable(int64_t classId, bool community) {
  std::optional<PrintTable> built = community ? CREATEZEUGDBF_GMS(classId) : CREATEZEUGDBF(classId);
  if (!built) return nullptr;
  auto held = std::make_shared<HeldPrintTable>();
  held->baseName = built->baseName;
  for (const SubjectColumns& s : built->layout.verbal) held->textColumns.emplace_back(s.column, s.BEZEICH);
  // Must come last: the move empties *built, from which the base name and text columns are copied
  // above. From here on the table's hold lives as long as this pointer or a copy of it.
  held->hold = std::make_shared<PrintTable>(std::move(*built));
  return held;
}

// The cast is unchecked, so held must come from buildTable, which puts a PrintTable into hold.
const PrintTable& printTableOf(const HeldPrintTable& held) { return *static_cast<const PrintTable*>(held.hold.get()); }

// A barcode wins over a form, and with neither the condition stays empty. Both sides of the
// barcode comparison lose their trailing blanks, so padding does not prevent a match. The lambda
// keeps its own copy and does not depend on the selection living on.
PupilCondition conditionOf(const PupilSelection& pupils) {
  if (!pupils.barcode.empty()) {
    const std::string barcode = RTRIM(pupils.barcode);
    return [barcode](const DBSCHUELER_VO& pupil) { return RTRIM(pupil.BARCODE()) == barcode; };
  }
  if (pupils.byForm) return pupilsOfForm(pupils.formId);
  return {};
}

bool fillTable(const HeldPrintTable& held, const std::string& className, int64_t classId, bool community,
               const PupilSelection& pupils) {
  const PupilCondition condition = conditionOf(pupils);
  // The community-school fill goes by class name and number and does not use held; the other one
  // takes the built table with its layout from memory.
  const FillOutcome filled = community ? FILLZEUGNISDBF_GMS(className, classId, condition)
                                       : FILLZEUGNISDBF(printTableOf(held), condition);
  return filled.filled;
}

// The two parent filters split the records without overlap: GMS_ELT_N 1 belongs to Parents, any
// other value, such as 0 or 2, to NotParents. All gives an empty filter.
PrintRecordFilter recordsOf(ParentsPrint records) {
  switch (records) {
    case ParentsPrint::NotParents:
      return [](const platform::DBSERVER& t) { return t.FIELDGET("GMS_ELT_N").asInteger() != 1; };
    case ParentsPrint::Parents:
      return [](const platform::DBSERVER& t) { return t.FIELDGET("GMS_ELT_N").asInteger() == 1; };
    case ParentsPrint::All: break;
  }
  return {};
}

}  // namespace

// Fills the entry window's service table with functions from here, so the calls go through that
// table. It has to run before the window uses one of these services.
void provideEntryPrintServices() {
  EntryPrintServices& s = entryPrintServices();
  s.gradeList = [](WINSHELL& shell, int64_t classId) { NOTENLISTEDIREKT(shell, classId); };
  s.choosePupilOrClass = [](platform::gui::WINDOW& owner) {
    DLGZEUGDRUCKWAHL dialog(&owner);
    dialog.SHOW();
    return dialog.RESULT();
  };
  s.classForms = classForms;
  s.chooseForm = chooseForm;
  s.formFile = [](int64_t formId) { return GETFORMULAR(formId); };
  s.buildPrintTable = buildTable;
  s.fillPrintTable = fillTable;
  s.printReportCards = [](WINSHELL& shell, const HeldPrintTable& held, const std::string& className,
                          const FormPair& form, ParentsPrint records) {
    // The class parameters come from the build held in memory, not from the settings file, so a
    // later build that rewrites the file does not change this print.
    const ReportParameters parameters = ReportParameters::of(printTableOf(held).parameters, formEntry(form.id));
    ZEUGNISDRUCK(shell, className, form.file, parameters, recordsOf(records));
  };
  s.chooseTextPrint = [](platform::gui::WINDOW& owner) {
    DLGAUSDRUCK dialog(&owner);
    dialog.SHOW();
    return dialog.RESULT();
  };
}

}  // namespace mv
