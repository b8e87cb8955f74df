// The report-card print command after its print choice (see report_card_command.h).
#include "printing/runs/report_card_command.h"

#include <memory>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/winshell.h"
#include "data/lookups_classes.h"
#include "platform/runtime/strings.h"
#include "printengine/choice_dialogs.h"
#include "printing/print_fill.h"
#include "printing/print_forms.h"
#include "printing/print_imprint.h"
#include "printing/print_table.h"
#include "printing/runs/report_card_runs.h"

namespace mv {

using platform::Usual;

// Takes a whole-class report-card print from the finished print choice to the preview.
// printReportCards settles the class, the form and the kind of print, has a print table built and
// filled for the pupils of that form, hands it to one of two runs by its class name, and releases
// it. Some refusals bring back the start window and others do not, so each early return settles
// that for itself. The level-9 special case is a global that is set anew by each command.
void showStartWindow(WINSHELL& shell) {
  if (globalLogic(key::ADMIN)) {
    shell.ZEIGESTARTFENSTERADMIN();
  } else {
    shell.ZEIGESTARTFENSTER();
  }
}

namespace {

// The form the class prints on: nothing when the command ends here (no form, or the choice was not
// OK); the dialog's boxes have been shown.
std::optional<PupilForms::Form> chooseForm(WINSHELL& shell, int64_t classId, bool& endsWithStartWindow) {
  const PupilForms found = HOLEFORMULARVONSCHUELER(classId);
  // Stays true on the ways out where no dialog was refused; only a form choice not ended with OK
  // turns it to false. The caller reads it only when no form comes back.
  endsWithStartWindow = true;
  if (found.withoutForm > 0) {
    SHOWATTENTION("Bei " + std::to_string(found.withoutForm) + " Schülern ist noch kein Zeugnisformular eingetragen.",
                  "Bitte nachtragen");
  }
  if (found.forms.empty()) {
    if (found.pupils == 0) SHOWINFO("Die gewählte Klasse hat keine Schüler. Es wird nichts gedruckt.", "Hinweis");
    return std::nullopt;
  }
  std::optional<PupilForms::Form> chosen = oneOfTheForms(shell, found.forms);
  if (!chosen) endsWithStartWindow = false;
  return chosen;
}

}  // namespace

std::optional<PupilForms::Form> oneOfTheForms(WINSHELL& shell, const std::vector<PupilForms::Form>& forms) {
  if (forms.size() == 1) return forms.front();
  Usual pairs = Usual::makeArray();
  for (const PupilForms::Form& f : forms) pairs.asArray()->push_back(Usual::makeArray({Usual(f.id), Usual(f.file)}));
  DLGMULTIFORMULAR dialog(&shell, pairs);
  dialog.SHOW();
  const int chosen = dialog.AUSWAHL();
  // AUSWAHL counts from 1: with two forms, 2 gives index 1, while 0 or 3 is refused before it is
  // used as an index.
  if (dialog.RESULT() != 1 || chosen < 1 || chosen > static_cast<int>(forms.size())) return std::nullopt;
  return forms[static_cast<size_t>(chosen - 1)];
}

void printReportCards(WINSHELL& shell, const ReportCardChoice& choice) {
  // Cleared on entry, since the global outlives the command and an earlier class may have left it
  // true.
  SETGLOBAL(key::LGMSKLASSE9SONDERFALL, Usual(false));
  const auto classId = static_cast<int64_t>(choice.klassenId);
  if (classId == 0) {
    SHOWATTENTION("Die gewählte Klasse hat die ID Null. Das darf nicht sein.", "Bitte beachten");
    showStartWindow(shell);
    return;
  }
  const bool communitySchool = ISTGMSSONDERFALL(classId);
  if (communitySchool) {
    SETGLOBAL(key::LGMSKLASSE9SONDERFALL, Usual(true));
    SHOWINFO("Lernentwicklungsberichte der Stufe 9 können nur aus dem Eingabefenster heraus ausgedruckt werden.",
             "Bitte beachten");
  }
  bool startWindow = true;
  const std::optional<PupilForms::Form> form = chooseForm(shell, classId, startWindow);
  if (!form) {
    if (startWindow) showStartWindow(shell);
    return;
  }
  // The chosen form's values, so the print takes its font and print setting.
  GETFORMULAR(form->id);
  const FormEntry entry = formEntry(form->id);
  if (platform::UPPER(platform::ALLTRIM(form->file)) == "LEB.LST") {
    SHOWINFO("Lernentwicklungsberichte können nur aus dem Eingabefenster heraus ausgedruckt werden.", "Info");
    return;
  }
  const bool complete = choice.art == 1;
  if (complete && !CHECKVORGABEN()) return;
  const bool gms = complete && communitySchool;
  std::optional<PrintTable> table = gms ? CREATEZEUGDBF_GMS(classId) : CREATEZEUGDBF(classId);
  if (table && !table->className.empty()) {
    // Limits the fill to pupils who carry the chosen form, so a class with two forms needs one
    // command for each.
    const PupilCondition ofForm = pupilsOfForm(form->id);
    const ReportParameters parameters = ReportParameters::of(table->parameters, entry);
    if (complete) {
      const FillOutcome filled = gms ? FILLZEUGNISDBF_GMS(table->className, classId, ofForm) : FILLZEUGNISDBF(*table, ofForm);
      if (filled.filled) ZEUGNISDRUCK(shell, table->className, form->file, parameters);
    } else {
      ImprintChoice imprint{};
      // The flags count only for kind 2; kind 3 with every box ticked still gives all false. If
      // eindruck is shorter, the remaining entries keep the false of the initialiser.
      for (size_t i = 0; i < imprint.size() && i < choice.eindruck.size(); ++i) imprint[i] = choice.art == 2 && choice.eindruck[i];
      const FillOutcome filled = FILLZEUGNISDBF_EINDRUCK(*table, imprint[3], ofForm);
      if (filled.filled) ZEUGNISDRUCK_EINDRUCK(shell, table->className, form->file, imprint, parameters);
    }
    // Comes after the run, which opens the table again by its class name. A failed fill passes
    // through here too.
    table->release();
  }
  showStartWindow(shell);
}

}  // namespace mv
