// The form look-ups of the print commands (see print_forms.h).
#include "printing/print_forms.h"

#include <algorithm>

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
  // The seek compares with the key of the active order, so "Form" has to be set first. A missing
  // table, a missing order and an unknown id all end as a null pointer, which is the one case
  // callers have to test.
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
  // An empty name or a size of 0 leaves the defaults of FormEntry standing. The size is cut to a
  // whole number before the test, so 9.5 becomes 9, and 0.4 becomes 0 and thus also ends as 9.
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
  // Written even when the form is unknown, so that the defaults replace the values of the form
  // asked for before instead of leaving them in [TEMP].
  iniWriteString(ini, "TEMP", "Fontname", entry.FONTNAME);
  iniWriteInt(ini, "TEMP", "Fontsize", entry.FONTSIZE);
  iniWriteInt(ini, "TEMP", "Ausdruck", entry.AUSDRUCK);
  return entry.DATEINAME;
}

bool ISLABEL(std::string_view formFile) { return platform::UPPER(formFile).find(".CRD") == std::string::npos; }

std::string FORMULARBESCHREIB(std::string_view formFile) {
  const std::string wanted = platform::UPPER(ALLTRIM(formFile));
  if (wanted.empty()) return "?";
  auto table = openDeclaredIfExists<DBFORMULARE_VO>(formsTablePath(), true);
  if (!table) return "?";
  for (table->GOTOP(); !table->EOF(); table->SKIP(1)) {
    if (platform::UPPER(ALLTRIM(table->DATEINAME().asString())) == wanted) return table->FIELDGET("BESCHREIB").asString();
  }
  return "?";
}

PupilForms HOLEFORMULARVONSCHUELER(int64_t classId) {
  PupilForms out;
  auto pupils = openDeclared<DBSCHUELER_VO>(pupilTablePath(), true);
  if (!pupils) return out;
  for (pupils->GOTOP(); !pupils->EOF(); pupils->SKIP(1)) {
    if (pupils->ID_KLASSE() != classId) continue;
    ++out.pupils;
    const int64_t id = pupils->ID_FORM();
    if (id == 0) {
      ++out.withoutForm;
      continue;
    }
    const bool listed = std::any_of(out.forms.begin(), out.forms.end(), [id](const PupilForms::Form& f) { return f.id == id; });
    // GETFORMULAR opens the catalogue and rewrites [TEMP], so it runs once per new id and not once
    // per pupil. Pupils with the ids 5, 7, 5 give the forms 5 and 7, and [TEMP] keeps the values
    // of 7. An id the catalogue lacks is listed too, with an empty file name.
    if (!listed) out.forms.push_back({id, GETFORMULAR(id)});
  }
  return out;
}

bool GETFORMULARSTATUS(int64_t formId) {
  if (iniInt(schoolIniFile(), "Setup", "FreeDesigner", 0) != 0) return false;
  auto table = catalogueAt(formId);
  return table && table->SYSTEM().asLogic();
}

FormInfos GETFORMULARINFOS(int64_t formId) {
  FormInfos infos;
  auto table = catalogueAt(formId);
  if (!table) return infos;
  infos.VON = table->VON().asInteger();
  infos.BIS = table->BIS().asInteger();
  // Unlike formEntry this puts no default in place: an empty font name stays empty, a size of 0
  // stays 0 and a size of 9.5 keeps its fraction.
  infos.FONTNAME = table->FONTNAME().asString();
  infos.FONTSIZE = table->FONTSIZE().asFloat();
  return infos;
}

std::string printTableOrder() { return GETSORTIERUNG() == "1" ? "Bestand1" : "Bestand2"; }

}  // namespace mv
