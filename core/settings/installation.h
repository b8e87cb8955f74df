// Settings of the installation that the program must not carry in its code: the teacher edition's
// default password, the first program passwords of the school edition, the fixed parts of the key of
// the data files at rest, the passwords of the backup and exchange archives, the news-feed address,
// the support fax number printed on error reports, and the public key that downloaded updaters must be
// signed with. They live in "Installation.ini" in the program folder, section [Installation]:
//   Standardpasswort   the teacher edition's password while none is stored (10 characters); at the
//                      first start its verifier takes its place:
//   StandardpasswortHash  that verifier (core/settings/settingsfiles.h, retireDefaultPassword)
//   Lehrkraftpasswort  the teacher password of the school edition until the school has a password
//                      store; hashed into the store at the first start (users/password_store.h)
//   Adminpasswort      the administrator password, the same way
//   XQAdminPasswort    the start password of the administration tool xqadmin: hashed into its password
//                      record when the record is made (tools/admin/admin_password.h)
//   Schluesseltext     the key text of the data files at rest: 83 printable characters
//   Schluesselzusatz   its second part: 8 printable characters
//   Schluesselstart    the seed of the key's generator (a whole number)
//   Schluesselfaktor   the factor of the key's generator (a whole number above 0)
//   Schluesselzeichen  the character in front of the memo and index key
//   ZipPasswort        password of the backup archives (must equal that of existing archives)
//   ZipPasswortExport  password of the exchange archives (must equal that of the programs writing them)
//   ZipMaxEintraege    the most entries an archive from outside may hold to be unpacked (100000 when
//                      missing or not a whole number above 0)
//   ZipMaxFaktor       the most bytes an archive may unpack to per byte of its own size (200 likewise)
//   Nachrichten        address of the maker's news feed
//   Supportfax         fax number printed on the error report
//   UpdateSchluessel   Ed25519 public key (64 hex digits) that signs the manifests of the update sets
//   UpdateServer       base address of the update server ("https://host"), the update folders below it
//   Webserver          the maker's web server ("https://host"): its site, forum, help desk and news page
//   Familienseite      the product family's web site ("https://host"): the hotline page
//   Notenexportpasswort  password of the grade delivery "ZEUG_EXP.EX1" of the grade-management program
//                      (must equal the one its exporter seals with); without it that delivery is refused
//   Notenimportsekunden  how long the grade-book importer may run, in seconds (600 when missing or not
//                      a whole number above 0)
//   Mail: the key that seals the school's SMTP password in "Merovista.ini" and the maker's no-reply
//   mailbox of the general mail (internet/mail_sending.h):
//   MailSchluessel     64 hex digits (32 bytes); without it no SMTP password is saved
//   NoReplyServer      host name of the no-reply mailbox's outgoing mail server (":" + port optional)
//   NoReplyAdresse     the mailbox's address (user name and sender)
//   NoReplyPasswort    the mailbox's password
// A missing file or key gives "". Every password and key text read here is registered as a secret
// (secrets.h), so it never appears in the error log or dialog.
#pragma once

#include <string>
#include <string_view>

namespace mv {

struct InstallationSettings {
  std::string file;  // the "Installation.ini" read (program form)
  std::string defaultPassword;
  std::string defaultPasswordHash;
  std::string teacherPassword;
  std::string adminPassword;
  std::string xqadminPassword;
  std::string keyText;
  std::string keyAddition;
  std::string keySeed;
  std::string keyFactor;
  std::string keyCharacter;
  std::string zipPassword;
  std::string zipPasswordExport;
  std::string zipMaxEntries;
  std::string zipMaxRatio;
  std::string newsFeed;
  std::string supportFax;
  std::string updateKey;
  std::string updateServer;
  std::string webServer;
  std::string familySite;
  // The grade import from the grade programs.
  std::string gradeExportPassword;
  std::string gradeImporterSeconds;
  // mail
  std::string mailKey;
  std::string noReplyServer;
  std::string noReplyAddress;
  std::string noReplyPassword;
};

// Reads "Installation.ini" of programFolder (a folder with trailing separator).
InstallationSettings readInstallationSettings(std::string_view programFolder);
// The settings read by the last call of readInstallationSettings (start-up reads them once).
InstallationSettings installationSettings();

}  // namespace mv
