// The designer commands of the report forms (see editing_commands.h).
#include "forms/editing_commands.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "core/messages/messages.h"
#include "core/shell/winshell.h"
#include "data/lookups_classes.h"
#include "data/school_files.h"
#include "forms/class_forms.h"
#include "forms/dlgeditformular.h"
#include "forms/dlgzeugnisneu.h"
#include "forms/form_catalogue.h"
#include "forms/form_services.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "printengine/designer_commands.h"

namespace mv {

using platform::Usual;

namespace {

std::string contentOf(const std::string& programPath) {
  std::ifstream in(platform::nativePath(programPath), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The class's print table built and filled and the designer opened on it with design; false when a
// step failed or the designer did not open.
bool designWithClassData(WINSHELL& shell, int64_t classId, CardDesign design) {
  FormServices& services = formServices();
  const bool communitySchool = ISTGMSSONDERFALL(classId) && services.communitySchoolKind(shell) != 1;
  std::optional<PrintTable> table = services.createPrintTable(classId, communitySchool);
  if (!table) return false;
  const std::optional<std::string> name = cachedClassName(classId);
  bool designed = false;
  if (name && services.fillPrintTable(*table, *name, classId, communitySchool)) {
    design.className = *name;
    design.parameters = table->parameters;
    designed = services.designCard(shell, design);
  }
  table->release();
  return designed;
}

// A new project counts as saved when it exists and, for a two-up form, no longer equals the template
// the designer copied to it.
bool newProjectSaved(const std::string& project, bool label) {
  if (!formFileExists(project)) return false;
  if (!label) return true;
  const std::string templ = inFormsFolder(kTwoUpTemplate);
  return !platform::fileExists(templ) || contentOf(inFormsFolder(project)) != contentOf(templ);
}

}  // namespace

namespace forms {

Usual ZEUGNISEDIT(WINSHELL& shell) {
  DLGEDITFORMULAR dialog(&shell);
  dialog.SHOW();
  if (dialog.RESULT() != 1) return Usual(false);
  const int way = dialog.EDITART();
  const int64_t classId = dialog.KLASSENID();
  const bool label = dialog.SPALTEN() || platform::UPPER(dialog.DATEINAME()).find(".LBL") != std::string::npos;
  if (classId == 0) {
    SHOWATTENTION(kClassIdZeroText, "Bitte beachten");
    return Usual(false);
  }
  CardDesign design;
  design.bound = way != 1;
  design.classId = way != 1 ? classId : 0;
  design.file = dialog.PROJEKTDATEI();
  design.label = label;
  design.way = way;
  if (way == 1) {
    design.fontSize = 10;
  } else if (way == 2) {
    design.fontName = platform::ALLTRIM(dialog.templateValues().FONTNAME);
    design.fontSize = dialog.templateValues().FONTSIZE;
  } else {
    const FormPrintValues form = formServices().formOf(dialog.FORMID());
    design.fontName = form.fontName;
    design.fontSize = form.fontSize;
  }
  const bool designed = designWithClassData(shell, classId, design);
  if (way != 1) return Usual(designed);
  const bool saved = newProjectSaved(design.file, label);
  if (designed && saved) {
    const platform::Result<int64_t> id = dialog.storeNewForm();
    if (!id) SHOWATTENTION(id.status().message(), "Info");
    return Usual(true);
  }
  if (label && !saved && formFileExists(design.file)) {
    // The untouched copy of the template goes again, so that the name stays free.
    std::error_code ec;
    std::filesystem::remove(platform::nativePath(inFormsFolder(design.file)), ec);
  }
  if (designed)
    SHOWINFO("Das neue Formular " + design.file +
                 " wurde im Designer nicht gespeichert.\r\nEs wurde deshalb nicht in den Formularkatalog aufgenommen.",
             "Info");
  return Usual(designed);
}

Usual ZEUGNISNEU(WINSHELL& shell) {
  DLGZEUGNISNEU dialog(&shell);
  dialog.SHOW();
  if (dialog.RESULT() != 1) return Usual(false);
  const int64_t classId = dialog.ERGEBNIS();
  if (classId == 0) {
    SHOWATTENTION(kClassIdZeroText, "Bitte beachten");
    return Usual(false);
  }
  return Usual(designWithClassData(shell, classId, CardDesign{}));
}

}  // namespace forms

}  // namespace mv
