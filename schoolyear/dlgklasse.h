// DLGKLASSE: the single-class chooser "Klasse wählen" of the class deletion and the text prints. It
// lists the classes of the class cache in cache order with the first entry current; OK (or a double
// click on an entry) ends it with result 1, Abbruch with 2. The caller reads KLASSE (the entry text)
// and IDKLASSE (the class id at the entry's position in the cache, 0 when the list is empty).
#pragma once

#include <cstdint>
#include <string>

#include "schoolyear/deletion_commands.h"
#include "schoolyear/dlgklasse_vo.h"

namespace mv {

class DLGKLASSE : public DLGKLASSE_VO, public ClassChoiceContract {
 public:
  explicit DLGKLASSE(platform::gui::WINDOW* owner);

  std::string KLASSE() const override;
  int64_t IDKLASSE() const override;

  void PSHOK();
  void PSHCANCEL();
};

}  // namespace mv
