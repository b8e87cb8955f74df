// The designer commands and the form look-up by class (see designer_commands.h).
#include "printengine/designer_commands.h"

#include <QString>
#include <filesystem>
#include <system_error>

#include "core/messages/messages.h"
#include "core/shell/winshell.h"
#include "data/lookup_tables.h"
#include "data/lookups_classes.h"
#include "data/school_files.h"
#include "platform/gui/window_kinds.h"
#include "platform/os/nocase.h"
#include "platform/report/project_file.h"
#include "platform/runtime/expression.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "printengine/report_engine.h"
#include "printing/print_fill.h"
#include "printing/print_forms.h"
#include "printing/print_table.h"
#include "schoolyear/deletion_commands.h"

namespace mv {

namespace report = platform::report;
using platform::ALLTRIM;
using platform::Usual;
using report::ReportJob;

namespace {

// Opens the report designer for report forms, sheets, lists and cards. A design command gets the
// shell's job, settles project and table, and hands runDesign a DesignRun whose declare callback
// describes the table to the job. designForm opens and closes the table inside that callback,
// while designList works on a table its caller keeps open. A callback that fails returns false and
// leaves the reason in a local variable, which is read once runDesign has returned. Declarations
// other than the report form's come from one shared set that setDesignDeclarations exchanges.
QString q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The set is built on first use, so it can be filled from any place in the program's start-up.
// Until then its functions are empty, and the commands test for that before they call one.
DesignDeclarations& declarations() {
  static DesignDeclarations installed;
  return installed;
}

DesignResult outcome(DesignOutcome what) {
  DesignResult r;
  r.outcome = what;
  return r;
}


// Found without regard to case. (The table layer's fileExists for std::string takes the path as
// spelled, so the string_view overload is asked for by name.)
bool exists(std::string_view path) { return platform::fileExists(path); }

// The template for a new two-up form copied to project, never over an existing file; each failure is
// told and the design goes on (the designer then starts a new project of that name).
void copyTwoUpTemplate(const std::string& project) {
  const std::string source = inFormsFolder(kTwoUpTemplate);
  if (!exists(source)) {
    SHOWATTENTION(kTemplateMissingText, "Bitte beachten");
    return;
  }
  if (exists(project)) {
    SHOWATTENTION("Die Datei " + project +
                      " ist schon vorhanden. Die Vorlage für 2 Zeugnisse auf einer Seite wird nicht darüber kopiert.",
                  "Bitte beachten");
    return;
  }
  std::error_code ec;
  // With copy_options::none an existing target is an error, so a file that appears after the check
  // above is not overwritten either. Passing ec turns a failed copy into a message instead of an
  // exception.
  std::filesystem::copy_file(platform::nativePath(source), platform::nativePath(project),
                             std::filesystem::copy_options::none, ec);
  if (ec) {
    SHOWATTENTION("Die Vorlage für 2 Zeugnisse auf einer Seite konnte nicht nach " + project +
                      " kopiert werden:\r\n" + ec.message(),
                  "Bitte beachten");
  }
}

bool tellBadName(std::string_view formFile) {
  // Trimmed as in bareFormFile, so a name of blanks alone gets the message for a missing form, not
  // the one for an invalid name.
  const std::string name = ALLTRIM(formFile);
  if (name.empty()) {
    SHOWINFO("Es ist kein Formular angegeben. Der Designer wird nicht geöffnet.", "Hinweis");
  } else {
    SHOWINFO("Der Formularname \"" + name +
                 "\" ist ungültig.\r\nErlaubt ist nur ein Dateiname im Formularverzeichnis, ohne Ordner und ohne \"..\".",
             "Hinweis");
  }
  return false;
}

void tellRefused(std::string_view tableName) {
  SHOWINFO("Die Drucktabelle " + printTableBaseName(tableName) +
               ".dbf hat nicht den Aufbau einer Zeugnis-Drucktabelle.\r\nDer Designer wird nicht geöffnet.",
           "Hinweis");
}

using FormDeclaration = std::function<bool(ReportJob&, const TableStructure&, const platform::DBSERVER&)>;

// Steps of the report-form and sheet designers after the look-up: the form file, the template, the
// print table declared and closed, the prohibitions, the designer with the shell as parent.
DesignResult designForm(WINSHELL& shell, ReportJob& job, std::string_view tableName, std::string_view formFile,
                        bool label, int editKind, const FormDeclaration& declare) {
  const int type = label ? report::kProjectLabel : report::kProjectCard;
  const std::optional<std::string> bare = bareFormFile(formFile, type);
  if (!bare) {
    tellBadName(formFile);
    return outcome(DesignOutcome::BadName);
  }
  const std::string project = inFormsFolder(*bare);
  // Runs after the name check, because project is the target of the copy, and before runDesign, so
  // that the designer finds the copied template under the new name.
  if (label && editKind == 1) copyTwoUpTemplate(project);

  // Only the callback changes this. Still Designed after runDesign, it means that the callback
  // reported no failure; the designer's own code is kept apart in code.
  DesignOutcome failed = DesignOutcome::Designed;
  DesignRun run;
  run.data = DesignData::Variables;
  run.declare = [&](ReportJob& j) {
    auto table = openPrintTable(tableName);
    if (!table) {
      failed = DesignOutcome::NoTable;
      return false;
    }
    if (!declare(j, structureOf(*table), *table)) {
      failed = DesignOutcome::Refused;
      return false;
    }
    return true;  // the table closes here, before the designer opens
  };
  run.prohibitions = formDesignerProhibitions();
  run.parent = &shell;
  run.projectType = type;
  run.project = q(project);
  const int code = runDesign(job, run);
  // Told only now, when the callback has ended and its table is closed. NoTable gets no message
  // here, since the table engine has already reported it.
  if (failed == DesignOutcome::Refused) tellRefused(tableName);
  if (failed != DesignOutcome::Designed) return outcome(failed);
  DesignResult r;
  r.designCode = code;
  r.project = run.project;
  return r;
}

// The list designers: the table stays open until the designer has closed.
DesignResult designList(ReportJob& job, platform::DBSERVER& table, const QString& project,
                        const std::function<bool(ReportJob&, const TableStructure&)>& declare) {
  bool refused = false;
  DesignRun run;
  run.data = DesignData::ListFields;
  // Taken once, before the run, and captured by reference, as is refused; both live until
  // runDesign has returned.
  const TableStructure structure = structureOf(table);
  run.declare = [&](ReportJob& j) {
    refused = !declare(j, structure);
    return !refused;
  };
  run.projectType = report::kProjectList;
  run.project = project;
  const int code = runDesign(job, run);
  // The message is left to the caller, which knows the name of the table.
  if (refused) return outcome(DesignOutcome::Refused);
  DesignResult r;
  r.designCode = code;
  r.project = project;
  return r;
}

DesignResult notBuilt(WINSHELL& shell) {
  shell.showNotBuiltNotice();
  return outcome(DesignOutcome::NotBuilt);
}

}  // namespace

DesignDeclarations setDesignDeclarations(DesignDeclarations d) {
  // After the swap d holds the former set, so passing the returned value in again restores it.
  // Sets are not merged: a member left empty in the new one also removes the declaration installed
  // before.
  std::swap(declarations(), d);
  return d;
}

std::optional<std::string> bareFormFile(std::string_view formFile, int projectType) {
  std::string name = ALLTRIM(formFile);
  // Any leading dot is refused, so ".lbl" alone is no name, and two dots in a row are refused
  // anywhere, even in "a..b".
  if (name.empty() || name.front() == '.' || name.find("..") != std::string::npos) return std::nullopt;
  // The bytes are read as unsigned char because with a signed char the UTF-8 bytes of letters such
  // as ü would be negative and fail the test against 0x20.
  for (unsigned char c : name) {
    if (c < 0x20 || c == '/' || c == '\\' || c == ':') return std::nullopt;
  }
  // Any dot counts as an extension: "Klasse5" gets the one of its kind, while "Klasse5.a" stays as
  // it is.
  if (name.find('.') == std::string::npos) name += report::projectExtension(projectType).toStdString();
  return name;
}

std::unique_ptr<platform::DBSERVER> openPrintTable(std::string_view tableName) {
  return openShared(inDataFolder(printTableBaseName(tableName) + ".dbf"), true);
}

// ---- the look-up ----

FormEntry classFormEntry(int64_t classId) {
  // Id 0 means no form. The default entry returned then has an empty DATEINAME, which is what the
  // callers test.
  const int64_t formId = HOLEFORMULAR_ID(classId);
  return formId != 0 ? formEntry(formId) : FormEntry{};
}

std::string GETFORMULAR(WINSHELL&, int64_t classId) {
  const int64_t formId = HOLEFORMULAR_ID(classId);
  // The call with one argument reaches the overload that takes a form id, so it must be given
  // formId and not classId.
  return formId != 0 ? GETFORMULAR(formId) : std::string();
}

// ---- the commands ----

DesignResult LLDESIGNCARD(WINSHELL& shell, std::string_view tableName, bool lookUp, int64_t classId,
                          std::string_view formFile, bool label, int editKind, ReportParameters parameters) {
  ReportJob* job = jobOrNotice(shell);
  if (!job) return outcome(DesignOutcome::NoJob);
  std::string form = ALLTRIM(formFile);
  // A form named by the caller wins over the look-up, and parameters then stay as passed.
  // ZEUGNISEDIT relies on this: it sets the flag but also names the form, with parameters already
  // made from its entry.
  if (lookUp && classId != 0 && form.empty()) {
    const FormEntry entry = classFormEntry(classId);
    form = entry.DATEINAME;
    if (form.empty()) {
      SHOWINFO(kNoClassFormText, "Info");
      return outcome(DesignOutcome::NoForm);
    }
    // Must come before designForm, whose callback reads parameters by reference.
    parameters.takeForm(entry);
  }
  const std::string className(tableName);
  return designForm(shell, *job, tableName, form, label, editKind,
                    [&](ReportJob& j, const TableStructure& s, const platform::DBSERVER& table) {
                      // The false asks for variables instead of list fields and has to agree with
                      // DesignData::Variables in designForm.
                      return LLDEFINEDATA(j, false, s, table, className, parameters);
                    });
}

DesignResult LLDESIGNBEIBLATT(WINSHELL& shell, std::string_view tableName, bool, int64_t, std::string_view formFile,
                              bool label, int editKind, const ReportParameters& parameters) {
  ReportJob* job = jobOrNotice(shell);
  if (!job) return outcome(DesignOutcome::NoJob);
  const auto& sheet = declarations().sheet;
  // Tested before any table is opened, so a missing declaration ends with the notice alone.
  if (!sheet) return notBuilt(shell);
  const std::string name(tableName);
  return designForm(shell, *job, tableName, formFile, label, editKind,
                    [&](ReportJob& j, const TableStructure& s, const platform::DBSERVER& table) {
                      return sheet(j, false, s, table, name, parameters);
                    });
}

DesignResult LLDESIGNLIST(WINSHELL& shell, std::string_view className, const GradeListData& data) {
  ReportJob* job = jobOrNotice(shell);
  if (!job) return outcome(DesignOutcome::NoJob);
  const auto& list = declarations().list;
  if (!list) return notBuilt(shell);
  auto table = openPrintTable(className);
  if (!table) return outcome(DesignOutcome::NoTable);
  // The order is set before GOTOP, because it decides which record is the first.
  table->SETORDER(printTableOrder());
  table->GOTOP();
  const std::string name(className);
  // The project is passed empty, so the result's project stays empty too, whichever file the user
  // picks in the designer.
  DesignResult r = designList(*job, *table, QString(), [&](ReportJob& j, const TableStructure& s) {
    return list(j, true, s, *table, name, data);
  });
  if (r.outcome == DesignOutcome::Refused) tellRefused(className);
  return r;
}

DesignResult LLDESIGNNKK(WINSHELL& shell, std::string_view className, const IndexCardData& data,
                         std::string_view barcode) {
  ReportJob* job = jobOrNotice(shell);
  if (!job) return outcome(DesignOutcome::NoJob);
  const auto& card = declarations().indexCard;
  if (!card) return notBuilt(shell);
  auto table = openShared(inIndexCardFolder(indexCardGradeTable()), true);
  if (!table) return outcome(DesignOutcome::NoTable);
  // The pupil's rows: the barcode compared as a value, trimmed on both sides.
  const int pos = table->FIELDPOS("BARCODE");
  const std::string wanted = ALLTRIM(barcode);
  // The filter holds its own copies of pos and wanted, so it does not depend on this function's
  // variables. If the table has no BARCODE field, the test on pos lets no record through instead
  // of reading a field that is not there.
  table->SETFILTER(
      [pos, wanted](const platform::ExprRecord& record) {
        return pos > 0 && ALLTRIM(platform::ASSTRING(record.fieldGet(pos))) == wanted;
      },
      {});
  // Comes after the filter, so that the table moves to the first of the pupil's rows.
  table->GOTOP();
  const std::string name(className);
  DesignResult r = designList(*job, *table, q(inFormsFolder(kIndexCardProject)),
                              [&](ReportJob& j, const TableStructure& s) { return card(j, true, s, *table, name, data); });
  if (r.outcome == DesignOutcome::Refused) tellRefused(indexCardGradeTable());
  return r;
}

DesignResult LLDESIGNBEURTEILUNG(WINSHELL& shell) {
  ReportJob* job = jobOrNotice(shell);
  if (!job) return outcome(DesignOutcome::NoJob);
  const auto& sheet = declarations().assessment;
  if (!sheet) return notBuilt(shell);
  auto table = openShared(inDataFolder(assessmentPrintTable()), true);
  if (!table) return outcome(DesignOutcome::NoTable);
  table->SETORDER("Print");
  table->GOTOP();
  // The structure is ignored here, because the assessment declaration takes only the table.
  DesignResult r = designList(*job, *table, QString(),
                              [&](ReportJob& j, const TableStructure&) { return sheet(j, true, *table); });
  if (r.outcome == DesignOutcome::Refused) tellRefused(assessmentPrintTable());
  return r;
}

// ---- the menu item ----

Usual ZEUGNISEDIT(WINSHELL& shell) {
  // Asked before the chooser opens, so that nobody picks a class and has its table filled when no
  // designer can follow. LLDESIGNCARD fetches the job again for itself.
  if (!jobOrNotice(shell)) return Usual(false);
  auto window = shell.createWindowClass(platform::Symbol("DLGKLASSE"));
  // Two views of the one object that window holds; neither owns it. A cast of a null pointer gives
  // null, so the test below covers a window that was not created as well as one of another kind.
  auto* chooser = dynamic_cast<ClassChoiceContract*>(window.get());
  auto* dialog = dynamic_cast<platform::gui::DIALOGWINDOW*>(window.get());
  if (!chooser || !dialog) {
    shell.showNotBuiltNotice();
    return Usual(false);
  }
  dialog->CAPTION(QStringLiteral("Zeugnisformular bearbeiten"));
  dialog->SHOW();
  if (dialog->RESULT() != 1) return Usual(false);
  // Read before window.reset(), after which chooser and dialog must not be used.
  const int64_t classId = chooser->IDKLASSE();
  window.reset();
  if (classId == 0) {
    SHOWATTENTION("Die gewählte Klasse hat die ID Null. Das darf nicht sein.", "Bitte beachten");
    return Usual(false);
  }
  const FormEntry form = classFormEntry(classId);
  if (form.DATEINAME.empty()) {
    SHOWINFO(kNoClassFormText, "Info");
    return Usual(false);
  }
  std::optional<PrintTable> table = CREATEZEUGDBF(classId);
  if (!table) return Usual(false);
  FILLZEUGNISDBF(*table);
  // Upper case makes ".lbl" and ".LBL" count alike; such a form is opened as a label project, any
  // other as a card project.
  const bool label = platform::UPPER(form.DATEINAME).find(".LBL") != std::string::npos;
  // Edit kind 3 is not 1, so designForm copies no template even for a label form.
  const DesignResult r = LLDESIGNCARD(shell, table->className, true, classId, form.DATEINAME, label, 3,
                                      ReportParameters::of(table->parameters, form));
  // Reached whatever LLDESIGNCARD came to, since its outcome is looked at only afterwards, and not
  // before the designer has closed.
  table->release();
  return Usual(r.outcome == DesignOutcome::Designed);
}

}  // namespace mv
