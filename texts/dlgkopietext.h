// DLGKOPIETEXT: the modal dialog "Textvorschläge kopieren / verschieben" of the wording library. It asks
// whether the current wording or the current area is copied or moved, and into which text kind and
// area; for the chosen area it looks up the rank of its last wording, its area number and its sorter.
// It writes nothing: the caller reads the accesses after result 1 ("OK"); "Abbrechen" gives 2, and
// the dialog has no close box.
//
// The kinds come from "Def_Texte.dbf" and the areas of a kind from "Def_Bereiche.dbf", both in record
// order; the area values from the last wording (order "Rang") of the kind whose trimmed area name
// equals the chosen one exactly. "OK" is enabled only while an area is chosen for which such a wording
// exists, so a copy never arrives with a blank area number or sorter.
#pragma once

#include <string>
#include <vector>

#include "texts/dlgkopietext_vo.h"

namespace mv {

class DLGKOPIETEXT : public DLGKOPIETEXT_VO {
 public:
  explicit DLGKOPIETEXT(platform::gui::WINDOW* owner);

  // The kind names in record order; refills the kind numbers beside them.
  std::vector<std::string> GET_DEFTEXTE();
  // The names of the kind's areas, in record order.
  static std::vector<std::string> GET_DEFBEREICHE(int kind);
  // Rank of the area's last wording (stepping over a last one of rank 0), its area number and its
  // sorter; three empty texts when no wording of the kind carries that area name.
  static std::vector<std::string> GETINFO(int kind, const std::string& area);

  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;
  void PSHOK();
  void PSHCANCEL();

  // 1 copy, 2 move; 0 until "OK".
  int ART() const { return art_; }
  // 1 the current wording, 2 the current area; 0 until "OK".
  int WAS() const { return was_; }
  // The chosen kind's number (the numeric value of its edit).
  int ID_TEXT() const;
  std::string CTEXT() const;
  std::string BEREICH() const;
  std::string CBEREICH() const { return BEREICH(); }
  std::string LASTRANG() const;
  std::string BEREICHNR() const;
  const std::string& SORTER() const { return sorter_; }

 private:
  void kindChosen();
  void areaChosen();
  void clearArea();

  int art_ = 0;
  int was_ = 0;
  std::vector<int> kindNumbers_;
  std::string sorter_;
};

}  // namespace mv
