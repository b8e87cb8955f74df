// The messages for the report engine's codes (see print_messages.h).
#include "printing/print_messages.h"

#include "core/messages/messages.h"
#include "platform/runtime/strings.h"

namespace mv {

// Turns an engine code into its German text without showing anything. Only -23 uses className and
// description; the other codes ignore them. Code 0 has no case of its own and would fall into the
// default text, so callers sort out success first.
std::string llFehlerText(int code, std::string_view className, std::string_view description) {
  switch (code) {
    case -11:
      return "Der Ausdruck kann nicht erfolgen,\r\nda kein Drucker gefunden werden kann!\r\n\r\nInstallieren Sie einen Drucker.";
    case -12:
      return "Während des Druckes ist ein Fehler aufgetreten.\r\nMögliche Ursachen: Druckspooler ist voll / Papierstau / "
             "allgem. Druckerfehler.";
    case -13:
      return "Während des Exportierens ist ein Fehler aufgetreten.\r\nMögliche Ursachen: keine Zugriffsrechte auf Zielpfad / "
             "\r\nzu exportierende Datei schon vorhanden und schreibgeschützt...";
    case -22:
      return "Das aufgerufene Zeugnisformular ist im,\r\nFormularverzeichnis nicht zu finden!\r\n\r\nAusdruck nicht möglich.";
    case -23:
      // The description loses its outer blanks, while className goes in as passed. A caller that
      // gives no description gets the line "- unbekannt".
      return "Das aufgerufene Zeugnisformular enthält Angaben,\r\nwelche zur Klasse " + std::string(className) +
             " nicht passen!\r\n\r\nZugeordnetes Zeugnisformular:\r\n- " + platform::ALLTRIM(description) +
             "\r\nZuordnung des Zeugnisformular überprüfen!\r\n\r\nAusdruck nicht möglich.";
    case -24:
      return "Das aufgerufene Zeugnisformular hat,\r\ndas falsche Format oder ist defekt!\r\n\r\nAusdruck nicht möglich.";
    case -29:
      return "Das aufgerufene Zeugnisformular hat,\r\nkeinerlei Objekte!\r\n\r\nAusdruck nicht möglich.";
    case -99:
      return "Die Ausgabe wurde durch den Anwender unterbrochen.";
    case -102:
      return "Zu wenig freier Speicher.\r\n\r\nList&Label könnte bei weiteren Ausführungen instabil sein.";
    case -104:
      return "Ein GPF ist innerhalb der Ausgabe aufgetreten.\r\n\r\nAusdruck nicht möglich.";
    // Any code without a case still gives a usable text, because its number is shown: -5 ends up
    // as "Fehlercode: -5".
    default:
      return "Es ist ein Fehler beim Aufrufen des Zeugnisformulars aufgetreten.\r\nFehlercode: " + std::to_string(code) +
             "\r\n\r\nAusdruck nicht möglich.";
  }
}

// Shows a box for whatever code it gets. There is no filter for 0 or for the cancel code -99, so a
// run that wants to stay silent on these must test the code before calling.
void LLFEHLERMELDUNG(int code, std::string_view className, std::string_view description) {
  SHOWATTENTION(llFehlerText(code, className, description), "Hinweis");
}

}  // namespace mv
