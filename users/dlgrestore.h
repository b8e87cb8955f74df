// DLGRESTORE: the choice of the backup set to read back, modal, without a close box. The source
// drive (all drives, or a root typed in), the weekday sets found on it for the active report period
// with their date and time (weekdays without a set are greyed), or "Pfad zur Sicherheitskopie selbst
// bestimmen"; beside it the last registered backup of "Merovista.ini". RESULT 1 to read back, 2
// cancelled. Choosing a weekday asks first, naming the set's date, time and report period.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "users/backup_sets.h"
#include "users/dlgrestore_vo.h"

namespace mv {

class DLGRESTORE : public DLGRESTORE_VO {
 public:
  explicit DLGRESTORE(platform::gui::WINDOW* owner);

  void LISTBOXSELECT(platform::gui::ControlEvent& event) override;
  // Fills the weekday texts from the sets on the drive of root and enables the weekdays that have one.
  void TAGEINFOS(std::string_view driveRoot);
  void PSHOK();
  void PSHCANCEL();

  // The drive text as chosen or typed.
  std::string LAUFWERK() const;
  // "1" ... "7" for "Montag" ... "Sonntag", "8" for a folder of one's own, "" for none.
  std::string TAG() const;

 private:
  platform::gui::RADIOBUTTON& dayButton(int tag) const;
  platform::gui::FIXEDTEXT& dayText(int tag) const;
};

// The confirmation of a restore: the question and the set's date, time and report period (its folder's
// parent, as the backup names it), with a warning when that is not the active report period. True for Yes.
bool confirmRestore(std::string_view setFolder);

}  // namespace mv
