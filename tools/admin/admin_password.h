// The administrator password of xqadmin, independent of the program's passwords.
//
// The record "MerovistaSchulenAdmin.XXX" in the installation root (CSTAMMVERZ) holds one line: the
// libsodium crypto_pwhash_str hash (Argon2id, its own salt) of the password, blanks at both ends
// removed, then padded with blanks or cut to 10 characters, and a line feed (docs/xqadmin.md). It
// never holds a password, and it is written whole: temporary file, flush, rename.
//  - The start password is the setting "XQAdminPasswort" of "Installation.ini" (a registered
//    secret). It is hashed when the record is made at the first start; without it no record is made
//    and nobody can log in. While the stored hash verifies the start password, every start reminds
//    the administrator to change it.
//  - After the log-in CWP holds the accepted entry, padded to 10; the password change compares the
//    current password with CWP in constant time, and a new password applies from the next start.
// A record that is damaged, shorter or no hash matches no entry; the tool does not repair it.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv::platform::gui {
class WINDOW;
}

namespace mv::xqadmin {

inline constexpr std::string_view kAdminRecordName = "MerovistaSchulenAdmin.XXX";

// CSTAMMVERZ + kAdminRecordName.
std::string adminRecordPath();

// The password as the record holds it: blanks at both ends removed, padded with blanks or cut to 10.
std::string recordPassword(std::string_view password);

// The record's line (hash + line feed) for password; an empty or blank argument gives the record of
// the start password. "" when there is no start password or no hash can be made.
std::string GETX(std::string_view password = {});

// Reads the record, or makes it from the start password when the file is missing, and shows the
// reminder ("Wichtige Info") while the start password is in force. False when there is no record
// afterwards (no start password: "Für das Admin-Tool ist kein Startpasswort eingerichtet."; the file
// cannot be made: "Passwort-Datei kann nicht angelegt werden: " + the system's error number).
bool CHECKPW();

// The log-in check: true when password, cut to 10 and padded, verifies against the record's hash.
// The user name plays no part.
bool CHECKPASSWORT(const std::string& user, const std::string& password);

// True when entry, padded or cut to 10, equals CWP; compared in constant time.
bool matchesLoggedInPassword(std::string_view entry);

// Writes the record line (temporary file, flush, rename); a failure leaves the previous record.
platform::Status writeAdminRecord(std::string_view line);

// The "Passwort ändern" of the schools dialog: DLGPWNEU owned by owner, checked against CWP, the
// question, then the new record. CWP keeps the log-in password until the program ends.
void changeAdminPassword(platform::gui::WINDOW* owner);

}  // namespace mv::xqadmin
