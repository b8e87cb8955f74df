// The one road by which the assessment grid hands a pupil's assessment sheet to the report printing:
// BEURTEILUNG_DRUCK prints the sheet of a pupil (mode 1 through the preview, mode 2 straight to the
// printer), BEURTEILUNG opens the report designer on the sheet's layout "Raster.lst" with that pupil's
// data. Both take the pupil's barcode; the print builds its table from the stored ticks and takes the
// names from the pupil table.
//
// The report printing supplies the two commands with provideAssessmentPrint (a test puts a recorder
// in its place). Until it does, each call shows the notice of a function not built yet.
// All calls belong to the GUI thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace mv {

class WINSHELL;

inline constexpr int kAssessmentPreview = 1;  // print mode: the report engine's preview
inline constexpr int kAssessmentPrinter = 2;  // print mode: straight to the printer

struct AssessmentPrintCommands {
  std::function<void(WINSHELL* shell, const std::string& barcode, int mode)> BEURTEILUNG_DRUCK;
  std::function<void(WINSHELL* shell, const std::string& barcode)> BEURTEILUNG;
};

// Puts the commands in place; empty functions put the notice back.
void provideAssessmentPrint(AssessmentPrintCommands commands);

// The sheet of the pupil with that barcode, in mode kAssessmentPreview or kAssessmentPrinter.
void BEURTEILUNG_DRUCK(WINSHELL* shell, std::string_view barcode, int mode);
// The report designer on the sheet with that pupil's data.
void BEURTEILUNG(WINSHELL* shell, std::string_view barcode);

}  // namespace mv
