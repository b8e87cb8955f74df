// The login of both editions: the password check and the start-up steps PASSWORT (school edition:
// the password store is made ready) and LOGIN (both editions: the login dialog DLGPASSWORT).
//  - School edition: the password of the mode (the administrator's with "/Admin", else the
//    teachers') is verified against its hash in the store (password_store.h); after the login CWP holds
//    the accepted entry, padded to 10 characters, for the password change. A school whose store lacks
//    the mode's password and whose installation gives no first one cannot be entered: the start-up says
//    so and ends, there is no built-in password.
//  - Teacher edition: the entry, blanks at both ends removed, is verified against the verifier of
//    GETPW ("Tessaron.ini"); after the login CWP holds the package password that opens and seals the
//    transfer files, padded to 10: the accepted entry, or what the edition's transfer-password source
//    gives for it once the teacher has changed the log-in password. No verifier (none stored and no default
//    password in the installation's settings) refuses the login the same way; a stored value that is
//    no verifier refuses it as damaged.
// CNS and CSO are the school's name and place: [Setup] "Schulname_Zeile1" and "Schulname_Zeile2" of the
// edition's settings file, set by the LOGIN step before the dialog opens.
#pragma once

#include <functional>
#include <string>

#include "core/startup/sequencer.h"

namespace mv {

// True exactly when password is the password of the current mode: padded on the right with blanks to
// 10 characters against the store (school edition), with blanks at both ends removed against the
// verifier of GETPW (teacher edition). The user name is not used.
bool CHECKPASSWORT(const std::string& user, const std::string& password);

// The teacher edition's package password behind an accepted log-in entry (the edition fills it; unset,
// the entry itself): the log-in puts it, padded to 10, into CWP.
void setTeacherTransferPasswordSource(std::function<std::string(const std::string& entry)> source);

StepOutcome passwortStep(StepContext& context);
StepOutcome loginStep(StepContext& context);

}  // namespace mv
