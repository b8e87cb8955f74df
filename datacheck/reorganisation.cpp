// The reorganisation of the shared tables (see reorganisation.h).
#include "datacheck/reorganisation.h"

#include <QString>
#include <fstream>
#include <memory>
#include <optional>

#include "controls/dlgprogress.h"
#include "core/startup/conventions.h"
#include "core/settings/globals.h"
#include "core/messages/messages.h"
#include "core/common/utilities.h"
#include "data/school_files.h"
#include "data/tables.h"
#include "data/user_count.h"
#include "datacheck/check_internal.h"
#include "datacheck/check_stamps.h"
#include "datacheck/filecheck.h"
#include "datacheck/memo_fill.h"
#include "datacheck/step_tables.h"
#include "datacheck/structure_check.h"
#include "platform/gui/boxes.h"
#include "platform/os/nocase.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

using platform::DBSERVER;
using platform::Symbol;
using platform::Usual;

namespace {

std::string protocolName(int group) { return "Protokoll_Reorganisation_" + std::to_string(group) + ".txt"; }

const char* const kOtherUsersText = "Es sind noch andere Anwender aktiv.\r\nDatenreorganisation im Moment nicht möglich!";
const char* const kInputWindowText =
    "Es ist noch ein Eingabefenster geöffnet.\r\nDatenreorganisation im Moment nicht möglich!";
const char* const kProblemText = "Es ist ein Problem beim Reorganisieren der folgenden Datei aufgetreten:\r\n";

void refuse(platform::gui::WINDOW* owner, const char* text) {
  platform::gui::TEXTBOX(owner, QStringLiteral("Hinweis"), QString::fromUtf8(text),
                         platform::gui::BUTTONOKAY | platform::gui::BOXICONHAND)
      .SHOW();
}

// The protocol of one group, written line by line as the group is worked through. A file that cannot
// be created is left out; the run goes on without it.
class Protocol {
 public:
  explicit Protocol(int group) {
    out_.open(platform::nativePath(fileIn(schoolRoot(), protocolName(group))),
              std::ios::binary | std::ios::trunc);
    line("");
    line("Protokollierung der Reorganisation");
    line("");
    line("Ausgeführt am: " + dateToText(platform::Date::today()) + "   " + timeOfDay());
    line(" ");
  }
  // The table's line: its base name in 30 characters and the outcome.
  void table(const std::string& path, bool ok) {
    line(platform::PADR(platform::ALLTRIM(FILEBASENAME(path)), 30) + (ok ? ":  OK" : ":  Nicht OK"));
  }

 private:
  void line(const std::string& text) {
    if (!out_.is_open()) return;
    out_ << platform::utf8ToCp1252(text) << "\r\n";
    out_.flush();
  }
  std::ofstream out_;
};

// Packs one table of a group: opened exclusively first, so that neither the table nor its index file is
// touched while another workstation holds it; then the index file goes (the table check run builds it
// anew from the declaration) and the deleted records are removed. An index file that cannot be deleted
// would no longer fit the packed table, so the table is then not packed. False, after the problem
// message, when the table could not be opened exclusively, its index not deleted or the pack failed.
bool packTable(const std::string& path) {
  // nobody wrote the table since the last reorganisation left it packed and indexed: nothing to do
  if (unchangedSince(StampKind::Reorganisation, path, "")) return true;
  bool ok = false;
  if (std::unique_ptr<DBSERVER> table = openTable(path, /*exclusive=*/true)) {
    ok = deleteOwnIndex(*table) && table->PACK().isOk();
    ok = table->CLOSE().isOk() && ok;
  }
  if (!ok) SHOWINFO(kProblemText + path);
  return ok;
}

// Rebuilds the index of a grade-index-card table from its declaration while this workstation holds the
// table exclusively (one that another program has open is left for the next run); a missing table is
// left to the table check run, which creates it with its orders.
// True when the index is as declared (rebuilt now, or unchanged since the last reorganisation).
bool rebuildGradeCardIndex(std::string_view file, const char* tableClass) {
  const std::string folder = indexCardFolder();
  if (!existsIn(folder, file)) return false;
  const std::string path = fileIn(folder, file);
  if (unchangedSince(StampKind::Reorganisation, path, "")) return true;
  return rebuildIndex(path, findTableClass(Symbol(tableClass))->info->indexList(), /*whileHeld=*/false) ==
         IndexBuild::Anew;
}

// The verbal texts filled (memo_fill.h): passed over when the table is unchanged since the last
// reorganisation filled them. True when every text is filled.
bool fillEmptyTexts(DLGPROGRESS& progress) {
  if (unchangedSince(StampKind::Reorganisation, verbalTablePath(), "")) return true;  // filled when last reorganised
  return fillEmptyMemos(verbalTablePath(), progress) == MemoFill::Filled;
}

}  // namespace

std::vector<std::string> GETFILES(int group) {
  std::vector<std::string> files;
  switch (group) {
    case 1: {
      for (std::string_view f : {formsTable(), coverSheetTable(), supplementSheetTable()}) files.push_back(inFormsFolder(f));
      break;
    }
    case 2: {
      for (std::string_view f :
           {pupilTable(), classTable(), verbalTable(), canonTableMerged(), assessmentTable(), assessmentSheetTable()})
        files.push_back(inDataFolder(f));
      break;
    }
    case 3: {
      files.push_back(wordingTablePath());
      if (existsIn(wordingFolder(), textKindTable())) {
        files.push_back(inWordingFolder(textKindTable()));
        files.push_back(inWordingFolder(textAreaTable()));
      }
      break;
    }
    default: break;
  }
  return files;
}

std::string protocolPath(int group) { return schoolRoot() + protocolName(group); }

namespace {

// The run itself, once the callers found no other user registered.
ReorganisationOutcome reorganise(platform::gui::WINDOW* owner) {
  // Closing the tables would leave an open input window working on closed tables.
  if (globalLogic(key::FENSTEROFFEN)) {
    refuse(owner, kInputWindowText);
    return ReorganisationOutcome::InputWindowOpen;
  }
  // None of the program's own tables may stand in the way of an exclusive opening.
  DBSERVER::closeAll();
  WaitCursor cursor;
  StampsWriting writing;
  // The tables left packed, indexed and filled: remembered once the table check at the end has run (it
  // builds the indexes the pack deleted), so that the next reorganisation passes over those nobody wrote
  // since. Nobody else is registered while it runs; a record written elsewhere meanwhile is only left
  // unpacked until the table is written again.
  std::vector<std::string> done;
  for (int group = 1; group <= 3; ++group) {
    const std::vector<std::string> files = GETFILES(group);
    Protocol protocol(group);
    for (const std::string& file : files) {
      const bool ok = packTable(file);
      protocol.table(file, ok);
      if (ok) done.push_back(file);
    }
  }
  {
    DLGPROGRESS progress(owner);
    progress.CAPTION(QStringLiteral("Datenreorganisation"));
    progress.CANCEL(false);
    progress.SHOW();
    for (const auto& [file, tableClass] : {std::pair{indexCardSubjectTable(), "DBNKK_FAECHER"},
                                           std::pair{indexCardGradeTable(), "DBNKK_NOTEN"}})
      if (rebuildGradeCardIndex(file, tableClass)) done.push_back(fileIn(indexCardFolder(), file));
    // the verbal table counts as done only when packed and every empty text filled
    if (!fillEmptyTexts(progress))
      std::erase_if(done, [](const std::string& file) { return sameTablePath(file, verbalTablePath()); });
    progress.ENDDIALOG();
  }
  FILECHECK(owner, /*whileHeld=*/false);
  for (const std::string& file : done) rememberStamp(StampKind::Reorganisation, file, file, "");
  return ReorganisationOutcome::Done;
}

}  // namespace

ReorganisationOutcome REORGANISATION(platform::gui::WINDOW* owner) {
  if (GETUSERANZAHL() > 1) {
    refuse(owner, kOtherUsersText);
    return ReorganisationOutcome::OtherUsers;
  }
  return reorganise(owner);
}

bool REORGANISATIONSTART(platform::gui::WINDOW* owner) {
  return GETUSERANZAHL() < 2 && reorganise(owner) == ReorganisationOutcome::Done;
}

void startupMaintenance(platform::gui::WINDOW* owner) {
  if (GETUSERANZAHL() < 2)
    reorganise(owner);
  else if (!existsIn(dataFolder(), pupilTable()))
    FILECHECK(owner);
}

}  // namespace mv
