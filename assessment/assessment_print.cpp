// The assessment sheet's print road (see assessment_print.h).
#include "assessment/assessment_print.h"

#include <utility>

#include "core/messages/messages.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"

namespace mv {

namespace {

// Built on first use, so it exists whenever provideAssessmentPrint is called; both functions start
// out empty, which leads to the notice.
AssessmentPrintCommands& commands() {
  static AssessmentPrintCommands c;
  return c;
}

// A null shell is replaced by the current one; the plain message box appears only when there is no
// current shell either.
void notice(WINSHELL* shell) {
  if (!shell) shell = currentShell();
  if (shell) {
    shell->showNotBuiltNotice();
  } else {
    SHOWINFO(kNotBuiltText, kNotBuiltCaption);
  }
}

}  // namespace

void provideAssessmentPrint(AssessmentPrintCommands c) { commands() = std::move(c); }

void BEURTEILUNG_DRUCK(WINSHELL* shell, std::string_view barcode, int mode) {
  // An empty std::function tests false. The barcode is copied because the command takes a
  // std::string.
  if (const auto& print = commands().BEURTEILUNG_DRUCK) {
    print(shell, std::string(barcode), mode);
  } else {
    notice(shell);
  }
}

void BEURTEILUNG(WINSHELL* shell, std::string_view barcode) {
  if (const auto& design = commands().BEURTEILUNG) {
    design(shell, std::string(barcode));
  } else {
    notice(shell);
  }
}

}  // namespace mv
