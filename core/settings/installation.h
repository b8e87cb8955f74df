// Settings of the installation that the program must not carry in its code: the teacher edition's
// default password, the passwords of the backup and exchange archives, the news-feed address, the
// support fax number printed on error reports, and the public key that downloaded updaters must be
// signed with. They live in "Installation.ini" in the program folder, section [Installation]:
//   Standardpasswort   the teacher edition's password while none is stored (10 characters)
//   ZipPasswort        password of the backup archives (must equal that of existing archives)
//   ZipPasswortExport  password of the exchange archives (must equal that of the programs writing them)
//   Nachrichten        address of the maker's news feed
//   Supportfax         fax number printed on the error report
//   UpdateSchluessel   Ed25519 public key (64 hex digits) that signs the updater programs
// A missing file or key gives "". Every password read here is registered as a secret (secrets.h), so
// it never appears in the error log or dialog.
#pragma once

#include <string>
#include <string_view>

namespace mv {

struct InstallationSettings {
  std::string defaultPassword;
  std::string zipPassword;
  std::string zipPasswordExport;
  std::string newsFeed;
  std::string supportFax;
  std::string updateKey;
};

// Reads "Installation.ini" of programFolder (a folder with trailing separator).
InstallationSettings readInstallationSettings(std::string_view programFolder);
// The settings read by the last call of readInstallationSettings (start-up reads them once).
InstallationSettings installationSettings();

}  // namespace mv
