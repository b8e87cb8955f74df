// The grade transfer command (see nkk_transfer.h).
#include "indexcard/nkk_transfer.h"

#include <optional>
#include <string>

#include "core/messages/dlganzeige.h"
#include "core/messages/messages.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/winshell.h"
#include "data/lookup_tables.h"
#include "data/lookups_pupils.h"
#include "data/school_files.h"
#include "datacheck/reorganisation.h"
#include "indexcard/dlgnkktransfer.h"
#include "indexcard/grade_transfer.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::Usual;

// Runs the command as a chain of gates: pupils present, question accepted, period key found,
// dialog confirmed. Each gate that fails returns an empty Usual before transferGrades is reached.
// What the gates yield is gathered in one request, and a callback lets the running transfer update
// the wait window. A Locked or Failed outcome ends in its own box, and the reorganisation runs
// just for a finished transfer.
Usual NKK_TRANSFER(WINSHELL& shell) {
  if (recordCount(pupilTablePath()) == 0) {
    SHOWATTENTION(kNoPupilsText, "Bitte beachten");
    return Usual();
  }
  if (!ASKCHOICE(kTransferQuestion, "Abfrage", 2)) return Usual();
  const std::optional<std::string> period = activePeriodKey();
  if (!period) {
    SHOWATTENTION(kTransferNoPeriodText, "Hinweis");
    return Usual();
  }
  GradeTransferRequest request;
  request.periodKey = *period;
  {
    // The block ends the dialog's life before the wait window opens, so its answers are copied
    // into the request inside it.
    DLGNKKTRANSFER dialog(&shell);
    const std::string proposed = platform::ALLTRIM(iniString(schoolIniFile(), "Setup", "Zeugnisdatum"));
    if (!proposed.empty()) dialog.DATUM(proposed);
    dialog.SHOW();
    // Only "OK" goes on: "Abbrechen", Escape and the close box change nothing.
    if (dialog.RESULT() != 1) return Usual();
    request.date = platform::CTOD(dialog.DATUM());
    request.yearEnd = dialog.JAHRESENDE();
  }

  DLGANZEIGE wait(&shell);
  wait.CAPTION(QString::fromUtf8("Notenkarteikarte"));
  wait.SHOW();
  wait.ANZEIGE(kTransferWaitText);
  SANDUHR(0);
  const GradeTransferOutcome outcome = transferGrades(request, [&wait](int64_t i, int64_t count) {
    wait.ANZEIGE(transferProgressText(i, count));
    SANDUHR(0);
  });
  // The wait window closes before the outcome is judged, ahead of the boxes below; each path from
  // here calls SANDUHR(1) to undo the SANDUHR(0) of the run.
  wait.ENDDIALOG();
  if (outcome.result == GradeTransferResult::Locked) {
    SANDUHR(1);
    SHOWATTENTION(kTransferLockedText, "Hinweis");
    return Usual();
  }
  if (outcome.result == GradeTransferResult::Failed) {
    SANDUHR(1);
    SHOWATTENTION(std::string(kTransferFailedText) + outcome.status.message(), "Hinweis");
    return Usual();
  }
  REORGANISATION(&shell);
  SANDUHR(1);
  SHOWINFO(kTransferDoneText, "Info");
  return Usual();
}

}  // namespace mv
