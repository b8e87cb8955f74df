// The shortcut creator (see shortcut_creator.h).
#include "tools/shortcut/shortcut_creator.h"

#include "core/common/fileutils.h"
#include "core/messages/messages.h"
#include "platform/os/nocase.h"
#include "platform/runtime/status.h"

namespace mv {

namespace {
// The special folders of COMMONPROGRAMS and COMMONDESKTOP.
constexpr int kApplicationsFolder = 23;
constexpr int kDesktopFolder = 25;
}  // namespace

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
  // The applications menu first, then the desktop; the folders are the user's own and are made when
  // missing (a fresh account has neither). Every entry that can be written is written.
  std::string failures;
  for (const char* location : {"COMMONPROGRAMS", "COMMONDESKTOP"}) {
    for (const ShortcutEntry& e : shortcutEntries()) {
      const std::string program = folder + e.program;
      const platform::Status s = createShortcut(location, e.link, program, folder, e.description,
                                                folder + std::string(kShortcutIcon), e.hotKey, /*create=*/true);
      if (s) continue;
      std::string name(e.link);
      name.replace(name.size() - 4, 4, ".desktop");
      const int csidl = std::string_view(location) == "COMMONPROGRAMS" ? kApplicationsFolder : kDesktopFolder;
      if (!failures.empty()) failures += "\r\n\r\n";
      failures += "Die Verknüpfung " + name + " in " + GETSPECIALFOLDERPATH(csidl, false) +
                  " konnte nicht angelegt werden.\r\n" + s.message();
    }
  }
  if (!failures.empty()) {
    SHOWATTENTION(failures, "");
    return false;
  }
  __INFO(platform::Usual("Die Verknüpfungen wurden angelegt."));
  return true;
}

}  // namespace mv
