// DLGKLASSENFORMULAR: the modal dialog "Zeugnisformular festlegen". The left list shows the classes of
// "Klassen.dbf" in order "Art_Stufe" (or, in pupil mode, the pupils of one class with the description
// of each pupil's form); the right list shows the current forms of "Formulare.dbf" that fit the class
// (its track, its level within VON..BIS, and the period kind chosen above). A double click on a form
// assigns it: to the class (and, on "Ja", to every class of the same level, school type and track) and
// to all its pupils, or in pupil mode to the selected pupil alone. Community-school classes of levels 9
// and 10 give their pupils fixed forms by half-year and chosen qualification. "Vorschau" shows the form
// filled with the class's data through the owner's preview; "OK" stores the two print options into
// every class, the window geometry and [Setup] "Abschnitt", and ends with 1. Assignments and removals
// are written at once, whichever way the dialog ends.
//
// Where it differs from taking everything as it comes:
//  - a double click, "Zuordnung löschen" or a special level with no class or pupil row, or no form
//    row, writes nothing; writes reach only the chosen class (with "Ja" the classes of the same level,
//    ART and the form's track) and the pupils of the classes written;
//  - the special levels look up their fixed form ids in the catalogue first and, when one is missing,
//    name it in a warning and write nothing; with a half-year other than 1 or 2 they warn and write
//    nothing;
//  - the preview hands the form's print values to the owner in memory and refuses a form file that is
//    not a plain name in the forms folder.
// The filters of the forms list are typed predicates; their texts (FILTER) are the ones the catalogue
// has always shown. Grid events (ROWSELECT, CELLCLICK, CELLDOUBLECLICK) arrive through
// GridEventReceiver, the radio buttons and the pupil-level box through BUTTONCLICK.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/all_declarations.h"
#include "forms/class_forms.h"
#include "forms/dlgklassenformular_vo.h"
#include "forms/form_services.h"
#include "platform/gui/bbrowser.h"

namespace mv {

class DLGKLASSENFORMULAR : public DLGKLASSENFORMULAR_VO, public platform::gui::GridEventReceiver {
 public:
  // modal false: a window shown without a loop of its own (benchmarks).
  explicit DLGKLASSENFORMULAR(platform::gui::WINDOW* owner, bool modal = true);
  ~DLGKLASSENFORMULAR() override;

  void POSTINIT() override;

  // [Setup] "Abschnitt" of "Merovista.ini" in the school root: 0 "Beide", 1 "Zwischenzeugnisse",
  // 2 "Jahreszeugnisse" (missing: 0; another value presses none, and SAVEZEUGNIS then writes nothing).
  void GETZEUGNIS();
  void SAVEZEUGNIS();
  // The class-row filter of track and level with the period term of the pressed button; returns its text.
  std::string FORMULAREFILTER(int64_t track, int64_t level);
  void KLASSENBROWSER();
  // The pupils of the class, on record recno (0: the first).
  void SCHUELERBROWSER(int64_t classId, int64_t recno);
  void AKTUALISIEREFORMULARE(platform::gui::CellEvent& event);

  bool CELLCLICK(platform::gui::CellEvent& event) override;
  void ROWSELECT(platform::gui::CellEvent& event) override;
  bool CELLDOUBLECLICK(platform::gui::CellEvent& event) override;
  void BUTTONCLICK(platform::gui::ControlEvent& event) override;

  void PSHKILL();
  void PSHOK();
  void PSHHILFE();
  // ZENTRIERT and WAPPEN of every class := the two option boxes.
  void ZENTRIEREN();

  void PSHVORSCHAU();
  void ZEUGNISVORSCHAU(int64_t classId, const FormPrintValues& form);
  void ZEUGNISVORSCHAU_GMS(int64_t classId, const FormPrintValues& form);
  void PSHHINWEIS();
  void GMSSTUFE9(const std::string& description, int64_t formId, int64_t classId);
  void GMSSTUFE10(const std::string& description, int64_t formId, int64_t classId);

  // State, for the owner and the tests.
  std::string FILTERBILD() const { return filterTrack_ ? trackFilterText(*filterTrack_) : std::string(); }
  bool LSCHUELERMODUS() const { return pupilMode_; }
  int64_t NSCHUELERBILD() const { return pupilTrack_; }
  int64_t NSCHUELERSTUFE() const { return pupilLevel_; }
  DBKLASSEN_VO* classTable() const { return classes_.get(); }
  DBSCHUELER_VO* pupilTable() const { return pupils_.get(); }
  DBFORMULARE_VO* formTable() const { return forms_.get(); }

 private:
  FormPeriod period() const;
  void setUpList(platform::gui::BBROWSER& grid, int captionPoints);
  bool hasClassRow() const { return classes_ && classes_->USED() && !classes_->EOF(); }
  bool hasPupilRow() const { return pupils_ && pupils_->USED() && !pupils_->EOF(); }
  bool hasFormRow() const { return forms_ && forms_->USED() && !forms_->EOF(); }
  void classRowClicked();
  void periodClicked(FilterWay way, FormPeriod period);
  void pupilLevelClicked();
  void assignToClass();
  void assignToPupil();
  void specialLevel(int64_t level, const std::string& description, int64_t formId, int64_t classId);
  void preview(int64_t classId, const FormPrintValues& form, bool communitySchool);
  platform::gui::WINDOW& previewOwner() { return OWNER() ? *OWNER() : *this; }
  void closePupils();

  std::unique_ptr<DBKLASSEN_VO> classes_;
  std::unique_ptr<DBSCHUELER_VO> pupils_;
  std::unique_ptr<DBFORMULARE_VO> forms_;
  std::unique_ptr<DBFORMULARE_VO> formNames_;  // the catalogue in order "Form", for the pupil list
  std::optional<int64_t> filterTrack_;
  bool pupilMode_ = false;
  int64_t pupilTrack_ = 0;
  int64_t pupilLevel_ = 0;
};

}  // namespace mv
