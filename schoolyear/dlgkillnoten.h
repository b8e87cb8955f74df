// DLGKILLNOTEN: the dialog "Eingaben löschen" of the entry deletion. It asks which entries (grades,
// texts or both) and which class; it deletes nothing itself. OK is enabled only while at least one of
// the two boxes is ticked. The class comes from the list only (no typed text), and no class is chosen
// at the start: OK then asks for a class, or for the box "in ALLEN Klassen", and keeps the dialog open,
// so that every class is reached only when the user asked for it. Result 1 after OK, 2 after Abbruch.
#pragma once

#include <cstdint>
#include <string>

#include "schoolyear/deletion_commands.h"
#include "platform/gui/events.h"
#include "schoolyear/dlgkillnoten_vo.h"

namespace mv {

class DLGKILLNOTEN : public DLGKILLNOTEN_VO, public EntryDeletionContract {
 public:
  explicit DLGKILLNOTEN(platform::gui::WINDOW* owner);

  bool NOTEN() const override { return CHKNOTEN().CHECKED(); }
  bool TEXTE() const override { return CHKTEXTE().CHECKED(); }
  bool ALLEKLASSEN() const override { return CHKALLE().CHECKED(); }
  // The chosen entry of the class combo ("" when none) and its class id (0 when none).
  std::string KLASSE() const override;
  int64_t IDKLASSE() const override;

  void BUTTONCLICK(platform::gui::ControlEvent& event) override;
  void PSHOK();
  void PSHCANCEL();

 private:
  // OK follows the two boxes; the class combo is off while every class is asked for.
  void updateControls();
};

}  // namespace mv
