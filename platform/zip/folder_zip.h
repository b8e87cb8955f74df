// The zip component of the backup, the restore and the exchange imports: a whole folder into one new
// archive (FolderZip), one archive back into a folder (FolderUnZip), and the check of an archive
// (FolderTest). It stands apart from the zip classes and works on the zip engine (engine.h).
//
// FolderZip(folder, archive, password):
//  - every file and folder below folder, hidden ones included, goes in under its path relative to the
//    folder ("Schueler.dbf", "Vorlagen/Zeugnis.crd"), deflated; zip64 records wherever a size, an offset
//    or the count needs them;
//  - with a password every file is encrypted with WinZip AES-256 (AE-2), without one nothing is;
//  - the archive is written as a new file in a temporary folder beside the target, flushed, and takes
//    the target's name only when it is complete: an existing archive of that name stays until then. An
//    empty folder gives an archive without entries. The archive may not lie inside the folder.
// FolderTest(archive, password): reads every entry and checks it (CRC, authentication code, password).
// FolderUnZip(archive, folder, password, flat):
//  - looks at the whole archive before it writes anything and refuses it (UnsafeEntry) for a name with a
//    ".." component, an absolute name, a drive letter or a UNC root ("\" counts as "/"), a link, a
//    device, a fifo or a socket entry, a name stored twice, and two names equal but for letter case;
//    when the entries' sizes add up to more than the free room of the folder's volume it refuses with
//    NoRoom; beyond the limits (more entries than limits.maxEntries, a path deeper than 64 folders, a
//    name part longer than 255 bytes, more bytes than limits.maxRatio times the archive's size, counted
//    from the declared sizes and again from the bytes written) it refuses with Limit; each refusal names
//    the archive, the entry and the limit;
//  - encrypted entries are read with the password: WinZip AES and traditional PKWARE encryption;
//  - entries are read into a staging folder inside the folder and moved into place only when every one
//    was read and checked (engine.h); files of the same name are replaced; a failure or a cancel leaves
//    the folder as it was;
//  - flat true puts every file into the folder itself without its stored folders; false keeps them.
// Every operation returns its outcome, a German text that names the archive and the cause, and the
// entries it handled with their own outcome. progress is called for each entry and for the bytes done;
// its answer true stops the operation, which then ends as Cancelled with nothing changed. Nothing
// changes the current folder. Paths are in program form.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/zip/engine.h"

namespace mv::platform::zip {

// The deflate level of FolderZip: the best time for its size. Packed with AES-256 and read back
// (bench/users/backup_bench.cpp, BM_BackupAtLevel; debug build with sanitizers, zlib and OpenSSL
// optimised, load about 28 on eight cores), 195 MB of pupil-shaped tables (100,000 pupils and a memo
// file of assessment texts) took at level 1 2.3 s of processor time (5.2 s by the clock) for an
// archive of 21.9 MB (11.2 %), at level 6 5.0 s (6.9 s) for 16.2 MB (8.3 %), at level 9 25.3 s
// (48.7 s) for 15.7 MB (8.1 %); the demo school (1.1 MB) 1.7, 1.7 and 2.3 s for 0.20, 0.18 and
// 0.18 MB. Level 1 saves more time than writing its extra 5.7 MB to a stick costs. It waited for a
// read-back check that catches every changed byte of an AES entry (winzip_aes.h).
inline constexpr int kFolderZipLevel = 1;

struct EntryResult {
  std::string name;
  Outcome outcome = Outcome::Done;
  std::string detail;
};

struct FolderResult {
  Outcome outcome = Outcome::Done;
  std::string detail;               // empty for Done
  std::vector<EntryResult> entries;  // in the order handled
  uint32_t count = 0;               // entries written, extracted or tested
  bool ok() const { return outcome == Outcome::Done; }
};

// entry: the entry being handled ("" for a report of bytes only); bytesDone and bytesTotal of the
// whole operation. Answers true to stop.
using FolderProgress = std::function<bool(const std::string& entry, uint64_t bytesDone, uint64_t bytesTotal)>;

FolderResult FolderZip(std::string_view folder, std::string_view archive, std::string_view password,
                       const FolderProgress& progress = {});
// The limits of an unpack that an installation may set (the others are the engine's defaults: a path
// of at most 64 components, each at most 255 bytes).
struct UnpackLimits {
  uint64_t maxEntries = kDefaultMaxEntries;
  uint32_t maxRatio = kDefaultMaxRatio;  // bytes unpacked per byte of the archive; 0: no limit
};

FolderResult FolderUnZip(std::string_view archive, std::string_view folder, std::string_view password, bool flat,
                         const FolderProgress& progress = {}, const UnpackLimits& limits = {});
FolderResult FolderTest(std::string_view archive, std::string_view password, const FolderProgress& progress = {});

// Whether the archive is protected with password, without reading the entries' data: every entry that is
// not an empty folder entry is encrypted (WinZip AES or traditional PKWARE) and passes the password check
// of its encryption header. Done when it is, and when it holds no file at all; NoPassword for an entry
// without encryption, WrongPassword for one that another password opens (or an empty password), Damaged
// when the archive cannot be read, UnsafeEntry for flag bits the engine does not know. The detail names
// the archive and the entry.
FolderResult FolderProtected(std::string_view archive, std::string_view password);

// The bytes the entries of an archive unpack to (declared sizes); 0 when it cannot be read.
uint64_t unpackedSize(std::string_view archive);

// True when the zip library can write WinZip AES-256 and read it and traditional encryption: the
// component is usable.
bool componentAvailable();

// The free room FolderUnZip sees for a folder (tests; an empty function: the volume's real room).
void setFreeRoomForTesting(std::function<uint64_t(const std::filesystem::path& folder)> room);

}  // namespace mv::platform::zip
