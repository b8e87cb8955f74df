// The seams of the form dialogs and the catalogue look-ups (see form_services.h).
#include "forms/form_services.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/messages/messages.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "data/all_declarations.h"
#include "data/lookup_tables.h"
#include "data/lookups_classes.h"
#include "data/school_files.h"
#include "entry/window/dlggmszeugnis.h"
#include "platform/runtime/strings.h"
#include "printengine/choice_dialogs.h"
#include "printengine/designer_commands.h"
#include "printing/print_fill.h"
#include "printing/print_forms.h"

namespace mv {

using platform::Usual;

namespace {

// The catalogue in order "Form", read-only; nullptr when it does not open.
std::unique_ptr<DBFORMULARE_VO> openCatalogue() {
  // The order is what lets seekForm look up an id with SEEK, so each look-up by id opens the
  // catalogue through here.
  return openDeclaredWithOrder<DBFORMULARE_VO>(formsTablePath(), "FORM", true);
}

// Expects the catalogue in order "FORM". On success the row is current and its fields can be read
// directly.
bool seekForm(DBFORMULARE_VO& forms, int64_t formId) {
  return forms.SEEK(Usual(formId)) && forms.FOUND() && !forms.EOF();
}

// A number as the settings file keeps it: without blanks, decimals only when it has them.
std::string numberText(double value) {
  // A whole number such as 9.0 is written as "9"; 10.5 goes on to the conversion below.
  if (value == std::floor(value)) return std::to_string(static_cast<int64_t>(value));
  // The shortest form of a double needs at most 24 characters, so the buffer is large enough and
  // the error code of to_chars is not looked at.
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;  // "9.5", whatever the locale
  return std::string(buffer, end);
}

// Builds a complete new set on each call. The lambdas ask formServices() for other seams only when
// they run: calling it in here would re-enter the initialisation of its static object.
FormServices defaults() {
  FormServices s;
  auto notBuilt = [] {
    SHOWINFO(kNotBuiltText, kNotBuiltCaption);
    return false;
  };
  s.formOf = formPrintValues;
  s.classFormFile = [](platform::gui::WINDOW&, int64_t classId) {
    const int64_t formId = HOLEFORMULAR_ID(classId);
    // The form is looked up through the seam in force, so a replaced formOf also takes effect
    // here. Id 0 means that no form is entered and is not looked up.
    return formId == 0 ? std::string() : formServices().formOf(formId).file;
  };
  s.createPrintTable = [](int64_t classId, bool communitySchool) {
    return communitySchool ? CREATEZEUGDBF_GMS(classId) : CREATEZEUGDBF(classId);
  };
  s.fillPrintTable = [](const PrintTable& table, const std::string&, int64_t, bool) {
    return FILLZEUGNISDBF(table).filled;
  };
  s.createSampleTable = [notBuilt](int64_t, int64_t) { return notBuilt(); };
  s.preview = [](platform::gui::WINDOW&, const PreviewRequest& r) {
    // Without a current shell nothing is shown and the caller is not told.
    if (WINSHELL* shell = currentShell())
      shell->dispatch("ZEUGNISDRUCKVORSCHAU",
                      Usual::makeArray({Usual(r.formFile), Usual(r.printTable), Usual(r.values.fontName),
                                        Usual(r.values.fontSize), Usual(r.values.ausdruck)}));
  };
  s.showHints = [](platform::gui::WINDOW& owner, const std::string& file) {
    if (WINSHELL* shell = currentShell()) shell->openWindowClass("DLGHINWEIS", Usual(file), false, &owner);
  };
  s.printReportCards = [](WINSHELL& shell, const ReportCardChoice&) { shell.showNotBuiltNotice(); };
  s.pupilForms = pupilFormPairs;
  s.chooseForm = [](platform::gui::WINDOW& owner, const std::vector<FormPair>& forms) {
    // The pairs keep the order of forms, so the position the dialog returns can be used as an
    // index into the caller's list.
    Usual pairs = Usual::makeArray(forms.size());
    for (size_t i = 0; i < forms.size(); ++i)
      (*pairs.asArray())[i] = Usual::makeArray({Usual(forms[i].id), Usual(forms[i].file)});
    DLGMULTIFORMULAR dialog(&owner, pairs);
    dialog.SHOW();
    return FormChoice{dialog.RESULT(), dialog.AUSWAHL()};
  };
  s.formDescription = GETFORMULARBESCHREIB;
  s.formInfos = GETFORMULARINFOS;
  s.formProtected = GETFORMULARSTATUS;
  s.communitySchoolKind = [](WINSHELL& shell) {
    // The answer is the option pressed, not the dialog's result: "OK" always ends it with 1.
    auto window = shell.createWindowClass(platform::Symbol("DLGGMSZEUGNIS"));
    // The cast also gives nullptr when no window was created, so both cases end in the answer 2
    // below.
    auto* question = dynamic_cast<DLGGMSZEUGNIS*>(window.get());
    if (!question) return 2;
    question->SHOW();
    return question->WAHL();
  };
  s.designCard = [](WINSHELL& shell, const CardDesign& d) {
    // This entry is filled by hand, not read from the catalogue; it only carries the design's file
    // and font into ReportParameters::of.
    FormEntry font;
    font.found = true;
    font.DATEINAME = d.file;
    font.FONTNAME = d.fontName;
    font.FONTSIZE = static_cast<int64_t>(d.fontSize);
    return LLDESIGNCARD(shell, d.className, d.bound, d.classId, d.file, d.label, d.way,
                        ReportParameters::of(d.parameters, font))
               .outcome == DesignOutcome::Designed;
  };
  s.createCoverSample = notBuilt;
  s.createSupplementSample = notBuilt;
  s.designSheet = [](WINSHELL& shell, const SheetDesign& d) {
    // Each outcome other than Designed counts as not opened.
    return LLDESIGNBEIBLATT(shell, d.table, d.existing, d.sheetId, d.file, d.twoUp).outcome == DesignOutcome::Designed;
  };
  s.printSheets = [](WINSHELL& shell, const SheetPrint&) { shell.showNotBuiltNotice(); };
  return s;
}

}  // namespace

FormServices& formServices() {
  // Built at the first call and then shared by all callers, so a seam replaced through the
  // reference stays replaced until it is set again or reset.
  static FormServices services = defaults();
  return services;
}

// The defaults are assigned into the same object, so references taken earlier stay valid and see
// them.
void resetFormServices() { formServices() = defaults(); }

FormPrintValues printValuesOfRow(const platform::DBSERVER& forms) {
  FormPrintValues v;
  // The caller positions the table first. At its end the result keeps found false and the default
  // font and size.
  if (forms.EOF()) return v;
  v.found = true;
  v.file = platform::ALLTRIM(fieldText(forms, "DATEINAME"));
  const std::string font = platform::ALLTRIM(fieldText(forms, "FONTNAME"));
  // A blank font name or a size of 0 leaves the default of FormPrintValues in place, so a print
  // has a usable font even for an incomplete row.
  if (!font.empty()) v.fontName = font;
  const double size = fieldFloat(forms, "FONTSIZE");
  if (size != 0) v.fontSize = size;
  v.ausdruck = fieldInt(forms, "AUSDRUCK");
  return v;
}

FormPrintValues formPrintValues(int64_t formId) {
  auto forms = openCatalogue();
  // This return comes before the settings are written, so [TEMP] keeps the values of the form
  // looked up before.
  if (!forms || !seekForm(*forms, formId)) return FormPrintValues{};
  const FormPrintValues v = printValuesOfRow(*forms);
  forms->CLOSE();
  writeTempPrintValues(editionIniFile(), v);
  return v;
}

void writeTempPrintValues(const std::string& iniFile, const FormPrintValues& values) {
  iniWriteString(iniFile, "TEMP", "Fontname", platform::ALLTRIM(values.fontName));
  iniWriteString(iniFile, "TEMP", "Fontsize", numberText(values.fontSize));
  iniWriteString(iniFile, "TEMP", "Ausdruck", std::to_string(values.ausdruck));
}

std::string GETFORMULARTEXT(int64_t formId) {
  auto forms = openCatalogue();
  // The empty text stands for a catalogue that does not open, an unknown id and a blank
  // description alike.
  if (!forms || !seekForm(*forms, formId)) return std::string();
  return platform::ALLTRIM(forms->FIELDGET("BESCHREIB").asString());
}

std::vector<int64_t> missingFormIds(const std::vector<int64_t>& formIds) {
  std::vector<int64_t> missing;
  auto forms = openCatalogue();
  for (int64_t id : formIds) {
    // When the catalogue does not open, each id is reported as missing. An id listed twice is
    // looked up and reported twice.
    if (!forms || !seekForm(*forms, id)) missing.push_back(id);
  }
  return missing;
}

std::vector<FormPair> pupilFormPairs(int64_t classId) {
  std::vector<FormPair> forms;
  int64_t withoutForm = 0;
  if (auto pupils = openDeclaredIfExists<DBSCHUELER_VO>(pupilTablePath(), true)) {
    forEachRecord(*pupils, [&](platform::DBSERVER&) {
      // Returning true passes over a pupil of another class and goes on with the walk.
      if (pupils->ID_KLASSE() != classId) return true;
      const int64_t id = pupils->ID_FORM();
      if (id == 0) {
        ++withoutForm;
      } else if (std::none_of(forms.begin(), forms.end(), [id](const FormPair& p) { return p.id == id; })) {
        // The file name stays empty for now and is looked up once for each distinct form after the
        // walk. Pupils with the forms 12, 0, 12 and 7 give the entries 12 and 7 and one pupil
        // without a form.
        forms.push_back({id, std::string()});
      }
      return true;
    });
  }
  // The default formOf also writes [TEMP], so after this loop it holds the values of the last form
  // that was found.
  for (FormPair& p : forms) p.file = formServices().formOf(p.id).file;
  if (withoutForm > 0)
    SHOWATTENTION("Bei " + std::to_string(withoutForm) + " Schülern ist noch kein Zeugnisformular eingetragen.",
                  "Bitte nachtragen");
  // The result therefore has at least one entry, and id 0 tells the caller that no form is
  // carried.
  if (forms.empty()) forms.push_back({0, std::string()});
  return forms;
}

std::optional<FormPair> formOfClassPupils(platform::gui::WINDOW& owner, int64_t classId) {
  FormServices& services = formServices();
  const std::vector<FormPair> forms = services.pupilForms(classId);
  // A single entry is taken without asking, including the {0, ""} that stands for no form.
  if (forms.size() == 1) return forms.front();
  // The default seam does not return an empty list, but a replaced one may; the choice is then not
  // shown.
  if (forms.empty()) return FormPair{};
  const FormChoice choice = services.chooseForm(owner, forms);
  // Result 2 is the cancel. It is kept apart from the empty pair so that the caller can stop
  // instead of going on without a form.
  if (choice.result == 2) return std::nullopt;
  // Positions count from 1: with three forms, position 3 gives forms[2], while 0 or 4 falls
  // through to the empty pair.
  if (choice.result == 1 && choice.position >= 1 && choice.position <= static_cast<int>(forms.size()))
    return forms[static_cast<size_t>(choice.position - 1)];
  return FormPair{};
}

}  // namespace mv
