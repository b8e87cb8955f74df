// The about box (see dlghelpabout.h).
#include "startwindows/dlghelpabout.h"

#include <QtGlobal>

#include "platform/gui/controls.h"
#include "startwindows/bitmaps.h"

namespace mv {

DLGHELPABOUT::DLGHELPABOUT(platform::gui::WINDOW* owner) : DLGHELPABOUT_VO(owner) {
  handle("PSHOK", &DLGHELPABOUT::PSHOK);
  if (auto* banner = controlAs<platform::gui::FIXEDBITMAP>(101)) banner->IMAGE(BMPMRV().pixmap());
}

void DLGHELPABOUT::PSHOK() { ENDDIALOG(0); }

QString aboutCopyrightLine() { return QString::fromUtf8("© 2024 Halvoris GmbH. Alle Rechte vorbehalten."); }

// The program prints with its own report engine, over Qt's print support.
QString aboutReportEngineLine() {
  return QString::fromUtf8("Report-/Druckmodul Merovista Report && Druck, Version 1 (Qt ") +
         QString::fromLatin1(qVersion()) + QStringLiteral(")");
}

}  // namespace mv
