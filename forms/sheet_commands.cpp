// The sheet commands of the shell (see sheet_commands.h).
#include "forms/sheet_commands.h"

#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/winshell.h"
#include "forms/class_forms.h"
#include "forms/dlgdruckdeckblatt.h"
#include "forms/dlgeditsheet.h"
#include "forms/editing_commands.h"
#include "forms/form_catalogue.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::Usual;

namespace {

// Runs the edit and print commands of the sheets: each shows a dialog, reads its results while the
// object still lives and hands them to the form services. The edit commands share one template and
// differ in the dialog class, the print commands share one function and differ in the number 1 or
// 2. For editing, the sample table has to exist before the designer opens, and a new sheet is
// stored only after the designer is done.
template <class DIALOG>
Usual editSheet(WINSHELL& shell) {
  DIALOG dialog(&shell);
  dialog.SHOW();
  if (dialog.RESULT() != 1) return Usual(false);
  FormServices& services = formServices();
  SheetDesign design;
  design.kind = dialog.kind();
  design.existing = dialog.EDITART() != 1;
  design.file = dialog.DATEI();
  design.twoUp = isTwoUpFile(design.file);
  const bool sample =
      design.kind == SheetKind::Cover ? services.createCoverSample() : services.createSupplementSample();
  // Without the sample table the designer is not opened and the command returns false.
  const bool designed = sample && services.designSheet(shell, design);
  if (dialog.EDITART() != 1) return Usual(designed);
  // Success of the designer alone does not show that the project was saved, so the file itself is
  // looked for.
  if (designed && formFileExists(design.file)) {
    const platform::Result<int64_t> id = dialog.storeNewSheet();
    if (!id) SHOWATTENTION(id.status().message(), "Info");
  } else if (designed) {
    SHOWINFO("Das neue Blatt " + design.file +
                 " wurde im Designer nicht gespeichert.\r\nEs wurde deshalb nicht in den Katalog aufgenommen.",
             "Info");
  }
  return Usual(designed);
}

void showStartWindow(WINSHELL& shell) {
  if (globalLogic(key::ADMIN)) {
    shell.ZEIGESTARTFENSTERADMIN();
  } else {
    shell.ZEIGESTARTFENSTER();
  }
}

Usual printSheets(WINSHELL& shell, int64_t kind) {
  DLGDRUCKDECKBLATT dialog(&shell, kind);
  dialog.SHOW();
  if (dialog.RESULT() == 1) {
    const auto classId = static_cast<int64_t>(dialog.KLASSENID());
    if (classId == 0) {
      // A class missing from the cached list skips the print without a message; the start window
      // still follows.
      SHOWATTENTION(kClassIdZeroText, "Bitte beachten");
    } else if (const std::optional<std::string> name = cachedClassName(classId)) {
      SheetPrint print;
      print.kind = dialog.kind();
      print.classId = classId;
      print.className = *name;
      print.file = platform::ALLTRIM(dialog.FORMULAR());
      print.values = dialog.PRINTVALUES();
      formServices().printSheets(shell, print);
    }
  }
  showStartWindow(shell);
  return Usual();
}

}  // namespace

Usual DECKBLATTEDIT(WINSHELL& shell) { return editSheet<DLGEDITDECKBLATT>(shell); }
Usual BEIBLATTEDIT(WINSHELL& shell) { return editSheet<DLGEDITBEIBLATT>(shell); }
Usual DECKBLATTDRUCK(WINSHELL& shell) { return printSheets(shell, 1); }
Usual BEIBLATTDRUCK(WINSHELL& shell) { return printSheets(shell, 2); }

}  // namespace mv
