// DLGFAECHERNKK: the modeless viewer "Notenkarteikarte - Fächerkanon": the subjects of the grade index
// card ("NKK\NKK_Faecher.dbf" of the school root) of one school type and one curriculum ("neu" or
// "alt"), in their display order (order "Fach_Nr"). It reads the table and writes nothing; the table
// stays open, shared, while the dialog lives.
//
// It opens on "Grundschule" and "neu". Choosing another school type shows that type's subjects of the
// new curriculum and presses "neu" as well, so the list and the radio group always agree. The filter
// is a predicate on the track and curriculum values; DBFILTER() reports it as "ID_Bild=590.and.
// Bild_Neu=.T.". The green highlight of selected rows applies only where the table has a selection
// field AUSWAHL; the declared table has none, so no row is highlighted.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/all_declarations.h"
#include "indexcard/dlgfaechernkk_vo.h"

namespace mv {

class DLGFAECHERNKK : public DLGFAECHERNKK_VO {
 public:
  explicit DLGFAECHERNKK(platform::gui::WINDOW* owner);
  ~DLGFAECHERNKK() override;

  void POSTINIT() override;
  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;
  void BUTTONCLICK(platform::gui::ControlEvent& event) override;

  // The six school types in list order, and their track ids.
  static std::vector<std::string> GETBILDUNGSGANG();
  static const std::vector<int64_t>& trackIds();

  void ZEIGEERSTERBILDUNGSGANG();
  // Shows the subjects of the school type at position (0 counts as 1) and curriculum (true: new).
  void FILTERN(int position, bool newCurriculum);
  void PSHCLOSE();

  DBNKK_FAECHER_VO* subjects() const { return subjects_.get(); }

 private:
  void closeTable();

  std::unique_ptr<DBNKK_FAECHER_VO> subjects_;
};

}  // namespace mv
