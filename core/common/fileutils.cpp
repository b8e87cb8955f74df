// File and system helpers over platform/os. Copies go through platform::copyFiles, which behaves like
// the shell file operation (wildcards, whole trees, missing target folders made).
#include "core/common/fileutils.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "core/startup/commandline.h"
#include "core/settings/globals.h"
#include "core/common/utilities.h"
#include "platform/os/drives.h"
#include "platform/os/files.h"
#include "platform/os/launcher.h"
#include "platform/os/folders.h"
#include "platform/os/nocase.h"
#include "platform/os/process.h"
#include "platform/os/shell_files.h"
#include "platform/runtime/strings.h"
#include "platform/zip/folder_zip.h"
#include "platform/os/win_errors.h"

namespace mv {

using platform::isPathSeparator;
using platform::kPathSeparator;

namespace {

// Wraps the platform layer for copying, moving, clearing folders, drive queries, desktop entries
// and the program's own path. The copy functions share copyWith and differ only in whether they
// ask before replacing and whether they take files only. This struct holds the process-wide state:
// the replace question, set by setReplaceQuestion and read for asking copies, and the program
// path, recorded by setProgramPath and read by the SYSINFO functions. One mutex guards all of it,
// and it is not recursive, so code that holds it must not call another function here that locks
// it.
struct State {
  std::mutex mutex;
  ReplaceQuestion question;
  std::string programPath;  // absolute, as resolved from the start
  std::string programArgv0;  // as given
};

State& state() {
  // Allocated once and never deleted, so the state can still be used while other static objects
  // are destroyed at exit.
  static State* s = new State;
  return *s;
}

// Returns a copy, so the question is asked without the mutex held, and a running copy keeps its
// question even if setReplaceQuestion exchanges it meanwhile.
ReplaceQuestion currentQuestion() {
  std::lock_guard lock(state().mutex);
  return state().question;
}

bool copyWith(std::string_view source, std::string_view target, bool ask, bool filesOnly) {
  platform::FileOpOptions options;
  options.filesOnly = filesOnly;
  // Without a question set, ask has no effect here beyond passing an empty function.
  if (ask) options.confirmReplace = currentQuestion();
  platform::FileOpResult r = platform::copyFiles({std::string(source)}, target, options);
  // An operation that reports success but had something aborted, such as by an answer to the
  // question, still counts as failed.
  return r.status.isOk() && !r.anyAborted;
}

// The files (not folders) directly in a folder.
std::vector<std::filesystem::path> filesIn(std::string_view folder) {
  // Collects the paths before returning, so callers can delete the files without changing a folder
  // that is still being read. A folder that cannot be opened gives an empty list.
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(platform::nativePath(folder), ec)) {
    if (entry.is_regular_file(ec)) files.push_back(entry.path());
  }
  return files;
}

// Probes without a named file (platform::canCreateFileIn), so a kill during the probe leaves nothing
// in the folder.
bool creatableIn(const std::string& folder) {
  // The folder itself has to exist; unlike folderWritable, this does not look further up for a
  // parent.
  const std::filesystem::path p = platform::nativePath(folder);
  std::error_code ec;
  return !p.empty() && std::filesystem::is_directory(p, ec) && platform::canCreateFileIn(p);
}

}  // namespace

// Hands back the previous question, so a caller can install its own for a while and restore the
// old one afterwards.
ReplaceQuestion setReplaceQuestion(ReplaceQuestion question) {
  std::lock_guard lock(state().mutex);
  return std::exchange(state().question, std::move(question));
}

// The first flag is ask, the second filesOnly: _SHCOPY asks, _SHCOPY2 and its two aliases replace
// without asking, and COPYDIR and COPYDIR2 do the same two variants for whole trees.
bool _SHCOPY(std::string_view source, std::string_view target) { return copyWith(source, target, true, true); }
bool _SHCOPY2(std::string_view source, std::string_view target) { return copyWith(source, target, false, true); }
bool _SHCOPY3(std::string_view source, std::string_view target) { return _SHCOPY2(source, target); }
bool FCOPYX(std::string_view source, std::string_view target) { return _SHCOPY2(source, target); }
bool COPYDIR(std::string_view source, std::string_view target) { return copyWith(source, target, true, false); }
bool COPYDIR2(std::string_view source, std::string_view target) { return copyWith(source, target, false, false); }

bool RENAME_DIRECTORY(std::string_view oldPath, std::string_view newPath) {
  // Despite the name a file is accepted as well. A missing source is refused before the target is
  // touched.
  if (!platform::folderExists(oldPath) && !platform::fileExists(oldPath)) return false;
  // An existing target is first moved aside and removed only once the move succeeded, so a failing
  // move never loses the target.
  std::error_code ec;
  std::filesystem::path target = platform::nativePath(newPath);
  std::filesystem::path aside;
  if (std::filesystem::exists(target, ec)) {
    // Trailing separators have to go, or the suffix would land inside the folder: "Daten/" must
    // become "Daten.alt1", not "Daten/.alt1".
    std::string base = target.string();
    while (!base.empty() && isPathSeparator(base.back())) base.pop_back();
    // Takes the first free name from .alt1 to .alt999; if all are taken, nothing has been moved
    // yet and the call fails.
    for (int i = 1; i < 1000 && aside.empty(); ++i) {
      std::filesystem::path candidate = base + ".alt" + std::to_string(i);
      if (!std::filesystem::exists(candidate, ec)) aside = candidate;
    }
    if (aside.empty()) return false;
    // The new name lies in the same parent folder, so this is a plain rename without copying the
    // contents.
    std::filesystem::rename(base, aside, ec);
    if (ec) return false;
  }
  bool ok = platform::moveFiles({std::string(oldPath)}, newPath).status.isOk();
  if (!aside.empty()) {
    if (ok) {
      std::filesystem::remove_all(aside, ec);
    } else {
      // A failed move may have left part of a new target; it has to be cleared before the old one
      // can take its name back.
      std::filesystem::remove_all(target, ec);
      std::filesystem::rename(aside, target, ec);
    }
  }
  return ok;
}

bool DIREXISTS(std::string_view path) { return !path.empty() && platform::folderExists(path); }

bool CHECKXQPFAD(std::string_view folder) {
  return creatableIn(CHECKPATH(folder));
}

// Makes a folder by way of a copy: an empty file "Test" is created in the CINIPFAD folder and
// copied to the target, and the copy creates missing folders on the way. Both files are then
// removed while the folder stays.
bool DIRMAKESPECIAL(std::string_view folderPath) {
  const std::string source = globalString(key::CINIPFAD) + "Test";
  std::filesystem::path native = platform::nativePath(source);
  std::FILE* f = std::fopen(native.string().c_str(), "wb");
  if (f == nullptr) return false;
  // Closed before the copy, so that no handle to the file is open while it is copied and removed.
  std::fclose(f);
  const std::string target = CHECKPATH(folderPath) + "Test";
  bool ok = _SHCOPY2(source, target);
  std::error_code ec;
  std::filesystem::remove(native, ec);
  std::filesystem::remove(platform::nativePath(target), ec);
  return ok;
}

// Deletes the regular files directly in the folder; subfolders and their contents stay.
// XQNachrichten.inf survives whether or not keep names it.
void UPDATEVERZLEEREN(std::string_view folder, const std::vector<std::filesystem::path>& keep) {
  std::error_code ec;
  for (const auto& file : filesIn(folder)) {
    if (platform::sameFileName(file.filename().string(), "XQNachrichten.inf")) continue;
    const bool kept = std::any_of(keep.begin(), keep.end(), [&file](const std::filesystem::path& k) {
      std::error_code same;
      // Compares the files themselves rather than their path text, so a different spelling of the
      // same path still matches. A keep entry that does not exist sets the error and simply
      // matches nothing.
      return std::filesystem::equivalent(k, file, same);
    });
    if (!kept) std::filesystem::remove(file, ec);
  }
}

bool KILLIMPORTDATEIEN() {
  std::error_code ec;
  for (const auto& file : filesIn(globalString(key::CINIPFAD) + "Import")) std::filesystem::remove(file, ec);
  // The result is true even if a file could not be removed or the folder is missing, so it says
  // nothing about what is left.
  return true;
}

std::string GETSPECIALFOLDERPATH(int csidl, bool create) { return platform::specialFolder(csidl, create); }

bool GETTEMPDIR(std::string& folder) {
  std::string t = platform::tempFolder();
  // A path of 259 characters is accepted and one of 260 refused; on failure folder keeps its old
  // value.
  if (t.empty() || t.size() >= 260) return false;
  folder = t;
  return true;
}

std::vector<std::string> GETALLDISKS() {
  std::vector<std::string> roots;
  // Takes every listed drive, including the file system root that candidateDrives leaves out.
  for (const platform::DriveInfo& d : platform::listDrives()) roots.push_back(d.root);
  return roots;
}

// Matches on the upper-cased first character, so "e", "E:" and "e:\" are the same drive. True
// means the drive was found, even if its label is empty; on false label is unchanged.
bool GETVOLUMELABEL(std::string_view drive, std::string& label) {
  if (drive.empty()) return false;
  const char letter = platform::UPPER(drive.substr(0, 1))[0];
  for (const platform::DriveInfo& d : platform::listDrives()) {
    if (d.letter == letter) {
      label = d.label;
      return true;
    }
  }
  return false;
}

// Uses the first character as it stands, without trimming or changing its case; DISK_OK passes a
// letter it has already prepared.
bool DRIVEISWRITABLE(std::string_view drive) {
  if (drive.empty()) return false;
  std::string root = std::string(1, drive[0]) + ":" + kPathSeparator;
  if (!platform::folderExists(root)) return false;
  return creatableIn(root);
}

bool CHECKEXE() {
  // The edition decides which updater has to be present, so the same folder can give different
  // answers in the two editions.
  const char* updater = globalLogic(key::LTESSARON) ? "tsrupdate.exe" : "mrvupdate.exe";
  return platform::fileExists(globalString(key::CUPDATEPFAD) + updater);
}

bool CHECKEXE2() { return platform::fileExists(globalString(key::CUPDATEPFAD) + "mrvformulareupdate.exe"); }

bool ISVOLLUPDATE() { return platform::fileExists(globalString(key::CINIPFAD) + "MRV_6_7_8_Update.ini"); }

bool CHECKCSLIB() { return platform::zip::componentAvailable(); }
bool CHECKNETFRAMEWORK() { return platform::zip::componentAvailable(); }
bool CHECKXQTEXTCONTROL() { return true; }

namespace {

// The Exec key's quoting of one argument: in double quotes, with the characters the quoting reserves
// ('"', '`', '$', '\\') escaped once; a literal '%' is written '%%' (field codes start with '%').
std::string execArgument(std::string_view path) {
  std::string out = "\"";
  for (char c : path) {
    // The escape goes in front of the character, the doubled percent sign beside it: a$b becomes
    // "a\$b" and 50% becomes "50%%", each with the outer quotes.
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

}  // namespace

// Escaping line breaks keeps a value on its own line; a raw newline would end it and start what
// reads as another key.
std::string desktopEntryString(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  // A leading blank would be lost when the value is read.
  if (!out.empty() && out.front() == ' ') out = "\\s" + out.substr(1);
  return out;
}

// Two layers in a fixed order: first the argument quoting, then the escaping that applies to any
// string value. A single backslash in the path becomes two in the first step and four in the
// second; a reader undoes them in reverse.
std::string desktopEntryExec(std::string_view program) { return desktopEntryString(execArgument(program)); }

platform::Status createShortcut(std::string_view location, std::string_view linkName, std::string_view target,
                                std::string_view workingFolder, std::string_view description, std::string_view icon,
                                std::string_view hotKey, bool create) {
  // The flag marks the places whose entries have to be made executable further down.
  static const struct { const char* name; int csidl; bool desktop; } places[] = {
      {"DESKTOP", 16, true}, {"COMMONDESKTOP", 25, true}, {"START", 11, false},
      {"COMMONSTART", 22, false}, {"PROGRAMS", 2, false}, {"COMMONPROGRAMS", 23, false}};
  std::string link(linkName);
  bool onDesktop = false;
  const std::string where = platform::UPPER(location);
  // A location that matches no name leaves link as given, so linkName is then used as the path
  // itself.
  for (const auto& p : places) {
    if (where != p.name) continue;
    const std::string folder = GETSPECIALFOLDERPATH(p.csidl, false);
    // Only a missing folder is created, and only on request; without create the check below
    // reports it as missing.
    if (create && !folder.empty() && !platform::folderExists(folder)) {
      std::error_code ec;
      std::filesystem::create_directories(platform::nativePath(folder), ec);
      if (ec || !platform::folderExists(folder))
        return platform::Status::error("Der Ordner " + folder + " kann nicht angelegt werden: " +
                                           platform::systemErrorText(ec ? ec : std::make_error_code(std::errc::not_a_directory)),
                                       ec.value());
    }
    if (folder.empty() || !platform::folderExists(folder))
      return platform::Status::error("Der Ordner " + (folder.empty() ? std::string(location) : folder) + " fehlt.");
    link = folder + kPathSeparator + link;
    onDesktop = p.desktop;
  }
  const std::string upper = platform::UPPER(link);
  // Turns a Windows link name into a desktop entry: "Tessaron.lnk" loses its ending here and
  // becomes "Tessaron.desktop" below. The length test leaves a bare ".lnk" alone.
  if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".LNK") == 0) link.resize(link.size() - 4);
  if (platform::UPPER(link).find(".DESKTOP") == std::string::npos) link += ".desktop";
  std::string entry = "[Desktop Entry]\nType=Application\n";
  entry += "Name=" + desktopEntryString(programBaseName(link)) + "\n";
  // Empty arguments leave their key out altogether instead of writing an empty value.
  if (!target.empty()) entry += "Exec=" + desktopEntryExec(target) + "\n";
  if (!workingFolder.empty()) entry += "Path=" + desktopEntryString(workingFolder) + "\n";
  if (!description.empty()) entry += "Comment=" + desktopEntryString(description) + "\n";
  if (!icon.empty()) entry += "Icon=" + desktopEntryString(icon) + "\n";
  if (!hotKey.empty()) entry += "X-Merovista-Hotkey=" + desktopEntryString(hotKey) + "\n";
  const std::filesystem::path file = platform::nativePath(link);
  // Written as a whole, so that the desktop does not come across a half-written entry.
  platform::Status s = platform::writeFileAtomic(file, entry);
  if (!s) return s;
  // The desktop starts only entries that are executable files.
  if (onDesktop) {
    std::error_code ec;
    // Adds the execute bits to the existing permissions, for example 644 becomes 755. If this
    // fails, an error is returned although the entry has already been written.
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add, ec);
    if (ec) return platform::Status::error("Die Verknüpfung kann nicht ausführbar gemacht werden: " + platform::systemErrorText(ec), ec.value());
  }
  return platform::Status::ok();
}

// Same work as createShortcut, but the error text is dropped; callers that want to show the reason
// need the other one.
bool CREATESHORTCUT(std::string_view location, std::string_view linkName, std::string_view target,
                    std::string_view workingFolder, std::string_view description, std::string_view icon,
                    std::string_view hotKey, bool create) {
  return createShortcut(location, linkName, target, workingFolder, description, icon, hotKey, create).isOk();
}

bool QORWINEXECPAUSE3(std::string_view commandLine) {
  std::vector<std::string> parts = platform::splitCommandLine(commandLine);
  // The first part has to be an existing file as written; a bare program name is not looked up on
  // PATH here.
  if (parts.empty() || !platform::fileExists(parts[0])) return false;
  std::string program = parts[0];
  parts.erase(parts.begin());
  platform::ProcessOptions options;
  // The call blocks until the started program has ended.
  options.wait = true;
  return platform::startProcess(program, parts, options).isOk();
}

std::string SYSINFO_GETCOMPUTERNAME() { return platform::computerName(); }
std::string SYSINFO_GETUSERNAME() { return platform::userName(); }

namespace {

// The program's path as the start names it, made absolute against the folder current now: a start
// from its folder ("./Tessaron.EXE", as the stick's start script does) names its folder, and a name
// without folder is looked for on PATH, else taken beside the executable; the name itself is kept, so
// that a program started under another name is still seen under it.
std::string resolvedProgramPath(const std::string& argv0) {
  if (argv0.empty()) return argv0;
  namespace fs = std::filesystem;
  std::error_code ec;
  if (argv0.find('/') != std::string::npos) {
    // Depends on the current folder: in /media/stick "./Tessaron.EXE" becomes
    // "/media/stick/Tessaron.EXE". The normalising works on the text only and follows no links,
    // which keeps the name the program was started under.
    const fs::path absolute = fs::absolute(fs::path(argv0), ec);
    return ec ? argv0 : absolute.lexically_normal().string();
  }
  if (const std::string found = platform::findOnPath(argv0); !found.empty()) {
    const fs::path absolute = fs::absolute(fs::path(found), ec);
    // If the path cannot be made absolute, the name as found is still better than none.
    return ec ? found : absolute.lexically_normal().string();
  }
  return (platform::executablePath().parent_path() / argv0).string();
}

}  // namespace

void setProgramPath(std::string_view argv0) {
  const std::string given(argv0);
  // Held during the resolving as well, so path and argv0 change together and no reader sees a new
  // name with an old path.
  std::lock_guard lock(state().mutex);
  // The start records argv[0] again after the demo has changed the current folder: resolved once.
  if (given == state().programArgv0 && !given.empty()) return;
  state().programArgv0 = given;
  // An empty name resolves to an empty path, which makes programPath fall back to the executable.
  state().programPath = resolvedProgramPath(given);
}

namespace {

std::string programPath() {
  {
    // The inner block releases the lock before the fallback asks the platform.
    std::lock_guard lock(state().mutex);
    if (!state().programPath.empty()) return state().programPath;
  }
  return platform::executablePath().string();
}

}  // namespace

std::string SYSINFO_GETEXENAME() { return programBaseName(programPath()); }

std::string SYSINFO_GETEXEPATH() {
  std::string p = programPath();
  // Accepts both separators and keeps the last one: "/opt/mv/Tessaron.EXE" gives "/opt/mv/". A
  // path without any separator is taken to lie in the current folder.
  size_t cut = p.find_last_of("\\/");
  if (cut == std::string::npos) {
    std::error_code ec;
    return CHECKPATH(std::filesystem::current_path(ec).string());
  }
  return p.substr(0, cut + 1);
}

bool ISUSERANADMIN() { return platform::isUserAdmin(); }

}  // namespace mv
