// The activation of a report period (DLGZEUGNISABSCHNITTE::PSHAKTIV; the rules are in
// dlgzeugnisabschnitte.h).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/shell/winshell.h"
#include "core/startup/conventions.h"
#include "core/startup/directories.h"
#include "data/lookups_periods.h"
#include "data/school_files.h"
#include "data/user_count.h"
#include "datacheck/corrections.h"
#include "datacheck/filecheck.h"
#include "datacheck/update_merge.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/file_io.h"
#include "schoolyear/class_cache.h"
#include "schoolyear/dlgzeugnisabschnitte.h"
#include "schoolyear/report_periods.h"

namespace mv {

namespace gui = platform::gui;
using platform::Status;
using platform::Usual;

namespace {

// The shell held still while an activation runs: its menu greyed, outside administrator mode its
// toolbar hidden, the report periods window hidden. Everything comes back when the guard goes,
// whichever way the activation ends; the window only while it has not ended.
class ShellHold {
 public:
  ShellHold(WINSHELL* shell, gui::DIALOGWINDOW& window) : shell_(shell), window_(window) {
    if (shell_) {
      toolbarShown_ = shell_->TOOLBAR().ISVISIBLE();
      if (!globalLogic(key::ADMIN)) shell_->TOOLBAR().HIDE();
      MENUENABLEALL(shell_->menu(), false);
    }
    windowShown_ = window_.ISVISIBLE();
    window_.HIDE();
  }
  ~ShellHold() {
    if (!windowEnded_ && windowShown_) window_.SHOW();
    if (!shell_) return;
    MENUENABLEALL(shell_->menu(), true);
    if (toolbarShown_) shell_->TOOLBAR().SHOW();
  }
  ShellHold(const ShellHold&) = delete;
  ShellHold& operator=(const ShellHold&) = delete;

  void windowEnded() { windowEnded_ = true; }

 private:
  WINSHELL* shell_;
  gui::DIALOGWINDOW& window_;
  bool toolbarShown_ = false;
  bool windowShown_ = false;
  bool windowEnded_ = false;
};

// One key of [Setup] as it stood before the activation wrote it.
struct SetupKey {
  const char* key;
  std::string value;
};

std::string withSlashes(std::string text) {
  for (char& c : text)
    if (c == '_') c = '/';
  return text;
}

// The table of a data folder, plain or enciphered (users/enciphering.h: ".DBF" becomes ".XQA").
bool tableThere(const std::string& folder, std::string_view table) {
  return platform::fileExists(std::string_view(folder + std::string(table))) ||
         platform::fileExists(std::string_view(folder + platform::fileBaseName(table) + ".XQA"));
}

// Every visible record's AKTIV as it stood, by record number.
using ActiveFlags = std::vector<std::pair<int64_t, bool>>;

Status markActive(DBZEITABSCHNITT_VO& t, int64_t recno, ActiveFlags& before) {
  Status s = Status::ok();
  t.SUSPENDNOTIFICATION();
  for (bool more = t.GOTOP(); s && more && !t.EOF(); more = t.SKIP(1)) {
    const bool on = t.AKTIV();
    before.emplace_back(t.RECNO(), on);
    if (on != (t.RECNO() == recno)) s = t.FIELDPUT("AKTIV", Usual(t.RECNO() == recno));
  }
  if (s) s = t.COMMIT();
  t.GOTO(recno);
  t.RESETNOTIFICATION();
  return s;
}

Status restoreActive(DBZEITABSCHNITT_VO& t, int64_t recno, const ActiveFlags& before) {
  t.SUSPENDNOTIFICATION();
  Status s;
  for (const auto& [record, on] : before) {
    if (s && t.GOTO(record) && t.AKTIV() != on) s = t.FIELDPUT("AKTIV", Usual(on));
  }
  if (s) s = t.COMMIT();
  t.GOTO(recno);
  t.RESETNOTIFICATION();
  return s;
}

Status writeSetup(const std::string& ini, const std::vector<SetupKey>& keys) {
  for (const SetupKey& k : keys) {
    Status s = iniWriteString(ini, "Setup", k.key, k.value);
    if (!s) return s;
  }
  return Status::ok();
}

std::vector<SetupKey> readSetup(const std::string& ini, const std::vector<SetupKey>& keys) {
  std::vector<SetupKey> old;
  for (const SetupKey& k : keys) old.push_back({k.key, iniString(ini, "Setup", k.key)});
  return old;
}

// Whether the period's first activation is still to come: its creation noted it in the folder's user
// file (a folder made before that note existed has been activated already).
bool firstActivation(const std::string& folder) {
  return iniString(folder + std::string(kMerovistaUserIni), kPeriodSection, kFirstActivationKey) == "Ja";
}

// The period's grade type into the classes of the new folder: at the period's first activation into
// every class, later only into the classes without one, so that each class keeps its own. The number
// of classes written goes to written.
Status enterClassGradeType(const std::string& folder, const std::string& gradeType, bool first, int64_t& written) {
  const std::string classTablePath = folder + std::string(classTable());
  auto classes = std::make_unique<DBKLASSEN_VO>(Usual(classTablePath), Usual(true), Usual(false));
  if (!classes->USED()) return Status::error("Die Klassentabelle " + classTablePath + " kann nicht geöffnet werden.");
  Status s = Status::ok();
  written = 0;
  for (bool more = classes->GOTOP(); s && more && !classes->EOF(); more = classes->SKIP(1)) {
    if (!first && (!platform::ALLTRIM(classes->NOTENTYP()).empty() || platform::ALLTRIM(gradeType).empty())) continue;
    s = classes->FIELDPUT("NOTENTYP", Usual(gradeType));
    if (s) ++written;
  }
  if (s) s = classes->COMMIT();
  Status closed = classes->CLOSE();
  if (!s) return Status::error("Die Notenart der Klassen in " + classTablePath + " kann nicht eingetragen werden.\r\n" + s.message());
  if (closed && first) closed = iniWriteString(folder + std::string(kMerovistaUserIni), kPeriodSection, kFirstActivationKey, "Nein");
  return closed;
}

// What the closing message says of the classes' grade type.
std::string gradeTypeNote(bool first, const std::string& gradeType, int64_t written) {
  if (first) return "Bei allen Klassen wurde als Notenart\r\n" + platform::UPPER(gradeType) + " eingetragen.";
  std::string text = "Die Klassen behalten ihre Notenart.";
  if (written > 0)
    text += "\r\nBei " + std::to_string(written) + (written == 1 ? " Klasse" : " Klassen") +
            " ohne Notenart wurde\r\n" + platform::UPPER(gradeType) + " eingetragen.";
  return text;
}

// A step after the switch: its failure is told, and the activation goes on.
void afterSwitch(std::string_view step, const std::function<Status()>& run) {
  Status s = periodStep(step);
  if (s) s = run();
  if (!s)
    SHOWATTENTION("Der Zeugnisabschnitt ist aktiviert, ein Schritt danach ist aber fehlgeschlagen (" +
                      std::string(step) + "):\r\n" + s.message(),
                  "Hinweis");
}

Status done(const std::function<void()>& run) {
  run();
  return Status::ok();
}

}  // namespace

bool DLGZEUGNISABSCHNITTE::activate() {
  DBZEITABSCHNITT_VO& t = *periods_;
  if (t.AKTIV()) {
    SHOWINFO("Dieser Zeugnisabschnitt ist bereits aktiviert.", "Info");
    return false;
  }
  // Everything that can refuse the activation is checked before anything changes.
  const std::string oldData = dataFolder();
  const std::string root = GETROOT(oldData);
  const std::string folder = platform::ALLTRIM(t.PFAD());
  if (const std::string problem = periodFolderProblem(folder); !problem.empty()) {
    SHOWATTENTION(problem + "\r\nDer Zeugnisabschnitt wird nicht aktiviert.", "Info");
    return false;
  }
  const std::string newData = CHECKPATH(root + folder);
  if (!platform::folderExists(newData)) {
    SHOWATTENTION("Das Datenverzeichnis " + newData + " dieses Zeugnisabschnitts fehlt.\r\nDer Zeugnisabschnitt wird "
                  "nicht aktiviert.",
                  "Info");
    return false;
  }
  for (std::string_view table : {classTable(), pupilTable()}) {
    if (tableThere(newData, table)) continue;
    SHOWATTENTION("Im Datenverzeichnis " + newData + " fehlt die Tabelle " + std::string(table) +
                      ".\r\nDer Zeugnisabschnitt wird nicht aktiviert.",
                  "Info");
    return false;
  }
  const int64_t halfYear = t.F_KANON();
  const std::string gradeType = t.NOTENTYP();  // as stored, with its trailing blanks
  const int64_t recno = t.RECNO();
  const std::string schoolYear = platform::RTRIM(t.SCHULJAHR());
  const platform::Date reportDate = t.Z_DATUM();
  const bool sameFolder = comparableFolder(oldData) == comparableFolder(newData);
  const std::string ini = root + std::string(kMerovistaIni);
  const std::vector<SetupKey> setup = {{"Zeugnisdatum", platform::DTOC(reportDate)},
                                       {"Schuljahr", withSlashes(schoolYear)},
                                       {"Datenverzeichnis", newData},
                                       {"Zeitabschnitt", folder}};

  WINSHELL* owner = shell();
  ShellHold hold(owner, *this);

  // Up to [Setup] every step is undone when one of them fails.
  ActiveFlags flags;
  Status s = periodStep(period_step::kActiveFlag);
  if (s) s = markActive(t, recno, flags);
  bool toldAlready = false;
  bool switched = false;
  if (s) {
    s = periodStep(period_step::kSwitch);
    if (s && !sameFolder) {
      s = switchRegistration(oldData, newData);
      toldAlready = !s;  // the switch tells its own failures
      switched = s.isOk();
    }
  }
  std::vector<SetupKey> oldSetup;
  if (s) {
    oldSetup = readSetup(ini, setup);
    s = periodStep(period_step::kSetup);
    if (s) s = writeSetup(ini, setup);
  }
  if (!s) {
    std::string undo;
    if (!oldSetup.empty() && !writeSetup(ini, oldSetup))
      undo += "\r\nDie Einstellungen in " + ini + " konnten nicht zurückgeschrieben werden.";
    if (switched && !switchRegistration(newData, oldData))
      undo += "\r\nDie Anmeldung konnte nicht auf das bisherige Datenverzeichnis zurückgesetzt werden.";
    if (!restoreActive(t, recno, flags))
      undo += "\r\nDie Markierung des aktiven Zeugnisabschnitts konnte nicht zurückgesetzt werden.";
    BZEUGNISABSCHNITTE().REFRESH();
    SHOWATTENTION("Der Zeugnisabschnitt " + folder + " wurde nicht aktiviert; es bleibt beim Datenverzeichnis " +
                      oldData + "." + (toldAlready || s.message().empty() ? std::string() : "\r\n" + s.message()) + undo,
                  "Hinweis");
    return false;
  }

  // The program works on the new period from here on.
  const std::string newRoot = CHECKPATH(GETROOT(newData));
  const std::string sep(1, platform::kPathSeparator);
  setDataFolder(newData);
  ADDGLOBAL(key::CINIPFAD, Usual(newRoot));
  ADDGLOBAL(key::CREPPFAD, Usual(newRoot + std::string(kReportFolderName) + sep));
  ADDGLOBAL(key::CFORMPFAD, Usual(newRoot + std::string(kFormsFolderName) + sep));
  ADDGLOBAL(key::CUPDATEPFAD, Usual(newRoot + std::string(kUpdateFolderName) + sep));
  SETGLOBAL(key::NHALBJAHR, Usual(halfYear));

  afterSwitch(period_step::kCaption, [owner] { return done([owner] { if (owner) owner->SETZECAPTION(); }); });
  afterSwitch(period_step::kWordings, [] { return done(CHECKWRS); });
  const bool first = firstActivation(newData);
  int64_t written = 0;
  afterSwitch(period_step::kClassGradeType, [&] { return enterClassGradeType(newData, gradeType, first, written); });
  PSHOK();
  hold.windowEnded();
  afterSwitch(period_step::kFileCheck, [owner] { return done([owner] { FILECHECK(owner); }); });
  afterSwitch(period_step::kClassCache, [] { return done([] { HOLEKLASSEN(); }); });
  afterSwitch(period_step::kCanonUpdate, [] { return done(UPDATEFAECHERKANON); });
  SHOWINFO("Als neues Datenverzeichnis wurde " + folder + " aktiviert.\r\nDieses wird nun standardmäßig benutzt.\r\n\r\n" +
               gradeTypeNote(first, gradeType, written),
           "Info");
  // The table check ran a moment ago; the merge of the templates needs no second one.
  afterSwitch(period_step::kTemplateMerge, [owner] { return done([owner] { CHECK_NEUDBFS(owner, false); }); });
  afterSwitch(period_step::kCanonSelection, [halfYear] {
    return done([halfYear] {
      if (halfYear != 0) {
        SETFAECHERKANON(halfYear);
      } else {
        SHOWINFO("Bei diesem Zeugnisbabschnitt muss noch das Halbjahr angegeben werden!", "Bitte beachten");
      }
    });
  });
  afterSwitch(period_step::kReportDates, [] { return done([] { CHECKZEUGNISDATUM(); }); });
  return true;
}

void DLGZEUGNISABSCHNITTE::PSHAKTIV() {
  if (!hasCurrentPeriod() || !activate()) return;
  // A fresh window shows the new state (this one has ended).
  gui::WINDOW* owner = shell() ? static_cast<gui::WINDOW*>(shell()) : OWNER();
  afterSwitch(period_step::kReopen, [owner] {
    DLGZEUGNISABSCHNITTE fresh(owner);
    fresh.SHOW();
    return Status::ok();
  });
}

}  // namespace mv
