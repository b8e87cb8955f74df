// The transfer-file cipher: every file the school and the teacher edition hand each other (the class
// package, the return set) and the enciphered tables of the teacher edition's backups are sealed
// under the class's password and opened again here. ZUMACH_EXPORT works in the data folder
// (CDATPFAD), ZUMACH_BACKUP_TSR in a folder the caller names; nothing else differs.
//
// Names: the target is the source name without its last four characters followed by the target
// extension of this table, always in upper case, in the same folder:
//   direction 1 (seal): ".FPT" -> ".EX3", ".DBF" -> ".EX1", any other (".CDX") -> ".EX2"
//   direction 2 (open): ".EX3" -> ".FPT", ".EX1" -> ".DBF", any other (".EX2") -> ".CDX"
// The extension argument is compared exactly with these upper-case texts; the source's own extension
// is only cut off. Source and target are found without regard to letter case; a target that exists in
// another spelling is replaced under that spelling.
//
// The sealed file (layout in docs/exchange.md): "MVXT", version 1, the Argon2id limits, a random
// 16-byte salt, the upper-case name of the plain file ("SCHUELER.DBF"), a secretstream header, then
// the file in chunks of 64 KiB under XChaCha20-Poly1305, the last one tagged FINAL, every chunk bound
// to the whole header. The key is crypto_pwhash (Argon2id) of the password with blanks removed at
// both ends.
//
// What a call guarantees:
//  - The source is never changed or removed.
//  - The target is written to a temporary file of ours beside it (".mvtmp-…", platform/os/files.h),
//    flushed and renamed: afterwards it is the old file or the whole new one, also when the process
//    is killed midway. The next call for that folder, and the recovery of the next start in the
//    folders it looks at, remove a temporary file a kill left.
//  - Opening checks the header (magic, version, limits between INTERACTIVE and MODERATE, the plain
//    file's name) before it derives a key, and every chunk's tag, the FINAL tag and the end of the
//    file before the target is replaced. Any fault (wrong password, damage, a renamed or swapped
//    file, a cut or lengthened file) fails with "Die Datei <Name> kann mit diesem Passwort nicht
//    gelesen werden oder ist beschädigt." and leaves an older target as it was.
//  - A missing or empty source fails and leaves an older target as it was.
//  - Keys: one derivation per salt and password for the whole run. A run's sealing takes one salt per
//    password, so a package, a return set or a backup (and every file of it) shares one salt and
//    costs one derivation; each file still has its own stream header. The keys are kept in memory
//    only, wiped by forgetTransferKeys and at the end of the program; the password is wiped after
//    use and registered as a secret (core/settings/secrets.h), so no log shows it.
//  - Failures are returned, never shown; memory use does not depend on the file's size.
// All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

namespace mv {

// The target extension for a direction (1 seal, 2 open) and an extension argument; "" for another
// direction.
std::string transferTargetExtension(int direction, std::string_view extension);

// Seals (direction 1) or opens (direction 2) CDATPFAD + file under password.
platform::Status ZUMACH_EXPORT(const std::string& file, int direction, const std::string& extension,
                               std::string_view password);
// The same in folder (with its trailing separator) instead of the data folder.
platform::Status ZUMACH_BACKUP_TSR(const std::string& file, int direction, const std::string& extension,
                                   std::string_view password, const std::string& folder);

// Starts a new sealed set (a package, a return set, a backup): the next sealing under any password
// takes a fresh salt, which every file of the set then shares. The salt, bound into each file's
// authenticated header, is the set's identity.
void beginTransferSet();

// The refusal of a set whose sealed files do not all carry one identity.
inline constexpr const char* kMixedTransferSet =
    "Die Dateien auf dem Laufwerk gehören nicht zu einem Paket. Es wurde nichts geändert.";
// Ok when the sealed files (program-form paths; a missing one is skipped) carry the same salt;
// kMixedTransferSet when two differ. A file that is no sealed file is left to the opening, which
// names it. Reads the headers only; needs no password.
platform::Status sameTransferSet(const std::vector<std::string>& files);

// Wipes and forgets every key kept for this run.
void forgetTransferKeys();

// ---- for tests ----

// The Argon2id limits a sealing writes. Unset: MODERATE. Opening accepts every value from INTERACTIVE
// to MODERATE, so tests may seal with INTERACTIVE to stay fast.
struct TransferCost {
  uint64_t opslimit = 0;
  size_t memlimit = 0;
};
void setTransferCostForTesting(std::optional<TransferCost> cost);
// The number of key derivations made since the program started.
uint64_t transferDerivationsForTesting();

// Where a call stands, for the kill tests: the temporary file is open, chunk n (from 1) is written to
// it, it is flushed to the disk, it has taken the target's name.
enum class TransferStep { TempOpened, ChunkWritten, Flushed, Renamed };
// Called at each step (with the chunk number at ChunkWritten, else 0); empty switches it off.
void setTransferStepHookForTesting(std::function<void(TransferStep step, uint64_t chunk)> hook);

}  // namespace mv
