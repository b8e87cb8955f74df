// The form look-ups of the print commands (see print_forms.h).
#include "printing/print_forms.h"

#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "data/lookup_tables.h"
#include "data/lookups_pupils.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::ALLTRIM;
using platform::Usual;

namespace {

// The catalogue opened shared in order "Form" and positioned on the form; nothing when it is not there.
std::unique_ptr<DBFORMULARE_VO> catalogueAt(int64_t formId) {
  auto table = openDeclaredIfExists<DBFORMULARE_VO>(formsTablePath(), true);
  if (!table || !table->SETORDER("Form")) return nullptr;
  table->GOTOP();
  if (!table->SEEK(Usual(formId)) || table->EOF()) return nullptr;
  return table;
}

}  // namespace

FormEntry formEntry(int64_t formId) {
  FormEntry entry;
  auto table = catalogueAt(formId);
  if (!table) return entry;
  entry.found = true;
  entry.DATEINAME = ALLTRIM(table->DATEINAME().asString());
  const std::string font = ALLTRIM(table->FONTNAME().asString());
  if (!font.empty()) entry.FONTNAME = font;
  const auto size = static_cast<int64_t>(table->FONTSIZE().asFloat());
  if (size != 0) entry.FONTSIZE = size;
  entry.AUSDRUCK = table->AUSDRUCK().asInteger();
  return entry;
}

std::string GETFORMULARBESCHREIB(int64_t formId) {
  auto table = catalogueAt(formId);
  return table ? ALLTRIM(table->FIELDGET("BESCHREIB").asString()) : std::string();
}

std::string GETFORMULAR(int64_t formId) {
  const FormEntry entry = formEntry(formId);
  const std::string ini = editionIniFile();
  iniWriteString(ini, "TEMP", "Fontname", entry.FONTNAME);
  iniWriteInt(ini, "TEMP", "Fontsize", entry.FONTSIZE);
  iniWriteInt(ini, "TEMP", "Ausdruck", entry.AUSDRUCK);
  return entry.DATEINAME;
}

std::string printTableOrder() { return GETSORTIERUNG() == "1" ? "Bestand1" : "Bestand2"; }

}  // namespace mv
