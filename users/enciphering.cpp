// Enciphering of the data files at rest (see enciphering.h).
#include "users/enciphering.h"

#include <QApplication>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "core/common/utilities.h"
#include "core/messages/dlganzeige.h"
#include "core/settings/inifiles.h"
#include "data/school_files.h"
#include "platform/os/crypt_file.h"
#include "platform/os/files.h"
#include "platform/os/nocase.h"
#include "platform/runtime/crypt.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "users/cipher_key.h"

namespace mv {

namespace fs = std::filesystem;
using platform::Status;

namespace {

const char* const kSection = "Benutzer";
const char* const kStateKey = "Datenzustand";

// The runs a folder can be in, and how the state key spells them.
enum class Run { Tables, All, Decipher };

const char* runName(Run run) {
  switch (run) {
    case Run::Tables: return "verschluesseln";
    case Run::All: return "verschluesseln_alle";
    case Run::Decipher: break;
  }
  return "entschluesseln";
}

CipherStepHook& stepHook() {
  static CipherStepHook hook;
  return hook;
}

bool reached(CipherStep step, const std::string& file) { return !stepHook() || stepHook()(step, file); }

std::string userIniOf(std::string_view folder) { return CHECKPATH(folder) + std::string(kMerovistaUserIni); }

std::string displayName(const fs::path& p) {
  const std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

// The name of a file as the program writes it (UTF-8).
std::string nameOf(const fs::path& p) { return displayName(p.filename()); }

// The file's extension as the caller names it: its last four characters.
std::string lastFour(std::string_view name) { return name.size() < 4 ? std::string() : std::string(name.substr(name.size() - 4)); }

// The new extension of a file by its old one and the mode.
std::string targetExtension(std::string_view extension, int mode) {
  if (mode == kEncipher) {
    if (platform::sameFileName(extension, ".FPT")) return ".FPX";
    if (platform::sameFileName(extension, ".DBF")) return ".XQA";
    return ".SDX";
  }
  if (platform::sameFileName(extension, ".FPX")) return ".FPT";
  if (platform::sameFileName(extension, ".XQA")) return ".DBF";
  return ".CDX";
}

// The files of folder whose name ends in extension (any case), by name.
std::vector<std::string> filesEndingIn(std::string_view folder, std::string_view extension) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(platform::nativePath(folder), ec)) {
    std::error_code fileEc;
    if (!e.is_regular_file(fileEc)) continue;
    const std::string name = nameOf(e.path());
    if (name.size() > 4 && platform::sameFileName(lastFour(name), extension)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Temporary files of a run that a stopped workstation left: ours, and "<table>.XQA.tmp" and the like
// of earlier versions.
void removeLeftOverCopies(std::string_view folder) {
  platform::removeStaleTemporaries(platform::nativePath(folder));
  static const std::array<const char*, 6> kExtensions = {".DBF", ".FPT", ".CDX", ".XQA", ".FPX", ".SDX"};
  for (const std::string& name : filesEndingIn(folder, ".tmp")) {
    const std::string stem = name.substr(0, name.size() - 4);
    const bool ours = std::any_of(kExtensions.begin(), kExtensions.end(),
                                  [&](const char* e) { return platform::sameFileName(lastFour(stem), e); });
    std::error_code ec;
    if (ours) fs::remove(platform::nativePath(CHECKPATH(folder) + name), ec);
  }
}

uint32_t le(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// Whether the first bytes of an enciphered table decipher to the header of a table of that size.
bool deciphersToTable(const fs::path& file, const std::string& key, const std::string& context) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) return false;
  if (size == 0) return true;  // nothing to decipher; the run removes it
  if (size < 32) return false;
  std::array<unsigned char, 32> head{};
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return false;
  platform::CryptBlock(head, 0, key, context);
  static const std::array<unsigned char, 13> kVersions = {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32,
                                                          0x43, 0x63, 0x83, 0x8B, 0xCB, 0xF5};
  const bool version = std::find(kVersions.begin(), kVersions.end(), head[0]) != kVersions.end();
  const uint64_t records = le(&head[4], 4), headerLength = le(&head[8], 2), recordLength = le(&head[10], 2);
  return version && headerLength >= 33 && recordLength >= 1 && headerLength + records * recordLength <= size;
}

struct Keys {
  CipherKeys keys;
  const std::string& forExtension(std::string_view extension) const {
    return platform::sameFileName(extension, ".DBF") || platform::sameFileName(extension, ".XQA") ? keys.fileKey()
                                                                                                 : keys.memoKey();
  }
};

// The context of a file's key stream: its base name in upper case, which stays when the extension
// changes.
std::string contextOf(std::string_view file) { return platform::UPPER(std::string(file.substr(0, file.size() - 4))); }

// The files of a run, pass by pass: (name, extension).
std::vector<std::pair<std::string, std::string>> runFiles(std::string_view folder, Run run) {
  std::vector<std::pair<std::string, std::string>> files;
  const auto add = [&](const char* extension) {
    for (const std::string& name : filesEndingIn(folder, extension)) files.emplace_back(name, extension);
  };
  if (run == Run::Decipher) {
    add(".XQA");
    add(".FPX");
    add(".SDX");
  } else if (run == Run::All) {
    add(".DBF");
    add(".FPT");
    add(".CDX");
  } else {
    // The pupil and text tables, their memo file and their indexes, in this order, then the teacher
    // edition's kept copy of the texts (which holds them all); other tables stay.
    for (const auto& [base, extension] : std::vector<std::pair<const char*, const char*>>{
             {"Schueler", ".DBF"}, {"Verbal", ".DBF"}, {"Verbal", ".FPT"}, {"Schueler", ".CDX"}, {"Verbal", ".CDX"},
             {"Verbal_Original", ".DBF"}, {"Verbal_Original", ".FPT"}, {"Verbal_Original", ".CDX"}}) {
      const fs::path found = platform::nativePath(CHECKPATH(folder) + base + extension);
      std::error_code ec;
      if (fs::is_regular_file(found, ec)) files.emplace_back(nameOf(found), extension);
    }
  }
  return files;
}

class WaitWindow {
 public:
  WaitWindow(int mode) : status_(std::string("Es werden Daten ") + (mode == kEncipher ? "geschrieben" : "gelesen")) {
    if (!QApplication::instance()) return;
    window_ = std::make_unique<DLGANZEIGE>(nullptr);
    window_->CAPTION(QString::fromUtf8(mode == kEncipher ? "Verschlüsselung" : "Entschlüsselung"));
    window_->SHOW();
    window_->ANZEIGE(status_);
  }
  ~WaitWindow() {
    if (window_) window_->ENDDIALOG();
  }
  void done(std::string_view file) {
    if (window_) window_->ANZEIGE(status_ + "    " + contextBase(file));
  }

 private:
  static std::string contextBase(std::string_view file) { return std::string(file.substr(0, file.size() - 4)); }
  std::string status_;
  std::unique_ptr<DLGANZEIGE> window_;
};

Status runOn(std::string_view folderText, Run run) {
  const std::string folder = CHECKPATH(folderText);
  const int mode = run == Run::Decipher ? kDecipher : kEncipher;
  const auto files = runFiles(folder, run);
  // Without a file to handle the run needs no key: it only sets and releases the data lock.
  auto made = files.empty() ? platform::Result<CipherKeys>(CipherKeys({}, {})) : cipherKeys();
  if (!made) return made.status();
  const Keys keys{std::move(made).value()};
  if (run == Run::Decipher) {
    for (const auto& [name, extension] : files) {
      if (extension == ".XQA" && !deciphersToTable(platform::nativePath(folder + name), keys.keys.fileKey(), contextOf(name)))
        return Status::error("Die verschlüsselte Tabelle " + folder + name +
                             " lässt sich mit den Schlüsselangaben dieser Installation nicht entschlüsseln.\r\n"
                             "Es wurde nichts verändert.");
    }
  }
  const std::string ini = userIniOf(folder);
  Status s = iniWriteString(ini, kSection, "Zugang", "Nein");
  if (s) s = iniWriteString(ini, kSection, kStateKey, runName(run));
  if (!s) return s;
  WaitWindow wait(mode);
  // A stopped run opens access again; when that write fails too, both causes are returned.
  const auto stop = [&](Status failure) {
    const Status reopened = iniWriteString(ini, kSection, "Zugang", "Ja");
    if (reopened) return failure;
    return Status::error(failure.message() + "\r\nDer Zugang konnte nicht wieder freigegeben werden: " + reopened.message());
  };
  if (!reached(CipherStep::RunStarted, "")) return stop(Status::error("Der Lauf wurde angehalten."));
  removeLeftOverCopies(folder);
  for (const auto& [name, extension] : files) {
    s = ZUMACH_SWITCH(name, mode, extension, keys.forExtension(extension), folder);
    if (!s) return stop(s);
    wait.done(name);
  }
  if (!reached(CipherStep::RunEnding, "")) return stop(Status::error("Der Lauf wurde angehalten."));
  s = iniWriteString(ini, kSection, kStateKey, mode == kEncipher ? "verschluesselt" : "klar");
  const Status opened = iniWriteString(ini, kSection, "Zugang", "Ja");
  return s ? opened : s;
}

std::optional<Run> interruptedRun(std::string_view folder) {
  switch (dataState(folder)) {
    case DataState::EncipheringTables: return Run::Tables;
    case DataState::EncipheringAll: return Run::All;
    case DataState::Deciphering: return Run::Decipher;
    default: return std::nullopt;
  }
}

}  // namespace

DataState dataState(std::string_view folder) {
  const std::string value = iniString(userIniOf(folder), kSection, kStateKey);
  if (platform::sameFileName(value, "klar")) return DataState::Plain;
  if (platform::sameFileName(value, "verschluesselt")) return DataState::Enciphered;
  if (platform::sameFileName(value, runName(Run::Tables))) return DataState::EncipheringTables;
  if (platform::sameFileName(value, runName(Run::All))) return DataState::EncipheringAll;
  if (platform::sameFileName(value, runName(Run::Decipher))) return DataState::Deciphering;
  return DataState::Unknown;
}

bool runInterrupted(std::string_view folder) { return interruptedRun(folder).has_value(); }

bool dataEnciphered(std::string_view folder) {
  return platform::fileExists(std::string_view(CHECKPATH(folder) + std::string(pupilTableEnciphered())));
}

Status ZU(int mode) { return runOn(dataFolder(), mode == kEncipher ? Run::Tables : Run::Decipher); }

Status ZUMACH(std::string_view file, int mode, std::string_view extension, std::string_view key) {
  return ZUMACH_SWITCH(file, mode, extension, key, dataFolder());
}

Status ZU_SWITCH(int mode, std::string_view path) { return runOn(path, mode == kEncipher ? Run::All : Run::Decipher); }

Status ZUMACH_SWITCH(std::string_view file, int mode, std::string_view extension, std::string_view key,
                     std::string_view folderText) {
  // Only a file of the folder itself, of one of the kinds the enciphering knows: a name that reaches
  // elsewhere ("..", a separator) or another kind of file is refused with nothing touched.
  static constexpr std::string_view kKinds[] = {".DBF", ".FPT", ".CDX", ".XQA", ".FPX", ".SDX"};
  const bool known = std::find(std::begin(kKinds), std::end(kKinds), extension) != std::end(kKinds);
  const bool plain = !file.empty() && file != "." && file != ".." &&
                     file.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
  if (!known || !plain || file.size() < 4 || platform::UPPER(file.substr(file.size() - 4)) != extension)
    return Status::error("Die Datei " + std::string(file) + " ist keine Datei des Datenordners, die verschlüsselt wird.");
  const std::string folder = CHECKPATH(folderText);
  const fs::path source = platform::nativePath(folder + std::string(file));
  std::error_code ec;
  if (!fs::is_regular_file(source, ec)) return Status::ok();
  const std::string base(file.substr(0, file.size() >= 4 ? file.size() - 4 : 0));
  const fs::path target = platform::nativePath(folder + base + targetExtension(extension, mode));
  const auto size = fs::file_size(source, ec);
  if (ec) return Status::error("Die Datei " + displayName(source) + " kann nicht gelesen werden.", ec.value());
  if (size == 0) {
    // An empty file leaves no file at all: there is nothing to keep.
    fs::remove(target, ec);
    fs::remove(source, ec);
    return Status::ok();
  }
  Status s = platform::cryptFile(source, target, key, contextOf(file));
  if (!s) return s;
  if (fs::file_size(target, ec) != size || ec) {
    fs::remove(target, ec);
    return Status::error("Die Datei " + displayName(target) + " wurde nicht vollständig geschrieben.");
  }
  if (!reached(CipherStep::FileWritten, nameOf(target))) return Status::error("Der Lauf wurde angehalten.");
  if (!fs::remove(source, ec) || ec)
    return Status::error("Die Datei " + displayName(source) + " kann nicht gelöscht werden.", ec.value());
  if (!reached(CipherStep::SourceRemoved, nameOf(target))) return Status::error("Der Lauf wurde angehalten.");
  return Status::ok();
}

Status finishInterruptedRun(std::string_view folder) {
  const auto run = interruptedRun(folder);
  return run ? runOn(folder, *run) : Status::ok();
}

int checkTablesFree(std::string_view folderText) {
  const std::string folder = CHECKPATH(folderText);
  const auto freeToHave = [&](const char* table) {
    platform::DBSERVER server(folder + table, /*shared=*/false, /*readOnly=*/true);
    return server.USED();
  };
  if (!platform::fileExists(std::string_view(folder + "SCHUELER.DBF"))) return 5;
  if (!freeToHave("SCHUELER.DBF")) return 1;
  if (!platform::fileExists(std::string_view(folder + "VERBAL.DBF"))) return 6;
  if (!freeToHave("VERBAL.DBF")) return 2;
  return 0;
}

int CHECKDBFS() { return checkTablesFree(dataFolder()); }

void setCipherStepHook(CipherStepHook hook) { stepHook() = std::move(hook); }

}  // namespace mv
