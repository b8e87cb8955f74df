// Registration of the verbal texts' commands (see registration.h).
#include "texts/registration.h"

#include <memory>
#include <string>
#include <vector>

#include "core/settings/globals.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "texts/dlgkopietext.h"
#include "texts/dlgnotezuordnen.h"
#include "texts/dlgtextbereiche.h"
#include "texts/dlgtextformat.h"

namespace mv {

using platform::Usual;

namespace {

// The text areas are maintained in administrator mode only; elsewhere the command does nothing.
Usual TEXTBEREICHE(WINSHELL& shell) {
  if (globalLogic(key::ADMIN)) shell.openWindowClass("DLGTEXTBEREICHE");
  return Usual();
}

// The verbal texts' font is set in administrator mode only; elsewhere the command does nothing.
Usual TEXTFORMAT(WINSHELL& shell) {
  if (globalLogic(key::ADMIN)) shell.openWindowClass("DLGTEXTFORMAT");
  return Usual();
}

// The grade range dialog's argument: {area name, {rank, ...}}.
std::unique_ptr<platform::gui::WINDOW> makeGradeRange(WINSHELL& owner, const Usual& argument) {
  std::string area;
  std::vector<std::string> ranks;
  if (argument.isArray()) {
    area = argument.arrayGet(1).isString() ? argument.arrayGet(1).asString() : std::string();
    const Usual list = argument.arrayGet(2);
    if (list.isArray())
      for (const Usual& rank : *list.asArray())
        if (rank.isString()) ranks.push_back(rank.asString());
  }
  return std::make_unique<DLGNOTEZUORDNEN>(&owner, area, std::move(ranks));
}

}  // namespace

void registerTextsCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("TEXTBEREICHE", shellCommand(TEXTBEREICHE));
  r.registerCommand("TEXTFORMAT", shellCommand(TEXTFORMAT));
  r.registerWindowClass("DLGTEXTFORMAT", [](WINSHELL& owner, const Usual&) {
    return std::make_unique<DLGTEXTFORMAT>(&owner);
  });
  r.registerWindowClass("DLGTEXTBEREICHE", [](WINSHELL& owner, const Usual&) {
    return std::make_unique<DLGTEXTBEREICHE>(&owner);
  });
  r.registerWindowClass("DLGKOPIETEXT", [](WINSHELL& owner, const Usual&) {
    return std::make_unique<DLGKOPIETEXT>(&owner);
  });
  r.registerWindowClass("DLGNOTEZUORDNEN", makeGradeRange);
}

}  // namespace mv
