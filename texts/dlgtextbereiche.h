// DLGTEXTBEREICHE: the modal dialog "Textbereiche verwalten". It lists the text areas of one text kind
// (2, "Verbal 1", when it opens) in their order and adds, renames, deletes and moves them; the changes
// reach the area table and the area's wordings together (texts/text_areas.h). The area table stays
// open as the grid's source while the dialog is shown.
//
// Where it differs from taking everything as typed: a name that is empty, longer than the 30
// characters a wording keeps, or the name of another area of the kind is refused while the name
// dialog is still open; a kind without an area number left refuses "Neu" with a message; "Bearbeiten",
// "Löschen", "Hoch" and "Runter" are off while the kind has no area; an area's wordings are found by
// kind and sorter (not by name); a change that meets a record another workstation holds changes
// nothing and says so.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/all_declarations.h"
#include "platform/runtime/status.h"
#include "texts/dlgtextbereiche_vo.h"

namespace mv {

class DLGTEXTBEREICHE : public DLGTEXTBEREICHE_VO {
 public:
  explicit DLGTEXTBEREICHE(platform::gui::WINDOW* owner);
  ~DLGTEXTBEREICHE() override;

  // Opens the area table, sets the grid up and chooses kind 2.
  void POSTINIT() override;

  // The twelve kind names in kind order.
  static std::vector<std::string> GETFORMULIERUNGEN();
  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;

  void PSHNEU();
  void PSHEDIT();
  void PSHKILL();
  void PSHHOCH();
  void PSHRUNTER();
  void PSHCLOSE();

  // The numbering of a new area (see text_areas.h): next id, next area number of the kind (two digits;
  // past "99" when the kind has none left).
  static int32_t NEUEBEREICH_ID();
  static std::string NEUEBEREICHNR(int kind);
  // The wording side of the commands, over the wordings of kind with that sorter.
  static platform::Status BEREICHEINTRAGEN(int kind, const std::string& number, const std::string& name,
                                           const std::string& sorter);
  static platform::Status BEREICHAKTUALISIEREN(int kind, const std::string& sorter, const std::string& name);
  static platform::Result<int> TEXTELOESCHEN(int kind, const std::string& sorter);
  static platform::Status BEREICHREIHENFOLGE(int kind, const std::string& first, const std::string& second);

  // The selected kind (1 to 12) and the area table behind the grid (null before POSTINIT and after
  // closing).
  int kind() const { return kind_; }
  DBDEFBEREICHE_VO* areaTable() const { return areas_.get(); }

 private:
  void selectKind(int kind);
  bool hasCurrentArea() const;
  void updateButtons();
  // Asks a name in DLGTEXTBEREICH_EDIT; nothing unless "Speichern" ended it.
  std::optional<std::string> askName(const char* caption, const std::string& shown, int64_t exceptRecno);
  void move(int step);
  void closeTable();

  std::unique_ptr<DBDEFBEREICHE_VO> areas_;
  int kind_ = 2;
};

}  // namespace mv
