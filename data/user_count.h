// The number of workstations registered on a data folder, read from the user table
// "MerovistaUser.dbf" of the school root, and the live registrations behind it. Operations that
// rewrite shared tables wholesale (the reorganisation, the class deletion, imports, backups) refuse
// while others are registered.
//
// A registration counts only while it is live: a program that works on a data folder holds, for its
// whole work period, a shared lock on one byte of "MerovistaUser.lck" beside the user table. The byte
// follows from the user name (trimmed, letter case kept) and the data folder (trimmed, any letter case,
// either separator). The operating system drops the lock with the process, so a workstation that
// stopped without its shut-down (a crash, a kill, a switched-off computer) leaves a record that nobody
// holds: a stale registration, which no count includes. Several programs of one user on one data
// folder hold the same byte together, so the registration stays live until the last of them ends.
//
// This is the one place the count is taken; the user registration (users/) writes the table and takes
// the live locks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/status.h"
#include "platform/table/file_io.h"

namespace mv {

// A data folder in the form the counts compare: trimmed, upper case, "/" for either separator, one
// trailing "/" ("f:\schule\001\mrvdaten" and "F:/SCHULE/001/MRVDATEN/" give the same).
std::string comparableFolder(std::string_view folder);

// The live lock of one registration, held until the object goes.
class LiveRegistration {
 public:
  // Takes the lock of user on dataFolder in the lock file of the school root (CINIPFAD; created when
  // missing). A test of another program holds the byte for a moment only: that is waited for.
  static platform::Result<std::unique_ptr<LiveRegistration>> take(std::string_view user, std::string_view dataFolder);
  ~LiveRegistration();
  LiveRegistration(const LiveRegistration&) = delete;
  LiveRegistration& operator=(const LiveRegistration&) = delete;

  const std::string& user() const { return user_; }
  const std::string& dataFolder() const { return dataFolder_; }

 private:
  LiveRegistration() = default;
  platform::TableFile file_;
  uint64_t offset_ = 0;
  std::string user_;
  std::string dataFolder_;
};

// True while a running program (this one included) holds user's registration on dataFolder.
bool registrationLive(std::string_view user, std::string_view dataFolder);

// Records of the user table whose PFAD, trimmed and in upper case, names the data folder (CDATPFAD;
// "\" and "/" count as the same separator), whose CHECKED_IN is true and whose registration is live:
// the workstations working on the data folder, the caller's own included. 0 when the user table does
// not exist; a table that does not open counts as no users after its failure went to the error
// handler.
int64_t GETUSERANZAHL();
// The same for the given data folder.
int64_t GETUSERANZAHLPFAD(std::string_view dataFolder);
// The user names of the user table, each counted once, that hold a live registration on the data
// folder, whatever their record says: the test before data are enciphered, which must also see a
// user whose record another workstation of the same name has moved to another folder.
int64_t liveUsersOn(std::string_view dataFolder);
// The count of logged-in users that the users window, the program options and the moving of a school
// ask: the same as GETUSERANZAHL (the user table of CINIPFAD, live registrations on CDATPFAD).
int64_t GETBENUTZERZAHL();
// Live registrations on any data folder of the school (every report period), each record counted
// once: moving a school refuses while anyone but this program works on any of its periods.
int64_t liveRegistrationsInSchool();

// The registration switch of the activation of another report period: moves this workstation's
// registration, and the deciphering and enciphering that go with it, from the data folder `from` to
// the data folder `to`. The user registration provides it; the activation calls switchRegistration and
// makes `to` the data folder only when it succeeded (a failure has been told to the user). Without a
// provider it does nothing and succeeds.
using RegistrationSwitch = std::function<platform::Status(std::string_view from, std::string_view to)>;
void provideRegistrationSwitch(RegistrationSwitch registrationSwitch);
platform::Status switchRegistration(std::string_view from, std::string_view to);

}  // namespace mv
