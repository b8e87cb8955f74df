// Registration of the report forms' commands (see registration.h).
#include "forms/registration.h"

#include <memory>

#include "core/messages/messages.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "data/school_files.h"
#include "forms/dlgdruckzeugnis.h"
#include "forms/dlgformulare.h"
#include "forms/editing_commands.h"
#include "forms/dlgklassenformular.h"
#include "forms/dlgdruckdeckblatt.h"
#include "forms/sheet_commands.h"
#include "forms/sheet_windows.h"
#include "entry/window/dlggmszeugnis.h"
#include "platform/os/nocase.h"
#include "platform/table/dbserver.h"
#include "platform/table/failure.h"
#include "schoolyear/class_cache.h"

namespace mv {

namespace gui = platform::gui;
using platform::Usual;

namespace {

// Fills the command registry with factories for the report form windows and with the commands that
// open or run them. Two commands have their own code here: one opens the class form assignment by
// its window class name and rebuilds the index of the forms table when the result is 1, the other
// runs the print choice as a dialog of its own and passes the choice to the form services.
// Registering opens no window and touches no table; a factory builds its window when it is called,
// with the owner given to it then.
Usual KLASSEN_FORMULAR(WINSHELL& shell) {
  if (shell.openWindowClass("DLGKLASSENFORMULAR") == 1) rebuildFormsIndex();
  return Usual();
}

Usual ZEUGNISDRUCKSTART(WINSHELL& shell) {
  HOLEKLASSEN();
  auto dialog = std::make_unique<DLGDRUCKZEUGNIS>(&shell);
  dialog->SHOW();
  // Any other result ends the command without printing. The dialog object is still alive here, so
  // its choice can be read after SHOW has returned.
  if (dialog->RESULT() == 1) formServices().printReportCards(shell, dialog->choice());
  return Usual();
}

}  // namespace

bool rebuildFormsIndex() {
  const std::string path = formsTablePath();
  // No table, no index to rebuild (the name found without regard to case).
  if (!platform::fileExists(std::string_view(path))) return true;
  platform::DBSERVER forms;
  // REINDEX rewrites the orders, so nobody else may have the table open while it runs.
  const platform::Status opened = forms.open(path, /*shared=*/false);
  if (!opened) {
    // A table held elsewhere fails quietly; any other failure has been reported by the error handler.
    if (opened.osCode() == platform::kOsSharingViolation) {
      SHOWINFO("Die Datei Formulare.DBF wird gerade an einem anderen Arbeitsplatz benutzt.\r\n"
               "Ihr Index wurde deshalb nicht neu aufgebaut.",
               "Hinweis");
    }
    // False for a table in use and for any other failure to open; REINDEX has not run, so the old
    // index stands.
    return false;
  }
  const bool rebuilt = forms.REINDEX();
  // Closed whether or not REINDEX succeeded, so that the exclusive hold on the table ends here.
  forms.CLOSE();
  return rebuilt;
}

void registerFormsCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerWindowClass("DLGKLASSENFORMULAR", [](WINSHELL&, gui::WINDOW& owner, const Usual&) {
    return std::make_unique<DLGKLASSENFORMULAR>(&owner);
  });
  r.registerWindowClass("DLGDRUCKZEUGNIS", [](WINSHELL&, gui::WINDOW& owner, const Usual&) {
    return std::make_unique<DLGDRUCKZEUGNIS>(&owner);
  });
  r.registerWindowClass("DLGFORMULARE", [](WINSHELL&, gui::WINDOW& owner, const Usual&) {
    return std::make_unique<DLGFORMULARE>(&owner);
  });
  r.registerWindowClass("DLGDECKBLAETTER", [](WINSHELL&, gui::WINDOW& owner, const Usual&) {
    return std::make_unique<DLGDECKBLAETTER>(&owner);
  });
  r.registerWindowClass("DLGBEIBLAETTER", [](WINSHELL&, gui::WINDOW& owner, const Usual&) {
    return std::make_unique<DLGBEIBLAETTER>(&owner);
  });
  // The report kind of a community-school class of level 9, asked before its form is edited.
  r.registerWindowClass("DLGGMSZEUGNIS", [](WINSHELL&, gui::WINDOW& owner, const Usual&) {
    return std::make_unique<DLGGMSZEUGNIS>(&owner);
  });
  r.registerWindowClass("DLGDRUCKDECKBLATT", [](WINSHELL&, gui::WINDOW& owner, const Usual& kind) {
    // An argument that is not a number counts as 1, the cover sheets.
    return std::make_unique<DLGDRUCKDECKBLATT>(&owner, kind.isNumber() ? kind.asInteger() : 1);
  });
  r.registerCommand("KLASSEN_FORMULAR", shellCommand(KLASSEN_FORMULAR));
  // Replaces the print engine layer's stand-in of the same name (registered before this folder).
  r.registerCommand("ZEUGNISEDIT", shellCommand(forms::ZEUGNISEDIT));
  r.registerCommand("ZEUGNISNEU", shellCommand(forms::ZEUGNISNEU));
  r.registerCommand("ZEUGNISDRUCKSTART", shellCommand(ZEUGNISDRUCKSTART));
  // The next three commands need no function of their own: each names a window class registered
  // above, so the two strings must stay the same.
  r.registerCommand("ZEUGNISVERWALTEN", windowOpener("DLGFORMULARE"));
  r.registerCommand("DECKBLATTVERWALTEN", windowOpener("DLGDECKBLAETTER"));
  r.registerCommand("BEIBLATTVERWALTEN", windowOpener("DLGBEIBLAETTER"));
  r.registerCommand("DECKBLATTEDIT", shellCommand(DECKBLATTEDIT));
  r.registerCommand("BEIBLATTEDIT", shellCommand(BEIBLATTEDIT));
  r.registerCommand("DECKBLATTDRUCK", shellCommand(DECKBLATTDRUCK));
  r.registerCommand("BEIBLATTDRUCK", shellCommand(BEIBLATTDRUCK));
}

}  // namespace mv
