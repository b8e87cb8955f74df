// Window geometry in the school's settings file, read through QORINIFILE (which writes a missing entry
// with its default) and written as whole numbers.
#include "core/shell/fenster.h"

#include <QMdiSubWindow>
#include <QWidget>
#include <algorithm>

#include "core/common/fileutils.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "utility/qorinifile.h"

namespace mv {
namespace {

// Carries a window's size and position from one run to the next. On closing, keepFrameGeometry
// measures the frame and hands the values to SAVEFENSTER; on first showing, restoreFrameGeometry
// measures it again, lets RESTOREFENSTER overlay the stored values and applies the result. Saving
// and restoring share one switch, one file and one section name, so a change to any of them must
// reach both sides.
std::string geometryFile() { return globalString(key::CINIPFAD) + "Merovista.INI"; }

bool keepsGeometry() { return iniInt(geometryFile(), "Setup", "Fenstersicherung", 0) == 1; }

// The sum is the far edge: x -1200 with width 800 gives -400 and becomes 0, while x -8 gives 792
// and stays -8.
int onScreen(int coordinate, int extent) { return coordinate + extent < 0 ? 0 : coordinate; }

}  // namespace

std::string fensterSection(std::string_view windowKey) {
  return SYSINFO_GETCOMPUTERNAME() + "_" + std::string(windowKey);
}

platform::Status SAVEFENSTER(std::string_view windowKey, const FensterGeometrie& g) {
  if (!keepsGeometry()) return platform::Status::ok();
  QORINIFILE ini(geometryFile());
  const std::string section = fensterSection(windowKey);
  const struct { const char* key; int value; } rows[] = {
      {"Width", g.width}, {"Height", g.height},
      {"Pos_x", onScreen(g.x, g.width)}, {"Pos_y", onScreen(g.y, g.height)}};
  for (const auto& row : rows) {
    platform::Status s = ini.WRITEINT(section, row.key, row.value);
    // The first failed write ends the loop; rows written before it stay in the file.
    if (!s) return s;
  }
  return platform::Status::ok();
}

FensterGeometrie RESTOREFENSTER(std::string_view windowKey, FensterGeometrie current) {
  if (!keepsGeometry()) return current;
  QORINIFILE ini(geometryFile());
  const std::string section = fensterSection(windowKey);
  int width = static_cast<int>(ini.GETINT(section, "Width", 0));
  int height = static_cast<int>(ini.GETINT(section, "Height", 0));
  int storedX = static_cast<int>(ini.GETINT(section, "Pos_x", 0));
  int storedY = static_cast<int>(ini.GETINT(section, "Pos_y", 0));
  if (width > 0 && height > 0) {
    current.width = width;
    current.height = height;
  }
  // Stored 0/0 counts as never saved, so a window left exactly there keeps its current position.
  if (storedX != 0 || storedY != 0) {
    // The stored width is used even when the size was rejected: with width 0, a stored -8 becomes
    // 0.
    current.x = onScreen(storedX, width);
    current.y = onScreen(storedY, height);
  }
  return current;
}

platform::Status RESTOREORIGINALFENSTER() {
  const std::string file = editionIniFile();
  for (std::string_view k : kFensterKeys) {
    // A failure stops here, and the sections already deleted stay deleted.
    platform::Status s = iniDeleteSection(file, fensterSection(k));
    if (!s) return s;
  }
  return platform::Status::ok();
}

void restoreFrameGeometry(QWidget* frame, std::string_view windowKey) {
  if (!frame) return;
  // Must come before the size is read, since both the minimum and the fallback geometry are taken
  // from the adjusted frame.
  frame->adjustSize();
  frame->setMinimumSize(frame->size());
  const FensterGeometrie current{frame->x(), frame->y(), frame->width(), frame->height()};
  const FensterGeometrie kept = RESTOREFENSTER(windowKey, current);
  if (kept != current)
    frame->setGeometry(kept.x, kept.y, std::max(kept.width, frame->minimumWidth()),
                       std::max(kept.height, frame->minimumHeight()));
}

platform::Status keepFrameGeometry(const QWidget* frame, std::string_view windowKey) {
  if (!frame) return platform::Status::ok();
  return SAVEFENSTER(windowKey, FensterGeometrie{frame->x(), frame->y(), frame->width(), frame->height()});
}

void removeCloseBox(QWidget* frame) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Changing the window flags hides a widget in Qt, so it has to be shown again.
    sub->show();
  }
}

}  // namespace mv
