// The three small dialogs that the backup, the restore and the moving of a school share:
//  - DLGKOPIERZIEL, the target-drive chooser that GETKOPIERZIEL (core/common/drive_choice.h) opens
//    after it has filled the drive list. RESULT 1: a drive was chosen (ZIELDISK its list entry, "E:\"),
//    2: cancelled ("Vorgang durch Anwender abgebrochen."). While ISBACKUP is set the drive of
//    "VELMARK.INI" is preselected, the list switching to all drives when it lacks that drive.
//    A click on an entry chooses it at once; "alle Laufwerke anzeigen" lists every drive.
//  - DLGTAG, the weekday chooser: RESULT 1 to 7 for "Montag" to "Sonntag", 0 for "Abbruch"; the
//    caller sets the caption and the prompt (ANZEIGE).
//  - DLGWARNING, the warning that must be read: the caller's text, RESULT 1 "Ja", 2 "Nein".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/common/drive_choice.h"
#include "users/dlgkopierziel_vo.h"
#include "users/dlgtag_vo.h"
#include "users/dlgwarning_vo.h"

namespace mv {

class DLGKOPIERZIEL : public DLGKOPIERZIEL_VO, public DriveChoiceContract {
 public:
  explicit DLGKOPIERZIEL(platform::gui::WINDOW* owner);

  std::string ZIELDISK() const override;
  void POSTINIT() override;
  void LISTBOXCLICK(platform::gui::ControlEvent& event) override;
  void PSHOK();
  void PSHCANCEL();
  void PSHALLE();

 private:
  void fill(const std::vector<std::string>& drives);
};

class DLGTAG : public DLGTAG_VO {
 public:
  explicit DLGTAG(platform::gui::WINDOW* owner);
  void ANZEIGE(std::string_view text);
};

class DLGWARNING : public DLGWARNING_VO {
 public:
  DLGWARNING(platform::gui::WINDOW* owner, std::string_view text);
};

}  // namespace mv
