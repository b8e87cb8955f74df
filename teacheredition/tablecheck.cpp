// The teacher edition's table check and reorganisation (see tablecheck.h).
#include "teacheredition/tablecheck.h"

#include <QApplication>
#include <QString>
#include <filesystem>

#include "controls/dlgprogress.h"
#include "core/messages/dlganzeige.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/winshell.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "datacheck/memo_fill.h"
#include "datacheck/step_tables.h"
#include "datacheck/structure_check.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/table/failure.h"

namespace mv {

using platform::DBSERVER;
using platform::Symbol;
using platform::Usual;

namespace {

const char* const kProblemText = "Es ist ein Problem beim Reorganisieren der folgenden Datei aufgetreten:\r\n";

// The wait cursor while the object lives (only with a running application).
class WaitCursor {
 public:
  WaitCursor() {
    if (qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (qApp) QApplication::restoreOverrideCursor();
  }
};

// The table file's name without its folder.
std::string fileName(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Opens the table exclusively, packs it, rebuilds its orders and closes it. A table that is missing
// is no failure; one that does not open exclusively (held elsewhere) or fails to pack is reported and
// left as it was: the pack writes the kept records to a new file and renames it over the old one.
bool packAndReindex(const std::string& path) {
  const std::string found = findTable(path);
  if (found.empty()) return true;
  bool ok = false;
  {
    platform::ScopedErrorHandler quiet([](const platform::Failure&) { return platform::FailureAnswer::Fail; });
    DBSERVER table(found, /*shared=*/false, /*readOnly=*/false);
    if (table.USED()) {
      ok = table.PACK().isOk() && table.REINDEX();
      ok = table.CLOSE().isOk() && ok;
    }
  }
  if (!ok) SHOWINFO(kProblemText + found);
  return ok;
}

// The memo pass of datacheck/memo_fill.h under the edition's own progress box. True when every text is
// filled or there is no text table.
bool fillEmptyTexts(WINSHELL* shell) {
  DLGPROGRESS progress(shell);
  progress.CAPTION(QStringLiteral("Datenreorganisation"));
  progress.CANCEL(false);
  progress.SHOW();
  const MemoFill filled = fillEmptyMemos(verbalTablePath(), progress);
  progress.ENDDIALOG();
  return filled == MemoFill::Filled || filled == MemoFill::Missing;
}

}  // namespace

std::vector<std::string> teacherCheckedTables() {
  return {inDataFolder(pupilTable()),      inDataFolder(canonTable()),     inDataFolder(classTable()),
          inDataFolder(gradeTable()),      inDataFolder(gradeWordsTable()), inDataFolder(verbalTable()),
          inSchoolRoot(periodTableChecked()), wordingTablePath()};
}

std::vector<std::string> teacherReorganisedTables() {
  return {pupilTablePath(), classTablePath(), verbalTablePath(), wordingTablePath()};
}

void FILECHECK_TSR(WINSHELL* shell) {
  static const char* const kClasses[] = {"DBSCHUELER", "DBFAECHERKANON", "DBKLASSEN",       "DBNOTEN",
                                         "DBNOTENWORTE", "DBGESAMTVERBAL", "DBZEITABSCHNITT", "DBMRVTEXTE"};
  SETGLOBAL(key::FIXEDFILES, Usual::makeArray());
  DLGANZEIGE wait(shell);
  wait.CAPTION(QStringLiteral("Datenbanken prüfen"));
  wait.SHOW();
  wait.ANZEIGE("Die Datenbanken werden überprüft!");
  WaitCursor cursor;
  // A freshly copied edition has no data folder yet: the check makes it, so that it can create the
  // missing tables instead of failing on every one of them.
  for (const std::string& folder : {dataFolder(), schoolRoot(), wordingFolder()}) {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(platform::nativePath(folder), ec);
  }
  const std::vector<std::string> tables = teacherCheckedTables();
  for (size_t i = 0; i < tables.size(); ++i) DBCHECK(tables[i], Symbol(kClasses[i]));
  wait.ENDDIALOG();
}

bool REORGANISATION_TSR(WINSHELL* shell) {
  DBSERVER::closeAll();
  WaitCursor cursor;
  bool all = true;
  {
    const std::vector<std::string> tables = teacherReorganisedTables();
    DLGPROGRESS progress(shell);
    progress.CAPTION(QStringLiteral("Datenreorganisation"));
    progress.CANCEL(false);
    progress.COUNT(static_cast<uint32_t>(tables.size()));
    progress.SHOW();
    for (size_t i = 0; i < tables.size(); ++i) {
      progress.UPDATE(i + 1, QString::fromStdString(fileName(tables[i])));
      all = packAndReindex(tables[i]) && all;
    }
    progress.ENDDIALOG();
  }
  return fillEmptyTexts(shell) && all;
}

bool REORGANISATIONSTART_TSR(WINSHELL* shell) { return REORGANISATION_TSR(shell); }

}  // namespace mv
