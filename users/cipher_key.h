// The key of the data files at rest, built at run time from fixed parts that are settings of the
// installation ("Installation.ini", core/settings/installation.h), never from values in the code:
//  - key text (PW): the first fixed text (83 printable characters) six times, the second (8 printable
//    characters) behind it, then the characters at the odd positions of those 506 and those at the
//    even positions: 1012 characters;
//  - file key: the key text through Crypt under a second key, the first number of our seeded generator
//    (platform/runtime/seeded_random.h) started from the seed, times the factor, rounded to a whole
//    number and written right-aligned in 15 characters; 1012 characters;
//  - memo and index key: the fixed character followed by the file key; 1013 characters.
// Every workstation of a school has the same settings, so a file enciphered on one deciphers on
// another. The key is held in memory only and wiped when its object goes.
#pragma once

#include <functional>
#include <string>

#include "platform/runtime/status.h"

namespace mv {

class CipherKeys {
 public:
  CipherKeys(std::string fileKey, std::string memoKey);
  CipherKeys(const CipherKeys&) = delete;
  CipherKeys& operator=(const CipherKeys&) = delete;
  CipherKeys(CipherKeys&& other) noexcept;
  CipherKeys& operator=(CipherKeys&&) = delete;
  ~CipherKeys();

  // ".XQA" and ".DBF" files.
  const std::string& fileKey() const { return fileKey_; }
  // ".FPX", ".SDX", ".FPT" and ".CDX" files.
  const std::string& memoKey() const { return memoKey_; }

 private:
  std::string fileKey_;
  std::string memoKey_;
};

// The key text; a failed result names the settings that are missing or malformed.
platform::Result<std::string> PW();
// The file key and the memo and index key: those of the key source in force, else the ones built
// from the installation's settings as above.
platform::Result<CipherKeys> cipherKeys();
// The keys built from the installation's settings, whatever source is in force.
platform::Result<CipherKeys> installationCipherKeys();

// Where the keys come from instead of the installation's settings. The teacher edition, which runs
// from a stick that must carry no key part, derives them from its log-in password. An empty function
// puts the installation's key back.
using CipherKeySource = std::function<platform::Result<CipherKeys>()>;
void setCipherKeySource(CipherKeySource source);

}  // namespace mv
