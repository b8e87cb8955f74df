// Registration of the teacher edition's package commands (see registration.h).
#include "teacheredition/registration.h"

#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "core/startup/sequencer.h"
#include "teacheredition/class_package.h"
#include "teacheredition/return_set.h"

namespace mv {

namespace {
platform::Usual stringArray(const std::vector<std::string>& items) {
  platform::Usual out = platform::Usual::makeArray();
  for (const std::string& s : items) out.asArray()->push_back(platform::Usual(s));
  return out;
}
std::string text(const platform::Usual& v) { return v.isString() ? v.asString() : std::string(); }
}  // namespace

void registerTeacherEditionCommands() {
  CommandRegistry& r = CommandRegistry::instance();
  r.registerCommand("IMPORT_MEROVISTA", [](WINSHELL& shell, const platform::Usual& fromStartup) {
    return IMPORT_MEROVISTA(shell, fromStartup.isLogic() && fromStartup.asLogic());
  });
  r.registerCommand("EXPORT_MEROVISTA", [](WINSHELL& shell, const platform::Usual& mode) {
    return EXPORT_MEROVISTA(shell, mode.isNumber() ? static_cast<int>(mode.asInteger()) : 0);
  });
  r.registerCommand("EXPORT_MEROVISTA_MENU", shellCommand(EXPORT_MEROVISTA_MENU));
  r.registerCommand("GETKLASSEN1", [](WINSHELL&, const platform::Usual&) { return stringArray(GETKLASSEN1()); });
  r.registerCommand("CREATE_VERBAL2", [](WINSHELL&, const platform::Usual&) {
    CREATE_VERBAL2();
    return platform::Usual();
  });
  r.registerCommand("KILLLEERETEXTE", [](WINSHELL&, const platform::Usual&) {
    KILLLEERETEXTE();
    return platform::Usual();
  });
  // GETIDFROMKLASSEN and KILLEXPORTTEXTE take an array of their two arguments.
  r.registerCommand("GETIDFROMKLASSEN", [](WINSHELL&, const platform::Usual& args) {
    if (!args.isArray() || args.asArray()->size() < 2) return platform::Usual(int64_t{0});
    return platform::Usual(GETIDFROMKLASSEN(text((*args.asArray())[0]), text((*args.asArray())[1])));
  });
  r.registerCommand("KILLEXPORTTEXTE", [](WINSHELL&, const platform::Usual& args) {
    if (args.isArray() && args.asArray()->size() >= 2)
      KILLEXPORTTEXTE((*args.asArray())[0].asInteger(), (*args.asArray())[1].asInteger());
    return platform::Usual();
  });
  // The closing of the edition sends the return set (mode 1) before the log-off; whatever the export
  // reported, the closing goes on.
  StepRegistry::instance().provide(step::EXPORT_MEROVISTA, [](StepContext& c) {
    if (c.shell) EXPORT_MEROVISTA(*c.shell, c.argument.isNumber() ? static_cast<int>(c.argument.asInteger()) : 1);
    return StepOutcome::Continue;
  });
}

}  // namespace mv
