// The zip messages, the stop box and the zip error (see qorzipmessages.h).
#include "utility/zip/qorzipmessages.h"

#include <QString>
#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/gui/boxes.h"
#include "utility/qorsprintf.h"

namespace mv {

namespace {

// Turns message numbers into text, shows text in a stop box and builds the error object of the zip
// classes. A table fixed at compile time holds the texts; QORLOADSTRING searches it by number and
// gives an empty string for a number it lacks. The constructor of QORZIPFILEERROR relies on that
// empty string to tell an unknown number from a known one, and otherwise fills in or copies the
// text. It shows nothing itself: it records in LDISPLAYMSG whether the message should be
// displayed, while QORMESSAGESTOP is a separate call.
struct MessageText {
  // Must rise from entry to entry, because the lookup is a binary search; an entry out of place
  // could hide itself or others.
  uint32_t number;
  // Points at a string literal, so it stays valid for the whole run. An empty text would look to
  // callers like a missing number.
  const char* text;
};

// The string resources of the zip classes, in number order.
constexpr MessageText kMessages[] = {
    {10101, "Fataler Fehler in ZipDLL.DLL: Abbruch"},
    {10102, "Fehler - keine Archivdatei angegeben !"},
    {10103, "Angeforderter Speicher konnte nicht reserviert werden"},
    {10104, "Fehler - falsches Passwort\nPasswort ignoriert"},
    {10105, "Kopiere von:"},
    {10140, "Error while copying the SFX header"},
    {10141, "Rename is not implemented for a spanned zip file"},
    {10142, "Processing: "},
    {10143, " renamed to: "},
    {10150, "Fehler - kein Passwort zum Hinzufügen angegeben"},
    {10151, "Fehler - kein Passwort zum Entpacken angegeben"},
    {10201, "Suchfehler beim Lesen des Archivs !"},
    {10202, "Unbekannter Fehler in List()-Funktion"},
    {10203, "Warnung - Fehler in Archiv-Struktur !"},
    {10204, "Warnung - unbekannte Daten am Archivende !"},
    {10301, "Fehler - keine Dateien zu packen !"},
    {10302, "Automatische Ausführung ohne Passwort nicht möglich"},
    {10303, "AddFreshen oder AddUpdate nicht möglich bei einem verteilten Archiv"},
    {10304, "Error %.1d occurred during Auto SFX creation."},
    {10401, "Fehler - keine Dateien zum Löschen angegeben"},
    {10501, "Fataler Fehler in UnzDLL.DLL: Abbruch"},
    {10502, "Warnung - Automatisches Entpacken : möglicherweise wurden nicht alle Dateien entpackt !"},
    {10503, "Error - your UnzDLL.dll can not use streams, please update to version >= 1.60"},
    {10504, "Fehler - der Zielordner zum Entpacken existiert nicht !"},
    {10505, "Fehler - das Archiv enthält einen unsicheren Eintrag, es wurde nichts entpackt !"},
    {10601, "ZIPDLL geladen"},
    {10602, "ZipDllExec-Funktion in ZIPDLL.DLL nicht gefunden !"},
    {10603, "GetZipDllVersion-Funktion in ZIPDLL.DLL nicht gefunden !"},
    {10604, "ZIPDLL.DLL nicht gefunden !"},
    {10701, "UNZDLL geladen"},
    {10702, "UnzDllExec-Funktion in UNZDLL.DLL nicht gefunden !"},
    {10703, "GetUnzDllVersion-Funktion in UNZDLL.DLL nicht gefunden !"},
    {10704, "UNZDLL.DLL nicht gefunden !"},
    {10801, "Fehler - die Gesamtlänge der 3 Texte ist größer als 245 Zeichen !"},
    {10802, "Fehler - ZIPSFX.BIN nicht gefunden !"},
    {10803, "Fehler - gelesene Datei ist keine ZIP-Datei !"},
    {10901, "Fehler - keine .EXE-Datei angegeben !"},
    {10902, "Fehler - gelesene Datei ist keine .EXE-Datei !"},
    {10903, "Fehler - unbekanntes SFX-Format !"},
    {11001, "Zu lesende Datei nicht gefunden"},
    {11002, "Archivdatei kann nicht geöffnet werden"},
    {11003, "Unbekanntes Laufwerk: %s"},
    {11004, "Laufwerk %s ist nicht verfügbar"},
    {11005, "Das Volume Label ( Laufwerksbezeichnung ) konnte nicht geändert werden"},
    {11006, "Nicht genügend Speicher zum Anzeigen der Meldung verfügbar"},
    {11007, "Abbruch der Operation durch den Benutzer"},
    {11008, "Suchfehler in Eingabedatei"},
    {11009, "Kann Ausgabedatei nicht erzeugen"},
    {11010, "Schreibfehler in Ausgabedatei"},
    {11011, "Fehler beim Lesen der EOC-Struktur"},
    {11012, "Fehler beim Lesen eines lokalen Headers"},
    {11013, "Fehler beim Lesen eines zentralen Headers"},
    {11014, "Fehlerhafte Signatur eines lokalen Headers"},
    {11015, "Fehlerhafte Signatur eines zentralen Headers"},
    {11016, "Fehler beim Lesen eines lokalen Dateinamens"},
    {11017, "Fehler beim Lesen eines zentralen Dateinamens"},
    {11018, "Fehler beim Lesen eines lokalen Zusatzfeldes"},
    {11019, "Fehler beim Lesen eines zentralen Zusatzfeldes"},
    {11020, "Fehler beim Lesen/Schreiben eines Datenbeschreibungs-Bereiches"},
    {11021, "Fehler beim Lesen der gepackten Daten"},
    {11022, "Fehler beim Lesen eines Dateikommentars"},
    {11023, "Fehler beim Lesen des Archivkommentars"},
    {11024, "Unbekannter Fehler in Funktion ReadSpan() oder WriteSpan()"},
    {11025, "Unbeaufsichtigtes Verteilen auf mehrere Datenträger ist nicht implementiert"},
    {11026, "Ein lokaler Header wurde in der internen Struktur nicht gefunden"},
    {11027, "Kann keine temporäre Datei anlegen"},
    {11028, "Fehler beim Schreiben eines lokalen Headers"},
    {11029, "Fehler beim Schreiben eines zentralen Headers"},
    {11030, "Fehler beim Schreiben des End Of Central Directory"},
    {11031, "Fehler beim Lesen einer erweiterten lokalen Signatur"},
    {11032, "Auf dem Datenträger ist nicht genügend Speicherplatz verfügbar"},
    {11033, "Bitte legen Sie die letzte Diskette ein"},
    {11034, "Bitte legen Sie Diskette %.1d von %.1d ein"},
    {11035, "\nin Laufwerk: %s"},
    {11036, "Dieses Archiv ist keine gültiges ZIP-Archiv"},
    {11037, "Dies ist die erste Diskette des Archivsatzes,\nbitte legen Sie die letzte Diskette des Satzes ein"},
    {11038, "Dies ist Diskette Nr. %d des Archiv-Satzes,\nbitte legen Sie die letzte Diskette des Satzes ein"},
    {11039, "Die Datei %s existiert bereits\nSoll die bestehende Datei überschrieben werden"},
    {11040, "ACHTUNG: Diese Diskette wird bereits benutzt ( Nr. %d ) !!!\nWollen Sie die Daten wirklich überschreiben"},
    {11041, "Fehler - Selbstentpackende Archive(.exe) können nicht aufgeteilt werden"},
    {11042, "Fehler beim Kopieren eines Dateinamens einer CEH-Struktur"},
    {11043, "Lesefehler beim Überspringen einer EOC-Struktur"},
    {11044, "Fehler beim Kopieren des Archivkommentars"},
    {11045, "Dies ist die erste Datei des Archivsatzes,\nbitte wählen Sie die letzte Datei des Satzes"},
    {11046, "Please insert disk volume %.1d"},
};

}  // namespace

std::string QORLOADSTRING(uint32_t number) {
  // Finds the first entry whose number is not below the one asked for: 10106 lands on 10140, 10504
  // on itself, 11047 on the end.
  const auto* found = std::lower_bound(std::begin(kMessages), std::end(kMessages), number,
                                       [](const MessageText& m, uint32_t n) { return m.number < n; });
  // The end is tested first because it must not be dereferenced; the second test rejects a mere
  // neighbour, so 10106 does not get the text of 10140.
  if (found == std::end(kMessages) || found->number != number) return {};
  return found->text;
}

int QORMESSAGESTOP(const std::string& text, const std::string& caption) {
  // fromStdString decodes UTF-8, so both strings must be in that encoding for umlauts to come out
  // right.
  platform::gui::TEXTBOX box(nullptr, QString::fromStdString(caption), QString::fromStdString(text),
                             platform::gui::BOXICONHAND | platform::gui::BUTTONOKAY);
  return box.SHOW();
}

// The default for caller is evaluated where the constructor is called, so it names the function
// that raises the error and not this constructor.
QORZIPFILEERROR::QORZIPFILEERROR(QORZIPFILE* origin, int32_t number, const platform::Usual& argument,
                                 std::string operation, const char* caller) {
  // A null caller becomes an empty string, since a std::string may not be built from a null
  // pointer.
  FUNCSYM = operation.empty() ? std::string(caller ? caller : "") : std::move(operation);
  // A plain pointer without ownership, which clone() copies as it is; it is usable only as long as
  // the archive object exists.
  METHODSELF = origin;
  NRESIDENT = number;
  SUBCODE = number;
  SUBSYSTEM = "QorZipFile";
  // Only a logic argument can turn the display off; a number, a string or no argument leaves it
  // on. One argument serves both uses, so a single call cannot hide the message and also fill a
  // placeholder.
  LDISPLAYMSG = argument.isLogic() ? argument.asLogic() : true;
  // A negative number wraps to a large unsigned value beyond the table, -1 to 4294967295, and so
  // ends as an unknown category; the description then still prints the signed number.
  const std::string text = QORLOADSTRING(static_cast<uint32_t>(number));
  if (text.empty()) {
    DESCRIPTION = "QorZipFileError: Unknown Error category. (" + std::to_string(number) + ")";
  } else if (argument.isNumber() || argument.isString()) {
    // Number 11003 with the string "X:" gives "Unbekanntes Laufwerk: X:".
    DESCRIPTION = QORSPRINTF(text, platform::UsualArray{argument});
  } else {
    // With a logic argument or none the text is copied unformatted, so a placeholder such as %s
    // would stay in it literally.
    DESCRIPTION = text;
  }
}

}  // namespace mv
