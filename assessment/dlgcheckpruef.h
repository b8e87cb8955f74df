// DLGCHECKPRUEF: "Überprüfung der Versetzung", the scope of a promotion check, modal. It opens with the
// pupil choice pressed; the caller gives both choices their texts (SCHUELER, KLASSE). "OK" ends it with
// 1, "Abbrechen" with 2, the close box with 0. ERGEBNIS is 1 while the class choice is pressed (check
// the whole class) and 2 otherwise (the selected pupil).
#pragma once

#include <string>
#include <string_view>

#include "assessment/dlgcheckpruef_vo.h"

namespace mv {

class DLGCHECKPRUEF : public DLGCHECKPRUEF_VO {
 public:
  explicit DLGCHECKPRUEF(platform::gui::WINDOW* owner);

  void POSTINIT() override;
  void PSHOK();
  void PSHCANCEL();

  void SCHUELER(std::string_view text);
  const std::string& SCHUELER() const { return schueler_; }
  void KLASSE(std::string_view text);
  const std::string& KLASSE() const { return klasse_; }
  int ERGEBNIS() const;

 private:
  std::string schueler_;
  std::string klasse_;
};

}  // namespace mv
