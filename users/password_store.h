// The school edition's program passwords: one for the teachers, one for the administrator, stored
// only as salted, deliberately slow hashes (libsodium crypto_pwhash_str, Argon2id, each with a salt of
// its own) in "MerovistaPasswort.ini" of the school root, section [Passwort], keys "Lehrkraft" and
// "Admin" (docs/users.md). The store never holds a password, and the program has none built in:
//  - At the first start of a school its store is empty; the start-up then hashes the first passwords
//    that the installation's settings give ("Lehrkraftpasswort", "Adminpasswort" of
//    "Installation.ini") into it. Later starts take the store alone.
//  - A password is hashed and verified as the login compares it: padded on the right with blanks to
//    10 characters, so "abc" and "abc  " are the same password, " abc" and "ABC" are others.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv {

enum class PasswordKind { Teacher, Administrator };

// The password as compared: padded with blanks to 10 characters (a longer one is kept whole).
std::string padPassword(std::string_view password);

// The crypto_pwhash_str hash (Argon2id, interactive limits, its own salt) of password padded as above;
// "" when the library cannot make one. The padded copy is wiped.
std::string hashPassword(std::string_view password);
// True when password, padded, verifies against the hash (false for an empty or malformed hash).
bool passwordMatchesHash(std::string_view hash, std::string_view password);

// The store's file: school root + "MerovistaPasswort.ini".
std::string passwordStorePath();
// True when the store holds a hash for kind.
bool passwordStored(PasswordKind kind);
// Hashes each first password of the installation's settings into the store where the store has none
// for its kind; where "Installation.ini" holds no clear first password any more, the hash left in its
// place ("LehrkraftpasswortHash", "AdminpasswortHash") is taken. A failed write is returned; a kind
// without either is left without one.
platform::Status seedPasswordStore();
// Once the store holds a kind's password, its clear first password leaves "Installation.ini": a hash
// of it takes its place (for the next school's first start) and the clear key is removed. A failure
// (the program folder cannot be written) is returned; the clear values then stay.
platform::Status retireFirstPasswords();
// Whether the administrator was told that the first passwords could not leave the file (recorded in
// the store, so the box comes once).
bool retireFailureToldBefore();
void markRetireFailureTold();
// Stores kind's new password (its hash); the password change writes through here.
platform::Status storePassword(PasswordKind kind, std::string_view password);
// True when password, padded, is kind's stored password. False when the store has none.
bool verifyPassword(PasswordKind kind, std::string_view password);

}  // namespace mv
