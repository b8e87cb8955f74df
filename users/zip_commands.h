// The zip commands of the backup, the restore and the exchange imports: ZIPPEN and ZIPPENEXPORT pack
// a folder into a new archive, UNZIPPEN and UNZIPPENEXPORT unpack an archive into a folder, through the
// zip component (platform/zip/folder_zip.h). Each shows the wait window with its caption and the
// caller's text followed by " Bitte warten..." while it works, with the wait cursor.
//
// The password is a setting of the installation, read from the settings store at each call: ZIPPW for
// the backup archives (new ones are encrypted with AES-256; older ones, also with traditional
// encryption, are read with it), ZIPPWEXPORT for the exchange archives, which the maker's other school
// programs write and read with that password. The caller's password argument is not used. Every
// unpack keeps to the installation's limits ("ZipMaxEintraege", "ZipMaxFaktor" of "Installation.ini",
// core/settings/installation.h; the zip engine's defaults where they are missing) and the engine's
// fixed ones (platform/zip/folder_zip.h).
//
// Each returns the real result: success, or a failure whose message names the archive and the cause
// and whose subCode is the zip outcome (platform::zip::Outcome). Nothing is shown on failure: the
// caller tells the user and stops. A failed or cancelled unpack leaves the target folder as it was; a
// failed or cancelled pack leaves an existing archive of that name as it was.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv {

namespace platform::gui {
class WINDOW;
}

// owner: the window the wait window belongs to (may be null); source and target: the folder and the
// archive (pack) or the archive and the folder (unpack), in program form.
platform::Status ZIPPEN(platform::gui::WINDOW* owner, std::string_view folder, std::string_view archive,
                        std::string_view password, std::string_view text);
platform::Status UNZIPPEN(platform::gui::WINDOW* owner, std::string_view archive, std::string_view folder,
                          std::string_view password, std::string_view text);
platform::Status ZIPPENEXPORT(platform::gui::WINDOW* owner, std::string_view folder, std::string_view archive,
                              std::string_view password, std::string_view text);
platform::Status UNZIPPENEXPORT(platform::gui::WINDOW* owner, std::string_view archive, std::string_view folder,
                                std::string_view password, std::string_view text);

// The check of a backup archive written by ZIPPEN: every entry read with ZIPPW and checked.
platform::Status testBackupArchive(std::string_view archive);

// Called with every progress report of the zip commands (the entry, "" for bytes only); its answer
// true stops the operation as a cancel would. For tests; an empty function removes it.
void setZipCommandProgressForTesting(std::function<bool(const std::string& entry)> progress);

}  // namespace mv
