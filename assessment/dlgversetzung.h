// DLGVERSETZUNG: the not-promoted list of a class, modal and resizable (its opening size is its
// smallest). The grid shows the class's
// "X_NichtVersetzung.dbf" (promotion_tables.h) with "Zuname" (120), "Vorname" (120) and "Grund" (the
// width left), Arial 11, rows light blue and white in turn; it follows the window, and the buttons
// keep their place at the bottom right. The caller sets the caption (the rule set's title).
// "Drucken" prints the list through the report "versetzung.rpt" of the report folder (table alias
// "Nichtversetzung", variable "Klasse" = the class name) into the preview; a report that cannot be
// loaded gets the warning "Die Ausgabedatei für den Ausdruck fehlt. Ausdruck nicht möglich!" instead
// of printing nothing silently. A list that cannot be opened leaves the grid empty.
// All calls belong to the GUI thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "assessment/dlgversetzung_vo.h"
#include "platform/runtime/symbol.h"

namespace mv::platform {
class DBSERVER;
}

namespace mv {

inline constexpr std::string_view kPromotionReportFile = "versetzung.rpt";
inline constexpr std::string_view kReportMissingText = "Die Ausgabedatei für den Ausdruck fehlt.\r\nAusdruck nicht möglich!";

class DLGVERSETZUNG : public DLGVERSETZUNG_VO {
 public:
  DLGVERSETZUNG(platform::gui::WINDOW* owner, std::string_view className);
  ~DLGVERSETZUNG() override;

  void POSTINIT() override;
  bool QUERYCLOSE() override;
  void PSHCLOSE();
  void PSHDRUCKEN();

  // Fits the field's open column to the width the other open columns leave (at least 10); false, and
  // nothing redrawn, when the grid has no such column.
  bool COLUMNWIDTHAUTO(platform::Symbol field);
  void VERSETZUNGSDRUCK();

  const std::string& className() const { return className_; }
  platform::DBSERVER* table() const { return table_.get(); }

 private:
  void closeTable();

  std::string className_;
  std::unique_ptr<platform::DBSERVER> table_;
};

}  // namespace mv
