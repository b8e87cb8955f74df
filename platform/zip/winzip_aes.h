// WinZip AES entries of version AE-2, which carry no CRC (the field is 0; 7-Zip writes them, WinZip
// for small files). libzip before 1.9 checks that zero against the data and reports a wrong check sum
// at the end of every such entry, so the engine reads them around that check, with the
// authentication code (HMAC-SHA1 over the encrypted data) as what guards them:
//  - deflated entries are read decrypted but still compressed (libzip decrypts and checks the code
//    at the end) and inflated here;
//  - stored entries get their code checked here from the entry's raw bytes first; libzip's wrong
//    check sum that follows their data is then no failure.
#pragma once

#include <zip.h>

#include <string>

namespace mv::platform::zip::detail {

// Whether the entry is an AES entry without CRC.
bool isAesWithoutCrc(const zip_stat_t& st);

// Whether the authentication code of the encrypted entry matches under password (AES-128/192/256);
// false also when the entry cannot be read.
bool aesCodeMatches(zip_t* za, zip_uint64_t index, uint16_t method, const std::string& password);

}  // namespace mv::platform::zip::detail
