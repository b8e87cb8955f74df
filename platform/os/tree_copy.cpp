// Checked tree copies (see tree_copy.h).
#include "platform/os/tree_copy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>
#include <utility>

#include "platform/os/files.h"
#include "platform/os/nocase.h"
#include "platform/os/nocase_scope.h"
#include "platform/os/win_errors.h"

namespace mv::platform {

namespace fs = std::filesystem;
using platform::Status;

namespace {

std::function<bool(const std::string&)>& copyHook() {
  static std::function<bool(const std::string&)> hook;
  return hook;
}

}  // namespace

bool sameFileBytes(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // If both sizes fail to read, the two error values are equal, so ec is tested as well. Files of
  // different length are told apart here without being read.
  if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  char bx[65536], by[65536];
  while (x && y) {
    x.read(bx, sizeof bx);
    y.read(by, sizeof by);
    // Both streams read blocks of the same size, so unequal counts already mean a difference. The
    // last, short block is compared over the bytes actually read.
    if (x.gcount() != y.gcount() || !std::equal(bx, bx + x.gcount(), by)) return false;
  }
  // Both must have stopped at the end of file. A file that could not be opened or a read error
  // leaves eof unset and gives false; two empty files give true.
  return x.eof() && y.eof();
}

// A chain in which each step runs only while ec is clear: create the temporary file, copy,
// compare, rename. The target is not touched before the rename, so an earlier failure leaves its
// old contents in place.
Status copyFileChecked(const fs::path& source, const fs::path& target) {
  if (copyHook() && !copyHook()(target.filename().string()))
    return Status::error("Die Kopie " + target.filename().string() + " konnte nicht geschrieben werden.");
  std::error_code ec;
  // A temporary file of ours, locked while it is open (a recovery removes it after a kill).
  fs::path work;
  const int fd = platform::openTempBeside(target, 0666, &work);
  if (fd < 0) ec = std::error_code(errno, std::generic_category());
  // The temporary file already exists, since openTempBeside created it, so the copy has to be
  // allowed to overwrite.
  if (!ec) fs::copy_file(source, work, fs::copy_options::overwrite_existing, ec);
  if (!ec && !sameFileBytes(source, work)) ec = std::make_error_code(std::errc::io_error);
  if (!ec) platform::temporaryWritten(work);
  // The temporary file lies beside the target and thus on the same file system, where rename
  // replaces the target in one step: a reader sees the old file or the new one, not a half-written
  // one.
  if (!ec) fs::rename(work, target, ec);
  if (ec && fd >= 0) {
    // A separate error code for the clean-up keeps ec for the message below.
    std::error_code gone;
    fs::remove(work, gone);
  }
  // Closed after the rename or the removal, so the descriptor stays open for as long as the
  // temporary name is in use.
  if (fd >= 0) ::close(fd);
  if (ec)
    return Status::error("Die Kopie " + target.filename().string() + " konnte nicht geschrieben werden: " + platform::systemErrorText(ec), ec.value());
  return Status::ok();
}

namespace {

// Copies the contents of one folder and calls itself for subfolders. The prefix carries the path
// relative to the source root: "b.txt" inside "a" is given to skip and to the test hook as
// "a/b.txt". The first failure is returned at once; copyTreeChecked does the clearing up.
Status copyInto(const fs::path& from, const fs::path& to, const std::string& prefix, const SkipEntry& skip) {
  std::error_code ec;
  // The listing is completed before anything is copied, so a folder that cannot be read through
  // fails before its first entry. Sorting then gives a repeatable order, which also fixes the
  // order of the hook calls.
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
  if (ec) return Status::error("Der Ordner " + from.string() + " kann nicht gelesen werden: " + platform::systemErrorText(ec), ec.value());
  std::sort(entries.begin(), entries.end());
  for (const fs::directory_entry& e : entries) {
    const std::string name = e.path().filename().string();
    const std::string relative = prefix.empty() ? name : prefix + "/" + name;
    // This must come before is_directory, which follows links and would report a link to a folder
    // as a folder. It also precedes skip, so a link fails the copy even if skip would have left it
    // out.
    if (e.is_symlink(ec)) return Status::error("Die Verknüpfung " + e.path().string() + " wird nicht kopiert.");
    const bool folder = e.is_directory(ec);
    // Skipping a folder leaves out everything beneath it, because the recursion is not entered.
    if (skip && skip(relative, folder)) continue;
    const fs::path dest = to / name;
    if (folder) {
      fs::create_directory(dest, ec);
      if (ec) return Status::error("Der Ordner " + dest.string() + " kann nicht angelegt werden: " + platform::systemErrorText(ec), ec.value());
      Status s = copyInto(e.path(), dest, relative, skip);
      if (!s) return s;
      continue;
    }
    if (!e.is_regular_file(ec)) continue;  // devices, sockets: nothing a school holds
    if (copyHook() && !copyHook()(relative)) return Status::error("Die Datei " + relative + " konnte nicht kopiert werden.");
    fs::copy_file(e.path(), dest, fs::copy_options::overwrite_existing, ec);
    if (ec) return Status::error("Die Datei " + e.path().string() + " kann nicht kopiert werden: " + platform::systemErrorText(ec), ec.value());
    if (!sameFileBytes(e.path(), dest)) return Status::error("Die Kopie der Datei " + relative + " stimmt nicht mit dem Original überein.");
  }
  return Status::ok();
}

}  // namespace

void setTreeCopyHookForTesting(std::function<bool(const std::string&)> hook) { copyHook() = std::move(hook); }

Status copyTreeChecked(const fs::path& source, const fs::path& target, const SkipEntry& skip) {
  std::error_code ec;
  if (!fs::is_directory(source, ec)) return Status::error("Der Ordner " + source.string() + " ist nicht vorhanden.");
  // An existing but empty target is accepted. The emptiness matters for the removal on failure
  // below: what remove_all deletes there was put in by this call.
  if (fs::exists(target, ec) && !fs::is_empty(target, ec)) return Status::error("Der Zielordner " + target.string() + " ist nicht leer.");
  fs::create_directories(target, ec);
  if (ec) return Status::error("Der Ordner " + target.string() + " kann nicht angelegt werden: " + platform::systemErrorText(ec), ec.value());
  Status s = copyInto(source, target, "", skip);
  // Removes the target folder itself too, even one that was there empty before the call. The
  // result of the removal is ignored so that s keeps the cause.
  if (!s) fs::remove_all(target, ec);
  return s;
}

Status replaceFromStaging(platform::StagingFolder& staging, const fs::path& target,
                          const std::function<void(platform::Replacement&)>& more) {
  platform::Replacement replacement(staging.path().parent_path());
  replacement.addStaging(staging);
  replacement.replaceEntries(staging.path() / "neu", target, staging.path() / "alt");
  // The callback runs after the staging entries are registered and before carryOut, so its moves
  // belong to the same replacement.
  if (more) more(replacement);
  return replacement.carryOut();
}

}  // namespace mv::platform
