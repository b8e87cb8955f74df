// Shell-style file operations over std::filesystem (see shell_files.h). Each source is expanded first;
// nothing is touched when a source that names no wildcard is missing.
#include "platform/os/shell_files.h"

#include <cerrno>
#include <filesystem>

#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/os/trash.h"
#include "platform/runtime/strings.h"
#include "platform/os/win_errors.h"

namespace mv::platform {
namespace fs = std::filesystem;

namespace {

// Selects the branch in run, which serves copyFiles, moveFiles and deleteFiles alike. Delete
// finishes in its own loop before the target is looked at, while Copy and Move share the target
// handling and copyOne.
enum class Op { Copy, Move, Delete };

// Greedy match that remembers the latest star and goes back to it on a mismatch, so it needs no
// recursion. The comparison is by exact character; expand passes both sides in upper case. With
// "A*B" and "AXBB" the star first takes "X", "B" matches the third character, the pattern runs out
// with one character left, and the retry lets the star take "XB".
bool wildcardMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // Retry: the pattern resumes just after the star and the star swallows one more character of
      // the name. An earlier star need not be tried again, because the latest one can absorb
      // whatever the earlier one would have.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool hasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

Status fail(const std::string& what, const fs::path& p, const std::error_code& ec) {
  return Status::error(what + " \"" + p.string() + "\": " + systemErrorText(ec), ec.value());
}

// Expands the sources; a missing plain source fails.
Result<std::vector<fs::path>> expand(const std::vector<std::string>& sources, bool filesOnly, bool* anyWildcard) {
  std::vector<fs::path> out;
  for (const std::string& s : sources) {
    fs::path native = toNativePath(s);
    std::string last = native.filename().string();
    // The wildcard test looks at the last component alone, so a "*" or "?" in a parent folder's
    // name is taken literally.
    if (hasWildcard(last)) {
      *anyWildcard = true;
      fs::path folder = resolveNoCase(native.parent_path());
      std::error_code ec;
      // "*.*" has to mean every name, including one without a dot such as "README", which the
      // matcher would refuse if it took the dot literally.
      std::string pattern = UPPER(last == "*.*" ? std::string("*") : last);
      std::vector<fs::path> found;
      for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // filesOnly acts here and nowhere else: a folder that is named outright in the sources is
        // still taken.
        if (filesOnly && it->is_directory()) continue;
        if (wildcardMatch(pattern, UPPER(it->path().filename().string()))) found.push_back(it->path());
      }
      // Directory iteration has no defined order. Sorting within each wildcard makes the order of
      // work repeatable, while the sources themselves keep the caller's order. A wildcard without
      // a match adds nothing and is no error.
      std::sort(found.begin(), found.end());
      out.insert(out.end(), found.begin(), found.end());
      continue;
    }
    fs::path p = resolveNoCase(native);
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose destination is gone still counts as
    // present and can be moved or deleted.
    if (!fs::exists(fs::symlink_status(p, ec))) {
      return Status::error("Die Datei oder der Ordner \"" + s + "\" wurde nicht gefunden.", ENOENT);
    }
    out.push_back(p);
  }
  return out;
}

// Finds a free name beside the target, with the number set before the extension: "Brief.txt" gives
// "Brief - Kopie.txt", then "Brief - Kopie (2).txt", then "Brief - Kopie (3).txt".
fs::path collisionName(const fs::path& target) {
  std::error_code ec;
  for (int i = 1;; ++i) {
    std::string suffix = i == 1 ? " - Kopie" : " - Kopie (" + std::to_string(i) + ")";
    fs::path c = target.parent_path() / (target.stem().string() + suffix + target.extension().string());
    if (!fs::exists(c, ec)) return c;
  }
}

// Copies one file or tree to target; counts and honours the replace question.
Status copyOne(const fs::path& src, fs::path target, const FileOpOptions& o, FileOpResult& r) {
  std::error_code ec;
  // An existing entry that differs in case is taken as the target, so that copying "brief.txt"
  // over "Brief.txt" meets the collision handling below instead of creating a second file.
  target = resolveNoCase(target);
  if (fs::is_directory(src, ec)) {
    fs::create_directories(target, ec);
    if (ec) return fail("Der Ordner kann nicht angelegt werden", target, ec);
    // A folder counts as one, and its contents are counted on top by the recursion: a folder with
    // two copied files gives 3. An existing target folder is merged into without a question.
    ++r.count;
    for (fs::directory_iterator it(src, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
      // The first failure ends the whole copy; what was copied up to then stays in the target.
      if (Status s = copyOne(it->path(), target / it->path().filename(), o, r); !s) return s;
    }
    return ec ? fail("Der Ordner kann nicht gelesen werden", src, ec) : Status::ok();
  }
  if (fs::exists(target, ec)) {
    if (fs::equivalent(src, target, ec)) {
      // Source and target are the same file, so there is nothing to do. The count stays as it was,
      // which also keeps run from deleting a single file that is moved onto itself.
      if (!o.renameOnCollision) return Status::ok();
      target = collisionName(target);
    } else if (o.renameOnCollision) {
      target = collisionName(target);
    } else if (o.confirmReplace && !o.confirmReplace(target.string())) {
      // A refused replacement is a success for the caller: the walk goes on with the next entry,
      // and the refusal shows in anyAborted and in the count that did not grow.
      r.anyAborted = true;
      return Status::ok();
    }
  }
  fs::create_directories(target.parent_path(), ec);
  // An error from creating the parent folder is not examined by itself; copy_file then fails for
  // want of the folder and sets ec anew.
  fs::copy_file(src, target, fs::copy_options::overwrite_existing, ec);
  if (ec) return fail("Die Datei kann nicht kopiert werden", src, ec);
  // The copy would otherwise carry the time of copying. A failure to set the time does not fail
  // the operation.
  fs::last_write_time(target, fs::last_write_time(src, ec), ec);
  ++r.count;
  return Status::ok();
}

FileOpResult run(Op op, const std::vector<std::string>& sources, std::string_view target, const FileOpOptions& o) {
  FileOpResult r;
  bool anyWildcard = false;
  Result<std::vector<fs::path>> list = expand(sources, o.filesOnly, &anyWildcard);
  if (!list) {
    r.status = list.status();
    return r;
  }
  std::error_code ec;
  if (op == Op::Delete) {
    for (const fs::path& p : *list) {
      if (o.toTrash) {
        if (Result<fs::path> t = moveToTrash(p); !t) {
          r.status = t.status();
          return r;
        }
        // Deleting counts one for each expanded source, however large its tree is, unlike copyOne,
        // which counts every entry.
        ++r.count;
        continue;
      }
      fs::remove_all(p, ec);
      if (ec) {
        r.status = fail("Die Datei kann nicht gelöscht werden", p, ec);
        return r;
      }
      ++r.count;
    }
    return r;
  }
  fs::path dest = resolveNoCase(toNativePath(target));
  // Decides whether the target is a folder to fill or the new name. One plain source "a.txt" with
  // target "b" becomes the file "b", unless "b" is an existing folder or was written with a
  // trailing separator. A wildcard forces the folder reading even when it matched a single file.
  bool intoFolder = anyWildcard || list->size() > 1 || fs::is_directory(dest, ec) || endsWithSeparator(target);
  for (const fs::path& src : *list) {
    fs::path to = intoFolder ? dest / src.filename() : dest;
    // The quick rename is tried only while the target name is free, since rename would replace an
    // existing file without asking. An occupied target goes through copyOne and its collision
    // rules.
    if (op == Op::Move && !fs::exists(resolveNoCase(to), ec)) {
      fs::create_directories(to.parent_path(), ec);
      fs::rename(src, to, ec);
      // A failed rename, for instance across file systems, is not reported; control falls through
      // to copying and then removing the source.
      if (!ec) {
        ++r.count;
        continue;
      }
    }
    size_t before = r.count;
    bool abortedBefore = r.anyAborted;
    if (Status s = copyOne(src, to, o, r); !s) {
      r.status = s;
      return r;
    }
    if (op == Op::Move && r.anyAborted == abortedBefore && r.count > before) {
      fs::remove_all(src, ec);
      if (ec) {
        r.status = fail("Die Quelle kann nicht entfernt werden", src, ec);
        return r;
      }
    }
  }
  return r;
}

}  // namespace

FileOpResult copyFiles(const std::vector<std::string>& sources, std::string_view target, const FileOpOptions& o) {
  return run(Op::Copy, sources, target, o);
}

FileOpResult moveFiles(const std::vector<std::string>& sources, std::string_view target, const FileOpOptions& o) {
  return run(Op::Move, sources, target, o);
}

FileOpResult deleteFiles(const std::vector<std::string>& sources, const FileOpOptions& o) {
  return run(Op::Delete, sources, {}, o);
}

}  // namespace mv::platform
