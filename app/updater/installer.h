// The install of a downloaded update package by the program's own updater "merovista-update", which
// the program starts at its next start (core/startup/update_install.h) or the school list of xqadmin.
// The package ("mrvupdate.exe", "tsrupdate.exe", "mrvformulareupdate.exe": names kept from the update
// server) is a zip archive, never run. Its top folders and where they go:
//   "Programm/"   the program folder (--programm)             program updates
//   "Lieferung/"  the delivery folder: common application data + "Halvoris/Merovista/" + the school
//                 number + "/"                                  school program update
//   "Vorlage/"    the template folder: the same with "000"      school program update
//   "Formulare/"  the forms folder (--formulare)                forms update
// Every file of a top folder takes the place of the file of that name (any letter case) below the
// target; files the package does not bring stay.
//
// What an install keeps sound:
//  - It waits for the program's single-instance lock and holds it, so the program neither runs nor
//    starts meanwhile.
//  - Before anything else (its arguments' checks included) it finishes or undoes an install of its
//    own that was cut short (recoverInterruptedInstall).
//  - Each file of the set is read once from the update folder into a sealed copy in memory
//    (net::SealedSet); the whole set is checked on those copies (net::verifyUpdateSet under the
//    program folder's "UpdateSchluessel", the package among its listed files), the version read from
//    the checked "version.inf" bytes and the package unpacked from its checked copy, so a file changed
//    or swapped anywhere after that one read is never used.
//  - Versions only go forward: a set whose version is not newer than the installed one (the
//    program's own version; forms: FVERSION of the school root's "FormularVersion.DBF") is refused
//    with "Das Update (Version …) ist nicht neuer als die installierte Version … und wird nicht
//    übernommen." (checkUpdateVersion, core/startup/update_install.h); nothing changes and the update
//    folder is emptied, as the start gate does with a broken set.
//  - The package is unpacked through platform/zip's FolderUnZip into a staging folder, which refuses
//    entries with "..", absolute names, links, devices, case twins and a total beyond the free room;
//    an entry outside the kind's top folders is refused as well. Nothing is changed then.
//  - Every target is swapped in one journaled replacement (platform/os/replacement.h) whose journal
//    lies in the school root; a kill at any point leaves each folder as it was or wholly updated once
//    the next start ran the recovery. The updater's note "Update.laeuft" in the school root, written
//    whole before the first move and removed after the last, names the folders; the next updater run
//    recovers them first. Moved-aside entries go only after every target is swapped.
//  - A school program update makes the "MRV_Bkp_" backups of the school's catalogues, subject canon,
//    grade-index-card tables and wording library (read back and compared) and writes the marker
//    "MRV_6_7_8_Update.ini" [Update] "Vorversion" last, both inside the same replacement; a forms
//    update sets FVERSION of "FormularVersion.DBF" in the school root to the set's "ThisVersion" the same
//    way. The set leaves the update folder inside the same replacement (moved aside with the replaced
//    files), so a finished install never leaves a set to run again; files the package places there
//    itself (its delivery's "Update/" where the delivery folder is the school root) and
//    "XQNachrichten.inf" stay. The program's start recovery removes "Update.laeuft" once no journal
//    is left in the school root.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/startup/update_install.h"
#include "platform/runtime/status.h"

namespace mv::updater {

// The argument list (docs/internet.md): --art programm|tessaron|formulare --paket <package>
// --update <folder> --programm <folder> --schule <folder> --daten <folder> --formulare <folder>
// --vorversion <version> [--schulnummer <number>] [--neustart <argument>]... Folders end in "/".
// Each --neustart gives one argument of the program's start after the install, in order (the
// arguments the program was started with).
struct Arguments {
  std::string kind, package, update, program, school, data, forms, previous, schoolNumber;
  std::vector<std::string> restart;
};

// The arguments of the list; a failure names an unknown, repeated or missing argument.
platform::Result<Arguments> parseArguments(const std::vector<std::string>& list);

inline constexpr std::string_view kInstalledText = "Das Update wurde installiert.";
inline constexpr std::string_view kFailedText = "Das Update konnte nicht installiert werden:";
inline constexpr std::string_view kUnchangedText = "Die bisherigen Dateien sind unverändert.";
inline constexpr std::string_view kRunningNote = kUpdateRunningNote;

struct Options {
  std::string keyFolder;      // the folder whose "Installation.ini" holds "UpdateSchluessel"
  std::string commonFolder;   // common application data; "" reads special folder 35
  std::string lockFolder;     // the single-instance lock's folder; "" the user's temporary folder
  int lockWaitSeconds = 60;   // how long to wait for a running program to end
  // Progress: what is done now and the share done (0-100).
  std::function<void(const std::string& what, int percent)> progress;
};

// Installs the package; a failure's message says why (German), with every folder as it was.
platform::Status installUpdate(const Arguments& arguments, const Options& options);

// The folders an install of these arguments changes (for the recovery and its note).
std::vector<std::filesystem::path> installFolders(const Arguments& arguments, const Options& options);

// Finishes or undoes an install that was cut short (the note "Update.laeuft" in the school root) and
// removes the note.
void recoverInterruptedInstall(const Arguments& arguments, const Options& options);

// The program to start after the install: the program folder's "merovista"; for the teacher edition
// the start file of the stick's program folder ("Tessaron.sh", found in any letter case). Its
// arguments: the --neustart arguments; without them "/S:<number>" when a school number was given.
std::string restartProgram(const Arguments& arguments);
std::vector<std::string> restartArguments(const Arguments& arguments);

// Test seam: called at "geprueft" (the set copied, checked and its version accepted, before the
// unpacking) and at "entpackt" (the package staged), before the replacement is carried out.
void setInstallHookForTesting(std::function<void(const std::string& point)> hook);

}  // namespace mv::updater
