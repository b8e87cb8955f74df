// Reading the installation's settings once at start-up and keeping them for the process.
#include "core/settings/installation.h"

#include <mutex>

#include "core/settings/inifiles.h"
#include "core/settings/secrets.h"

namespace mv {
namespace {

// Allocated once and never deleted, so code that still runs while static objects are destroyed at
// exit can lock it. The function-local static also makes the first call from several threads
// create just one mutex.
std::mutex& installationMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

// The one shared copy of the settings. It hands out a bare reference, so a caller must hold
// installationMutex for as long as it reads or assigns through it.
InstallationSettings& current() {
  static InstallationSettings* s = new InstallationSettings;
  return *s;
}

}  // namespace

InstallationSettings readInstallationSettings(std::string_view programFolder) {
  // Plain concatenation: a folder "C:\App" without its trailing separator would give
  // "C:\AppInstallation.ini".
  const std::string file = std::string(programFolder) + std::string(kInstallationIni);
  const char* section = "Installation";
  InstallationSettings s;
  // Kept because retireDefaultPassword later rewrites this same file; an empty path tells it that
  // nothing has been read yet.
  s.file = file;
  s.defaultPassword = iniString(file, section, "Standardpasswort");
  s.defaultPasswordHash = iniString(file, section, "StandardpasswortHash");
  s.teacherPassword = iniString(file, section, "Lehrkraftpasswort");
  s.adminPassword = iniString(file, section, "Adminpasswort");
  s.xqadminPassword = iniString(file, section, "XQAdminPasswort");
  s.keyText = iniString(file, section, "Schluesseltext");
  s.keyAddition = iniString(file, section, "Schluesselzusatz");
  s.keySeed = iniString(file, section, "Schluesselstart");
  s.keyFactor = iniString(file, section, "Schluesselfaktor");
  s.keyCharacter = iniString(file, section, "Schluesselzeichen");
  s.zipPassword = iniString(file, section, "ZipPasswort");
  s.zipPasswordExport = iniString(file, section, "ZipPasswortExport");
  s.zipMaxEntries = iniString(file, section, "ZipMaxEintraege");
  s.zipMaxRatio = iniString(file, section, "ZipMaxFaktor");
  s.newsFeed = iniString(file, section, "Nachrichten");
  s.supportFax = iniString(file, section, "Supportfax");
  s.updateKey = iniString(file, section, "UpdateSchluessel");
  s.updateServer = iniString(file, section, "UpdateServer");
  s.webServer = iniString(file, section, "Webserver");
  s.familySite = iniString(file, section, "Familienseite");
  // The grade import from the grade programs.
  s.gradeExportPassword = iniString(file, section, "Notenexportpasswort");
  s.gradeImporterSeconds = iniString(file, section, "Notenimportsekunden");
  // A missing key reads as "", which addSecret ignores, so no check is needed before registering.
  addSecret(s.gradeExportPassword);
  // mail
  s.mailKey = iniString(file, section, "MailSchluessel");
  s.noReplyServer = iniString(file, section, "NoReplyServer");
  s.noReplyAddress = iniString(file, section, "NoReplyAdresse");
  s.noReplyPassword = iniString(file, section, "NoReplyPasswort");
  addSecret(s.mailKey);
  addSecret(s.noReplyPassword);
  addSecret(s.defaultPassword);
  addSecret(s.teacherPassword);
  addSecret(s.adminPassword);
  addSecret(s.xqadminPassword);
  addSecret(s.keyText);
  addSecret(s.keyAddition);
  addSecret(s.zipPassword);
  addSecret(s.zipPasswordExport);
  // Taken only after all file reads, so other threads wait for one assignment and not for the
  // disk, and they see either the old settings or the complete new ones.
  std::lock_guard lock(installationMutex());
  current() = s;
  return s;
}

// Returns a copy made under the lock, which a later read cannot change. Before the first read
// every field is empty.
InstallationSettings installationSettings() {
  std::lock_guard lock(installationMutex());
  return current();
}

}  // namespace mv
