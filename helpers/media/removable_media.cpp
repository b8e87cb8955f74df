// The removable-media save (see removable_media.h).
#include "helpers/media/removable_media.h"

#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include <QString>

#include "helpers/core_services.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/drives.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/os/shell_files.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace fs = std::filesystem;
using platform::kPathSeparator;

namespace {

// Checks a floppy disk or USB drive and copies a list of files onto it. PLATZ tests the room,
// VORHANDEN the presence of the files, and SPEICHERN copies; each returns the object for chaining
// and leaves its answer in a flag: roomOk_, filesThere_ or success_. The names must be bare file
// names, which are joined to a folder string that already ends in a separator. mediumOk_ is set on
// construction and is not consulted again by the methods here.
const platform::Symbol kDatPfad{"CDATPFAD"};
const platform::Symbol kPrgPfad{"CPRGPFAD"};
constexpr const char* kCrLf = "\r\n";

// A static inside a function is created on first use, so the mutex and the query below exist even
// when another file's static initialiser calls in.
std::mutex& queryMutex() {
  static std::mutex m;
  return m;
}
FreeSpaceQuery& freeSpaceQuery() {
  static FreeSpaceQuery q;
  return q;
}

uint64_t freeSpaceOf(std::string_view root) {
  FreeSpaceQuery q;
  {
    std::lock_guard lock(queryMutex());
    // The query is copied under the lock and called after its release. It may therefore take its
    // time or replace itself through setFreeSpaceQueryForTesting without a deadlock. An empty
    // query means the platform is asked.
    q = freeSpaceQuery();
  }
  return q ? q(root) : platform::LAUFWERKFREI(root);
}

std::string withSeparator(std::string folder) {
  // An empty folder stays empty; adding a separator would turn "no folder" into the root of the
  // current drive.
  if (!folder.empty() && !platform::isPathSeparator(folder.back())) folder.push_back(kPathSeparator);
  return folder;
}

// The runtime's make-folder call: one level; a failure shows in the copies that follow.
void makeFolder(const std::string& folder) {
  std::error_code ec;
  fs::create_directory(platform::nativePath(folder), ec);
}

// The runtime's plain file copy, replacing an existing target.
bool plainCopy(const std::string& source, const std::string& target) {
  platform::FileOpResult r = platform::copyFiles({source}, target);
  // An OK status alone is not enough: an aborted operation or one that copied no file counts as a
  // failure too.
  return r.status.isOk() && !r.anyAborted && r.count > 0;
}

bool shellCopy(const std::string& source, const std::string& target) {
  return core_services::copyFile(source, target);
}

}  // namespace

bool isBareFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Both separators are refused on each platform, so "a.dbf" passes while "sub/a.dbf" and
  // "..\a.dbf" do not.
  return name.find_first_of("\\/") == std::string_view::npos;
}

FreeSpaceQuery setFreeSpaceQueryForTesting(FreeSpaceQuery query) {
  std::lock_guard lock(queryMutex());
  // Returns the previous query, so a test can put it back afterwards.
  return std::exchange(freeSpaceQuery(), std::move(query));
}

void RemovableMedium::testRoom(std::string_view driveRoot, const std::string& folder,
                               const std::vector<std::string>& files) {
  // The flag is false while the sizes are being added up. Files of 300000 and 500000 bytes need
  // 800000, and exactly that much free space is enough. A name that is not bare, or a file whose
  // size cannot be read, adds nothing to the sum.
  roomOk_ = false;
  uint64_t needed = 0;
  for (const std::string& name : files) {
    if (folder.empty() || !isBareFileName(name)) continue;
    std::error_code ec;
    const uintmax_t size = fs::file_size(platform::nativePath(folder + name), ec);
    if (!ec) needed += size;
  }
  roomOk_ = freeSpaceOf(driveRoot) >= needed;
}

void RemovableMedium::testPresence(const std::string& folder, const std::vector<std::string>& files) {
  // Starts from true and stops at the first name that fails, so an empty list counts as present.
  // An empty folder fails on the first name instead of being looked up in the current directory.
  filesThere_ = true;
  for (const std::string& name : files) {
    if (folder.empty() || !isBareFileName(name) || !platform::fileExists(folder + name)) {
      filesThere_ = false;
      return;
    }
  }
}

// ---- DISKETTE

DISKETTE::DISKETTE(std::string_view mode) { mediumOk_ = core_services::diskOk(drive_, mode); }

DISKETTE& DISKETTE::PLATZ(const std::vector<std::string>& files) {
  testRoom(drive_ + kPathSeparator, core_services::globalString(kDatPfad), files);
  return *this;
}

DISKETTE& DISKETTE::VORHANDEN(const std::vector<std::string>& files) {
  testPresence(drive_ + kPathSeparator, files);
  return *this;
}

// Asks once at the first file that already exists; a yes covers that file and the later ones. If
// the third of five files exists and the answer is no, two are copied and success_ is false.
DISKETTE& DISKETTE::SPEICHERN(const std::vector<std::string>& files) {
  const std::string source = core_services::globalString(kDatPfad);
  bool overwriteAll = false;
  size_t copied = 0;
  for (const std::string& name : files) {
    if (source.empty() || !isBareFileName(name)) continue;  // refused: a failed copy
    const std::string target = drive_ + kPathSeparator + name;
    if (!overwriteAll && platform::fileExists(target)) {
      const std::string question = "Die Datei " + name + " ist" + kCrLf + "bereits auf der Diskette vorhanden!" +
                                   kCrLf + "Soll sie (und die folgenden) überschrieben werden ?";
      const int reply = platform::gui::DialogBroker::instance().messageBox(
          nullptr, QStringLiteral("Warnung"), QString::fromStdString(question),
          platform::gui::BUTTONYESNO + platform::gui::BOXICONQUESTIONMARK);
      if (reply != platform::gui::BOXREPLYYES) break;  // this file and all later ones stay uncopied
      overwriteAll = true;
    }
    if (shellCopy(source + name, target)) ++copied;
  }
  // The first condition matters for an empty list, where 0 equals 0 but nothing was saved; that
  // counts as failure.
  success_ = copied > 0 && copied == files.size();
  return *this;
}

// ---- DISKUSB

DISKUSB::DISKUSB(std::string_view, std::string_view driveLetter, std::string_view exportName)
    : exportName_(exportName) {
  // Only the first character after trimming is used, so " e:\" gives "E". The writability test is
  // not made without a letter.
  const std::string trimmed = platform::ALLTRIM(driveLetter);
  if (!trimmed.empty()) letter_ = platform::UPPER(trimmed.substr(0, 1));
  mediumOk_ = !letter_.empty() && core_services::driveIsWritable(letter_);
}

std::string DISKUSB::driveText() const { return letter_.empty() ? std::string() : letter_ + ":"; }

std::string DISKUSB::exportFolder() const {
  // An empty result means there is no usable target, and the callers rely on it: saveFrom creates
  // no folder, copyList copies nothing, and testPresence fails for any listed file.
  if (letter_.empty() || !isBareFileName(exportName_)) return {};
  return driveText() + kPathSeparator + "XQ-Export" + kPathSeparator + exportName_ + kPathSeparator;
}

DISKUSB& DISKUSB::PLATZ(const std::vector<std::string>& files) {
  // Without a letter the root below would be a lone separator, and the room of some other drive
  // would be measured.
  if (letter_.empty()) {
    roomOk_ = false;
    return *this;
  }
  testRoom(driveText() + kPathSeparator, core_services::globalString(kDatPfad), files);
  return *this;
}

DISKUSB& DISKUSB::VORHANDEN(const std::vector<std::string>& files) {
  testPresence(exportFolder(), files);
  return *this;
}

// Sets success_ by the same rule as the floppy save: at least one file and no failures. The way of
// copying is passed in, because the data saves use the core's copy and DISKUSB_PRG the plain one.
// No question about existing files is asked here.
void DISKUSB::copyList(const std::string& source, const std::string& target, const std::vector<std::string>& files,
                       const std::function<bool(const std::string&, const std::string&)>& copy) {
  size_t copied = 0;
  if (!source.empty() && !target.empty()) {
    for (const std::string& name : files) {
      if (isBareFileName(name) && copy(source + name, target + name)) ++copied;
    }
  }
  success_ = copied > 0 && copied == files.size();
}

void DISKUSB::saveFrom(const std::string& source, const std::vector<std::string>& files) {
  const std::string target = exportFolder();
  if (!target.empty()) {
    const std::string exportRoot = driveText() + kPathSeparator + "XQ-Export";
    // makeFolder creates a single level, so the parent folder has to come first. Its errors are
    // not reported here; if the target is missing, the copies fail and success_ becomes false.
    if (!core_services::dirExists(exportRoot)) makeFolder(exportRoot);
    if (!core_services::dirExists(target)) makeFolder(target);
  }
  copyList(source, target, files, shellCopy);
}

DISKUSB& DISKUSB::SPEICHERN(const std::vector<std::string>& files) {
  saveFrom(core_services::globalString(kDatPfad), files);
  return *this;
}

DISKUSB& DISKUSB::SPEICHERNNKK(const std::vector<std::string>& files) {
  const std::string data = core_services::globalString(kDatPfad);
  const std::string root = data.empty() ? std::string() : core_services::getRoot(data);
  // An empty root must stay an empty source, which copyList takes as nothing to copy. Building the
  // path anyway would give a folder below the root of the current drive.
  saveFrom(root.empty() ? std::string() : withSeparator(root) + "NKK" + kPathSeparator, files);
  return *this;
}

// ---- DISKUSB_PRG

DISKUSB_PRG& DISKUSB_PRG::SPEICHERN(const std::vector<std::string>& files) {
  const std::string r = driveText();
  std::string source, target, shownFolder, purpose;
  // The export name is compared exactly, including case. Any other name, or a missing drive
  // letter, leaves source and target empty, so no folder is made and success_ becomes false.
  if (!r.empty() && exportName() == "Tessaron") {
    const std::string program = core_services::globalString(kPrgPfad);
    if (!program.empty()) source = withSeparator(program) + "Tessaron" + kPathSeparator;
    target = r + kPathSeparator + "Tessaron";
    // shownFolder is text for the message and uses backslashes throughout, while target is the
    // real path with the platform's separator.
    shownFolder = r + "\\Tessaron";
    purpose = "zum Abspeichern des Programms TESSARON angelegt!";
  } else if (!r.empty() && exportName() == "TessaronFormulare") {
    const std::string data = core_services::globalString(kDatPfad);
    const std::string root = data.empty() ? std::string() : core_services::getRoot(data);
    if (!root.empty()) source = withSeparator(root) + "Formulare" + kPathSeparator;
    target = r + kPathSeparator + "Tessaron" + kPathSeparator + "Formulare";
    shownFolder = r + "\\Tessaron\\Formulare";
    purpose = "zum Abspeichern der Formulare für TESSARON angelegt!";
  }
  if (!target.empty() && !core_services::dirExists(target)) {
    core_services::showInfo("Es wird ein Unterverzeichnis " + shownFolder + kCrLf + purpose, "Info");
    makeFolder(target);
  }
  // The separator is added only to a real target. Added to an empty one, it would make a non-empty
  // path and get past the check in copyList.
  copyList(source, target.empty() ? target : target + kPathSeparator, files, plainCopy);
  return *this;
}

}  // namespace mv
