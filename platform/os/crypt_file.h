// A file copied through the block cipher of platform/runtime/crypt.h, written as our atomic writes
// are: into a temporary file of ours beside the target (kTempPrefix, locked while it is written),
// flushed, then renamed onto the target. A kill leaves the old target or the new one, and at most a
// temporary file that the recovery of the target's folder removes (removeStaleTemporaries).
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv::platform {

// Copies source to target through the block cipher, reading and writing kCryptBlockSize bytes at a
// time (the file is never held in memory as a whole), and replaces a file of that name. The source is
// never changed or removed: removing it after success is the caller's step. source and target must
// differ. On failure a Status with a German message naming the file; no temporary file is left behind.
Status cryptFile(const std::filesystem::path& source, const std::filesystem::path& target,
                 std::string_view key, std::string_view context = {});

}  // namespace mv::platform
