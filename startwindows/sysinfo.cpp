// The system queries and the support text (see sysinfo.h).
#include "startwindows/sysinfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>

#include "core/common/fileutils.h"
#include "core/settings/globals.h"
#include "data/lookups_periods.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace {

// Answers questions about the screen, the user's folders and the program's arguments, and lays the
// answers out as the support text. The screen queries go through screen(), which gives null
// without an application or with one that has no GUI, so they can be called in a console run too.
// currentSystemInfoValues collects query results and global settings in one record; systemInfoText
// then formats that record and asks the system nothing, so it works on values from elsewhere as
// well. SYSTEMINFORMATION takes a separate snapshot of its own.
QScreen* screen() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr; }

std::string shown(const std::string& folder) { return folder.empty() ? "---" : folder; }

}  // namespace

uint16_t SYSINFO_GETSCREENCOLORDEPTH() {
  QScreen* s = screen();
  return s ? static_cast<uint16_t>(s->depth()) : 0;
}

int32_t SYSINFO_GETSCREENFONTSIZE() {
  QScreen* s = screen();
  // Adding 0.5 before the cast rounds to the nearest whole number: 95.6 becomes 96, and so does
  // 96.4.
  return s ? static_cast<int32_t>(s->logicalDotsPerInchX() + 0.5) : 0;
}

uint16_t SYSINFO_GETSCREENX() {
  QScreen* s = screen();
  // Qt counts in device-independent pixels, so a screen 3840 wide with a scale factor of 2 gives
  // 1920.
  return s ? static_cast<uint16_t>(s->geometry().width()) : 0;
}

uint16_t SYSINFO_GETSCREENY() {
  QScreen* s = screen();
  return s ? static_cast<uint16_t>(s->geometry().height()) : 0;
}

std::string SYSINFO_GETFOLDERLOCATION(int folderId) {
  QString folder;
  switch (folderId) {
    case 0: folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); break;
    case 5: folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); break;
    case 26: folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); break;
    case 28: folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); break;
    case 35: {
      const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
      // Qt lists the user's own folder first and the shared ones after it. With a single entry
      // there is no shared folder, and the result stays empty instead of naming the user's.
      folder = all.size() > 1 ? all.last() : QString();
      break;
    }
    default: break;
  }
  return platform::ALLTRIM(QDir::toNativeSeparators(folder).toStdString());
}

BoundingBox SYSINFO_GETSCREENWORKAREA() {
  QScreen* s = screen();
  if (!s) return {};
  const QRect area = s->availableGeometry();
  // Computed by hand because QRect::bottom() is one less than y + height.
  const int bottom = area.y() + area.height();
  // Turns Qt's distance from the top into one from the bottom. On a 1920 x 1080 screen with a
  // 40-pixel bar at the bottom, the area ends at 1040 and y is 40; with the bar at the top it ends
  // at 1080 and y is 0.
  return {area.x(), s->geometry().height() - bottom, area.width(), area.height()};
}

std::string SYSINFO_GETEXEPARAMS() {
  if (!QCoreApplication::instance()) return "";
  QStringList arguments = QCoreApplication::arguments();
  if (!arguments.isEmpty()) arguments.removeFirst();
  // The bounds between arguments are lost here: "a b" and "c" come out as "a b c", so the text
  // suits display, not parsing again.
  return platform::ALLTRIM(arguments.join(QLatin1Char(' ')).toStdString());
}

// C++ initialises the members in the order the struct declares them, whatever the order here, so
// keep both lists alike. The values are taken once and do not follow a later change of screen.
SYSTEMINFORMATION::SYSTEMINFORMATION()
    : COMPUTERNAME(SYSINFO_GETCOMPUTERNAME()),
      USERNAME(SYSINFO_GETUSERNAME()),
      USERHOME(SYSINFO_GETFOLDERLOCATION(5)),
      SCREENSIZE_WIDTH(SYSINFO_GETSCREENX()),
      SCREENSIZE_HEIGHT(SYSINFO_GETSCREENY()),
      SCREENWORKAREA(SYSINFO_GETSCREENWORKAREA()),
      SCREENFONTSIZE(SYSINFO_GETSCREENFONTSIZE()),
      SCREENCOLORDEPTH(SYSINFO_GETSCREENCOLORDEPTH()),
      EXENAME(SYSINFO_GETEXENAME()),
      EXEPATH(SYSINFO_GETEXEPATH()),
      EXEPARAMS(SYSINFO_GETEXEPARAMS()) {}

std::string systemInfoText(const SystemInfoValues& v) {
  const std::string end = "\r\n";
  const std::string two = "\t\t";
  std::string text;
  text += "Computername: " + two + v.computer + end;
  text += "Programm-Datei: " + two + v.programName + ".exe" + end;
  text += "Programm-Pfad: " + two + v.programFolder + end;
  text += "Stamm-Pfad: " + two + shown(v.schoolRoot) + end;
  text += "Daten-Pfad: " + two + shown(v.dataFolder) + end;
  text += "Update-Pfad: " + two + v.updateFolder + end;
  text += "Farbqualität: " + two + std::to_string(v.colourDepth) + " Bit" + end;
  text += "Systemschriftgröße: " + two + std::to_string(v.fontSize) + " DPI  (96=normal bzw. klein)" + end;
  text += "Monitorauflösung: " + two + std::to_string(v.screenWidth) + " x " + std::to_string(v.screenHeight) +
          " Pixel" + end;
  text += "Benutzername: " + two + v.user + end;
  text += "Betriebssystem: " + two + v.osText + "    (" + v.osShortName + ")" + end;
  text += "Version Zeugnisformulare: \t" + v.formsVersion + end;
  // Stays last because it has no line end; a line added after it would run into it. In the teacher
  // edition the text therefore ends with the CR LF of the forms version.
  if (!v.teacherEdition) text += "Aktuelles Halbjahr: " + two + std::to_string(v.halfYear);
  return text;
}

SystemInfoValues currentSystemInfoValues() {
  SystemInfoValues v;
  v.computer = SYSINFO_GETCOMPUTERNAME();
  v.programName = SYSINFO_GETEXENAME();
  v.programFolder = SYSINFO_GETEXEPATH();
  v.colourDepth = SYSINFO_GETSCREENCOLORDEPTH();
  v.fontSize = SYSINFO_GETSCREENFONTSIZE();
  v.screenWidth = SYSINFO_GETSCREENX();
  v.screenHeight = SYSINFO_GETSCREENY();
  v.user = SYSINFO_GETUSERNAME();
  v.dataFolder = globalString(key::CDATPFAD);
  v.updateFolder = globalString(key::CUPDATEPFAD);
  v.schoolRoot = globalString(key::CINIPFAD);
  // The version table names Windows only; elsewhere the system's own name ("Debian GNU/Linux 12
  // (bookworm)") stands in its place.
  v.osText = globalString(key::MYOS);
  if (platform::ALLTRIM(v.osText).empty()) v.osText = QSysInfo::prettyProductName().toStdString();
  // Type and version joined by a blank, for example "debian 12".
  v.osShortName = (QSysInfo::productType() + QLatin1Char(' ') + QSysInfo::productVersion()).toStdString();
  v.formsVersion = globalString(key::CFORMULARVERSION);
  v.teacherEdition = globalLogic(key::LTESSARON);
  // The half-year is known once the entry window or the period commands have run; before that the
  // active report period tells it.
  v.halfYear = globalInteger(key::NHALBJAHR);
  // 0 counts as not yet known; any other stored value wins over the period. The teacher edition
  // skips the lookup, as its text has no half-year line. Without an active period the value stays
  // 0 and is shown as 0.
  if (v.halfYear == 0 && !v.teacherEdition) {
    if (const std::optional<ActivePeriod> period = activePeriod()) v.halfYear = period->F_KANON;
  }
  return v;
}

}  // namespace mv
