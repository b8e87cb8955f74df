// The number of workstations registered on a data folder and their live locks (see user_count.h).
#include "data/user_count.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "data/all_declarations.h"
#include "data/school_files.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace {

using platform::TableFile;

// Registrations lie at 1 .. 2^46 of the lock file; the file itself stays empty.
constexpr uint64_t kLockRange = uint64_t(1) << 46;
// A test of another program holds a byte for the length of two system calls; a holder keeps it.
constexpr int kProbeTries = 4;
constexpr int kTakeWaitMs = 2000;

// FNV-1a, 64 bits: a fixed spread of the registrations over the lock file on every platform.
uint64_t fnv1a(std::string_view text, uint64_t hash = 0xCBF29CE484222325ull) {
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001B3ull;
  }
  return hash;
}

uint64_t lockOffset(std::string_view user, std::string_view dataFolder) {
  const std::string key = platform::ALLTRIM(user) + '\0' + comparableFolder(dataFolder);
  return 1 + fnv1a(key) % kLockRange;
}

std::string lockFile() { return inSchoolRoot(userLockFile()); }

// True when another handle holds the byte: a test that meets another test retries at once.
bool heldByAnyone(TableFile& file, uint64_t offset) {
  for (int i = 0; i < kProbeTries; ++i) {
    if (file.tryLock(offset, 1, TableFile::LockKind::Exclusive)) {
      file.unlock(offset, 1);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Visits every record of the user table (deleted ones are hidden by the runtime's convention).
template <class Visit>
void forEachUser(Visit visit) {
  const std::string path = inSchoolRoot(userTable());
  if (!platform::fileExists(std::string_view(path))) return;
  DBMEROVISTAUSER_VO users(platform::Usual(path), platform::Usual(true), platform::Usual(true));
  if (!users.USED()) return;
  for (bool more = users.GOTOP(); more && !users.EOF(); more = users.SKIP(1)) visit(users);
}

RegistrationSwitch& switchProvider() {
  static RegistrationSwitch provider;
  return provider;
}

}  // namespace

std::string comparableFolder(std::string_view folder) {
  std::string text = platform::UPPER(platform::ALLTRIM(folder));
  std::replace(text.begin(), text.end(), '\\', '/');
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text + '/';
}

platform::Result<std::unique_ptr<LiveRegistration>> LiveRegistration::take(std::string_view user,
                                                                           std::string_view dataFolder) {
  std::unique_ptr<LiveRegistration> r(new LiveRegistration());
  const std::string file = lockFile();
  int osCode = 0;
  if (!TableFile::openOrCreate(file, r->file_, &osCode))
    return platform::Status::error("Die Anmeldedatei " + file + " kann nicht angelegt werden.", osCode);
  r->offset_ = lockOffset(user, dataFolder);
  if (!r->file_.lockBriefly(r->offset_, 1, TableFile::LockKind::Shared, kTakeWaitMs))
    return platform::Status::error("Die Anmeldung in " + file + " kann nicht gesperrt werden.",
                                   r->file_.lastOsCode());
  r->user_ = platform::ALLTRIM(user);
  r->dataFolder_ = std::string(dataFolder);
  return r;
}

LiveRegistration::~LiveRegistration() {
  if (file_.isOpen()) file_.unlock(offset_, 1);
}

bool registrationLive(std::string_view user, std::string_view dataFolder) {
  TableFile file;
  if (!TableFile::open(lockFile(), TableFile::Mode::ReadWrite, file)) return false;  // nobody ever held one
  return heldByAnyone(file, lockOffset(user, dataFolder));
}

int64_t GETUSERANZAHL() { return GETUSERANZAHLPFAD(dataFolder()); }

int64_t GETUSERANZAHLPFAD(std::string_view folder) {
  const std::string wanted = comparableFolder(folder);
  TableFile locks;
  if (!TableFile::open(lockFile(), TableFile::Mode::ReadWrite, locks)) return 0;
  int64_t count = 0;
  forEachUser([&](DBMEROVISTAUSER_VO& t) {
    if (t.CHECKED_IN() && comparableFolder(t.PFAD()) == wanted && heldByAnyone(locks, lockOffset(t.USER(), folder)))
      ++count;
  });
  return count;
}

int64_t liveUsersOn(std::string_view folder) {
  TableFile locks;
  if (!TableFile::open(lockFile(), TableFile::Mode::ReadWrite, locks)) return 0;
  std::set<std::string> users;
  forEachUser([&](DBMEROVISTAUSER_VO& t) {
    const std::string user = platform::ALLTRIM(t.USER());
    if (!users.count(user) && heldByAnyone(locks, lockOffset(user, folder))) users.insert(user);
  });
  return static_cast<int64_t>(users.size());
}

int64_t GETBENUTZERZAHL() { return GETUSERANZAHL(); }

int64_t liveRegistrationsInSchool() {
  TableFile locks;
  if (!TableFile::open(lockFile(), TableFile::Mode::ReadWrite, locks)) return 0;
  int64_t count = 0;
  forEachUser([&](DBMEROVISTAUSER_VO& t) {
    if (t.CHECKED_IN() && heldByAnyone(locks, lockOffset(t.USER(), t.PFAD()))) ++count;
  });
  return count;
}

void provideRegistrationSwitch(RegistrationSwitch registrationSwitch) {
  switchProvider() = std::move(registrationSwitch);
}

platform::Status switchRegistration(std::string_view from, std::string_view to) {
  return switchProvider() ? switchProvider()(from, to) : platform::Status::ok();
}

}  // namespace mv
