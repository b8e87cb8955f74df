// The start-up information of the teacher edition (see dlginfo.h).
#include "teacheredition/dlginfo.h"

#include <QString>

#include "core/messages/messages.h"
#include "core/settings/inifiles.h"
#include "data/school_files.h"
#include "teacheredition/logon.h"

namespace mv {

namespace gui = platform::gui;

// Both buttons take the same path: WRITEINI runs first and does nothing unless the box is ticked,
// then ENDDIALOG hands back a number. CHECKINFO, which shows the dialog, opens the information
// page on 1 only. The texts at the top are coloured, and the second one filled, here at
// construction.
DLGINFO::DLGINFO(gui::WINDOW* owner) : DLGINFO_VO(owner) {
  handle("PSHJA", &DLGINFO::PSHJA);
  handle("PSHNEIN", &DLGINFO::PSHNEIN);
  const gui::BRUSH yellow(gui::COLOR(255, 255, 168));
  FIXEDTEXT1().BACKGROUND(yellow);
  FIXEDTEXT2().BACKGROUND(yellow);
  FIXEDTEXT2().CAPTION(QString::fromStdString("Diese Infos können Sie jederzeit im Internet unter " + teacherInfoPage() +
                                              " abrufen."));
}

void DLGINFO::PSHJA() {
  WRITEINI();
  ENDDIALOG(1);
}

void DLGINFO::PSHNEIN() {
  WRITEINI();
  ENDDIALOG(2);
}

void DLGINFO::WRITEINI() {
  if (!CHKANZEIGE().CHECKED()) return;
  // CHECKINFO shows the dialog only while this value is 0, so writing 1 keeps it away from the
  // next start on. After a failed write the confirming box is skipped, but the dialog still ends
  // with the button's result.
  if (const platform::Status s = iniWriteInt(programFolder() + std::string(kTessaronIni), "System", "InfoAnzeige", 1); !s) {
    SHOWATTENTION("Die Einstellung konnte nicht gespeichert werden; die Info wird beim nächsten Start wieder angezeigt.\r\n" +
                      s.message(),
                  "Hinweis");
    return;
  }
  SHOWINFO("Sie haben die Anzeige dieser Info ausgeschaltet.\r\n\r\nSie können diese Infos jederzeit im Internet unter " +
               teacherInfoPage() +
               " abrufen, und in Tessaron über den Menüpunkt 'HILFE - Infos im Internet - Aktuelle Infos'.",
           "Hinweis");
}

}  // namespace mv
