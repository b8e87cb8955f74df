// The shortcut creator merovistalink: run once from the program folder, it puts entries for the
// program "merovista" and the administration tool "xqadmin" of that folder into the user's
// applications menu (COMMONPROGRAMS) and onto the desktop (COMMONDESKTOP), and tells the outcome in a
// plain information box.
//
// What it guarantees:
//  - Nothing is written unless "merovista" lies in the folder.
//  - Each entry is a desktop entry written whole (temporary file, then renamed), replacing one of the
//    same name; the desktop copy is executable, so the desktop starts it. Its values are escaped so that
//    a desktop reads them back as given (core/common/fileutils.h CREATESHORTCUT), whatever
//    blanks, quotes, "$" or "%" the folder's path holds.
//  - A missing applications or desktop folder is made (a fresh account has neither). An entry that
//    cannot be written does not stop the others: every failed one is told, with its folder and its
//    cause, in a warning box in place of the success message; the entries written stay.
// The folders are the user's own, so no administrator rights are asked for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mv {

// One entry the creator writes.
struct ShortcutEntry {
  const char* link;         // "Merovista.lnk"
  const char* program;      // "merovista"
  const char* description;  // "Merovista Zeugniserstellungsprogramm"
  const char* hotKey;       // "CTRL+SHIFT+Z"
};
// The two programs, in the order they are written.
const std::vector<ShortcutEntry>& shortcutEntries();
// The icon beside the programs that every entry names.
inline constexpr std::string_view kShortcutIcon = "merovista.png";

// APP:START: the folder of the running executable; without "merovista" there the box "Programm kann
// nur aus dem Verzeichnis von Merovista 9 aufgerufen werden!" and nothing else; otherwise
// VERKNUEPFUNGANLEGEN. Returns the exit code (0).
int MEROVISTALINK_START();

// Writes the entries of the programs in folder (with trailing separator) into the applications folder
// and the desktop folder, making the folders when missing, and tells "Die Verknüpfungen wurden
// angelegt." or, with the warning icon, each entry that failed. True when all four were written.
bool VERKNUEPFUNGANLEGEN(const std::string& folder);

}  // namespace mv
