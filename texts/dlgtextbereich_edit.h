// DLGTEXTBEREICH_EDIT: the small modal dialog that asks for the name of a text area. The caller sets the
// caption and the name shown (ANZEIGE) and may hand it a check of the name: "Speichern" then shows the
// check's message (caption "Info") and keeps the dialog open instead of ending it. Results: 1 after
// "Speichern", 2 after "Abbrechen", 0 when it was closed through its frame or with Escape.
#pragma once

#include <functional>
#include <string>

#include "texts/dlgtextbereich_edit_vo.h"

namespace mv {

class DLGTEXTBEREICH_EDIT : public DLGTEXTBEREICH_EDIT_VO {
 public:
  // Why a name cannot be taken; "" accepts it.
  using NameCheck = std::function<std::string(const std::string& name)>;

  explicit DLGTEXTBEREICH_EDIT(platform::gui::WINDOW* owner, NameCheck check = {});

  // The text of the edit, as typed.
  std::string ANZEIGE() const;
  void ANZEIGE(const std::string& name);

  void PSHSAVE();
  void PSHCANCEL();

 private:
  NameCheck check_;
};

}  // namespace mv
