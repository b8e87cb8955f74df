// The system information window (see dlgsysinfo.h).
#include "startwindows/dlgsysinfo.h"

#include <QDialog>
#include <QString>

#include "core/common/utilities.h"
#include "core/settings/globals.h"
#include "core/shell/fenster.h"
#include "platform/gui/anchoring.h"
#include "platform/gui/drawing.h"
#include "platform/os/launcher.h"
#include "platform/runtime/strings.h"
#include "startwindows/sysinfo.h"

namespace mv {

namespace gui = platform::gui;

namespace {
constexpr const char* kWindowKey = "SystemInfoFenster";
}

DLGSYSINFO::DLGSYSINFO(gui::WINDOW* owner) : DLGSYSINFO_VO(owner) {
  handle("PSHOK", &DLGSYSINFO::PSHOK);
  handle("PSHEXPLORER", &DLGSYSINFO::PSHEXPLORER);
  if (QDialog* d = dialog()) d->setSizeGripEnabled(true);
  gui::anchorToGrow(*this, MLINFO());
  if (!globalLogic(key::ADMIN)) {
    oDCPSHEXPLORER().HIDE();
    CMBPFADE().HIDE();
  }
  MLINFO().BACKGROUND(gui::BRUSH(gui::COLOR(255, 255, 187)));
  text_ = systemInfoText(currentSystemInfoValues());
  MLINFO().TEXTVALUE(QString::fromStdString(text_));
}

void DLGSYSINFO::POSTINIT() {
  DLGSYSINFO_VO::POSTINIT();
  if (QDialog* d = dialog()) {
    const FensterGeometrie current{d->x(), d->y(), d->width(), d->height()};
    const FensterGeometrie kept = RESTOREFENSTER(kWindowKey, current);
    if (kept != current) d->setGeometry(kept.x, kept.y, kept.width, kept.height);
  }
  for (const char* item : {"Programm-Pfad", "Stamm-Pfad", "Daten-Pfad", "Formulierungen"})
    CMBPFADE().ADDITEM(QString::fromUtf8(item));
  CMBPFADE().SELECTITEM(0);
  oDCPSHOK().SETFOCUS();
}

std::vector<std::string> DLGSYSINFO::folders() {
  return {globalString(key::CPRGPFAD), globalString(key::CINIPFAD), globalString(key::CDATPFAD),
          GETROOT(globalString(key::CDATPFAD)) + "Formulierungen/"};
}

void DLGSYSINFO::PSHOK() {
  if (QDialog* d = dialog()) SAVEFENSTER(kWindowKey, FensterGeometrie{d->x(), d->y(), d->width(), d->height()});
  ENDDIALOG();
}

void DLGSYSINFO::PSHEXPLORER() {
  const int chosen = CMBPFADE().CURRENTITEMNO();
  const std::vector<std::string> list = folders();
  if (chosen < 1 || chosen > static_cast<int>(list.size())) return;
  const std::string folder = platform::ALLTRIM(list[chosen - 1]);
  if (folder.empty()) return;
  platform::launcher().openWithDefault(folder);
}

}  // namespace mv
