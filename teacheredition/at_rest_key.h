// The key of the teacher edition's data at rest. The edition runs from a stick that also carries its
// program and settings, so no part of the key may lie there: the keys come from the teacher's log-in
// password (CWP, blanks at both ends removed), stretched by Argon2id (crypto_pwhash, interactive
// limits) under a random salt kept in "Tessaron.ini" of the school root ([Datenschutz] "Salz", 32
// hexadecimal digits), then split per file kind by crypto_kdf: one key for the tables (".DBF",
// ".XQA"), one for their memo and index files. The enciphering at rest (users/enciphering.h) keeps
// its run machinery and asks users/cipher_key.h, whose key source this module fills.
//
// What it guarantees:
//  - The same password and salt give the same keys on every computer; another password gives other
//    keys, so the data do not open under it (the deciphering refuses before it changes anything).
//  - A missing salt is made and written once; a salt that is there but malformed is never replaced
//    (the data enciphered under it would be lost): the keys then fail with a message.
//  - The stretched key is kept in memory for the run (one derivation for log-on and log-off), keyed
//    by a hash of password and salt, and wiped by forgetAtRestKeys and at the end of the program.
#pragma once

#include "platform/runtime/status.h"
#include "users/cipher_key.h"

namespace mv {

// The keys of the teacher edition's data at rest under the current CWP.
platform::Result<CipherKeys> teacherAtRestKeys();
// The key source for users/cipher_key.h: the teacher edition's keys while LTESSARON is set, else the
// installation's.
platform::Result<CipherKeys> editionAtRestKeys();
// Wipes the kept key.
void forgetAtRestKeys();

}  // namespace mv
