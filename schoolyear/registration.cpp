// Registration of the school-year setup's commands and windows (see registration.h).
#include "schoolyear/registration.h"

#include <memory>

#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "datacheck/deletions.h"
#include "schoolyear/class_cache.h"
#include "schoolyear/dlgkilleingaben.h"
#include "schoolyear/dlgkillnoten.h"
#include "schoolyear/dlgklasse.h"
#include "schoolyear/dlgklassenotenliste.h"

namespace mv {

using platform::Usual;

namespace {

template <class W>
void windowClass(CommandRegistry& registry, std::string_view name) {
  registry.registerWindowClass(name, [](WINSHELL& owner, const Usual&) { return std::make_unique<W>(&owner); });
}

}  // namespace

void registerSchoolYearCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("HOLEKLASSEN", [](WINSHELL&, const Usual&) { return Usual(HOLEKLASSEN()); });
  r.registerCommand("GETFORMULARVERSION", [](WINSHELL&, const Usual&) { return Usual(GETFORMULARVERSION()); });
  r.registerCommand("KILLKLASSE", [](WINSHELL& s, const Usual&) { return KILLKLASSE(s); });
  r.registerCommand("KILLEINGABEN", [](WINSHELL& s, const Usual&) { return KILLEINGABEN(s); });
  r.registerCommand("KILLEINGABE", [](WINSHELL& s, const Usual&) {
    s.openWindowClass("DLGKILLEINGABEN");
    return Usual();
  });
  // The argument is the pupil's barcode; anything that is no text deletes nothing.
  r.registerCommand("KILLVERBAL", [](WINSHELL&, const Usual& barcode) {
    return Usual(barcode.isString() && KILLVERBAL(barcode.asString()));
  });
  r.registerCommand("KILLALL", [](WINSHELL&, const Usual&) { return Usual(KILLALL()); });
  windowClass<DLGKLASSE>(r, "DLGKLASSE");
  windowClass<DLGKLASSENOTENLISTE>(r, "DLGKLASSENOTENLISTE");
  windowClass<DLGKILLNOTEN>(r, "DLGKILLNOTEN");
  windowClass<DLGKILLEINGABEN>(r, "DLGKILLEINGABEN");
}

}  // namespace mv
