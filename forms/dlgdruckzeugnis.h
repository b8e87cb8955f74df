// DLGDRUCKZEUGNIS: the modal dialog "Zeugnisdruck", the first step of printing the report cards of a
// class. The drop-down list holds one entry per record of the cached class list (GETKLASSEN), so entry
// n is cache record n; choosing a class asks the owner for the class's form file (FormServices::
// classFormFile) and enables "Drucken" only when there is one (otherwise an information box, the
// selection cleared). The kind of print is one of three radio buttons; the five items of the second
// kind are enabled exactly while it is pressed and keep their ticks while disabled. "Drucken" ends with
// 1 and the results ART, KLASSE, KLASSENID, FORMULAR, EINDRUCK; "Abbrechen" with 2; the close box with 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/dlgdruckzeugnis_vo.h"
#include "forms/form_services.h"

namespace mv {

class DLGDRUCKZEUGNIS : public DLGDRUCKZEUGNIS_VO {
 public:
  explicit DLGDRUCKZEUGNIS(platform::gui::WINDOW* owner);

  // The entries of the class list, as GETKLASSEN gives them.
  static std::vector<std::string> GETKLASSEN();

  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;
  void BUTTONCLICK(platform::gui::ControlEvent& event) override;
  void PSHPRINT();
  void PSHCANCEL();

  int32_t ART() const { return art_; }
  const std::string& KLASSE() const { return klasse_; }
  double KLASSENID() const { return klassenId_; }
  const std::string& FORMULAR() const { return formular_; }
  const std::vector<bool>& EINDRUCK() const { return eindruck_; }
  // All five results together.
  ReportCardChoice choice() const { return {art_, klasse_, klassenId_, formular_, eindruck_}; }

 private:
  std::vector<platform::gui::CHECKBOX*> items();

  int32_t art_ = 0;
  std::string klasse_;
  double klassenId_ = 0;
  std::string formular_;
  std::vector<bool> eindruck_;
};

}  // namespace mv
