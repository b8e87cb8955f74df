// The login dialog (see dlgpasswort.h).
#include "users/dlgpasswort.h"

#include "core/settings/globals.h"

namespace mv {

// The place is read from CSO once, here; the school's name stays unset until the caller passes it
// to SCHULE.
DLGPASSWORT::DLGPASSWORT(platform::gui::WINDOW* owner) : LoginDialog<DLGPASSWORT_VO>(owner) {
  SCHULORT().CAPTION(QString::fromStdString(globalString(key::CSO)));
}

void DLGPASSWORT::SCHULE(const std::string& name) { SCHULNAME().CAPTION(QString::fromStdString(name)); }

}  // namespace mv
