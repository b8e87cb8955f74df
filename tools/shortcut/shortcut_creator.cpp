// The shortcut creator (see shortcut_creator.h).
#include "tools/shortcut/shortcut_creator.h"

#include "core/common/fileutils.h"
#include "core/messages/messages.h"
#include "platform/os/nocase.h"
#include "platform/runtime/status.h"

namespace mv {

const std::vector<ShortcutEntry>& shortcutEntries() {
  static const std::vector<ShortcutEntry> entries = {
      {"Merovista.lnk", "merovista", "Merovista Zeugniserstellungsprogramm", "CTRL+SHIFT+Z"},
      {"MerovistaAdmin.lnk", "xqadmin", "Merovista ADMIN", "CTRL+SHIFT+A"},
  };
  return entries;
}

int MEROVISTALINK_START() {
  const std::string folder = SYSINFO_GETEXEPATH();
  if (!platform::fileExists(folder + shortcutEntries().front().program)) {
    __INFO(platform::Usual("Programm kann nur aus dem Verzeichnis von Merovista 9 aufgerufen werden!"));
    return 0;
  }
  VERKNUEPFUNGANLEGEN(folder);
  return 0;
}

bool VERKNUEPFUNGANLEGEN(const std::string& folder) {
  // The applications menu first, then the desktop; the folders are the user's own.
  for (const char* location : {"COMMONPROGRAMS", "COMMONDESKTOP"}) {
    for (const ShortcutEntry& e : shortcutEntries()) {
      const std::string program = folder + e.program;
      const platform::Status s = createShortcut(location, e.link, program, folder, e.description,
                                                folder + std::string(kShortcutIcon), e.hotKey, false);
      if (!s) {
        std::string name(e.link);
        name.replace(name.size() - 4, 4, ".desktop");
        __INFO(platform::Usual("Die Verknüpfung " + name + " konnte nicht angelegt werden.\r\n" + s.message()));
        return false;
      }
    }
  }
  __INFO(platform::Usual("Die Verknüpfungen wurden angelegt."));
  return true;
}

}  // namespace mv
