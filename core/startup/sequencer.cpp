// The start-up and shut-down plans and their runner. The plans below are the one place that says,
// for every step, in which order it runs, under which condition, and who builds it.
#include "core/startup/sequencer.h"

#include <QApplication>
#include <filesystem>

#include "core/startup/commandline.h"
#include "core/startup/directories.h"
#include "core/startup/file_recovery.h"
#include "core/messages/dlganzeige.h"
#include "core/common/fileutils.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/messages/messages.h"
#include "core/startup/myapp.h"
#include "core/startup/schools.h"
#include "core/settings/settingsfiles.h"
#include "core/startup/single_instance.h"
#include "core/startup/start_trace.h"
#include "core/startup/startup.h"
#include "core/common/utilities.h"
#include "core/shell/winshell.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/nocase.h"
#include "platform/os/process.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

namespace gui = platform::gui;
using platform::Usual;

// ---- registry ----

StepRegistry& StepRegistry::instance() {
  static StepRegistry registry;
  return registry;
}

void StepRegistry::provide(std::string_view step, StepFunction function) {
  provided_[std::string(step)] = std::move(function);
}

const StepFunction* StepRegistry::provided(std::string_view step) const {
  auto it = provided_.find(std::string(step));
  return it == provided_.end() ? nullptr : &it->second;
}

void StepRegistry::clear() {
  provided_.clear();
  dataLock_ = DataLockProvider{};
  trace_.clear();
}

std::vector<std::string> StepRegistry::traceNames() const {
  std::vector<std::string> names;
  for (const StepRecord& r : trace_) names.push_back(r.built ? r.name : r.name + "-");
  return names;
}

bool askDataLockRetry() {
  const QString text = QString::fromUtf8(
      "Zugang zum Programm im Moment nicht möglich!\r\nUrsache: Daten werden gerade gelesen / geschrieben!");
  const int reply = gui::DialogBroker::instance().messageBox(
      nullptr, QString::fromUtf8("Programm-Start"), text, gui::BUTTONRETRYCANCEL + gui::BOXICONEXCLAMATION);
  if (reply == gui::BOXREPLYRETRY) return true;
  SHOWINFO("Programm wird nun beendet.", "MEROVISTA");
  return false;
}

std::string loginFailedText() {
  return "Abbruch durch Anwender,\r\noder falsches Passwort!\r\n\r\n" + globalString(key::XQPRGNAME) +
         " wird beendet!";
}

namespace {

// ---- the core's own steps ----

const StartEnvironment& env(StepContext& c) {
  static const StartEnvironment none;
  return c.app ? c.app->environment() : none;
}

std::string programFolderOf(StepContext& c) {
  const std::string& given = env(c).programFolder;
  return given.empty() ? SYSINFO_GETEXEPATH() : CHECKPATH(given);
}

StepOutcome stepLaufzeit(StepContext& c) {
  auto handler = applyRuntimeConventions();
  if (c.app) c.app->keepErrorHandler(std::move(handler));
  return StepOutcome::Continue;
}

StepOutcome stepKommandozeile(StepContext& c) {
  const StartOptions options = parseCommandLine(env(c).programPath, env(c).arguments);
  SETGLOBAL(key::ADMIN, options.admin && !globalLogic(key::LTESSARON));
  SETGLOBAL(key::CSCHULE, options.school);
  return StepOutcome::Continue;
}

void applySchoolDirectories(StepContext& c) {
  const std::string appData = env(c).commonAppData.empty() ? GETSPECIALFOLDERPATH(35) : env(c).commonAppData;
  applyDirectories(resolveSchoolDirectories(programFolderOf(c), globalString(key::CSCHULE), appData));
}

StepOutcome stepVerzeichnisse(StepContext& c) {
  SETGLOBAL(key::CUSERNAME, platform::ALLTRIM(SYSINFO_GETUSERNAME()));
  readInstallationSettings(programFolderOf(c));
  applySchoolDirectories(c);
  return StepOutcome::Continue;
}

// Replacements of files that a kill or power cut interrupted are finished or undone before any table
// or settings file of the school is opened.
StepOutcome stepWiederherstellen(StepContext&) {
  RECOVERREPLACEMENTS();
  return StepOutcome::Continue;
}

StepOutcome stepSchuleAnlegen(StepContext& c) {
  const std::string root = globalString(key::CINIPFAD);
  const std::string school = globalString(key::CSCHULE);
  if (DIREXISTS(root)) {
    // A school made by a start that was killed before its list entry gets the entry now (a list
    // that cannot be opened at the moment is left for the next start).
    (void)listSchoolIfMissing(platform::ALLTRIM(school));
    return StepOutcome::Continue;
  }
  const std::string installation = GETROOT(root);
  // A school is made from the template beside it; without template or school list there is no
  // installation to add it to.
  if (!DIREXISTS(installation + std::string(kTemplateSchool)) || !platform::fileExists(schoolListPath(installation))) {
    SHOWATTENTION("Die Schule " + school + " ist nicht eingerichtet, und in\r\n" + installation +
                      "\r\nfehlen die Schulvorlage \"000\" oder die Schulliste \"MerovistaSchulen.dbf\".\r\n\r\n" +
                      globalString(key::XQPRGNAME) + " wird beendet.",
                  "Unvollständige Installation");
    return StepOutcome::End;
  }
  platform::Status made;
  {
    DLGANZEIGE wait(c.shell);
    wait.CAPTION(QString::fromUtf8("Bitte warten..."));
    wait.SHOW();
    wait.ANZEIGE("Schule " + school + " wird neu angelegt.");
    made = SCHULEANLEGEN(school);
    wait.ENDDIALOG();
  }
  if (!made) {
    SHOWATTENTION("Die Schule " + school + " konnte nicht angelegt werden:\r\n" + made.message(), "Schule anlegen");
    return StepOutcome::End;
  }
  applySchoolDirectories(c);  // the new school's settings file names its data folder
  return StepOutcome::Continue;
}

StepOutcome stepFreigabe(StepContext&) {
  if (!releaseRefused()) return StepOutcome::Continue;
  SHOWINFO(kReleaseRefusedText, "Info");
  return StepOutcome::End;
}

StepOutcome stepFestwerte(StepContext&) {
  setFixedKeys();
  return StepOutcome::Continue;
}

StepOutcome stepInidatei(StepContext&) {
  platform::Status s = INIDATEI();
  if (!s) SHOWATTENTION("Die Einstellungsdateien konnten nicht angelegt werden:\r\n" + s.message(), "Hinweis");
  return StepOutcome::Continue;
}

StepOutcome stepWinshell(StepContext& c) {
  if (c.app) c.shell = &c.app->createShell();
  return StepOutcome::Continue;
}

// A broken or refused set is emptied from the update folder and said once; a genuine one is
// announced, handed to the program's own updater with the arguments this start was given (the
// updater starts the program again with them), and the program ends. A set whose updater cannot be
// started is said once and emptied as well, so that no later start says it again. The start-up goes
// on when nothing waits, the set was broken or refused or the updater could not be started.
StepOutcome runUpdate(UpdateDecision d, StepContext& c) {
  if (d.broken || d.refused) {
    discardBrokenUpdate(d.kind, d.refused ? std::string_view(d.message) : kUpdateNotGenuineText);
    return StepOutcome::Continue;
  }
  if (!d.start) return StepOutcome::Continue;
  for (const std::string& argument : env(c).arguments) {
    d.arguments.push_back("--neustart");
    d.arguments.push_back(argument);
  }
  SHOWINFO(d.message, d.caption);
  const platform::Status started = startUpdater(d.arguments);
  if (!started) {
    discardBrokenUpdate(d.kind, std::string(kUpdateNotStartedText) + "\r\n" + started.message() + "\r\n" +
                                    std::string(kUpdateSetAsideText));
    return StepOutcome::Continue;
  }
  return StepOutcome::End;
}

StepOutcome stepProgrammupdate(StepContext& c) { return runUpdate(pendingProgramUpdate(), c); }
StepOutcome stepFormularupdate(StepContext& c) { return runUpdate(pendingFormsUpdate(), c); }

StepOutcome stepEinzelstart(StepContext& c) {
  const std::string name = globalString(key::XQPRGNAME);
  auto lock = SingleInstance::acquire(name.empty() ? "Merovista" : name, env(c).instanceLockFolder);
  if (!lock) {
    SHOWATTENTION(secondStartText(name), name);
    return StepOutcome::End;
  }
  if (c.app) c.app->keepInstanceLock(std::move(lock));
  return StepOutcome::Continue;
}

StepOutcome stepZugang(StepContext&) {
  const bool admin = globalLogic(key::ADMIN);
  const DataLockProvider& provider = StepRegistry::instance().dataLock();
  const auto locked = [&] { return provider.locked ? provider.locked(admin) : !admin && dataLocked(); };
  while (locked())
    if (!askDataLockRetry()) return StepOutcome::End;
  if (admin && (provider.releaseLeftOver ? provider.releaseLeftOver() : releaseDataLock()))
    SHOWINFO("Zugang wieder frei gegeben.", "Info");
  return StepOutcome::Continue;
}

StepOutcome stepShow(StepContext& c) {
  if (!c.shell) return StepOutcome::Continue;
  const bool maximized = iniInt(editionIniFile(), "Setup", "Maximized", 0) == 1;
  c.shell->SHOW(maximized ? gui::SHOWZOOMED : gui::SHOWNORMAL);
  return StepOutcome::Continue;
}

StepOutcome stepStartfenster(StepContext& c) {
  if (c.shell) c.shell->ZEIGESTARTFENSTER();
  return StepOutcome::Continue;
}

StepOutcome stepExec(StepContext& c) {
  // A shell already closed during start-up (the start window's "Beenden") has nothing to run for: the
  // loop would wait for a window that never comes.
  if (env(c).runLoop && QApplication::instance() && c.shell && c.shell->ISVISIBLE()) QApplication::exec();
  return StepOutcome::Continue;
}

StepOutcome stepVerzeichnisseTsr(StepContext& c) {
  SETGLOBAL(key::CUSERNAME, platform::ALLTRIM(SYSINFO_GETUSERNAME()));
  std::string folder = env(c).currentFolder;
  if (folder.empty()) folder = std::filesystem::current_path().string();
  folder = CHECKPATH(folder);
  readInstallationSettings(folder);
  applyDirectories(resolveTessaronDirectories(folder));
  return StepOutcome::Continue;
}

StepOutcome stepPasswortTsr(StepContext&) {
  setTeacherPassword();
  // The clear default password of "Installation.ini" gives way to its verifier; this run still knows
  // it. Ignored where the file cannot be written (a write-protected drive): it stays until a start
  // that can write it, and nothing the teacher could do now would change that.
  (void)retireDefaultPassword();
  return StepOutcome::Continue;
}

StepOutcome stepTabellenSchliessen(StepContext&) {
  platform::DBSERVER::closeAll();
  return StepOutcome::Continue;
}

StepOutcome stepMenueEntfernen(StepContext& c) {
  // The export that follows must not be interrupted by a command: the menu and toolbar are off.
  if (c.shell) {
    MENUENABLEALL(c.shell->menu(), false);
    c.shell->TOOLBAR().HIDE();
  }
  return StepOutcome::Continue;
}

// ---- plans ----

bool isAdmin(StepContext&) { return globalLogic(key::ADMIN); }
bool notAdmin(StepContext&) { return !globalLogic(key::ADMIN); }
bool checkUpdate(StepContext&) {
  return globalLogic(key::ADMIN) && iniInt(schoolIniFile(), "Setup", "CheckUpdate", 0) == 1;
}

const char* const kCore = "Anwendungskern";
const char* const kStart = "Startfenster und Einstellungen";
const char* const kCheck = "Tabellenprüfung";
const char* const kYear = "Schuljahr";
const char* const kUsers = "Benutzer und Netzwerk";
const char* const kInternet = "Internetdienste";
const char* const kPrint = "Druckschicht";
const char* const kReport = "Zeugnisdruck";
const char* const kTeacher = "Lehrkräfte-Ausgabe";
const char* const kExchange = "Datenaustausch";

StepPlan core(const char* name, StepFunction f, std::function<bool(StepContext&)> when = nullptr) {
  return StepPlan{name, kCore, Usual(), std::move(when), std::move(f)};
}
StepPlan slot(StepName name, const char* owner, std::function<bool(StepContext&)> when = nullptr,
              Usual argument = Usual()) {
  return StepPlan{std::string(name.text), owner, std::move(argument), std::move(when), nullptr};
}

std::vector<StepPlan> merovistaPlan() {
  return {
      slot(step::SPLASHSCREEN, kStart),
      core("LAUFZEIT", stepLaufzeit),
      slot(step::OSVERSION, kStart),
      core("KOMMANDOZEILE", stepKommandozeile),
      core("VERZEICHNISSE", stepVerzeichnisse),
      core("WIEDERHERSTELLEN", stepWiederherstellen),
      core("SCHULEANLEGEN", stepSchuleAnlegen),
      core("FREIGABE", stepFreigabe, notAdmin),
      core("FESTWERTE", stepFestwerte),
      core("INIDATEI", stepInidatei),
      core("WINSHELL", stepWinshell),
      slot(step::GETFORMULARVERSION, kYear),
      slot(step::DBCHECK_FORMULARVERSION, kCheck),
      slot(step::GETFORMULARVERSION_2, kYear),
      core("PROGRAMMUPDATE", stepProgrammupdate),
      core("FORMULARUPDATE", stepFormularupdate),
      core("EINZELSTART", stepEinzelstart),
      slot(step::PASSWORT, kUsers),
      slot(step::LOGIN, kUsers),
      core("ZUGANG", stepZugang),
      slot(step::ANMELDUNG, kUsers),
      slot(step::ZUTRITT, kUsers),
      // After the administrator's login, so that only an administrator brings the data up to date.
      slot(step::VOLLUPDATE, kInternet, [](StepContext& c) { return isAdmin(c) && ISVOLLUPDATE(); }),
      slot(step::TESSARONEINLESEN, kExchange),
      core("SHOW", stepShow),
      slot(step::STARTWARTUNG, kCheck),
      slot(step::GETFORMULARVERSION_3, kYear),
      slot(step::HOLEKLASSEN, kYear),
      slot(step::CLEANRELUNTER, kCheck),
      slot(step::CHECKWRS, kCheck),
      slot(step::CHECKNOTENWORTE, kCheck),
      slot(step::CHECK_NEUDBFS, kCheck),
      slot(step::CHECK_DEFBEREICHE, kCheck),
      slot(step::HJOB, kPrint),
      slot(step::CHECKUPDATESTART, kInternet, checkUpdate),
      slot(step::CHECKUPDATEFORMULARESTART, kInternet,
           [](StepContext& c) { return checkUpdate(c) && !globalLogic(key::LUPDATEFOUND); }),
      slot(step::CHECKXQNACHRICHTEN, kInternet,
           [](StepContext&) { return iniInt(schoolIniFile(), "Setup", "CheckRSS", 0) == 1; }),
      slot(step::CHECKDEFBEREICHE, kCheck),
      core("ZEIGESTARTFENSTER", stepStartfenster),
      core("EXEC", stepExec),
  };
}

// FILECHECK_TSR_2 runs the teacher edition's table check again while the data folder holds no pupil
// table; the teacher edition's step makes that test, since the core knows no school table.
// NEUSTART_TSR is the teacher edition's first start: when the data folder holds no pupils it imports
// the class package, and when pupils came with it, it tells "Sie können nun mit der Noteneingabe
// beginnen." and opens the report-card entry.
// LGMS tells the teacher edition whether its data are those of a community school (the first class's
// track is 9291); the school-year setup reads the class table for it.
std::vector<StepPlan> tessaronPlan() {
  return {
      slot(step::SPLASHSCREEN, kStart),
      core("LAUFZEIT", stepLaufzeit),
      slot(step::OSVERSION, kStart),
      core("VERZEICHNISSE_TSR", stepVerzeichnisseTsr),
      core("WIEDERHERSTELLEN", stepWiederherstellen),
      core("FESTWERTE", stepFestwerte),
      core("PROGRAMMUPDATE", stepProgrammupdate),
      core("EINZELSTART", stepEinzelstart),
      core("PASSWORT_TSR", stepPasswortTsr),
      slot(step::LOGIN, kUsers),
      core("WINSHELL", stepWinshell),
      slot(step::ANMELDUNG_TSR, kTeacher),
      core("SHOW", stepShow),
      slot(step::FILECHECK_TSR, kTeacher),
      slot(step::REORGANISATIONSTART_TSR, kTeacher),
      slot(step::FILECHECK_TSR_2, kTeacher),
      slot(step::HOLEKLASSEN, kYear),
      slot(step::NEUSTART_TSR, kTeacher),
      slot(step::HJOB, kPrint),
      slot(step::LGMS, kYear),
      slot(step::CHECKINFO, kTeacher),
      slot(step::GETFORMULARVERSION, kYear),
      slot(step::CHECKXQNACHRICHTEN, kInternet),
      core("EXEC", stepExec),
  };
}

std::vector<StepPlan> shutdownMerovistaPlan() {
  return {
      slot(step::KILLTEMP, kCheck),
      slot(step::ABMELDUNG, kUsers),
      slot(step::ARBEITSTABELLEN, kReport),
      slot(step::LOGAUS, kUsers),
      core("TABELLEN_SCHLIESSEN", stepTabellenSchliessen),
      slot(step::VERSIONSDATEI, kInternet),
      slot(step::HJOB_SCHLIESSEN, kPrint),
  };
}

std::vector<StepPlan> shutdownTessaronPlan() {
  return {
      core("MENUE_ENTFERNEN", stepMenueEntfernen),
      slot(step::EXPORT_MEROVISTA, kTeacher, nullptr, Usual(int64_t(1))),
      slot(step::KILLTEMP, kCheck),
      slot(step::ABMELDUNG_TSR, kTeacher),
      core("TABELLEN_SCHLIESSEN", stepTabellenSchliessen),
      slot(step::HJOB_SCHLIESSEN, kPrint),
      slot(step::USBHINWEIS, kTeacher),
  };
}

}  // namespace

const std::vector<StepPlan>& sequencePlan(Sequence sequence) {
  static const std::vector<StepPlan> merovista = merovistaPlan();
  static const std::vector<StepPlan> tessaron = tessaronPlan();
  static const std::vector<StepPlan> shutdownMerovista = shutdownMerovistaPlan();
  static const std::vector<StepPlan> shutdownTessaron = shutdownTessaronPlan();
  switch (sequence) {
    case Sequence::Merovista: return merovista;
    case Sequence::Tessaron: return tessaron;
    case Sequence::ShutdownMerovista: return shutdownMerovista;
    case Sequence::ShutdownTessaron: break;
  }
  return shutdownTessaron;
}

std::vector<std::string> stepNames(Sequence sequence) {
  std::vector<std::string> names;
  for (const StepPlan& p : sequencePlan(sequence)) names.push_back(p.name);
  return names;
}

StepOutcome runSequence(Sequence sequence, StepContext& context) {
  StepRegistry& registry = StepRegistry::instance();
  for (const StepPlan& plan : sequencePlan(sequence)) {
    if (plan.when && !plan.when(context)) continue;
    const double began = traceStepBegins();
    StepOutcome outcome = StepOutcome::Continue;
    bool built = true;
    context.argument = plan.argument;
    if (const StepFunction* provided = registry.provided(plan.name)) {
      StepFunction run = *provided;
      outcome = run(context);
    } else if (plan.builtIn) {
      outcome = plan.builtIn(context);
    } else {
      built = false;  // owned by plan.owner, not built in this version: the sequence goes on
    }
    registry.trace().push_back(StepRecord{plan.name, built});
    traceStartStep(plan.name, began);
    if (outcome == StepOutcome::LoginFailed) {
      SHOWINFO(loginFailedText(), "Passwort-Eingabe");
      return outcome;
    }
    if (outcome == StepOutcome::End) return outcome;
  }
  return StepOutcome::Continue;
}

}  // namespace mv
