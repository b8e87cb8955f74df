// The start-up data steps and the data-check shell commands (see startup_steps.h).
#include "datacheck/startup_steps.h"

#include <functional>

#include "core/settings/globals.h"
#include "core/shell/registry.h"
#include "core/startup/sequencer.h"
#include "core/common/utilities.h"
#include "core/shell/winshell.h"
#include "data/school_files.h"
#include "datacheck/corrections.h"
#include "datacheck/structure_check.h"
#include "datacheck/update_merge.h"
#include "datacheck/wording_checks.h"

namespace mv {

// Makes the data-check routines reachable by name in two places: the start-up sequence and the
// shell's command table. Two local adapters turn plain callables into the form each registry
// expects; the one for steps answers Continue, the one for commands an empty value. Several
// routines are entered in both, so the same code runs at start and on request. What gets
// registered holds its own copy of the callable and refers to no local of this function.
void registerDataSteps() {
  // The wrapped callable returns nothing, so Continue follows whatever the routine found; a
  // routine has no return value with which to halt the sequence.
  auto provide = [](StepName name, std::function<void(StepContext&)> run) {
    StepRegistry::instance().provide(name, [run](StepContext& c) {
      run(c);
      return StepOutcome::Continue;
    });
  };
  // The form-version table is brought to its declaration before the form version is read again.
  provide(step::DBCHECK_FORMULARVERSION, [](StepContext&) {
    // The report DBCHECK returns is dropped: the sequence goes on even when the table was in use.
    DBCHECK(formVersionTablePath(), platform::Symbol("DBFORMULARVERSION"));
  });
  provide(step::CLEANRELUNTER, [](StepContext&) { CLEANRELUNTER(); });
  provide(step::CHECKWRS, [](StepContext&) { CHECKWRS(); });
  provide(step::CHECKNOTENWORTE, [](StepContext&) { CHECKNOTENWORTE(); });
  // The shell comes from the step context here, while the command of the same name passes the
  // window it was sent to.
  provide(step::CHECK_NEUDBFS, [](StepContext& c) { CHECK_NEUDBFS(c.shell); });
  provide(step::CHECK_DEFBEREICHE, [](StepContext&) { CHECK_DEFBEREICHE(); });
  provide(step::CHECKDEFBEREICHE, [](StepContext&) { CHECKDEFBEREICHE(); });

  // The senders use no result.
  CommandRegistry& commands = CommandRegistry::instance();
  // The reference to the registry is used only while this function runs; the registered lambda
  // copies run alone and ignores the argument sent with the command.
  auto command = [&commands](const char* name, std::function<void(WINSHELL&)> run) {
    commands.registerCommand(name, [run](WINSHELL& shell, const platform::Usual&) {
      run(shell);
      return platform::Usual();
    });
  };
  command("CLEANRELUNTER", [](WINSHELL&) { CLEANRELUNTER(); });
  command("CHECKWRS", [](WINSHELL&) { CHECKWRS(); });
  command("CHECKNOTENWORTE", [](WINSHELL&) { CHECKNOTENWORTE(); });
  command("UPDATEFAECHERKANON", [](WINSHELL&) { UPDATEFAECHERKANON(); });
  command("CHECKKLASSEN", [](WINSHELL&) { CHECKKLASSEN(); });
  command("NOTENART_EINTRAG", [](WINSHELL&) { NOTENART_EINTRAG(); });
  command("KORREKTURFAECHERKANON", [](WINSHELL& s) { KORREKTURFAECHERKANON(&s); });
  command("CHECK_FAECHERKANON", [](WINSHELL&) { CHECK_FAECHERKANON(); });
  command("CHECK_ZEUGNISEINTRAGSCHUELER", [](WINSHELL&) { CHECK_ZEUGNISEINTRAGSCHUELER(); });
  command("CHECK_NEUDBFS", [](WINSHELL& s) { CHECK_NEUDBFS(&s); });
  command("CHECK_FORMULIERUNGEN", [](WINSHELL&) { CHECK_FORMULIERUNGEN(); });
  command("CHECK_FORMULIERUNGEN2", [](WINSHELL&) { CHECK_FORMULIERUNGEN2(); });
  command("CHECK_DEFBEREICHE", [](WINSHELL&) { CHECK_DEFBEREICHE(); });
  command("CHECKDEFBEREICHE", [](WINSHELL&) { CHECKDEFBEREICHE(); });
  command("CHECKNOTENFELD", [](WINSHELL&) { CHECKNOTENFELD(); });
}

}  // namespace mv
