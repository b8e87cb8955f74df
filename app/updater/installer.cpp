// The install of an update package (see installer.h).
#include "app/updater/installer.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <thread>

#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/startup/single_instance.h"
#include "core/startup/update_install.h"
#include "data/school_files.h"
#include "data/update_backups.h"
#include "platform/net/update_set.h"
#include "platform/os/files.h"
#include "platform/os/nocase.h"
#include "platform/os/profile.h"
#include "platform/os/replacement.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/zip/folder_zip.h"
#include "platform/os/tree_copy.h"

namespace mv::updater {

namespace fs = std::filesystem;
using platform::Status;

namespace {

std::function<void(const std::string&)>& installHook() {
  static std::function<void(const std::string&)> h;
  return h;
}

void progress(const Options& o, const std::string& what, int percent) {
  if (o.progress) o.progress(what, percent);
}

fs::path native(const std::string& folder) { return platform::nativePath(folder); }

// A folder path without its trailing separator, so that it names the folder itself.
fs::path folderPath(const std::string& folder) {
  std::string text = native(folder).string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string commonFolder(const Options& o) {
  return CHECKPATH(o.commonFolder.empty() ? GETSPECIALFOLDERPATH(35) : o.commonFolder);
}

// The school number: the argument, else the school root's own folder name ("001").
std::string schoolNumber(const Arguments& a) {
  if (!a.schoolNumber.empty()) return a.schoolNumber;
  return folderPath(a.school).filename().string();
}

// The top folders of the kind's package and their targets.
std::map<std::string, std::string> topFolders(const Arguments& a, const Options& o) {
  if (a.kind == "formulare") return {{"Formulare", CHECKPATH(a.forms)}};
  if (a.kind == "tessaron") return {{"Programm", CHECKPATH(a.program)}};
  const std::string base = commonFolder(o) + "Halvoris/Merovista/";
  return {{"Programm", CHECKPATH(a.program)},
          {"Lieferung", base + schoolNumber(a) + "/"},
          {"Vorlage", base + "000/"}};
}

// The nearest existing folder of a path and its device.
dev_t deviceOf(fs::path p) {
  std::error_code ec;
  while (!p.empty() && !fs::exists(p, ec)) p = p.parent_path();
  struct stat st {};
  if (p.empty() || ::stat(p.c_str(), &st) != 0) return 0;
  return st.st_dev;
}

fs::path existingParent(fs::path p) {
  std::error_code ec;
  while (!p.empty() && !fs::is_directory(p, ec)) p = p.parent_path();
  return p;
}

// The entry of that name in folder in any letter case, else folder / name.
fs::path entryIn(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (platform::sameFileName(it->path().filename().string(), name)) return it->path();
  return folder / name;
}

// Staging folders, one per file system, each beside a target.
class StagingPool {
 public:
  StagingPool(platform::Replacement& r, fs::path noteFolder, std::vector<fs::path> covered)
      : replacement_(r), note_(std::move(noteFolder)), covered_(std::move(covered)) {}
  // A staging folder on the file system of target: inside target when it is a folder, else beside it.
  platform::Result<platform::StagingFolder*> on(const fs::path& target) {
    const dev_t dev = deviceOf(target);
    for (auto& s : folders_)
      if (deviceOf(s->path()) == dev) return s.get();
    std::error_code ec;
    const fs::path parent = fs::is_directory(target, ec) ? target : existingParent(target.parent_path());
    // A place the recovery does not look at on its own is noted for it.
    if (std::find(covered_.begin(), covered_.end(), parent) == covered_.end())
      if (Status noted = platform::notePlace(note_, parent); !noted) return noted;
    auto s = platform::StagingFolder::create(parent);
    if (!s) return Status::error("Im Ordner " + parent.string() + " kann nicht geschrieben werden.");
    replacement_.addStaging(*s);
    folders_.push_back(std::move(s));
    return folders_.back().get();
  }
  void adopt(std::unique_ptr<platform::StagingFolder> s) {
    replacement_.addStaging(*s);
    folders_.push_back(std::move(s));
  }

 private:
  platform::Replacement& replacement_;
  fs::path note_;
  std::vector<fs::path> covered_;
  std::vector<std::unique_ptr<platform::StagingFolder>> folders_;
};

// Plans every file of staged in place of the file of that name below target, recursing into folders
// that exist on both sides; the replaced ones go below aside, the places taken go to placed.
Status plan(platform::Replacement& r, const fs::path& staged, const fs::path& target, const fs::path& aside,
            std::vector<fs::path>& placed) {
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(staged, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
  if (ec) return Status::error("Der Ordner " + staged.string() + " kann nicht gelesen werden.");
  std::sort(entries.begin(), entries.end());
  fs::create_directories(aside, ec);
  for (const fs::path& e : entries) {
    const fs::path existing = entryIn(target, e.filename().string());
    const bool folder = fs::is_directory(fs::symlink_status(e, ec));
    if (folder && fs::is_directory(fs::symlink_status(existing, ec))) {
      if (Status s = plan(r, e, existing, aside / e.filename(), placed); !s) return s;
      continue;
    }
    r.replace(e, existing, aside / e.filename());
    placed.push_back(existing);
  }
  return Status::ok();
}

// A file staged from bytes, moved into place by the replacement.
Status stageBytes(platform::Replacement& r, StagingPool& pool, const fs::path& target, const std::string& bytes) {
  auto s = pool.on(target);
  if (!s) return s.status();
  const fs::path staged = (*s)->path() / ("neu-" + target.filename().string());
  if (Status w = platform::writeFileAtomic(staged, bytes); !w) return w;
  r.replace(staged, target, (*s)->path() / ("alt-" + target.filename().string()));
  return Status::ok();
}

// The school's tables that the next data update restores, and their backups' places.
struct BackupFile {
  std::string folder, name, backupFolder, backup;
};
std::vector<BackupFile> backupFiles(const Arguments& a) {
  auto folder = [](const std::string& f) { return f.empty() ? std::string() : CHECKPATH(f); };
  const std::string school = CHECKPATH(a.school), data = folder(a.data), forms = folder(a.forms);
  const std::string nkk = school + "NKK/", texts = school + "Formulierungen/",
                    saved = school + std::string(kWordingBackupFolder) + "/";
  return {{forms, "Formulare.dbf", forms, updateBackupName("Formulare.dbf")},
          {forms, "Beiblaetter.dbf", forms, updateBackupName("Beiblaetter.dbf")},
          {forms, "Deckblaetter.dbf", forms, updateBackupName("Deckblaetter.dbf")},
          {data, std::string(canonTableMerged()), data, updateBackupName(canonTableMerged())},
          {data, std::string(canonIndexMerged()), data, updateBackupName(canonIndexMerged())},
          {nkk, "NKK_Noten.dbf", nkk, updateBackupName("NKK_Noten.dbf")},
          {nkk, "NKK_Faecher.dbf", nkk, updateBackupName("NKK_Faecher.dbf")},
          {texts, "MRVTexte.dbf", saved, "MRVTexte.dbf"},
          {texts, "MRVTexte.cdx", saved, "MRVTexte.cdx"}};
}

// Each backup is a checked copy of the live file, staged and moved into place with the update; a
// backup folder that does not exist yet comes whole with its files.
Status stageBackups(platform::Replacement& r, StagingPool& pool, const Arguments& a) {
  int n = 0;
  std::map<fs::path, fs::path> newFolders;  // backup folder -> its staged copy
  for (const BackupFile& b : backupFiles(a)) {
    if (b.folder.empty() || b.backupFolder.empty()) continue;
    const fs::path live = entryIn(folderPath(b.folder), b.name);
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(live, ec))) continue;
    const fs::path folder = folderPath(b.backupFolder);
    auto s = pool.on(folder);
    if (!s) return s.status();
    ++n;
    if (!fs::is_directory(folder, ec)) {
      auto [it, made] = newFolders.emplace(folder, (*s)->path() / ("sicherung-ordner-" + std::to_string(n)));
      fs::create_directories(it->second, ec);
      if (Status c = platform::copyFileChecked(live, it->second / b.backup); !c) return c;
      continue;
    }
    const fs::path staged = (*s)->path() / ("sicherung-" + std::to_string(n));
    if (Status c = platform::copyFileChecked(live, staged); !c) return c;
    r.replace(staged, entryIn(folder, b.backup), (*s)->path() / ("alt-sicherung-" + std::to_string(n)));
  }
  for (const auto& [folder, staged] : newFolders) r.replace(staged, folder, staged.string() + "-alt");
  return Status::ok();
}

// FVERSION of the school root's "FormularVersion.DBF" set to version, on a staged copy.
Status stageFormVersion(platform::Replacement& r, StagingPool& pool, const Arguments& a, const std::string& version) {
  const fs::path live = entryIn(folderPath(a.school), "FormularVersion.DBF");
  auto s = pool.on(live);
  if (!s) return s.status();
  const fs::path staged = (*s)->path() / "FormularVersion.DBF";
  std::error_code ec;
  if (fs::is_regular_file(live, ec)) {
    if (Status c = platform::copyFileChecked(live, staged); !c) return c;
  } else if (Status made = platform::DBSERVER::DBCREATE(staged.string(), {{"FVERSION", 'C', 10, 0, ""}}); !made) {
    return made;
  }
  {
    platform::DBSERVER t(staged.string(), false);
    if (!t.USED()) return Status::error("Die Tabelle FormularVersion.DBF kann nicht geöffnet werden.");
    t.GOTOP();
    if (t.EOF() && !t.APPEND()) return Status::error("Die Tabelle FormularVersion.DBF kann nicht ergänzt werden.");
    if (Status put = t.FIELDPUT("FVERSION", platform::Usual(version)); !put) return put;
    if (Status done = t.COMMIT(); !done) return done;
    t.CLOSE();
  }
  r.replace(staged, live, (*s)->path() / "alt-FormularVersion.DBF");
  return Status::ok();
}

// The set in the update folder leaves it inside the install's replacement (moved aside with the
// replaced files), so a finished install never leaves a set to run again and an undone one keeps it.
// Kept: "XQNachrichten.inf" and what the install itself places there (placed).
Status emptySetInside(platform::Replacement& r, StagingPool& pool, const Arguments& a, const std::vector<fs::path>& placed) {
  const fs::path update = folderPath(a.update);
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(update, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!fs::is_regular_file(it->symlink_status(ec)) || platform::sameFileName(name, "XQNachrichten.inf")) continue;
    if (name.starts_with(platform::kStagingPrefix) || name.starts_with(platform::kJournalPrefix)) continue;
    const bool replaced = std::any_of(placed.begin(), placed.end(), [&](const fs::path& p) {
      return p.lexically_normal() == it->path().lexically_normal();
    });
    if (!replaced) files.push_back(it->path());
  }
  if (files.empty()) return Status::ok();
  auto s = pool.on(update);
  if (!s) return s.status();
  const fs::path aside = (*s)->path() / "satz";
  for (const fs::path& f : files) r.putAside(f, aside / f.filename());
  return Status::ok();
}

// Waits for the running program to end; the lock is held for the install.
platform::Result<std::unique_ptr<SingleInstance>> waitForProgram(const Arguments& a, const Options& o) {
  const std::string edition = a.kind == "tessaron" ? "Tessaron" : "Merovista";
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(o.lockWaitSeconds);
  for (;;) {
    if (auto lock = SingleInstance::acquire(edition, o.lockFolder)) return lock;
    if (std::chrono::steady_clock::now() >= until)
      return Status::error("Das Programm läuft noch; bitte beenden Sie es und starten Sie das Update erneut.");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

// The school root as an install's recovery needs it: an absolute folder that exists.
bool schoolFolderUsable(const Arguments& a) {
  return !a.school.empty() && native(a.school).is_absolute() && platform::folderExists(a.school);
}

// The largest file of a set that is read: sets are held in memory from their one read to the unpacking.
constexpr uint64_t kSetFileCap = uint64_t(2) << 30;

Status checkArguments(const Arguments& a) {
  if (a.kind != "programm" && a.kind != "tessaron" && a.kind != "formulare")
    return Status::error("Die Art des Updates \"" + a.kind + "\" ist unbekannt.");
  for (const std::string* folder : {&a.update, &a.program, &a.school})
    if (folder->empty() || !native(*folder).is_absolute() || !platform::folderExists(*folder))
      return Status::error("Der Ordner \"" + *folder + "\" fehlt.");
  if (a.kind == "formulare" && (a.forms.empty() || !native(a.forms).is_absolute()))
    return Status::error("Der Formularordner fehlt.");
  if (a.kind == "programm" && a.schoolNumber.find_first_of("/\\.") != std::string::npos)
    return Status::error("Die Schulnummer \"" + a.schoolNumber + "\" ist ungültig.");
  // The package: a plain file directly in the update folder.
  std::error_code ec;
  const fs::path package = native(a.package);
  const fs::path folder = fs::canonical(native(a.update), ec);
  if (ec || !fs::is_regular_file(fs::symlink_status(package, ec)) ||
      fs::canonical(package.parent_path(), ec) != folder)
    return Status::error("Das Update-Paket \"" + a.package + "\" liegt nicht im Update-Ordner.");
  return Status::ok();
}

}  // namespace

platform::Result<Arguments> parseArguments(const std::vector<std::string>& list) {
  Arguments a;
  const std::map<std::string, std::string*> names = {
      {"--art", &a.kind},          {"--paket", &a.package},        {"--update", &a.update},
      {"--programm", &a.program},  {"--schule", &a.school},        {"--daten", &a.data},
      {"--formulare", &a.forms},   {"--vorversion", &a.previous},  {"--schulnummer", &a.schoolNumber}};
  std::map<std::string, bool> seen;
  for (size_t i = 0; i < list.size(); i += 2) {
    if (list[i] == "--neustart") {
      if (i + 1 >= list.size()) return Status::error("Dem Argument \"" + list[i] + "\" fehlt sein Wert.");
      a.restart.push_back(list[i + 1]);
      continue;
    }
    auto it = names.find(list[i]);
    if (it == names.end()) return Status::error("Das Argument \"" + list[i] + "\" ist unbekannt.");
    if (seen[list[i]]) return Status::error("Das Argument \"" + list[i] + "\" steht zweimal.");
    if (i + 1 >= list.size()) return Status::error("Dem Argument \"" + list[i] + "\" fehlt sein Wert.");
    seen[list[i]] = true;
    *it->second = list[i + 1];
  }
  for (const char* required : {"--art", "--paket", "--update", "--programm", "--schule"})
    if (!seen[required]) return Status::error(std::string("Das Argument \"") + required + "\" fehlt.");
  return a;
}

std::vector<fs::path> installFolders(const Arguments& a, const Options& o) {
  std::vector<fs::path> out = {folderPath(a.school), folderPath(a.program)};
  auto add = [&out](const fs::path& p) {
    if (!p.empty() && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  };
  std::error_code ec;
  for (const auto& [top, target] : topFolders(a, o)) {
    const fs::path folder = folderPath(target);
    add(fs::is_directory(folder, ec) ? folder : existingParent(folder.parent_path()));
  }
  if (!a.data.empty()) add(folderPath(a.data));
  if (!a.forms.empty()) add(folderPath(a.forms));
  return out;
}

void recoverInterruptedInstall(const Arguments& a, const Options& o) {
  const fs::path note = folderPath(a.school) / std::string(kRunningNote);
  std::error_code ec;
  std::vector<fs::path> folders = installFolders(a, o);
  for (const fs::path& p : platform::notedPlaces(folderPath(a.school))) folders.push_back(p);
  folders.push_back(folderPath(a.update));  // temporary files of a killed download or copy there
  platform::recoverReplacements(folders);
  fs::remove(note, ec);
}

Status installUpdate(const Arguments& a, const Options& o) {
  // An install cut short is finished or undone before anything else, the arguments' checks included:
  // the killed run may have moved the set aside, and only its recovery puts it back.
  std::unique_ptr<SingleInstance> held;
  if (schoolFolderUsable(a)) {
    progress(o, "Warten auf das Ende des Programms …", 0);
    auto lock = waitForProgram(a, o);
    if (!lock) return lock.status();
    held = std::move(*lock);
    recoverInterruptedInstall(a, o);
  }
  if (Status s = checkArguments(a); !s) return s;

  const fs::path school = folderPath(a.school);
  platform::Replacement replacement(school);
  StagingPool pool(replacement, school, installFolders(a, o));
  auto unpacked = platform::StagingFolder::create(school);
  if (!unpacked) return Status::error("Im Ordner " + school.string() + " kann nicht geschrieben werden.");
  const fs::path unpackRoot = unpacked->path();
  pool.adopt(std::move(unpacked));
  std::error_code ec;

  // Each file of the set is read once, into a sealed copy in memory; the check, the version and the
  // unpacking all read those copies, so no file changed or swapped afterwards (in the update folder or
  // anywhere else) is ever used.
  progress(o, "Prüfen des Updates …", 5);
  const std::string versionFile = a.kind == "formulare" ? "Formularversion.inf" : "version.inf";
  const std::string packageName = native(a.package).filename().string();
  auto set = net::SealedSet::read(native(a.update), versionFile, kSetFileCap);
  if (!set) return Status::error("Das Update kann nicht gelesen werden: " + set.status().message());
  const net::UpdateSetCheck check =
      net::verifyUpdateSet(*set, readInstallationSettings(CHECKPATH(o.keyFolder)).updateKey, versionFile, packageName);
  if (!check.ok) return Status::error("Das Update ist unvollständig oder nicht echt. " + check.failure);
  const std::string version = platform::ALLTRIM(platform::cp1252ToUtf8(
      platform::profileValueOfText(set->file(versionFile)->bytes(), "VersionInfo", "ThisVersion").value_or("")));
  const UpdateKind kind = a.kind == "formulare" ? UpdateKind::Forms
                          : a.kind == "tessaron" ? UpdateKind::TeacherProgram
                                                 : UpdateKind::Program;
  if (Status gate = checkUpdateVersion(version, installedVersion(kind, a.school)); !gate) {
    UPDATEVERZLEEREN(CHECKPATH(a.update));
    return gate;
  }
  if (installHook()) installHook()("geprueft");

  fs::create_directories(unpackRoot / "paket", ec);
  progress(o, "Entpacken des Updates …", 10);
  const platform::SealedCopy* package = set->file(packageName);
  const auto result = platform::zip::FolderUnZip(package->path(), (unpackRoot / "paket").string(), "", false,
                                                 [&](const std::string&, uint64_t done, uint64_t total) {
                                                   if (total > 0) progress(o, "Entpacken des Updates …", 10 + int(60 * done / total));
                                                   return false;
                                                 });
  // The copy's own name means nothing to the user: the failure names the package.
  if (!result.ok()) return Status::error(platform::STRTRAN(result.detail, package->path(), a.package));

  // Only the kind's top folders, as folders.
  const auto tops = topFolders(a, o);
  std::vector<std::pair<fs::path, std::string>> present;
  for (fs::directory_iterator it(unpackRoot / "paket", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    auto top = tops.find(name);
    if (top == tops.end() || !fs::is_directory(fs::symlink_status(it->path(), ec)))
      return Status::error("Das Update-Paket enthält den unerwarteten Eintrag \"" + name + "\".");
    present.emplace_back(it->path(), top->second);
  }
  if (present.empty()) return Status::error("Das Update-Paket enthält keine Dateien.");

  progress(o, "Vorbereiten der Dateien …", 75);
  std::vector<fs::path> placed;
  for (const auto& [staged, targetText] : present) {
    const fs::path target = folderPath(targetText);
    auto s = pool.on(target);
    if (!s) return s.status();
    fs::path from = staged;
    if ((*s)->path() != unpackRoot) {
      // Another file system: the folder is copied next to its target first, so the moves are renames.
      from = (*s)->path() / ("neu-" + staged.filename().string());
      if (Status c = platform::copyTreeChecked(staged, from); !c) return c;
    }
    const fs::path aside = (*s)->path() / ("alt-" + staged.filename().string());
    if (!fs::is_directory(target, ec)) {
      fs::create_directories(target.parent_path(), ec);
      replacement.replace(from, target, aside);  // a new folder comes whole
      placed.push_back(target);
    } else if (Status p = plan(replacement, from, target, aside, placed); !p) {
      return p;
    }
  }
  if (a.kind == "programm") {
    if (Status b = stageBackups(replacement, pool, a); !b) return b;
    const std::string marker = "[Update]\r\nVorversion=" + a.previous + "\r\n";
    if (Status m = stageBytes(replacement, pool, entryIn(school, "MRV_6_7_8_Update.ini"), marker); !m) return m;
  } else if (a.kind == "formulare") {
    if (Status f = stageFormVersion(replacement, pool, a, version); !f) return f;
  }
  if (Status e = emptySetInside(replacement, pool, a, placed); !e) return e;
  if (installHook()) installHook()("entpackt");

  // The note names the folders for the next run; it goes once every move is made.
  std::string note;
  for (const fs::path& f : installFolders(a, o)) note += f.string() + "\n";
  const fs::path notePath = school / std::string(kRunningNote);
  if (Status n = platform::writeFileAtomic(notePath, note); !n) return n;
  progress(o, "Ersetzen der Dateien …", 85);
  const Status carried = replacement.carryOut();
  fs::remove(notePath, ec);
  if (!carried) return carried;

  progress(o, std::string(kInstalledText), 100);
  return Status::ok();
}

std::string restartProgram(const Arguments& a) {
  if (a.kind != "tessaron") return CHECKPATH(a.program) + "merovista";
  return entryIn(folderPath(a.program), std::string(kTeacherStartFile)).string();
}

std::vector<std::string> restartArguments(const Arguments& a) {
  if (!a.restart.empty()) return a.restart;
  if (a.schoolNumber.empty()) return {};
  return {"/S:" + a.schoolNumber};
}

void setInstallHookForTesting(std::function<void(const std::string&)> hook) { installHook() = std::move(hook); }

}  // namespace mv::updater
