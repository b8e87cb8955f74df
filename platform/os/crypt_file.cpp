// cryptFile through a temporary file of ours (see crypt_file.h).
#include "platform/os/crypt_file.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <span>
#include <system_error>

#include "platform/os/files.h"
#include "platform/runtime/crypt.h"

namespace mv::platform {

namespace {

// Streams a file block by block through CryptBlock into a temporary file beside the target, then
// puts it in place by rename. Until that rename the old target stays untouched, and each failure
// after the temporary file exists goes through discard, which removes it.
std::string displayName(const std::filesystem::path& p) {
  const std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

}  // namespace

Status cryptFile(const std::filesystem::path& source, const std::filesystem::path& target, std::string_view key,
                 std::string_view context) {
  struct Closer {
    void operator()(std::FILE* f) const {
      if (f) std::fclose(f);
    }
  };
  const std::unique_ptr<std::FILE, Closer> in(std::fopen(source.c_str(), "rb"));
  if (!in) return Status::error("Die Datei \"" + displayName(source) + "\" kann nicht gelesen werden.", errno);

  const std::string writeFailed = "Die Datei \"" + displayName(target) + "\" kann nicht geschrieben werden.";
  std::filesystem::path temp;
  const int fd = openTempBeside(target, 0666, &temp);
  if (fd < 0) return Status::error(writeFailed, errno);
  // The Status argument is built before this runs, so unlink and close cannot overwrite the errno
  // it reports.
  auto discard = [&](Status failure) {
    ::unlink(temp.c_str());
    ::close(fd);
    return failure;
  };

  const CryptKey k(key);
  unsigned char block[kCryptBlockSize];
  // The index is the block's position in the file and goes into the cipher, so it must advance by
  // one for each full block.
  for (uint64_t index = 0;; ++index) {
    const size_t got = std::fread(block, 1, sizeof block, in.get());
    if (got < sizeof block && std::ferror(in.get()))
      return discard(Status::error("Die Datei \"" + displayName(source) + "\" kann nicht gelesen werden."));
    // Reached when the size is an exact multiple of the block size, or zero, which gives an empty
    // target.
    if (got == 0) break;
    CryptBlock(std::span(block, got), index, k, context);
    if (!writeAllBytes(fd, std::string_view(reinterpret_cast<const char*>(block), got))) return discard(Status::error(writeFailed, errno));
    if (got < sizeof block) break;
  }
  sodium_memzero(block, sizeof block);
  // Flushed before the rename, so the target name does not point at data that has not reached the
  // disk.
  if (::fsync(fd) != 0) return discard(Status::error(writeFailed, errno));
  temporaryWritten(temp);
  // Renamed while still open: its lock keeps a recovery from taking it until it is in place.
  if (::rename(temp.c_str(), target.c_str()) != 0) return discard(Status::error(writeFailed, errno));
  ::close(fd);
  return Status::ok();
}

}  // namespace mv::platform
