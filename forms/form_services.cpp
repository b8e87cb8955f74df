// The seams of the form dialogs and the catalogue look-ups (see form_services.h).
#include "forms/form_services.h"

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
#include "platform/runtime/strings.h"
#include "printing/print_fill.h"

namespace mv {

using platform::Usual;

namespace {

// The catalogue in order "Form", read-only; nullptr when it does not open.
std::unique_ptr<DBFORMULARE_VO> openCatalogue() {
  return openDeclaredWithOrder<DBFORMULARE_VO>(formsTablePath(), "FORM", true);
}

bool seekForm(DBFORMULARE_VO& forms, int64_t formId) {
  return forms.SEEK(Usual(formId)) && forms.FOUND() && !forms.EOF();
}

// A number as the settings file keeps it: without blanks, decimals only when it has them.
std::string numberText(double value) {
  if (value == std::floor(value)) return std::to_string(static_cast<int64_t>(value));
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;  // "9.5", whatever the locale
  return std::string(buffer, end);
}

FormServices defaults() {
  FormServices s;
  s.formOf = formPrintValues;
  s.classFormFile = [](platform::gui::WINDOW&, int64_t classId) {
    const int64_t formId = HOLEFORMULAR_ID(classId);
    return formId == 0 ? std::string() : formServices().formOf(formId).file;
  };
  s.createPrintTable = [](int64_t classId, bool communitySchool) {
    return communitySchool ? CREATEZEUGDBF_GMS(classId) : CREATEZEUGDBF(classId);
  };
  s.fillPrintTable = [](const PrintTable& table, const std::string&, int64_t, bool) {
    return FILLZEUGNISDBF(table).filled;
  };
  s.createSampleTable = [](int64_t, int64_t) {
    SHOWINFO(kNotBuiltText, kNotBuiltCaption);
    return false;
  };
  s.preview = [](platform::gui::WINDOW&, const PreviewRequest& r) {
    if (WINSHELL* shell = currentShell())
      shell->dispatch("ZEUGNISDRUCKVORSCHAU",
                      Usual::makeArray({Usual(r.formFile), Usual(r.printTable), Usual(r.values.fontName),
                                        Usual(r.values.fontSize), Usual(r.values.ausdruck)}));
  };
  s.showHints = [](platform::gui::WINDOW& owner, const std::string& file) {
    if (WINSHELL* shell = currentShell()) shell->openWindowClass("DLGHINWEIS", Usual(file), false, &owner);
  };
  s.printReportCards = [](WINSHELL& shell, const ReportCardChoice&) { shell.showNotBuiltNotice(); };
  return s;
}

}  // namespace

FormServices& formServices() {
  static FormServices services = defaults();
  return services;
}

void resetFormServices() { formServices() = defaults(); }

FormPrintValues formPrintValues(int64_t formId) {
  FormPrintValues v;
  auto forms = openCatalogue();
  if (!forms || !seekForm(*forms, formId)) return v;
  v.found = true;
  v.file = platform::ALLTRIM(forms->FIELDGET("DATEINAME").asString());
  const std::string font = platform::ALLTRIM(forms->FIELDGET("FONTNAME").asString());
  if (!font.empty()) v.fontName = font;
  const double size = forms->FIELDGET("FONTSIZE").asFloat();
  if (size != 0) v.fontSize = size;
  v.ausdruck = forms->FIELDGET("AUSDRUCK").asInteger();
  forms->CLOSE();
  const std::string ini = editionIniFile();
  iniWriteString(ini, "TEMP", "Fontname", v.fontName);
  iniWriteString(ini, "TEMP", "Fontsize", numberText(v.fontSize));
  iniWriteString(ini, "TEMP", "Ausdruck", std::to_string(v.ausdruck));
  return v;
}

std::string GETFORMULARTEXT(int64_t formId) {
  auto forms = openCatalogue();
  if (!forms || !seekForm(*forms, formId)) return std::string();
  return platform::ALLTRIM(forms->FIELDGET("BESCHREIB").asString());
}

std::vector<int64_t> missingFormIds(const std::vector<int64_t>& formIds) {
  std::vector<int64_t> missing;
  auto forms = openCatalogue();
  for (int64_t id : formIds) {
    if (!forms || !seekForm(*forms, id)) missing.push_back(id);
  }
  return missing;
}

}  // namespace mv
