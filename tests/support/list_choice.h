// Choosing in a combo box as the user does: the entry is made current and the box reports it as
// activated, so the window's reaction to the choice runs.
#pragma once

#include <QComboBox>

#include "platform/gui/controls.h"

namespace mv::testing {

// The user chooses the entry at position (1-based) of the list.
inline void choose(platform::gui::COMBOBOX& list, int position) {
  list.comboBox()->setCurrentIndex(position - 1);
  emit list.comboBox()->activated(position - 1);
}

}  // namespace mv::testing
