// The core's own shell commands: closing, the caption, the start window in both modes and resetting
// the window sizes. The commands of the features are registered by their own folders.
#include "core/messages/messages.h"
#include "core/shell/fenster.h"
#include "core/shell/registry.h"
#include "core/shell/teacher_module.h"
#include "core/shell/winshell.h"

namespace mv {

using platform::Usual;

namespace {

Usual restoreOriginalFenster(WINSHELL&) {
  platform::Status s = mv::RESTOREORIGINALFENSTER();
  if (!s) {
    SHOWATTENTION("Die Fensterangaben konnten nicht zurückgesetzt werden:\r\n" + s.message(), "Info");
    return Usual();
  }
  SHOWINFO(kFensterResetText, "Info");
  return Usual();
}

}  // namespace

void registerCoreCommands(CommandRegistry& r) {
  r.registerCommand("FILEEXIT", [](WINSHELL& s, const Usual&) { s.FILEEXIT(); return Usual(); });
  r.registerCommand("SETZECAPTION", [](WINSHELL& s, const Usual&) { s.SETZECAPTION(); return Usual(); });
  r.registerCommand("ZEIGESTARTFENSTER", [](WINSHELL& s, const Usual&) { s.ZEIGESTARTFENSTER(); return Usual(); });
  r.registerCommand("ZEIGESTARTFENSTERADMIN", [](WINSHELL& s, const Usual&) {
    enterTeacherModule(s);
    return Usual();
  });
  r.registerCommand("RESTOREORIGINALFENSTER", shellCommand(restoreOriginalFenster));
  // The start window's commands are known names too: a choice not built yet gives the notice.
  for (const char* name : {"ZEUGNIS", "NOTENLISTESTART", "ZEUGNISDRUCKSTART", "TESSARONKOMPLETT", "FILEEXIT",
                           "EINLESENSTART", "HELPINDEX", "BEIBLATTDRUCK", "DECKBLATTDRUCK", "NOTENKKSTART",
                           "FORMULIERUNGEN", "ALLGEMEINE_BEURTEILUNG"}) {
    r.addKnownName(name);
  }
}

}  // namespace mv
