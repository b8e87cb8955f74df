// The steps of the start-up and shut-down sequences as the program must run them, written out here so
// that a reordered, dropped or added step in the plans fails the tests that compare a run with them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace mv::testing {

// School edition: runtime conventions, command line, school root and directories, the recovery of
// interrupted file replacements, release check, the
// settings store, default settings files, the shell, the
// form-version table check, pending program and form updates, single instance, login, data-lock wait,
// user log-in, pending data updates (administrator), the finishing of an interrupted reading of teacher entries, showing the shell, start-up maintenance and table corrections, the report-engine job,
// update and news checks, the start window, the message loop.
inline const std::vector<std::string> kMerovistaSteps = {
    "SPLASHSCREEN", "LAUFZEIT", "OSVERSION", "KOMMANDOZEILE", "VERZEICHNISSE", "WIEDERHERSTELLEN",
    "SCHULEANLEGEN",
    "FREIGABE", "FESTWERTE", "INIDATEI", "WINSHELL", "GETFORMULARVERSION",
    "DBCHECK_FORMULARVERSION", "GETFORMULARVERSION_2", "PROGRAMMUPDATE", "FORMULARUPDATE", "EINZELSTART",
    "PASSWORT", "LOGIN", "ZUGANG", "ANMELDUNG", "ZUTRITT", "VOLLUPDATE", "TESSARONEINLESEN", "SHOW", "STARTWARTUNG", "GETFORMULARVERSION_3",
    "HOLEKLASSEN", "CLEANRELUNTER", "CHECKWRS", "CHECKNOTENWORTE", "CHECK_NEUDBFS", "CHECK_DEFBEREICHE",
    "HJOB", "CHECKUPDATESTART", "CHECKUPDATEFORMULARESTART", "CHECKXQNACHRICHTEN", "CHECKDEFBEREICHE",
    "ZEIGESTARTFENSTER", "EXEC"};

// Teacher edition: directories from the current folder, the recovery of interrupted file
// replacements, its own password, login, the shell, the
// registration, the table checks of the edition (the second only without a pupil table), the class
// cache, the import of the class package on the first start, the report-engine job, the class kind,
// the information check, the form version, the news check, the message loop (no start window).
inline const std::vector<std::string> kTessaronSteps = {
    "SPLASHSCREEN", "LAUFZEIT", "OSVERSION", "VERZEICHNISSE_TSR", "WIEDERHERSTELLEN", "FESTWERTE", "PROGRAMMUPDATE",
    "EINZELSTART", "PASSWORT_TSR", "LOGIN", "WINSHELL", "ANMELDUNG_TSR", "SHOW", "FILECHECK_TSR",
    "REORGANISATIONSTART_TSR", "FILECHECK_TSR_2", "HOLEKLASSEN", "NEUSTART_TSR", "HJOB", "LGMS",
    "CHECKINFO", "GETFORMULARVERSION", "CHECKXQNACHRICHTEN", "EXEC"};

// School edition's close: temporary files, log-out, work tables, end of the user log, all tables
// closed, the version file, the report-engine job closed.
inline const std::vector<std::string> kShutdownMerovistaSteps = {
    "KILLTEMP", "ABMELDUNG", "ARBEITSTABELLEN", "LOGAUS", "TABELLEN_SCHLIESSEN", "VERSIONSDATEI",
    "HJOB_SCHLIESSEN"};

// Teacher edition's close: the menu off, the export of its entries, temporary files, log-out, all
// tables closed, the report-engine job closed, the note about the removable drive.
inline const std::vector<std::string> kShutdownTessaronSteps = {
    "MENUE_ENTFERNEN", "EXPORT_MEROVISTA", "KILLTEMP", "ABMELDUNG_TSR", "TABELLEN_SCHLIESSEN",
    "HJOB_SCHLIESSEN", "USBHINWEIS"};

// The steps without those a run leaves out (their condition is false); each must be one of them.
inline std::vector<std::string> stepsWithout(std::vector<std::string> steps, std::initializer_list<const char*> left) {
  for (const char* l : left) {
    const auto at = std::find(steps.begin(), steps.end(), l);
    if (at == steps.end()) {
      ADD_FAILURE() << "no step " << l;
      continue;
    }
    steps.erase(at);
  }
  return steps;
}

}  // namespace mv::testing
