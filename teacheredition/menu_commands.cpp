// The small commands of the teacher edition's menu (see menu_commands.h).
#include "teacheredition/menu_commands.h"

#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "teacheredition/logon.h"

namespace mv {

void FAQ(WINSHELL&) { openTeacherWebPage(teacherInfoPage()); }

void RESTOREORIGINALFENSTER_TSR(WINSHELL&) {
  // The file name is appended without a separator, so the path from CHECKPATH must already end in
  // one; transferPasswordAtLogin builds the same path for its entries in [Setup].
  const std::string file = CHECKPATH(globalString(key::CINIPFAD)) + std::string(kTessaronIni);
  const platform::Status removed = iniDeleteSection(file, "EingabeFenster");
  if (!removed) {
    SHOWATTENTION("Die Fensterangaben konnten nicht zurückgesetzt werden:\r\n" + removed.message(), "Hinweis");
    // Without this return the message of success would follow the one of failure.
    return;
  }
  SHOWINFO("Größe und Position der Fenster wurde zurückgesetzt.", "Info");
}

}  // namespace mv
