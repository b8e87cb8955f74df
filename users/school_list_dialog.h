// What the program's schools dialog (users/dlgschulen.h) and the administration tool's
// (tools/admin/dlgschulen.h) do alike over the open school list "MerovistaSchulen.dbf" and its grid:
// the two columns, the names of entries without one, the school number a command may use, the question
// and answer of "Anlegen", "Zusatztitel", "Löschen" and "Pfadinfo", and SchoolListDialog, the one
// implementation of holding the list, "Löschen", "Pfadinfo", "Hilfe" and "Schließen" of both dialogs.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/messages/messages.h"
#include "platform/gui/bbrowser.h"
#include "platform/gui/help_display.h"
#include "platform/table/dbserver.h"

namespace mv {

// Binds the grid to the list with VERZ ("Schul-Verzeichnis", verzWidth, read-only) and SCHULE
// ("Schulname", edited in place, nameWidth when above 0, and the rest of the grid's width); columns do
// not move; the rows alternate light blue and white. False when the grid cannot take the list.
bool showSchoolList(platform::gui::BBROWSER& grid, platform::DBSERVER& list, int verzWidth, int nameWidth);

// Gives every entry without a name (SCHULE blank) the name its school's settings carry: [Setup]
// "Zusatztitel" of installationRoot + VERZ + "/Merovista.INI", else "Schulname_Zeile1". An entry whose
// VERZ is no school number, or whose school names itself nowhere, stays as it is. The list goes to its
// first record.
void fillMissingSchoolNames(platform::DBSERVER& list, std::string_view installationRoot);

// VERZ of the list's current record when it is three digits, the only form that may name a folder;
// otherwise "Der Eintrag "…" ist keine dreistellige Schulnummer." is told and "" returned.
std::string checkedSchoolNumber(platform::DBSERVER& list);

// The question of "Anlegen" for number; true for Yes.
bool askNewSchool(std::string_view number);
// What "Anlegen" tells afterwards: "Schule 004 wurde angelegt!" or "Die Schule 004 konnte nicht angelegt
// werden." with the cause.
void tellNewSchool(std::string_view number, const platform::Status& made);

// The school name as it may go into a settings file: CR, LF, "[" and "]" removed (they would start a
// line, a section or a key of their own), then blanks at both ends.
std::string titleForSettings(std::string_view name);
// "Zusatztitel": after the question, the current record's SCHULE (titleForSettings) becomes [Setup]
// "Zusatztitel" of installationRoot + VERZ + "/Merovista.INI"; a VERZ that is no school number writes
// nothing.
void writeSchoolTitle(platform::DBSERVER& list, std::string_view installationRoot, std::string_view question);

// "Löschen": after the question the current record is marked deleted (its folder stays), the list goes
// to its first record and the grid is redrawn. A deletion that cannot be stored is said ("Hinweis") and
// the entry stays.
void deleteSchoolEntry(platform::DBSERVER& list, platform::gui::BBROWSER& grid);

// "Pfadinfo": where the current record's school lies, or that its path is not known.
void showSchoolPath(platform::DBSERVER& list);

// The one implementation of what both schools dialogs are over their list: VO is the dialog's generated
// class (with the grid SCHULBROWSER). It holds the list exclusively while open, and answers "Löschen",
// "Pfadinfo", "Hilfe" (topic "Index" of "xqadmin.chm") and "Schließen"; the dialogs add their own
// commands and register the handlers.
template <class VO>
class SchoolListDialog : public VO {
 public:
  SchoolListDialog(platform::gui::WINDOW* owner, const std::string& helpFile) : VO(owner), help_(helpFile) {
    help_.ENABLEHTMLHELP(true);
  }
  ~SchoolListDialog() override { closeList(); }

  // The open list (null when it could not be had exclusively).
  platform::DBSERVER* list() const { return list_.get(); }
  void COLUMNWIDTHAUTO(platform::Symbol field) { this->SCHULBROWSER().COLUMNWIDTHAUTO(field); }
  void PSHKILL() {
    if (list_) deleteSchoolEntry(*list_, this->SCHULBROWSER());
  }
  void PSHPFAD() {
    if (list_) showSchoolPath(*list_);
  }
  void PSHHILFE() {
    const platform::Status shown = help_.SHOW("Index");
    if (!shown) SHOWINFO(shown.message(), "Hinweis");
  }
  void PSHOK() {
    closeList();
    this->ENDDIALOG(1);
  }

 protected:
  // Opens the list file exclusively, packs it, names the entries without a name (fillMissingSchoolNames
  // over installationRoot) and binds it to the grid; false (and no list) when another program holds it.
  bool openList(const std::string& file, std::string_view installationRoot, int verzWidth, int nameWidth) {
    list_ = std::make_unique<platform::DBSERVER>(file, /*shared=*/false);
    if (!list_->USED()) {
      list_.reset();
      return false;
    }
    // Packing only tidies the list; entries marked deleted stay hidden when it cannot be done.
    (void)list_->PACK();
    fillMissingSchoolNames(*list_, installationRoot);
    // A grid that cannot take the list stays empty; the list itself is open and its commands work.
    (void)showSchoolList(this->SCHULBROWSER(), *list_, verzWidth, nameWidth);
    return true;
  }
  // Lets the list go; a name typed into the grid that cannot be stored with it is said ("Hinweis").
  void closeList() {
    this->SCHULBROWSER().USE(nullptr);
    if (list_) {
      const platform::Status closed = list_->CLOSE();
      if (!closed) SHOWATTENTION("Die Schulliste konnte nicht gespeichert werden.\r\n" + closed.message(), "Hinweis");
    }
    list_.reset();
  }
  // VERZ of the selected entry when it is three digits; "" (after telling) otherwise.
  std::string selectedNumber() { return list_ ? checkedSchoolNumber(*list_) : std::string(); }

  std::unique_ptr<platform::DBSERVER> list_;
  platform::gui::HELPDISPLAY help_;
};

}  // namespace mv
