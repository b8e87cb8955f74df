// Returning the entries (see return_set.h).
#include "teacheredition/return_set.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/common/drive_choice.h"
#include "core/common/fileutils.h"
#include "core/messages/dlganzeige.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/startup/file_recovery.h"
#include "core/shell/winshell.h"
#include "data/school_files.h"
#include "exchange/transfer_cipher.h"
#include "exchange/transfer_texts.h"
#include "helpers/media/removable_media.h"
#include "platform/gui/boxes.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/os/replacement.h"
#include "platform/richtext/rtf_text.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "teacheredition/edition_drive.h"
#include "teacheredition/logon.h"
#include "teacheredition/selection_dialogs.h"
#include "teacheredition/staged_tables.h"
#include "platform/os/tree_copy.h"
#include "platform/os/win_errors.h"

namespace mv {

namespace fs = std::filesystem;
using platform::ALLTRIM;
using platform::DBSERVER;
using platform::Status;
using platform::Usual;

namespace {

constexpr const char* kSaveError = "Es ist ein Fehler beim Speichern aufgetreten !";
constexpr const char* kDriveError = "Es ist ein Fehler beim Speichern aufgetreten\r\noder der Vorgang wurde abgebrochen !";
std::function<bool(const std::string&)> copyHook;

void info(WINSHELL& shell, const std::string& caption, const std::string& text) {
  platform::gui::INFOBOX(&shell, QString::fromStdString(caption), QString::fromStdString(text)).SHOW();
}

// The plain copies in the staging folder and the sealed file each gives there.
struct Piece {
  std::string_view live;    // in the data folder
  std::string_view copy;    // in the staging folder
  const char* extension;    // the sealing's extension argument
  std::string_view target;  // the name on the drive
  // What the sealing makes in the staging folder: the copy's base name with the sealed extension.
  std::string sealed() const {
    return std::string(copy.substr(0, copy.rfind('.'))) + transferTargetExtension(1, extension);
  }
};
const Piece kPieces[] = {{editionPupils().table, returnPupils().table, ".DBF", returnPupils().sealedTable},
                         {editionTexts().table, returnTexts().table, ".DBF", returnTexts().sealedTable},
                         {editionTexts().memo, returnTexts().memo, ".FPT", returnTexts().sealedMemo}};

// The removable media with the room test over the sealed files of the staging folder.
class SealedFloppy : public DISKETTE {
 public:
  SealedFloppy() : DISKETTE("write") {}
  bool room(const std::string& folder, const std::vector<std::string>& files) {
    testRoom(drive() + std::string(1, platform::kPathSeparator), folder, files);
    return MYPLATZ_OK();
  }
};
class SealedStick : public DISKUSB {
 public:
  explicit SealedStick(char letter) : DISKUSB("write", std::string(1, letter), "TessaronTransfer") {}
  bool room(const std::string& folder, const std::vector<std::string>& files) {
    testRoom(driveLetter() + ":" + std::string(1, platform::kPathSeparator), folder, files);
    return MYPLATZ_OK();
  }
};

// The distinct ID_FACH of the undeleted records of the staged copy, ascending: the ids of the lines
// transferTextKinds gives, in the same order.
std::vector<int64_t> textKindIds(const std::string& folder) {
  std::set<int64_t> ids;
  DBSERVER t(folder + std::string(transferTextTable()), true, true);
  if (!t.USED()) return {};
  const int pos = t.FIELDPOS("ID_FACH");
  if (pos > 0)
    for (t.GOTOP(); !t.EOF(); t.SKIP(1)) ids.insert(t.FIELDGET(pos).asInteger());
  t.CLOSE();
  return {ids.begin(), ids.end()};
}

// Deletes the texts of the given kinds from the staged copy and packs it.
Status removeKinds(const std::string& folder, const std::set<int64_t>& kinds) {
  if (kinds.empty()) return Status();
  DBSERVER t(folder + std::string(transferTextTable()), false);
  if (!t.USED()) return t.STATUS();
  const int pos = t.FIELDPOS("ID_FACH");
  for (t.GOTOP(); !t.EOF(); t.SKIP(1))
    if (kinds.count(t.FIELDGET(pos).asInteger()))
      if (const Status d = t.DELETE(); !d) return d;
  if (const Status p = t.PACK(); !p) return p;
  return t.CLOSE();
}

// The text choice of community-school data: the kinds not chosen leave the copy, then the empty
// texts. "&Abbruch" (or an empty copy) keeps every text.
Status chooseTexts(WINSHELL& shell, const std::string& folder) {
  const std::vector<std::string> kinds = transferTextKinds(folder);
  if (kinds.empty()) return Status();
  const std::vector<int64_t> ids = textKindIds(folder);
  DLGSELEKTION2 choice(&shell);
  Usual stock = Usual::makeArray();
  for (const std::string& k : kinds) stock.asArray()->push_back(Usual(k));
  choice.VORRAT(stock);
  choice.CAPTION(QString::fromUtf8("Text(e) für Export auswählen"));
  choice.SHOW();
  if (choice.RESULT() == 2) return Status();
  const std::set<std::string> chosen(choice.AUSWAHL().begin(), choice.AUSWAHL().end());
  std::set<int64_t> dropped;
  for (size_t i = 0; i < kinds.size() && i < ids.size(); ++i)
    if (!chosen.count(kinds[i])) dropped.insert(ids[i]);
  if (const Status removed = removeKinds(folder, dropped); !removed) return removed;
  return killEmptyTexts(folder);
}

// Puts the sealed files onto the drive as one set: each copied, read back and compared into a
// staging folder in the set's folder, then all three swapped in with one journaled replacement
// (journal there too), so that a kill leaves the earlier set or the new one under the set's names,
// never files of two runs (they share a salt). A replacement a kill interrupted there is finished or
// undone by the next return set and by the school's reading of the set. "" or the failed file with
// its cause.
std::string copySet(const std::string& staging, const fs::path& target) {
  RECOVERREPLACEMENTS({target.string()});
  auto onDrive = platform::StagingFolder::create(target);
  if (!onDrive) return target.string() + ": Auf dem Datenträger kann kein Arbeitsordner angelegt werden.";
  platform::Replacement replacement(target);
  replacement.addStaging(*onDrive);
  for (const Piece& p : kPieces) {
    if (copyHook && !copyHook(std::string(p.target))) return std::string(p.target) + ": Der Datenträger hat das Schreiben abgelehnt.";
    const fs::path copy = onDrive->path() / p.target;
    const Status c = platform::copyFileChecked(platform::resolveNoCase(fs::path(staging) / p.sealed()), copy);
    if (!c) return std::string(p.target) + ": " + c.message();
    replacement.replace(copy, target / p.target, onDrive->path() / "alt" / p.target);
  }
  if (const Status s = replacement.carryOut(); !s) return target.string() + ": " + s.message();
  return {};
}

std::vector<std::string> sealedNames() {
  std::vector<std::string> out;
  for (const Piece& p : kPieces) out.push_back(p.sealed());
  return out;
}

// The set onto drive A: the floppy checked, the room, the question before an earlier set is replaced.
// Each box that ends the run closes the wait window first, so that no wait window stays behind it.
void toFloppy(WINSHELL& shell, const std::string& staging, DLGANZEIGE& wait) {
  SealedFloppy floppy;
  if (!floppy.MYDISKETTE_OK()) return;  // DISK_OK has told the user
  if (!floppy.room(staging, sealedNames())) {
    wait.ENDDIALOG();
    info(shell, "Hinweis", "Nicht genügend Platz auf der Diskette !");
    return;
  }
  const fs::path target = platform::nativePath("A:\\");
  for (const char* name : kReturnSetFiles) {
    if (!platform::fileExists(std::string("A:\\") + name)) continue;
    const std::string question = std::string("Die Datei ") + name + " ist\r\nbereits auf der Diskette vorhanden!\r\n" +
                                 "Soll sie (und die folgenden) überschrieben werden ?";
    const int reply = platform::gui::DialogBroker::instance().messageBox(
        nullptr, QStringLiteral("Warnung"), QString::fromStdString(question),
        platform::gui::BUTTONYESNO + platform::gui::BOXICONQUESTIONMARK);
    if (reply != platform::gui::BOXREPLYYES) {
      wait.ENDDIALOG();
      info(shell, "Hinweis", kSaveError);
      return;
    }
    break;  // one Yes holds for all files
  }
  const std::string failed = copySet(staging, target);
  wait.ENDDIALOG();
  info(shell, "Hinweis",
       failed.empty() ? std::string("Es ist KEIN Fehler beim Speichern aufgetreten !\r\nBitte vergessen Sie nicht die Diskette zu beschriften !")
                      : std::string(kSaveError) + "\r\n\r\n" + failed);
}

// The set into X:\XQ-Export\TessaronTransfer\.
void toStick(WINSHELL& shell, const std::string& staging, char letter, DLGANZEIGE& wait) {
  SealedStick stick(letter);
  const std::string shown(1, letter);
  if (!stick.MYDISKETTE_OK()) {
    wait.ENDDIALOG();
    SHOWATTENTION("Speichermedium " + shown + " ist schreibgeschützt!\r\nSpeichern nicht möglich!", "Wichtiger Hinweis");
    return;
  }
  if (!stick.room(staging, sealedNames())) {
    wait.ENDDIALOG();
    info(shell, "Hinweis", std::string(kDriveError) + "\r\n\r\nAuf dem Speichermedium " + shown +
                               " ist nicht genügend Platz für den Export.");
    return;
  }
  const fs::path target = platform::nativePath(returnSetFolder(letter));
  std::error_code ec;
  fs::create_directories(target, ec);
  const std::string failed =
      ec ? returnSetFolder(letter) + ": " + platform::systemErrorText(ec) : copySet(staging, target);
  if (!failed.empty()) {
    wait.ENDDIALOG();
    info(shell, "Hinweis", std::string(kDriveError) + "\r\n\r\n" + failed);
    return;
  }
  wait.ENDDIALOG();
  info(shell, "Export für MEROVISTA",
       "Der Export für MEROVISTA wurde angelegt.\r\nSpeicherort: " + shown +
           ":\\XQ-Export\\\r\nEs ist KEIN Fehler beim Speichern aufgetreten !");
}

}  // namespace

void setReturnSetCopyHookForTesting(std::function<bool(const std::string& name)> hook) { copyHook = std::move(hook); }

std::string returnSetFolder(char letter) {
  letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  if (letter == 'A') return "A:\\";
  return std::string(1, letter) + ":\\XQ-Export\\TessaronTransfer\\";
}

Status killEmptyTexts(const std::string& folder) {
  TableFailures failures;
  DBSERVER t(folder + std::string(transferTextTable()), false);
  if (!t.USED()) return failures.failed() ? Status::error(failures.text()) : t.STATUS();
  const int pos = t.FIELDPOS("INHALT");
  if (pos > 0)
    for (t.GOTOP(); !t.EOF(); t.SKIP(1))
      if (ALLTRIM(platform::RTF2STRING(t.FIELDGET(pos).asString())).empty())
        if (const Status d = t.DELETE(); !d) return d;
  if (const Status p = t.PACK(); !p) return p;
  if (const Status c = t.CLOSE(); !c) return c;
  return failures.failed() ? Status::error(failures.text()) : Status();
}
void KILLLEERETEXTE() {
  if (const Status s = killEmptyTexts(dataFolder()); !s) SHOWATTENTION(s.message(), "Hinweis");
}

Status killExportTexts(const std::string& folder, int64_t textKind, int64_t classId) {
  TableFailures failures;
  DBSERVER t(folder + std::string(transferTextTable()), false);
  if (!t.USED()) return failures.failed() ? Status::error(failures.text()) : t.STATUS();
  const int kind = t.FIELDPOS("ID_FACH");
  const int klasse = t.FIELDPOS("ID_KLASSE");
  if (kind > 0 && klasse > 0)
    for (t.GOTOP(); !t.EOF(); t.SKIP(1))
      if (t.FIELDGET(kind).asInteger() == textKind && t.FIELDGET(klasse).asInteger() == classId)
        if (const Status d = t.DELETE(); !d) return d;
  if (const Status p = t.PACK(); !p) return p;
  if (const Status c = t.CLOSE(); !c) return c;
  return failures.failed() ? Status::error(failures.text()) : Status();
}
void KILLEXPORTTEXTE(int64_t textKind, int64_t classId) {
  if (const Status s = killExportTexts(dataFolder(), textKind, classId); !s) SHOWATTENTION(s.message(), "Hinweis");
}

Usual EXPORT_MEROVISTA(WINSHELL& shell, int mode) {
  // Closing before any class was read: there is nothing to return, and no set is written.
  if (mode == 1 && CHECKNEUSTART_TSR() == 0) return Usual();
  // 1. The drive.
  char letter = 0;
  if (mode == 0) {
    if (!ASKCHOICE("Über diesen Menüpunkt müssen die erfassten Zeugnisdaten an MEROVISTA weitergegeben werden, "
                   "damit... \r\n\r\n1. die Noten auf der zentralen Notenkarteikarte in MEROVISTA eingetragen werden "
                   "können,\r\n\r\n2. der Zeugnisdruck in MEROVISTA erfolgen kann, falls dieser nicht in TESSARON "
                   "erfolgt ist, und\r\n\r\n3. ALLE Noten an EINER zentralen Stelle in der Schule vorhanden "
                   "sind.\r\n\r\nWollen Sie die Daten exportieren?",
                   "Abfrage", 2))
      return Usual();
  } else if (const auto drive = editionDrive()) {
    letter = *drive;
  }
  if (!letter) {
    const std::string chosen = GETKOPIERZIEL("Laufwerk für die Rückgabe an Merovista");
    if (chosen.empty()) return Usual();
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(chosen[0])));
  }
  // 2. The wait window.
  DLGANZEIGE wait(&shell);
  wait.CAPTION(QString::fromUtf8("Bitte warten..."));
  wait.SHOW();
  wait.ANZEIGE("Die Daten werden gespeichert!");
  // Left-overs of an older run in the data folder (plain pupil data) go first.
  const std::string data = dataFolder();
  std::error_code ec;
  for (const std::string_view f : {returnPupils().sealedTable, returnTexts().sealedTable, returnTexts().sealedIndex,
                                   returnTexts().sealedMemo, returnPupils().table, returnTexts().table, returnTexts().memo})
    if (platform::fileExists(data + std::string(f))) fs::remove(platform::nativePath(data + std::string(f)), ec);
  // 3.-4. Checked copies in a private staging folder.
  auto staging = data.empty() ? nullptr : platform::StagingFolder::create(platform::nativePath(data));
  if (!staging) {
    wait.ENDDIALOG();
    info(shell, "Hinweis", std::string(kSaveError) + "\r\n\r\nIm Datenordner kann kein Arbeitsordner angelegt werden.");
    return Usual();
  }
  const std::string folder = staging->path().string() + "/";
  for (const Piece& p : kPieces) {
    const Status c = platform::copyFileChecked(platform::nativePath(data + std::string(p.live)), staging->path() / p.copy);
    if (!c) {
      wait.ENDDIALOG();
      info(shell, "Hinweis", std::string(kSaveError) + "\r\n\r\n" + platform::UPPER(p.live) + ": " + c.message());
      return Usual();
    }
  }
  // 5.-6. The text choice of community-school data.
  if (GETGLOBAL(key::LGMS).isLogic() && GETGLOBAL(key::LGMS).asLogic()) {
    if (const Status chosen = chooseTexts(shell, folder); !chosen) {
      wait.ENDDIALOG();
      info(shell, "Hinweis", std::string(kSaveError) + "\r\n\r\n" + platform::UPPER(returnTexts().table) + ": " + chosen.message());
      return Usual();
    }
  }
  // 7. Sealing, in the staging folder.
  const std::string password = ALLTRIM(globalString(key::CWP));
  beginTransferSet();  // the three files share a salt of their own
  for (const Piece& p : kPieces) {
    const Status sealed = ZUMACH_BACKUP_TSR(std::string(p.copy), 1, p.extension, password, folder);
    if (!sealed) {
      wait.ENDDIALOG();
      info(shell, "Hinweis", std::string(kSaveError) + "\r\n\r\n" + sealed.message());
      return Usual();
    }
  }
  // 8.-9. Onto the drive.
  if (letter == 'A')
    toFloppy(shell, folder, wait);
  else
    toStick(shell, folder, letter, wait);
  // 10.-11. The staging folder goes with its object.
  wait.ENDDIALOG();
  return Usual();
}

Usual EXPORT_MEROVISTA_MENU(WINSHELL& shell) { return EXPORT_MEROVISTA(shell, 0); }

}  // namespace mv
