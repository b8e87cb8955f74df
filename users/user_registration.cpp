// User registration (see user_registration.h).
#include "users/user_registration.h"

#include <chrono>
#include <memory>
#include <thread>

#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "data/all_declarations.h"
#include "data/school_files.h"
#include "data/user_count.h"
#include "datacheck/structure_check.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/files.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"
#include "users/enciphering.h"
#include "users/transition_lock.h"

namespace mv {

using platform::Usual;

namespace gui = platform::gui;
using platform::Status;

namespace {

constexpr int kPathWidth = 500;
// Another workstation holds a record of the user table only for one write.
constexpr int kRecordLockTries = 40;
constexpr int kRecordLockPauseMs = 50;

std::unique_ptr<LiveRegistration>& live() {
  static std::unique_ptr<LiveRegistration> registration;
  return registration;
}

std::function<void()>& logoutBackup() {
  static std::function<void()> backup;
  return backup;
}

std::string userTablePath() { return inSchoolRoot(userTable()); }
std::string thisUser() { return platform::ALLTRIM(globalString(key::CUSERNAME)); }
std::string userIniOf(std::string_view folder) { return CHECKPATH(folder) + std::string(kMerovistaUserIni); }
bool sameUser(const DBMEROVISTAUSER_VO& t, const std::string& user) { return platform::ALLTRIM(t.USER()) == user; }
bool registeredOn(const DBMEROVISTAUSER_VO& t, std::string_view folder) {
  return t.CHECKED_IN() && comparableFolder(t.PFAD()) == comparableFolder(folder);
}

// The user table opened shared for writing; null when it does not open (its failure went to the
// error handler).
std::unique_ptr<DBMEROVISTAUSER_VO> openUsers() {
  if (!platform::fileExists(std::string_view(userTablePath()))) return nullptr;
  auto t = std::make_unique<DBMEROVISTAUSER_VO>(Usual(userTablePath()), Usual(true), Usual(false));
  if (!t->USED()) return nullptr;
  return t;
}

bool lockRecord(DBMEROVISTAUSER_VO& t) {
  const int64_t recno = t.RECNO();
  for (int i = 0; i < kRecordLockTries; ++i) {
    if (t.RLOCK(recno)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(kRecordLockPauseMs));
  }
  return false;
}

// Writes the current record under its lock: change sets the fields.
template <class Change>
Status writeLocked(DBMEROVISTAUSER_VO& t, Change change) {
  if (!lockRecord(t))
    return Status::error("Ein Eintrag der Benutzertabelle " + userTablePath() + " ist an einem anderen Arbeitsplatz gesperrt.");
  change(t);
  Status s = t.COMMIT();
  t.UNLOCK(t.RECNO());
  return s;
}

// Visits every visible record; visit returns a failed Status to stop.
template <class Visit>
Status forEachRecord(DBMEROVISTAUSER_VO& t, Visit visit) {
  for (bool more = t.GOTOP(); more && !t.EOF(); more = t.SKIP(1)) {
    Status s = visit(t);
    if (!s) return s;
  }
  return Status::ok();
}

// This user's records registered on folder (appended when there is none).
Status registerUser(const std::string& user, const std::string& folder) {
  auto t = openUsers();
  if (!t) return Status::error("Die Benutzertabelle " + userTablePath() + " kann nicht geöffnet werden.");
  bool found = false;
  Status s = forEachRecord(*t, [&](DBMEROVISTAUSER_VO& r) {
    if (!sameUser(r, user)) return Status::ok();
    found = true;
    return writeLocked(r, [&](DBMEROVISTAUSER_VO& w) {
      w.CHECKED_IN(true);
      w.PFAD(folder);
    });
  });
  if (s && !found) {
    s = t->APPEND();
    if (s) {
      t->USER(user);
      t->CHECKED_IN(true);
      t->PFAD(folder);
      s = t->COMMIT();
    }
    t->UNLOCK();
  }
  return s;
}

// Signs off the records registered on folder that no running program holds. The live registration
// locks decide who is at work; a record that cannot be written now is signed off at the next log-in.
void signOffStale(const std::string& folder) {
  auto t = openUsers();
  if (!t) return;
  (void)forEachRecord(*t, [&](DBMEROVISTAUSER_VO& r) {
    if (!registeredOn(r, folder) || registrationLive(r.USER(), folder)) return Status::ok();
    (void)writeLocked(r, [](DBMEROVISTAUSER_VO& w) { w.CHECKED_IN(false); });
    return Status::ok();
  });
}

// Signs off this user's records (PFAD kept) unless another program of the same user still holds the
// registration on the record's folder. As in signOffStale, a record that cannot be written now counts
// for nothing once the live lock is given back, and the next log-in signs it off.
void signOffUser(const std::string& user) {
  auto t = openUsers();
  if (!t) return;
  (void)forEachRecord(*t, [&](DBMEROVISTAUSER_VO& r) {
    if (!sameUser(r, user) || !r.CHECKED_IN() || registrationLive(user, r.PFAD())) return Status::ok();
    (void)writeLocked(r, [](DBMEROVISTAUSER_VO& w) { w.CHECKED_IN(false); });
    return Status::ok();
  });
}

// UserZahl is informative only (every decision counts the live registrations); a failed write of it
// changes nothing that matters.
void writeCount(const std::string& folder, int64_t count) {
  (void)iniWriteInt(userIniOf(folder), "Benutzer", "UserZahl", count);
}

// The end of a log-in that cannot go on: the registration just written goes again.
bool abandonLogin(const std::string& user, const std::string& folder) {
  live().reset();
  signOffUser(user);
  writeCount(folder, GETUSERANZAHLPFAD(folder));
  return false;
}

void stopBox(const std::string& caption, const std::string& text) {
  gui::DialogBroker::instance().messageBox(nullptr, QString::fromStdString(caption), QString::fromStdString(text),
                                           gui::BUTTONOKAY + gui::BOXICONHAND);
}

const char* const kEnciphered =
    "Die Daten liegen verschlüsselt auf der Festplatte vor.\r\nTrotzdem sind Anwender im Moment als aktiv "
    "angemeldet!\r\n\r\nMEROVISTA muss nun abgebrochen werden!!!";

// The boxes of the test before enciphering, by its result; "" for 0.
std::string notFreeText(int result) {
  const std::string head = "Verschlüsselung der Daten nicht möglich.\r\n";
  switch (result) {
    case 1: return head + "Schüler-Datei noch im Zugriff!";
    case 2: return head + "Verbal-Datei noch im Zugriff!";
    case 5: return head + "Schüler-Datei nicht vorhanden oder\r\neventuell bereits verschlüsselt!";
    case 6: return head + "Verbal-Datei nicht vorhanden oder\r\neventuell bereits verschlüsselt!";
    default: return std::string();
  }
}

// Upgrades a user table of another structure to the declared one, keeping its records.
void upgradeUsers(const std::string& path) {
  const platform::DbStruct declared = FIELDDESC2STRUCT(DBMEROVISTAUSER_VO::fieldDesc());
  bool differs = false;
  {
    platform::DBSERVER t(path, true, true);
    if (!t.USED()) return;
    const platform::DbStruct found = t.DBSTRUCT();
    differs = found.size() < 3 || found[2].length != kPathWidth || !AEQUAL(structArray(found), structArray(declared));
  }
  if (!differs) return;
  DBMEROVISTAUSER_VO server(Usual(path), Usual(true), Usual(false));
  // The upgrade replaces the table whole or not at all and tells its own failure; the old structure
  // still reads for the log-in.
  if (server.USED()) (void)CHANGEDBSTRUCTURE(server, declared, nullptr);
}

}  // namespace

void CHECKMEROVISTAUSERDBF() {
  const std::string path = userTablePath();
  {
    // Two first starts of a school at once must not both create the table.
    auto guard = platform::FileLock::acquire(platform::lockFileFor(platform::nativePath(path)), true);
    if (!platform::fileExists(std::string_view(path))) {
      Status made = platform::DBSERVER::DBCREATE(path, FIELDDESC2STRUCT(DBMEROVISTAUSER_VO::fieldDesc()));
      if (!made) {
        SHOWATTENTION("Die Benutzertabelle kann nicht angelegt werden:\r\n" + made.message(), "Hinweis");
        return;
      }
    } else {
      upgradeUsers(path);
    }
  }
  platform::DBSERVER t(path, /*shared=*/false, /*readOnly=*/false);
  if (t.USED()) (void)t.PACK();  // another workstation has it open: the pack waits for the next log-in
}

bool ANMELDUNG() {
  const std::string folder = dataFolder();
  const std::string user = thisUser();
  auto lock = TransitionLock::takeAsking(folder);
  if (!lock) return false;
  if (platform::LEN(folder) > kPathWidth) {
    SHOWATTENTION("Der Pfad des Datenverzeichnisses ist länger als " + std::to_string(kPathWidth) +
                      " Zeichen:\r\n" + folder + "\r\n\r\nMEROVISTA wird beendet.",
                  "Hinweis");
    return false;
  }
  CHECKMEROVISTAUSERDBF();
  auto taken = LiveRegistration::take(user, folder);
  if (!taken) {
    SHOWATTENTION(taken.status().message() + "\r\n\r\nMEROVISTA wird beendet.", "Hinweis");
    return false;
  }
  live() = std::move(taken).value();
  Status s = registerUser(user, folder);
  if (!s) {
    SHOWATTENTION("Die Anmeldung ist nicht möglich:\r\n" + s.message() + "\r\n\r\nMEROVISTA wird beendet.", "Hinweis");
    return abandonLogin(user, folder);
  }
  signOffStale(folder);
  const int64_t count = GETUSERANZAHLPFAD(folder);
  writeCount(folder, count);
  s = finishInterruptedRun(folder);
  if (s && dataEnciphered(folder)) {
    if (count != 1) {
      stopBox("Warnung", kEnciphered);
      return abandonLogin(user, folder);
    }
    s = ZU(kDecipher);
  }
  if (!s) {
    stopBox("Warnung", "Die Daten können nicht entschlüsselt werden:\r\n" + s.message() +
                           "\r\n\r\nMEROVISTA muss nun abgebrochen werden!!!");
    return abandonLogin(user, folder);
  }
  return true;
}

void ABMELDUNG() {
  const std::string folder = dataFolder();
  const std::string user = thisUser();
  auto lock = TransitionLock::takeAsking(folder);
  live().reset();
  signOffUser(user);
  signOffStale(folder);
  const int64_t count = GETUSERANZAHLPFAD(folder);
  writeCount(folder, count);
  if (!lock) return;  // the wait was cancelled: the data stay as they are
  if (count == 0 && logoutBackup() && iniInt(schoolIniFile(), "Setup", "Sicherung", 0) == 0 &&
      ASKCHOICE("Wollen Sie eine Sicherheitskopie anlegen?\r\nTipp: empfehlenswert!", "Abfrage"))
    logoutBackup()();
  if (globalLogic(key::GLUPDATERAUS)) return;
  if (count > 0 || liveUsersOn(folder) > 0) {
    SHOWINFO("Verschlüsselung nicht möglich, da\r\nnoch Anwender aktiv in MEROVISTA!", "Hinweis");
    return;
  }
  Status s = finishInterruptedRun(folder);
  if (s) {
    const std::string notFree = notFreeText(CHECKDBFS());
    if (!notFree.empty()) {
      SHOWATTENTION(notFree, "Hinweis");
      return;
    }
    s = ZU(kEncipher);
  }
  if (!s) SHOWATTENTION("Verschlüsselung der Daten nicht möglich.\r\n" + s.message(), "Hinweis");
}

void ANABMELDEN_SWITCH(int mode, std::string_view path) {
  const std::string ini = userIniOf(path);
  const int64_t count = iniInt(ini, "Benutzer", "UserZahl", 0);
  if (mode == 1 && count > 0) writeCount(std::string(path), count - 1);
  if (mode == 2) writeCount(std::string(path), count + 1);
}

// The records follow the live registration, which has moved already; one that cannot be written now is
// put right by the next log-in, as in signOffStale.
void ABMELDEN() {
  const std::string user = thisUser();
  auto t = openUsers();
  if (!t) return;
  (void)forEachRecord(*t, [&](DBMEROVISTAUSER_VO& r) {
    if (!sameUser(r, user)) return Status::ok();
    return writeLocked(r, [](DBMEROVISTAUSER_VO& w) {
      w.CHECKED_IN(false);
      w.PFAD("");
    });
  });
}

// As ABMELDEN: the live registration on path is held already.
void ANMELDEN(std::string_view path) {
  const std::string user = thisUser();
  auto t = openUsers();
  if (!t) return;
  (void)forEachRecord(*t, [&](DBMEROVISTAUSER_VO& r) {
    if (!sameUser(r, user)) return Status::ok();
    return writeLocked(r, [&](DBMEROVISTAUSER_VO& w) {
      w.CHECKED_IN(true);
      w.PFAD(path);
    });
  });
}

Status switchRegistrationFolders(std::string_view fromText, std::string_view toText) {
  const std::string from = CHECKPATH(fromText), to = CHECKPATH(toText);
  const std::string user = thisUser();
  auto locks = takeBoth(from, to, 3000);
  if (!locks) {
    SHOWATTENTION(locks.status().message() + "\r\nBitte versuchen Sie es später noch einmal.", "Hinweis");
    return locks.status();
  }
  auto taken = LiveRegistration::take(user, to);
  if (!taken) {
    SHOWATTENTION(taken.status().message(), "Hinweis");
    return taken.status();
  }
  Status s = finishInterruptedRun(to);
  if (s) s = ZU_SWITCH(kDecipher, to);
  if (!s) {
    SHOWATTENTION("Die Daten des Zeugnisabschnitts können nicht entschlüsselt werden:\r\n" + s.message(), "Hinweis");
    return s;
  }
  ANABMELDEN_SWITCH(2, to);
  ANABMELDEN_SWITCH(1, from);
  live() = std::move(taken).value();
  ABMELDEN();
  if (GETUSERANZAHLPFAD(from) != 0 || liveUsersOn(from) != 0) {
    SHOWINFO("Da noch Benutzer angemeldet sind, werden die Daten beim Verlassen nicht verschlüsselt.", "Info");
  } else {
    Status left = finishInterruptedRun(from);
    const int free = left ? checkTablesFree(from) : 0;
    if (free == 1 || free == 2) {
      SHOWATTENTION(notFreeText(free), "Hinweis");
    } else {
      if (left) left = ZU_SWITCH(kEncipher, from);
      if (!left) SHOWATTENTION("Verschlüsselung der Daten nicht möglich.\r\n" + left.message(), "Hinweis");
    }
  }
  ANMELDEN(to);
  return Status::ok();
}

void setLogoutBackup(std::function<void()> backup) { logoutBackup() = std::move(backup); }

void dropLiveRegistration() { live().reset(); }

bool holdsLiveRegistration() { return live() != nullptr; }

}  // namespace mv
