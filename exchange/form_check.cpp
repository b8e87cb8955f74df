// The report-form check before a package (see form_check.h).
#include "exchange/form_check.h"

#include "controls/dlgprogress.h"
#include "core/common/utilities.h"
#include "data/all_declarations.h"
#include "data/lookups_classes.h"
#include "data/school_files.h"
#include "platform/os/files.h"
#include "platform/os/nocase.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/date.h"

namespace mv {

namespace {

// Walks the pupil table once, counts the undeleted pupils whose ID_FORM is 0 and collects a text
// report that names their classes. FORMULAREZUGEORDNET builds the report in memory, fixed warning
// first and class names after it, then converts it to Windows-1252 and writes it in one go. Its
// result comes from the count alone. The hook held here is shared state: it stays set until it is
// replaced, and the loop calls it after each progress update.
std::function<void(DLGPROGRESS&, uint64_t)>& progressHook() {
  static std::function<void(DLGPROGRESS&, uint64_t)> hook;
  return hook;
}

const char* const kFixedLines[] = {
    "Achtung!",
    "Bei den unten aufgeführten Klassen wurde festgestellt, dass entweder der ganzen",
    "Klasse oder einzelnen Schülern in diesen Klassen noch KEIN Zeugnisformular zu-",
    "geordnet wurde.",
    "Um einen ordnungsgemäßen Betrieb von Merovista und Tessaron zu gewährleisten",
    "ist es zwingend notwendig, jedem Schüler einer Klasse ein Zeugnisformular",
    "zuzuordnen!",
    " ",
    "Falls Sie Klassen in Merovista eingelesen haben, für die KEIN Zeugnis erstellt",
    "werden soll, empfehlen wir, diese Klassen unter dem Menüpunkt",
    "<Bearbeiten - Klassen - Klasse löschen> zu löschen, bevor Sie mit der Erstellung",
    "von Tessaron fortfahren.",
    " ",
    "Nachfolgend können Sie mit der Erstellung von Tessaron fortfahren, indem Sie ",
    "explizit bestätigen, sich eventueller Fehlfunktionen beim Zeugnisausdruck der",
    "unten aufgeführten Klassen bewusst zu sein.",
    " ",
    "Dazu gehören:",
    "- KEIN Zeugnisdruck in Tessaron möglich.",
    "- KEIN Zeugnisdruck nach dem Rücklesen der Daten von Tessaron in Merovista möglich,",
    "  ohne dass in Merovista ein Zeugnisformular NACH dem Einlesen zugeordnet wird.",
};

std::string now() { return platform::DTOC(platform::TODAY()) + "   " + timeOfDay(); }

}  // namespace

std::string formCheckReportPath() { return schoolRoot() + "Überprüfung_Formularzuordnung.txt"; }

bool FORMULAREZUGEORDNET() {
  std::string report;
  auto line = [&report](const std::string& text) { report += text + "\r\n"; };
  const std::string rule(80, '=');
  line(rule);
  for (const char* fixed : kFixedLines) line(fixed);
  line(rule);
  line("Ausgeführt am: " + now());
  line(" ");

  uint64_t missing = 0;
  {
    DBSCHUELER_VO pupils{platform::Usual(pupilTablePath()), platform::Usual(true)};
    // Record order, as a plain server opens the table: the declaration would select its first order.
    if (pupils.USED()) pupils.SETORDER(0);
    DLGPROGRESS progress(nullptr);
    progress.CAPTION(QString::fromUtf8("Überprüfung läuft..."));
    progress.CANCEL(false);
    progress.COUNT(pupils.USED() ? static_cast<uint32_t>(pupils.RECCOUNT()) : 0);
    progress.SHOW();
    std::string last;
    uint64_t record = 0;
    if (pupils.USED())
      for (bool more = pupils.GOTOP(); more && !pupils.EOF(); more = pupils.SKIP(1)) {
        // Counted before the filter below, so deleted records and pupils with a form move the bar
        // too and it can reach the RECCOUNT set as its maximum.
        ++record;
        progress.UPDATE(record, QString::fromUtf8("Bitte warten..."));
        if (progressHook()) progressHook()(progress, record);
        if (pupils.DELETED() || pupils.ID_FORM() != 0) continue;
        ++missing;
        const std::string name = GETKLASSEFROMID(pupils.ID_KLASSE());
        if (name != last) line(name);
        last = name;
      }
    if (pupils.USED()) pupils.CLOSE();
    progress.ENDDIALOG();
  }
  line(" ");
  // The check shows no message: an unwritten report leaves the result (and the last report) as it is.
  (void)platform::writeFileAtomic(platform::nativePath(formCheckReportPath()), platform::utf8ToCp1252(report));
  return missing == 0;
}

// An empty function switches the hook off again, because the loop tests it before the call.
void setFormCheckProgressHookForTesting(std::function<void(DLGPROGRESS&, uint64_t)> hook) {
  progressHook() = std::move(hook);
}

}  // namespace mv
