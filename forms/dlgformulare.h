// DLGFORMULARE: the window "Zeugnisformulare", the catalogue of report forms "Formulare.dbf" of the
// forms folder in order "FORM" (by id). The grid shows description, file name and the "Aktuell" tick,
// which the user sets in place (the only editable column; it decides which forms the class form
// assignment offers). The list is narrowed by a track, by the kind of report (annual, interim, both)
// and by ownership ("Eigene Zeugnisse anzeigen": own forms when ticked, delivered ones when unticked);
// a track and the ownership never filter together, the kind combines with either. Own forms can be
// added, their catalogue data edited (DLGADDFORMULAR) and their rows deleted; delivered forms and the
// learning-progress report "LEB.LST" are refused. "Vorschau" shows a form filled with sample data.
//
// Where it differs from taking everything as it comes:
//  - a new form's id is drawn under the catalogue's file lock and never given out twice (appendForm);
//  - deleting a form that classes or pupils still carry asks a second time, naming how many
//    ("Nein" preset);
//  - editing keeps the row's file name as stored: the project file and its kind cannot change there;
//  - the preview refuses a file name that is not a bare name in the forms folder, and hands the form's
//    print values on in memory; [TEMP] "Ausdruck" is still written for other readers.
// The filters are typed predicates; their texts (DBFILTER) are the ones the catalogue always showed.
// It is a modal dialog owned by the shell; it reports nothing back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/all_declarations.h"
#include "forms/dlgformulare_vo.h"
#include "platform/gui/bbrowser.h"

namespace mv {

class DLGFORMULARE : public DLGFORMULARE_VO, public platform::gui::GridEventReceiver {
 public:
  explicit DLGFORMULARE(platform::gui::WINDOW* owner);
  ~DLGFORMULARE() override;

  void POSTINIT() override;

  // The track names of GETBILDUNGSGAENGE, in the table's order.
  static std::vector<std::string> GETBILDUNGSGANG();
  // The filter text for the pressed kind-of-report button over the base filter text.
  std::string GETBUTTONFILTER(const std::string& base) const;
  // Widens the column of the field to fill the grid.
  void COLUMNWIDTHAUTO(platform::Symbol field);

  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;
  void BUTTONCLICK(platform::gui::ControlEvent& event) override;
  bool CELLDOUBLECLICK(platform::gui::CellEvent& event) override;

  void PSHVORSCHAU();
  void ZEUGNISVORSCHAU(int64_t classId, const std::string& file, int64_t track, int64_t level);
  void PSHADD();
  void PSHEDIT();
  void PSHKILL();
  void PSHCLOSE() { ENDDIALOG(0); }

  // The base filter text as the last filtering action left it.
  std::string baseFilter() const;
  DBFORMULARE_VO* formTable() const { return forms_.get(); }

 private:
  // What the base filter keeps: every row, one track, own rows or delivered rows.
  enum class Base { All, Track, Own, Delivered };
  enum class Kind { Both, Annual, Interim, None };
  Kind pressedKind() const;
  // The filter text of kind over the base text.
  static std::string kindFilter(Kind kind, const std::string& base);
  // Sets the filter of base and kind on the table.
  void applyFilter(Kind kind);
  bool hasRow() const { return forms_ && forms_->USED() && !forms_->EOF(); }
  // True for a selected own row other than the learning-progress report; else says why (the
  // delivered-form warning or the learning-report information) and gives false.
  bool ownRow(std::string_view deliveredText, std::string_view learningReportText);
  platform::gui::WINDOW& previewOwner() { return OWNER() ? *OWNER() : *this; }

  std::unique_ptr<DBFORMULARE_VO> forms_;
  Base base_ = Base::All;
  int64_t track_ = 0;
};

}  // namespace mv
