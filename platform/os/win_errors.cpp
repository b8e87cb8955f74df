// Windows error codes and texts (see win_errors.h).
#include "platform/os/win_errors.h"

#include <cerrno>

namespace mv::platform {

// Several errno values share one Windows code, so the mapping cannot be reversed. A caller that
// must tell such values apart has to look at the errno itself, as systemErrorText does for EROFS.
int windowsErrorFromErrno(int e) {
  switch (e) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    // The limit of open files per process and the one for the whole system both become "cannot
    // open the file".
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EXDEV: return 17;
    case EBUSY:
    case ETXTBSY: return 32;
    case EAGAIN: return 33;
    case EEXIST: return 80;
    case EINVAL: return 87;
    case ENOSPC: return 112;
    case ENOTEMPTY: return 145;
    case ENAMETOOLONG: return 206;
    case EFBIG: return 223;
    case EIO: return 1117;
    // An errno without a counterpart is shifted by 1000, so that small numbers are not mistaken
    // for Windows codes: 32 (EPIPE on Linux) becomes 1032, whereas a plain 32 would read as a file
    // in use by another process.
    default: return 1000 + e;
  }
}

// Takes Windows codes, not errno values; the same number can mean different things in the two.
// Some codes here, such as 25, 29, 131 and 1223, have no errno case of their own above and serve
// callers that hold a Windows code already.
std::string windowsErrorText(int code) {
  switch (code) {
    case 0: return "Der Vorgang wurde erfolgreich beendet.";
    case 2: return "Das System kann die angegebene Datei nicht finden.";
    case 3: return "Das System kann den angegebenen Pfad nicht finden.";
    case 4: return "Das System kann die Datei nicht öffnen.";
    case 5: return "Zugriff verweigert";
    case 6: return "Das Handle ist ungültig.";
    case 8: return "Nicht genügend Speicher verfügbar, um diesen Befehl zu verarbeiten.";
    case 17: return "Die Datei kann nicht auf ein anderes Laufwerk verschoben werden.";
    case 25: return "Das Laufwerk kann einen bestimmten Bereich oder eine Spur auf dem Datenträger nicht finden.";
    case 29: return "Das System kann nicht auf das angegebene Gerät schreiben.";
    case 32:
      return "Der Prozess kann nicht auf die Datei zugreifen, da sie von einem anderen Prozess verwendet wird.";
    case 33:
      return "Der Prozess kann nicht auf die Datei zugreifen, da ein anderer Prozess einen Teil der Datei "
             "gesperrt hat.";
    case 80: return "Die Datei ist vorhanden.";
    case 87: return "Falscher Parameter.";
    case 112: return "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden.";
    case 131: return "Es wurde versucht, den Dateizeiger vor den Anfang der Datei zu verschieben.";
    case 145: return "Das Verzeichnis ist nicht leer.";
    case 206: return "Der Dateiname oder die Erweiterung ist zu lang.";
    case 223: return "Die Dateigröße überschreitet die zulässige Grenze.";
    case 1117: return "Die Anforderung konnte wegen eines E/A-Gerätefehlers nicht ausgeführt werden.";
    case 1223: return "Der Vorgang wurde vom Benutzer abgebrochen.";
    default: return "Systemfehler " + std::to_string(code) + ".";
  }
}

std::string systemErrorText(int errnoValue) {
  // Tested before the mapping, which folds EROFS into code 5 together with EACCES; the user would
  // otherwise read "Zugriff verweigert" for a read-only disk.
  if (errnoValue == EROFS) return "Der Datenträger ist schreibgeschützt.";
  const int code = windowsErrorFromErrno(errnoValue);
  return code >= 1000 ? "Systemfehler " + std::to_string(errnoValue) + "." : windowsErrorText(code);
}

std::string systemErrorText(const std::error_code& ec) {
  // On this platform the values of both categories are errno values and can be looked up. Another
  // category numbers its errors in its own way, so its value would pick an unrelated text.
  if (ec.category() == std::generic_category() || ec.category() == std::system_category())
    return systemErrorText(ec.value());
  return ec.message();
}

}  // namespace mv::platform
