// The teacher edition's program password and the package password behind it.
//
// The school seals the class package, the teacher's return set and backups under the package
// password; the teacher may change the password the edition asks at log-in. So "Tessaron.ini" of
// CINIPFAD holds, in [Setup]:
//   "Passwort"          a crypto_pwhash_str verifier (Argon2id) of the log-in password, blanks at both
//                       ends removed; never the password itself, never a reversible form of it;
//   "Transferpasswort"  after a change: the package password sealed under the log-in password
//                       (crypto_secretbox, the key from crypto_pwhash Argon2id, interactive limits,
//                       under a random salt of its own): "1$" + 16 bytes salt, 24 bytes nonce and the
//                       box, in hexadecimal digits.
// The log-in opens "Transferpasswort" with the accepted entry into CWP, so the package password stays
// the one that seals and opens the transfer files and the data at rest. An entry it cannot open was
// sealed for an earlier package (whose new "Tessaron.ini" brought a new verifier) and is removed.
//
// What it guarantees:
//  - The change writes both keys into a copy of the settings file and puts the copy in place in one
//    atomic rename: a kill leaves either the old file (old password, old or no sealed entry) or the
//    new one, so one of the two passwords always opens the program with the package password.
//  - No password is logged, shown or stored in the clear; the copies in memory are wiped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv {

// The sealed form of transfer under login (both with blanks at both ends removed); "" when it cannot
// be made.
std::string sealTransferPassword(std::string_view login, std::string_view transfer);
// The transfer password opened from sealed with login; nothing when login does not open it or the
// text is damaged.
std::optional<std::string> openTransferPassword(std::string_view sealed, std::string_view login);

// Stores newPassword as the log-in password of the settings file iniFile: its verifier under
// "Passwort" and transfer sealed under it as "Transferpasswort", in one replacement of the file. A
// failure leaves the file as it was.
platform::Status storeProgramPassword(const std::string& iniFile, std::string_view newPassword, std::string_view transfer);

// The package password after a log-in with entry: the opened "Transferpasswort" of "Tessaron.ini" in
// CINIPFAD; entry itself when there is none, or when it does not open (the stale entry is removed).
std::string transferPasswordAtLogin(const std::string& entry);

}  // namespace mv
