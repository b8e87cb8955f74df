// The check both options dialogs (the school's and the teacher edition's) make of the proxy they are to
// store in "LUMO_PC.ini": only "server:port" is kept there, never a user name or a password.
#pragma once

#include <string_view>

namespace mv {

namespace platform::gui {
class SINGLELINEEDIT;
}

// A proxy that names a user or a password: "user:pw@host:port" (with or without a scheme).
bool proxyCarriesCredentials(std::string_view proxy);

// True (after "Bitte tragen Sie den Proxy ohne Benutzername und Passwort ein (Server:Port)." with the
// caption "Info", the focus in the edit) when the edit's proxy carries credentials; false otherwise.
bool refuseProxyWithCredentials(platform::gui::SINGLELINEEDIT& edit);

// "Proxy des Browsers übernehmen": puts the system's proxy into the edit. Without one it says "Es ist kein
// Proxy im Internet Explorer eingetragen." and leaves the edit; a filled-in edit is replaced only when
// the user agrees ("Nein" preselected).
void takeSystemProxy(platform::gui::SINGLELINEEDIT& edit);

}  // namespace mv
