// The assessment sheet commands (see assessment_sheet_print.h).
#include "printing/runs/assessment_sheet_print.h"

#include <memory>
#include <string>

#include "assessment/assessment_print.h"
#include "core/messages/messages.h"
#include "data/school_files.h"
#include "platform/os/nocase.h"
#include "printengine/designer_commands.h"
#include "printengine/list_prints.h"
#include "printing/assessment_sheet.h"

namespace mv {

namespace {

// The filled table of the pupil, held; empty when the project is missing or the build was refused.
std::shared_ptr<PrintTableHold> prepare(WINSHELL* shell, std::string_view barcode) {
  // Both commands dereference shell after this call, so a null shell has to end here; the empty
  // hold then stops them.
  if (!shell) return nullptr;
  // Tested before the build, so a missing project leaves an existing table untouched.
  if (!platform::fileExists(inFormsFolder(assessmentSheetProject()))) {
    SHOWATTENTION("Die Ausgabedatei für den Ausdruck fehlt.\r\nAusdruck nicht möglich!", "Hinweis");
    return nullptr;
  }
  std::shared_ptr<PrintTableHold> hold = CREATEDBF_BEURTEILUNG();
  if (hold) FILLDBF_BEURTEILUNG(barcode);
  return hold;
}

}  // namespace

void printAssessmentSheet(WINSHELL* shell, std::string_view barcode, int mode) {
  std::shared_ptr<PrintTableHold> hold = prepare(shell, barcode);
  if (!hold) return;
  // Mode 1 stays 1 and every other value becomes 2, so 0 or 7 prints as 2 does.
  LLPRINTBEURTEILUNG(*shell, mode == 1 ? 1 : 2);
  // The hold ends only after the print call has returned, because the table must stay open while
  // it is printed.
  hold->release();
}

void designAssessmentSheet(WINSHELL* shell, std::string_view barcode) {
  std::shared_ptr<PrintTableHold> hold = prepare(shell, barcode);
  if (!hold) return;
  LLDESIGNBEURTEILUNG(*shell);
  hold->release();
}

// Registers both commands as callbacks. Each passes its barcode on as a view, which is valid
// because the string outlives the call.
void provideAssessmentSheetCommands() {
  provideAssessmentPrint({[](WINSHELL* shell, const std::string& barcode, int mode) {
                            printAssessmentSheet(shell, barcode, mode);
                          },
                          [](WINSHELL* shell, const std::string& barcode) { designAssessmentSheet(shell, barcode); }});
}

}  // namespace mv
