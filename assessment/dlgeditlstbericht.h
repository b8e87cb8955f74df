// DLGEDITLSTBERICHT: the modal dialog "Lernstandsbericht bearbeiten". It prepares the report designer
// on a learning-progress layout (a list project ".lst" of the forms folder) in one of three kinds:
// 1 a new layout with the print-table columns of a class, 2 a new layout copied from the layout of a
// class, 3 the layout of a class edited directly. Each radio button enables its class list and the
// controls of its kind; "Bearbeitung starten" follows CHECK1 / CHECK2 and every change of the two
// edits. The class lists hold the entries of the cached class list (entry n is cache record n).
// Choosing a class of list 2 or 3 fetches the forms of its pupils (a choice among several) and proposes
// "<file>_Kopie_1" and "Kopie von <description>" (kind 2) or the form's own file and description
// (kind 3; a protected delivered form is refused).
//
// What "Bearbeitung starten" does in kinds 1 and 2:
//  - the typed name must be a bare name of at most 46 characters ("..\x", "a/b", "C:x" are refused)
//    and its catalogued name, name + ".lst" in capitals, must not exist in the forms folder in any
//    letter case; the layout file is written and opened under the catalogued name;
//  - kind 1 appends the catalogue row (the class's track, school kind and level, "Trebuchet MS" 10)
//    and leaves the file to the designer; kind 2 copies the template's file first and appends the row
//    (with the template's levels and font) only after the copy succeeded: a failed copy writes nothing
//    and keeps the dialog open;
//  - the row's form id comes from appendForm (under the catalogue's lock, never given out twice); when
//    the box is ticked the layout becomes the form of the class and of all its pupils (ZUORDNEN).
// Kind 3 writes nothing. Results: EDITART, KLASSENID, DATEINAME (the edit's trimmed text) and
// PROJEKTDATEI (the catalogued name of kinds 1 and 2). "Abbrechen" ends with 2, the close box with 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assessment/dlgeditlstbericht_vo.h"
#include "forms/edit_dialog_rules.h"
#include "forms/form_services.h"
#include "platform/runtime/status.h"
#include "platform/runtime/usual.h"

namespace mv {

class WINSHELL;

class DLGEDITLSTBERICHT : public DLGEDITLSTBERICHT_VO {
 public:
  explicit DLGEDITLSTBERICHT(platform::gui::WINDOW* owner);

  static std::vector<std::string> GETKLASSEN();

  void BUTTONCLICK(platform::gui::ControlEvent& event) override;
  void EDITCHANGE(platform::gui::ControlEvent& event) override;
  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;

  // "Bearbeitung starten" enabled when both edits and the entry of class list 1 (2) are not empty.
  void CHECK1();
  void CHECK2();
  // The template's layout copied to the catalogued name target.
  platform::Status KOPIEREN2(int64_t formId, const std::string& target);
  // The layout assigned to the class and all its pupils.
  platform::Status ZUORDNEN(int64_t classId, int64_t formId, const std::string& formName);
  void PSHOK();
  void PSHCANCEL() { ENDDIALOG(2); }

  int EDITART() const { return kind_; }
  int64_t KLASSENID() const { return classId_; }
  std::string DATEINAME() const;
  const std::string& PROJEKTDATEI() const { return project_; }
  // The form id of list 2 or 3, or the id of the row kinds 1 and 2 wrote.
  int64_t FORMID() const { return formId_; }
  const FormInfos& templateValues() const { return template_; }

 private:
  EditDialogControls controls();
  // The checked catalogued name of the typed file name; a refusal has been shown.
  std::optional<std::string> layoutName(bool fromTemplate);
  bool startNew();
  bool startCopy();

  int64_t listClassIds_[4] = {0, 0, 0, 0};
  int64_t classId_ = 0;
  int kind_ = 0;
  FormInfos template_;
  int64_t formId_ = 0;
  std::string project_;
};

// The longest typed layout name: with ".LST" it fills DATEINAME (50 characters) of the catalogue.
inline constexpr size_t kLayoutNameLength = 46;

// WINSHELL:LERNSTANDSBERICHT: shows DLGEDITLSTBERICHT; after "Bearbeitung starten" it refuses class id
// 0, builds the class's print table, takes the class name from the cached class list (a class missing
// there ends the command), fills the table and opens the designer through LLDESIGNLIST_LERNSTAND: kinds
// 1 and 2 on the catalogued name, kind 3 on the class's own form. True when the designer was opened.
platform::Usual LERNSTANDSBERICHT(WINSHELL& shell);

}  // namespace mv
