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

// Must run before the first table opens: DeclaredTable::INIT reads the exclusive default when
// neither its caller nor the object has set a sharing mode. The caller has to keep the returned
// object, because dropping it takes the error handler out of force at once.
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
  // The compiler pads a one-digit day with a blank, so "Mar  5 2024" yields " 5" here; atoi skips
  // the blank, and the result reads "05.03.2024".
  const int day = std::atoi(d.substr(4, 2).c_str());
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%s", day, month, d.substr(7, 4).c_str());
  return text;
}

platform::gui::BRUSH globalBrush(platform::Symbol key) {
  // The cast gives null both for a key without an object and for one holding an object of another
  // class, so either case ends in the clear brush.
  auto stored = std::dynamic_pointer_cast<BrushValue>(GETGLOBAL(key).asObject());
  return stored ? stored->brush() : BRUSH();
}

platform::gui::FONT globalFont(platform::Symbol key) {
  // As with the brushes, a value of the wrong class counts as none and yields the default font.
  auto stored = std::dynamic_pointer_cast<FontValue>(GETGLOBAL(key).asObject());
  return stored ? stored->font() : FONT();
}

void setFixedKeys() {
  // LTESSARON must already be stored, since the program name depends on it.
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
  // From here on the controls ask GETGLOBAL, so the edit font and both focus brushes are stored
  // before the switch.
  setSettingsReader(&GETGLOBAL);
  // Grades and colours are paired by index, running from green for NOTENFARBE1 to red for
  // NOTENFARBE6. Both arrays and the loop bound must keep the same length.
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

// Turns the state of the update folder into what the start sequence acts on. With nothing waiting,
// all three flags stay false and the caption stays empty; otherwise exactly one flag is set.
UpdateDecision decide(UpdateKind kind, std::string_view installed, const std::string& message) {
  UpdateDecision d;
  d.kind = kind;
  const WaitingUpdate w = waitingUpdate(kind, installed);
  if (w.state == WaitingUpdate::State::None) return d;
  d.caption = std::string(updateCaption(kind));
  if (w.state == WaitingUpdate::State::Refused) {
    d.refused = true;
    d.message = w.failure;
    return d;
  }
  // The message stays empty here, and the reason in w.failure is not passed on; the caller
  // supplies the text of the box.
  if (w.state == WaitingUpdate::State::Broken) {
    d.broken = true;
    return d;
  }
  // Only a genuine set gets this far, because the other states have returned above. A new state
  // needs its own branch before this line, or it would start the updater.
  d.start = true;
  d.message = message;
  d.updater = updaterPath();
  d.arguments = updaterArguments(kind, w);
  // The message names both versions.
  size_t at;
  while ((at = d.message.find("%I")) != std::string::npos) d.message.replace(at, 2, w.installed);
  while ((at = d.message.find("%F")) != std::string::npos) d.message.replace(at, 2, w.found);
  return d;
}

}  // namespace

UpdateDecision pendingProgramUpdate() {
  const bool tessaron = globalLogic(key::LTESSARON);
  // XQVERSION is filled by setFixedKeys, which therefore has to run first.
  return decide(tessaron ? UpdateKind::TeacherProgram : UpdateKind::Program, globalString(key::XQVERSION),
                "Installierte Version: %I\r\nGefundene Version: %F\r\n\r\nDas Programm wird jetzt beendet und das "
                "Update automatisch gestartet.");
}

UpdateDecision pendingFormsUpdate() {
  // The teacher edition gets an empty decision without a look at the update folder.
  if (globalLogic(key::LTESSARON)) return UpdateDecision();
  return decide(UpdateKind::Forms, globalString(key::CFORMULARVERSION),
                "Installierte Formularversion: %I\r\nNeue Formularversion: %F\r\n\r\nDas Programm wird "
                "jetzt beendet. Das Formular-Update wird dann automatisch gestartet.");
}

}  // namespace mv
