// The small pieces every print run shares: the message for each engine code (warning box "Hinweis",
// texts as the school office has always read them), the project kind by file name and the form
// description by file name in the catalogue.
#include <gtest/gtest.h>

#include "data/school_files.h"
#include "print_fixture.h"
#include "printing/print_forms.h"
#include "printing/print_messages.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYOKAY;
using platform::gui::BoxIcon;

class PrintMessages : public PrintTest {};

TEST_F(PrintMessages, EveryEngineCodeHasItsTextInAWarningBox) {
  const std::vector<std::pair<int, std::string>> cases = {
      {-11, "Der Ausdruck kann nicht erfolgen,\r\nda kein Drucker gefunden werden kann!\r\n\r\nInstallieren Sie einen Drucker."},
      {-12, "Während des Druckes ist ein Fehler aufgetreten.\r\nMögliche Ursachen: Druckspooler ist voll / Papierstau / "
            "allgem. Druckerfehler."},
      {-13, "Während des Exportierens ist ein Fehler aufgetreten.\r\nMögliche Ursachen: keine Zugriffsrechte auf "
            "Zielpfad / \r\nzu exportierende Datei schon vorhanden und schreibgeschützt..."},
      {-22, "Das aufgerufene Zeugnisformular ist im,\r\nFormularverzeichnis nicht zu finden!\r\n\r\nAusdruck nicht möglich."},
      {-23, "Das aufgerufene Zeugnisformular enthält Angaben,\r\nwelche zur Klasse 10/1 nicht passen!\r\n\r\n"
            "Zugeordnetes Zeugnisformular:\r\n- Halbjahr Kl. 10\r\nZuordnung des Zeugnisformular überprüfen!\r\n\r\n"
            "Ausdruck nicht möglich."},
      {-24, "Das aufgerufene Zeugnisformular hat,\r\ndas falsche Format oder ist defekt!\r\n\r\nAusdruck nicht möglich."},
      {-29, "Das aufgerufene Zeugnisformular hat,\r\nkeinerlei Objekte!\r\n\r\nAusdruck nicht möglich."},
      {-99, "Die Ausgabe wurde durch den Anwender unterbrochen."},
      {-102, "Zu wenig freier Speicher.\r\n\r\nList&Label könnte bei weiteren Ausführungen instabil sein."},
      {-104, "Ein GPF ist innerhalb der Ausgabe aufgetreten.\r\n\r\nAusdruck nicht möglich."},
      {-55, "Es ist ein Fehler beim Aufrufen des Zeugnisformulars aufgetreten.\r\nFehlercode: -55\r\n\r\n"
            "Ausdruck nicht möglich."},
  };
  for (const auto& [code, text] : cases) {
    boxes().reply(BOXREPLYOKAY);
    LLFEHLERMELDUNG(code, "10/1", "  Halbjahr Kl. 10  ");
    ASSERT_FALSE(boxes().shown().empty());
    const auto& box = boxes().shown().back();
    EXPECT_EQ(box.text.toStdString(), text) << code;
    EXPECT_EQ(box.caption, QStringLiteral("Hinweis"));
    EXPECT_EQ(box.icon, BoxIcon::Exclamation);
  }
  // Without a description the form is "unbekannt".
  EXPECT_NE(llFehlerText(-23, "7a").find("Zugeordnetes Zeugnisformular:\r\n- unbekannt\r\n"), std::string::npos);
}

TEST_F(PrintMessages, OnlyACrdNameIsACard) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"Zeugnis.crd", false}, {"ZEUGNIS.CRD", false}, {"Zeugnis.Crd", false}, {"Etikett.lbl", true},
      {"Liste.lst", true},    {"Zeugnis", true},      {"", true}};
  for (const auto& [name, label] : cases) EXPECT_EQ(ISLABEL(name), label) << name;
}

TEST_F(PrintMessages, TheDescriptionByFileNameComparesTheWholeNameInAnyCase) {
  declared("DBFORMULARE", formsTablePath(),
           {{{"ID_FORM", Usual(int64_t(1))}, {"DATEINAME", Usual("Zeugnis_HS.crd")}, {"BESCHREIB", Usual("Hauptschule")}},
            {{"ID_FORM", Usual(int64_t(2))}, {"DATEINAME", Usual("Zeugnis.crd")}, {"BESCHREIB", Usual("Zeugnis")}},
            {{"ID_FORM", Usual(int64_t(3))}, {"DATEINAME", Usual("zeugnis.crd")}, {"BESCHREIB", Usual("Später")}}});
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"Zeugnis.crd", "Zeugnis"},     // the first that equals it, not the first that begins with it
      {" ZEUGNIS.CRD ", "Zeugnis"},   // trimmed, any case
      {"Zeugnis_HS.crd", "Hauptschule"},
      {"Zeug", "?"},                  // a beginning is no name
      {"", "?"},                      // nor is an empty one
      {"Fehlt.crd", "?"}};
  for (const auto& [name, description] : cases) {
    EXPECT_EQ(platform::ALLTRIM(FORMULARBESCHREIB(name)), description) << name;
  }
  // The description comes back as stored, with its blanks.
  EXPECT_EQ(FORMULARBESCHREIB("Zeugnis.crd").size(), 100u);
}

}  // namespace
}  // namespace mv::testing
