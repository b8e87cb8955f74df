// DLGKLASSEN_SPRACHE: the modal dialog "Klassenweise Eingabe". It writes the four foreign languages,
// the religion instruction and its kind once into every pupil of the class chosen in its class list
// (class_writes.h), after the question whether that is meant for ALL pupils of the class (No is the
// default). An empty entry never clears a pupil's field; with nothing entered it says so and writes
// nothing; without a chosen class (none is chosen when it opens) it asks for one and writes nothing.
// The entries stay in the controls, so several classes can be written one after another. The
// religion label starts empty and steps "rk", "---", "ev" ... on "..."; it cannot be typed into.
// "Schließen" ends the dialog with 1 and stores nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "schoolyear/class_writes.h"
#include "schoolyear/dlgklassen_sprache_vo.h"

namespace mv {

class DLGKLASSEN_SPRACHE : public DLGKLASSEN_SPRACHE_VO {
 public:
  explicit DLGKLASSEN_SPRACHE(platform::gui::WINDOW* owner);

  // The dialog takes the size its rows need.
  void POSTINIT() override;

  // The class list of the class cache and the four kinds of religion instruction.
  static std::vector<std::string> GETKLASSEN();
  static std::vector<std::string> GETRELU_ART();

  void PSHRELUNTER();
  void PSHEINGABEN();
  void PSHCLOSE();

  // The chosen class's id, 0 when none is chosen; the entries as the write takes them.
  int64_t chosenClassId() const;
  ClassEntries entries() const;
};

}  // namespace mv
