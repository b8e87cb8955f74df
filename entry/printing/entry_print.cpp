// Printing from the report-card entry window (see entry_print.h).
#include "entry/printing/entry_print.h"

#include <QString>
#include <optional>

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/winshell.h"
#include "data/lookups_classes.h"
#include "data/lookups_pupils.h"
#include "entry/printing/all_promoted.h"
#include "entry/texts/tabcontrol1_page2.h"
#include "entry/window/dtazeugnis.h"
#include "helpers/indexedramdbf.h"
#include "platform/os/nocase.h"
#include "platform/report/rpreport.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "schoolyear/class_cache.h"

namespace mv {

using platform::ALLTRIM;
using platform::Usual;

namespace {

// Hides the window and disables its menu for the time of a print; both come back when it goes.
class WindowAway {
 public:
  // Keeps a reference, so the window must outlive this object.
  explicit WindowAway(DTAZEUGNIS& window) : window_(window) {
    window_.menu().MENUENABLEALL(false);
    window_.HIDE();
  }
  // Runs on each way out of the scope, including an early return or an exception, so no caller has
  // to bring the window back itself.
  ~WindowAway() {
    window_.SHOW();
    window_.menu().MENUENABLEALL(true);
  }
  WindowAway(const WindowAway&) = delete;
  WindowAway& operator=(const WindowAway&) = delete;

 private:
  DTAZEUGNIS& window_;
};

// The class name of the cached class list for the id: KLASSE of the first row of that ID_KLASSE,
// trimmed; fallback when there is none.
std::string cachedClassName(int64_t classId, const std::string& fallback) {
  const std::shared_ptr<INDEXEDRAMDBF> cache = classCache();
  if (!cache) return fallback;
  // A linear search that moves the cache's own current row: it stays on the match, or at the end
  // when there is none.
  for (cache->GOTOP(); !cache->EOF(); cache->SKIP(1)) {
    if (cache->GET(platform::Symbol("ID_KLASSE")).asInteger() == classId) return ALLTRIM(cache->GET(platform::Symbol("KLASSE")).asString());
  }
  return fallback;
}

// The form's name and file are there; else says why (caption "Hinweis") and answers false.
bool formUsable(const std::string& file, const std::string& whose) {
  if (ALLTRIM(file).empty()) {
    SHOWATTENTION(whose + std::string(kNoFormText2), "Hinweis");
    return false;
  }
  // Folder and file name are joined without a separator, so the CFORMPFAD setting has to end with
  // one.
  if (!platform::fileExists(globalString(key::CFORMPFAD) + ALLTRIM(file))) {
    SHOWATTENTION(kFormFileMissingText, "Hinweis");
    return false;
  }
  return true;
}

// Covers the services the report-card print calls. gradeList and chooseTextPrint are tested where
// they are used.
bool reportCardServicesSet(const EntryPrintServices& s) {
  return s.choosePupilOrClass && s.classForms && s.chooseForm && s.formFile && s.buildPrintTable && s.fillPrintTable &&
         s.printReportCards;
}

// Kinds other than 1 and 2, including 0, put no restriction on the parents' mark; parentsPrintText
// turns All into an empty condition.
ParentsPrint parentsPrintOf(unsigned reportKind) {
  if (reportKind == 1) return ParentsPrint::NotParents;
  if (reportKind == 2) return ParentsPrint::Parents;
  return ParentsPrint::All;
}

// The built and filled print table of the class with all its pupils, for the texts print; nothing
// when the build was refused or the fill failed.
std::shared_ptr<HeldPrintTable> classTextTable(int64_t classId, const std::string& className) {
  // Both services called here must be set; printTexts tests them before it comes this far.
  const EntryPrintServices& services = entryPrintServices();
  std::shared_ptr<HeldPrintTable> table = services.buildPrintTable(classId, false);
  if (!table) return nullptr;
  if (!services.fillPrintTable(*table, className, classId, false, PupilSelection{})) return nullptr;
  return table;
}

// The report on the class's print table into the preview; heading empty for the primary-school texts.
void printTexts(TABCONTROL1_PAGE2& page, std::string_view reportFile, const std::optional<std::string>& heading) {
  const EntryPrintServices& services = entryPrintServices();
  if (!services.buildPrintTable || !services.fillPrintTable) {
    showEntryNotBuilt(currentShell());
    return;
  }
  DTAZEUGNIS* window = page.window();
  platform::DBSERVER* pupils = window ? window->SCHUELERSERVER() : nullptr;
  if (!pupils || pupils->EOF()) return;
  // The class comes from the current pupil's row, which is why a view standing at its end is
  // turned away first.
  const int64_t classId = pupils->FIELDGET("ID_KLASSE").asInteger();
  const std::string className = ALLTRIM(GETKLASSEFROMID(classId));
  // Held until the function ends, so the table is still there while the report reads it and when
  // rp.CLOSE runs.
  const std::shared_ptr<HeldPrintTable> table = classTextTable(classId, className);
  if (!table) return;
  namespace report = platform::report;
  const std::string data = globalString(key::CDATPFAD);
  const QString name = QString::fromStdString(table->baseName);
  // The report's "MRV2" is pointed at the table just built. The .DBF here and the .cdx below share
  // the table's base name, and the data path must already end with a separator.
  report::RPREPORT rp(&page, QString::fromStdString(globalString(key::CREPPFAD) + std::string(reportFile)),
                      QString::fromStdString(data), {{QStringLiteral("MRV2"), QString::fromStdString(data) + name + ".DBF"}});
  if (rp.ISVALID()) {
    // A sort setting other than "1" selects "Bestand2".
    const QString order = GETSORTIERUNG() == "1" ? QStringLiteral("Bestand1") : QStringLiteral("Bestand2");
    rp.SETINDEX(QString::fromStdString(data) + name + ".cdx", order);
    rp.SETVARIABLEVALUE(QStringLiteral("Klasse"), Usual(table->baseName));
    for (const auto& [column, title] : table->textColumns)
      rp.SETTEXTTITLE(QString::fromStdString(column), QString::fromStdString(title));
    rp.PRINTERDEVICE().SETPRINTERTODEFAULT();
    // What counts is whether a heading was passed, not whether it has text: an empty caption still
    // prints as a verbal report. With heading "Deutsch" and base name "T1" the preview is titled
    // "Deutsch T1".
    if (heading) {
      rp.SETVARIABLEVALUE(QStringLiteral("Heading"), Usual(*heading));
      const QString caption = QString::fromStdString(*heading) + " " + name;
      rp.PRINTPREVIEW(caption, QStringLiteral("VERBAL.PRN"), caption, QStringLiteral("Es wird gedruckt..."));
    } else {
      rp.PRINTPREVIEW(QStringLiteral("Grundschulbericht-Texte drucken ") + name, QStringLiteral("GSB.PRN"),
                      QStringLiteral("Grundschulbericht: ") + name, QStringLiteral("Es wird gedruckt..."));
    }
  }
  rp.CLOSE();
}

}  // namespace

// The barcode wins over the form. Barcode "4711" gives Barcode='4711'; without a barcode, byForm
// with formId 3 gives ID_Form=3; with neither, the empty text sets no condition.
std::string PupilSelection::text() const {
  if (!barcode.empty()) return "Barcode='" + barcode + "'";
  if (byForm) return "ID_Form=" + std::to_string(formId);
  return "";
}

std::string_view parentsPrintText(ParentsPrint print) {
  switch (print) {
    case ParentsPrint::NotParents: return "GMS_Elt_N<>1";
    case ParentsPrint::Parents: return "GMS_Elt_N=1";
    case ParentsPrint::All: break;
  }
  return "";
}

// One shared instance, created on the first call and handed out by reference, so services set
// through it are seen by every later caller.
EntryPrintServices& entryPrintServices() {
  static EntryPrintServices services;
  return services;
}

// School type 1 has no case of its own and takes the default report, as unknown types do.
std::string_view verbalReportFile(unsigned schoolType) {
  switch (schoolType) {
    case 2: return "VERBAL_WRS.RPT";
    case 3: return "VERBAL_RS.RPT";
    case 4: return "VERBAL_FS.RPT";
    case 5: return "VERBAL_GY.RPT";
    default: return "VERBAL.RPT";
  }
}

void printGradeList(DTAZEUGNIS& window) {
  WINSHELL* shell = currentShell();
  const auto& gradeList = entryPrintServices().gradeList;
  if (!gradeList || !shell) {
    showEntryNotBuilt(shell);
    return;
  }
  // Placed after the service check, so the window is not hidden when there is nothing to run. It
  // returns once gradeList has finished.
  WindowAway away(window);
  gradeList(*shell, window.KLASSENID());
}

void printReportCardsFromEntry(DTAZEUGNIS& window) {
  const EntryPrintServices& services = entryPrintServices();
  WINSHELL* shell = currentShell();
  if (!reportCardServicesSet(services) || !shell) {
    showEntryNotBuilt(shell);
    return;
  }
  // The name shown in the class box serves the messages; before the table is filled it is replaced
  // by the cached class name, if one is found.
  std::string className = ALLTRIM(window.CMBKLASSE().TEXTVALUE().toStdString());
  if (!CHECKVORGABEN()) return;
  // 1 prints the current pupil, 2 the class; other answers end the print.
  const int target = services.choosePupilOrClass(window);
  if (target != 1 && target != 2) return;
  const bool forPupil = target == 1;
  const int64_t classId = window.KLASSENID();
  std::vector<FormPair> forms = services.classForms(classId);
  // An empty entry keeps forms[entry - 1] valid for a class without forms, and formUsable can then
  // report the lacking form.
  if (forms.empty()) forms.push_back(FormPair{});
  // Counted from 1 like the answer of chooseForm: an answer of 2 uses forms[1].
  size_t entry = 1;
  // Filled only when the first form has passed its check, so the window is still visible for the
  // first choice and its messages. It then stays hidden through later rounds until the function
  // returns.
  std::optional<WindowAway> away;
  // A pupil, or a class with one form, takes a single round. A class with several forms is asked
  // again after each print, until the choice lies outside the list or a form turns out to be
  // unusable.
  while (true) {
    PupilSelection pupils;
    if (!forPupil && forms.size() > 1) {
      const int chosen = services.chooseForm(window, forms);
      if (chosen < 1 || chosen > static_cast<int>(forms.size())) break;
      entry = static_cast<size_t>(chosen);
      pupils.byForm = true;
      pupils.formId = forms[entry - 1].id;
      services.formFile(pupils.formId);
    }
    // A copy, so the pupil's own form set below does not alter the class's list.
    FormPair form = forms[entry - 1];
    if (forPupil) {
      // The pupil prints alone on the pupil's own form, and that form is what must be there.
      platform::DBSERVER* view = window.SCHUELERSERVER();
      if (!view || view->EOF()) break;
      pupils.barcode = view->FIELDGET("BARCODE").asString();
      form.id = view->FIELDGET("ID_FORM").asInteger();
      form.file = services.formFile(form.id);
      const std::string name = platform::RTRIM(view->FIELDGET("VORNAME_S").asString()) + " " +
                               platform::RTRIM(view->FIELDGET("ZUNAME_S").asString());
      if (!formUsable(form.file, std::string(kNoPupilFormText1) + name)) break;
    } else if (!formUsable(form.file, std::string(kNoFormText1) + className)) {
      break;
    }
    if (!away) away.emplace(window);
    if (classId == 0) {
      SHOWATTENTION(kClassIdZeroText, "Bitte beachten");
    } else {
      const bool community = window.NGMSSPALTEN() == 1;
      const std::shared_ptr<HeldPrintTable> table = services.buildPrintTable(classId, community);
      // Must come before the fill, which takes the name. If the cache has no row for the class,
      // the name used so far stays.
      className = cachedClassName(classId, className);
      // The table is tested first because the fill dereferences it. A refused build or a failed
      // fill skips the print without a message from here.
      if (table && !className.empty() &&
          services.fillPrintTable(*table, className, classId, community, pupils)) {
        services.printReportCards(*shell, *table, className, form, parentsPrintOf(window.GMSZEUGNISKLASSE9()));
      }
    }
    if (forPupil || forms.size() == 1) break;
  }
}

void PSHPRINT(TABCONTROL1_PAGE2& page) {
  // Only school type 1 offers a choice: 2 prints the verbal report, 3 the primary-school texts,
  // and another answer prints nothing. Other types go straight to the verbal report.
  if (page.SCHULART() != 1) {
    VERBALPRINT(page, page.SCHULART());
    return;
  }
  const auto& choose = entryPrintServices().chooseTextPrint;
  if (!choose) {
    showEntryNotBuilt(currentShell());
    return;
  }
  const int chosen = choose(page);
  if (chosen == 2) VERBALPRINT(page, page.SCHULART());
  if (chosen == 3) GSBPRINT(page);
}

void VERBALPRINT(TABCONTROL1_PAGE2& page, unsigned schoolType) {
  printTexts(page, verbalReportFile(schoolType), ALLTRIM(page.selectedCaption()));
}

void GSBPRINT(TABCONTROL1_PAGE2& page) { printTexts(page, kPrimaryReportFile, std::nullopt); }

// Connects the buttons only and does not fill entryPrintServices. While the services a print tests
// for are unset, its button ends in showEntryNotBuilt.
void provideEntryPrinting() {
  entryButtons().PSHLISTE = printGradeList;
  entryButtons().PSHDRUCKZEUGNIS = printReportCardsFromEntry;
  textPageServices().PSHPRINT = [](TABCONTROL1_PAGE2& page) { PSHPRINT(page); };
  textPageServices().PSHVERSETZT = [](TABCONTROL1_PAGE2& page) { PSHVERSETZT(page); };
}

}  // namespace mv
