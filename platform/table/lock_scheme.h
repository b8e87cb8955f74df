// Byte offsets of the locks between workstations. Locks lie far beyond any real data, at the offsets of
// the FoxPro family, so they never cover file contents:
//   record n            1 byte at 0x7FFFFFFE - n            (exclusive)
//   file lock (FLOCK)   the bytes of records 1 .. kMaxRecords, i.e. [0x7FFFFFFE - kMaxRecords, 0x7FFFFFFE)
//                       so a file lock and any record lock exclude each other
//   header / append     1 byte at 0x7FFFFFFE                 (exclusive, held for one append)
//   open marker         1 byte at 0x7FFFFFFF: shared openers hold it shared, an exclusive opener
//                       exclusive, so exclusive use and shared use exclude each other (OS code 32)
// The memo file uses its own header byte for handing out new space.
#pragma once

#include <cstdint>

namespace mv::platform::lockscheme {

inline constexpr uint64_t kLockBase = 0x7FFFFFFEull;
inline constexpr uint64_t kMaxRecords = 0x3FFFFFFFull;
inline constexpr uint64_t kHeaderOffset = kLockBase;
inline constexpr uint64_t kFileLockOffset = kLockBase - kMaxRecords;
inline constexpr uint64_t kFileLockLength = kMaxRecords;
inline constexpr uint64_t kOpenMarkerOffset = kLockBase + 1;
inline constexpr uint64_t kMemoSpaceOffset = kLockBase;

inline constexpr uint64_t recordOffset(uint32_t recno) { return kLockBase - recno; }

// How long an internal lock that others hold only for one write (append, memo space, the automatic
// record lock of a write without an explicit lock) is waited for before the operation fails.
inline constexpr int kBriefWaitMs = 500;

}  // namespace mv::platform::lockscheme
