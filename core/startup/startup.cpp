// Runtime conventions, fixed keys and the waiting-update decisions of start-up.
#include "core/startup/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/errors/errorhandler.h"
#include "core/common/fileutils.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/settings/settingsfiles.h"
#include "core/common/utilities.h"
#include "controls/display_settings.h"
#include "platform/net/update_set.h"
#include "platform/os/files.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "platform/table/table_settings.h"

namespace mv {

using platform::Symbol;

using platform::gui::BRUSH;
using platform::gui::COLOR;
using platform::gui::FONT;

// Hands the helper classes the core's services (helper_services.cpp).
void installHelperServices();

std::unique_ptr<platform::ScopedErrorHandler> applyRuntimeConventions() {
  platform::setExclusiveDefault(false);
  platform::setDeletedHidden(true);
  platform::setKeyCollation(platform::CdxCollation::German);
  setErrorLogging(true);
  installHelperServices();
  return INSTALLERRORHANDLER();
}

std::string buildDate() {
  // __DATE__ is "Mmm dd yyyy".
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string d = __DATE__;
  int month = 1;
  for (int i = 0; i < 12; ++i) {
    if (d.compare(0, 3, months[i]) == 0) month = i + 1;
  }
  const int day = std::atoi(d.substr(4, 2).c_str());
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%s", day, month, d.substr(7, 4).c_str());
  return text;
}

platform::gui::BRUSH globalBrush(platform::Symbol key) {
  auto stored = std::dynamic_pointer_cast<BrushValue>(GETGLOBAL(key).asObject());
  return stored ? stored->brush() : BRUSH();
}

platform::gui::FONT globalFont(platform::Symbol key) {
  auto stored = std::dynamic_pointer_cast<FontValue>(GETGLOBAL(key).asObject());
  return stored ? stored->font() : FONT();
}

void setFixedKeys() {
  const bool tessaron = globalLogic(key::LTESSARON);
  const InstallationSettings installation = installationSettings();
  SETGLOBAL(key::XQVERSION, std::string(kProgramVersion));
  SETGLOBAL(key::XQPRGNAME, tessaron ? "Tessaron" : "Merovista");
  SETGLOBAL(key::ERSTELLUNGSDATUM, buildDate());
  SETGLOBAL(key::XQEXE, SYSINFO_GETEXENAME());
  SETGLOBAL(key::XQTITEL, XQTITEL());
  SETGLOBAL(key::ZIPPW, installation.zipPassword);
  SETGLOBAL(key::ZIPPWEXPORT, installation.zipPasswordExport);
  SETGLOBAL(key::CRSS, installation.newsFeed);
  SETGLOBAL(key::GLUPDATERAUS, false);
  // Kept as the standard controls read them, and the controls read this store from now on.
  SETGLOBAL(key::EDITFONT, fontValue(defaultEditFont()));
  auto brush = [](COLOR c) { return brushValue(BRUSH(c)); };
  SETGLOBAL(key::BRUSHFOCUS, brushValue(defaultBrushFocus()));
  SETGLOBAL(key::BRUSHNOTFOCUS, brushValue(defaultBrushNotFocus()));
  setSettingsReader(&GETGLOBAL);
  const Symbol grades[] = {key::NOTENFARBE1, key::NOTENFARBE2, key::NOTENFARBE3,
                           key::NOTENFARBE4, key::NOTENFARBE5, key::NOTENFARBE6};
  const COLOR colours[] = {COLOR(0, 255, 0),   COLOR(102, 255, 0), COLOR(204, 255, 0),
                           COLOR(255, 204, 0), COLOR(255, 102, 0), COLOR(255, 0, 0)};
  for (int i = 0; i < 6; ++i) SETGLOBAL(grades[i], brush(colours[i]));
  GETBROWSERSCHRIFT();
}

void setTeacherPassword() {
  // The settings file holds only a verifier; the log-in puts the accepted password here.
  SETGLOBAL(key::CWP, std::string());
}

namespace {

UpdateDecision decide(std::string_view infoFile, std::string_view installed, std::string_view updaterName,
                      const char* caption, const std::string& message) {
  UpdateDecision d;
  const std::string folder = globalString(key::CUPDATEPFAD);
  const std::string info = folder + std::string(infoFile);
  if (!iniFileExists(info)) return d;
  const std::string found = iniString(info, "VersionInfo", "ThisVersion");
  const std::string updater = folder + std::string(updaterName);
  if (!CHECKVERSION(found, installed) || !platform::fileExists(updater)) return d;
  // The whole set is checked, the updater among its listed files: a set cut short by a cancelled or
  // failed download, a changed file or an unlisted updater is never installed.
  if (!net::verifyUpdateSet(platform::nativePath(folder), installationSettings().updateKey, infoFile,
                            updaterName)
           .ok)
    return d;
  d.start = true;
  d.caption = caption;
  d.message = message;
  d.updater = updater;
  // The message names both versions.
  size_t at;
  while ((at = d.message.find("%I")) != std::string::npos) d.message.replace(at, 2, std::string(installed));
  while ((at = d.message.find("%F")) != std::string::npos) d.message.replace(at, 2, found);
  return d;
}

}  // namespace

UpdateDecision pendingProgramUpdate() {
  const bool tessaron = globalLogic(key::LTESSARON);
  UpdateDecision d = decide(
      "version.inf", globalString(key::XQVERSION), tessaron ? "tsrupdate.exe" : "mrvupdate.exe",
      "Hinweis zur Programmversion",
      "Installierte Version: %I\r\nGefundene Version: %F\r\n\r\nDas Programm wird jetzt beendet und das "
      "Update automatisch gestartet.");
  if (d.start && tessaron) d.arguments.push_back(globalString(key::CPRGPFAD));
  return d;
}

UpdateDecision pendingFormsUpdate() {
  if (globalLogic(key::LTESSARON)) return UpdateDecision();
  return decide("Formularversion.inf", platform::ALLTRIM(globalString(key::CFORMULARVERSION)),
                "mrvformulareupdate.exe", "Hinweis zu den Formularen",
                "Installierte Formularversion: %I\r\nNeue Formularversion: %F\r\n\r\nDas Programm wird "
                "jetzt beendet. Das Formular-Update wird dann automatisch gestartet.");
}

bool verifyUpdater(std::string_view file, std::string_view publicKeyHex) {
  auto bytes = platform::readFileBytes(platform::nativePath(file), uint64_t(1) << 30);
  auto sigBytes = platform::readFileBytes(platform::nativePath(std::string(file) + ".sig"), 1024);
  return bytes && sigBytes && net::verifyDetachedSignature(*bytes, *sigBytes, publicKeyHex);
}

}  // namespace mv
