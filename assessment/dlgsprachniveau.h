// DLGSPRACHNIVEAU: the modal dialog "Sprachniveaus" with the twenty language levels of section
// [Sprachniveau] of the school's "Merovista.ini" (CINIPFAD), one edit per key: qualification (HS, WR,
// RS, GM), language (E, F, S) and grade band (1 grade 4 or better, 2 worse). Opening reads every key
// into its edit; "OK" writes all twenty as typed (an empty edit an empty value; the settings file keeps no blanks around a value) and closes;
// the close box writes nothing. A write the settings file refuses is shown and the dialog stays open.
#pragma once

#include <array>
#include <string_view>

#include "assessment/dlgsprachniveau_vo.h"
#include "platform/runtime/status.h"

namespace mv {

struct LanguageLevelKey {
  std::string_view key;   // key of [Sprachniveau], e.g. "HS_E1"
  std::string_view edit;  // control name, e.g. "SLEHS_E1"
};
// The twenty keys in dialog and file order.
const std::array<LanguageLevelKey, 20>& languageLevelKeys();

class DLGSPRACHNIVEAU : public DLGSPRACHNIVEAU_VO {
 public:
  explicit DLGSPRACHNIVEAU(platform::gui::WINDOW* owner);

  void POSTINIT() override;
  void PSHOK();

  // Writes the twenty edits into the settings file; the first refused write is returned.
  platform::Status store() const;

  // The edit of key position i (0..19).
  platform::gui::SINGLELINEEDIT& edit(size_t i) const;
};

}  // namespace mv
