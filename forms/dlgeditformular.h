// DLGEDITFORMULAR: the modal dialog "Zeugnisformular bearbeiten". It prepares the report designer for
// one of three ways: 1 a new form designed with the data of a class, 2 a new form copied from the form
// of a class, 3 the own form of a class edited directly. Each radio button enables its class list and
// the controls of its way; "Bearbeitung starten" follows CHECK1 / CHECK2 and every change of the two
// edits. The class lists hold the entries of the cached class list (entry n is cache record n).
// Choosing a class of list 2 or 3 fetches the forms of its pupils (a choice among several through the
// form choice) and proposes "<file>_Kopie_1" and "Kopie von <description>" (way 2) or the form's own
// file and description (way 3; a protected delivered form is refused).
//
// What "Bearbeitung starten" does:
//  - ways 1 and 2: the typed file name loses a typed ".crd"/".lbl", must be a bare name ("..\x", "a/b",
//    "C:x" are refused) and must not exist in the forms folder in any letter case; the catalogued name
//    is that name with the kind's extension, in capitals, and the project file is written under it;
//  - way 2 copies the template's project first and appends the catalogue row (with the template's
//    levels and font) only after the copy succeeded, then assigns the form to the class when asked; a
//    failed copy leaves neither a row nor an assignment and the dialog open;
//  - way 1 writes nothing yet: its row (levels of the class, "Trebuchet MS" 10) and its assignment wait
//    for storeNewForm, which the shell command calls once the designer has saved the new project;
//  - way 3 writes nothing.
// The new rows' ids come from appendForm (form_catalogue.h). Results: EDITART, KLASSENID, DATEINAME (the
// edit's trimmed text, without extension except a label form's ".lbl" in way 3), SPALTEN, and
// PROJEKTDATEI, the project file the designer opens. "Abbrechen" ends with 2, the close box with 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "forms/dlgeditformular_vo.h"
#include "forms/edit_dialog_rules.h"
#include "forms/form_catalogue.h"
#include "forms/form_services.h"
#include "platform/runtime/status.h"

namespace mv {

class DLGEDITFORMULAR : public DLGEDITFORMULAR_VO {
 public:
  explicit DLGEDITFORMULAR(platform::gui::WINDOW* owner);

  static std::vector<std::string> GETKLASSEN();

  void BUTTONCLICK(platform::gui::ControlEvent& event) override;
  void EDITCHANGE(platform::gui::ControlEvent& event) override;
  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;

  // "Bearbeitung starten" enabled when both edits and the entry of class list 1 (2) are not empty.
  void CHECK1();
  void CHECK2();
  // The template form of that id is a label project: its file name holds no ".CRD" in any case.
  bool ISLABEL2(int64_t formId) const;
  // The template's project copied to the catalogued name of the new form (see above).
  platform::Status KOPIEREN2(int64_t formId, const std::string& target);
  // The form assigned to the class and all its pupils.
  platform::Status ZUORDNEN(int64_t classId, int64_t formId, const std::string& description);
  void PSHOK();
  void PSHCANCEL() { ENDDIALOG(2); }

  int EDITART() const { return way_; }
  int64_t KLASSENID() const { return classId_; }
  std::string DATEINAME() const;
  bool SPALTEN() const { return CHKSPALTEN().CHECKED(); }
  const std::string& PROJEKTDATEI() const { return project_; }
  // The form id of list 2 or 3, or the id of the form way 2 wrote.
  int64_t FORMID() const { return formId_; }
  // VON, BIS, font name and size of the template form.
  const FormInfos& templateValues() const { return template_; }

  // Way 1 after the designer saved the project: appends the waiting row and assigns it when asked;
  // returns the new id. Fails without a waiting row.
  platform::Result<int64_t> storeNewForm();
  bool hasWaitingForm() const { return waiting_.has_value(); }

 private:
  EditDialogControls controls();
  void wayChosen(int way);
  void classChosen(int list);
  bool startNewForm();
  bool startCopy();

  int64_t listClassIds_[4] = {0, 0, 0, 0};
  int64_t classId_ = 0;
  int way_ = 0;
  FormInfos template_;
  int64_t formId_ = 0;
  std::string project_;
  std::string directFile_;  // the file of the form chosen in list 3
  std::optional<NewFormRow> waiting_;
  bool assignWaiting_ = false;
};

}  // namespace mv
