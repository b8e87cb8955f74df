// "Texte drucken" of a small class on the real print services: the class's print table built and
// filled, the delivered report of the texts, the preview exported as PDF; pdftotext reads the
// heading, the class and every pupil's name and texts, umlauts included.
#include <gtest/gtest.h>

#include <QTabWidget>
#include <cstdlib>
#include <filesystem>

#include "entry/printing/entry_print.h"
#include "grade_entry_fixture.h"
#include "platform/report/report_preview.h"
#include "printengine/choice_dialogs.h"
#include "printing/runs/entry_print_services.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/outside_tool.h"
#include "tests/support/temp_folder.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// Drives one print of pupils' texts from stored RTF to words read back out of a PDF. The test
// seeds the subjects, one more pupil and the texts, puts the reports in place, and only then opens
// the window and clicks, with the dialogs answered by a script. The print services sit in a
// registry shared beyond this fixture, so the test installs the real ones itself and TearDown
// empties the registry again.
class EntryPrintPdfTest : public GradeEntryTest {
 protected:
  void TearDown() override {
    entryPrintServices() = {};
    GradeEntryTest::TearDown();
  }
};

TEST_F(EntryPrintPdfTest, TheTextsOfAClassPrintIntoAPdfWithNamesAndUmlauts) {
  provideEntryPrintServices();
  addSubjects(10, 7, {{"AB", 0, 3, "V", true, "Allgemeine Beurteilung"}, {"BEM", 0, 4, "V", true, "Bemerkungen"}});
  // addPupil numbers the barcodes itself, so this must be the fourth pupil added for the text of
  // 0000004 below to reach him.
  addPupil(1, "Übel", "Jörg");
  // The escapes 'df, 'e4 and 'f6 are the Windows-1252 codes of ß, ä and ö, so the search for
  // "fleißig" below succeeds only if the RTF is decoded and the character survives into the PDF.
  addText("0000001", 3, "{\\rtf1\\ansi\\ansicpg1252 Max arbeitet flei\\'dfig und hilfsbereit.\\par}");
  addText("0000001", 4, "{\\rtf1\\ansi\\ansicpg1252 Versetzt\\par}");
  addText("0000002", 3, "{\\rtf1\\ansi\\ansicpg1252 Eva hat gro\\'dfe Fortschritte gemacht.\\par}");
  addText("0000003", 3, "{\\rtf1\\ansi\\ansicpg1252 Ida liest gern M\\'e4rchen.\\par}");
  addText("0000004", 3, "{\\rtf1\\ansi\\ansicpg1252 J\\'f6rg z\\'e4hlt sicher bis tausend.\\par}");
  for (const char* report : {"VERBAL.RPT", "GSB.RPT"})
    std::filesystem::copy_file(std::string(MEROVISTA_SOURCE_DIR "/forms/delivered/Report/") + report,
                               folder_.path() / "Report" / report);
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  w->TABCONTROL1().tabWidget()->setCurrentIndex(1);
  TABCONTROL1_PAGE2& page = w->page2();
  page.TABCONTROLTEXTE().tabWidget()->setCurrentIndex(0);
  ASSERT_EQ(page.selectedCaption(), "Allgemeine Beurteilung");
  ASSERT_EQ(page.SCHULART(), 1u);

  const std::string pdf = folder_.withSep() + "texte.pdf";
  QString caption;
  BoxScript script;
  // School type 1 asks for the kind of print first, so two dialogs are answered in this order. The
  // reference cast throws if a different dialog comes up.
  script.dialog([](DIALOGWINDOW& d) { dynamic_cast<DLGAUSDRUCK&>(d).PSHVERBAL(); });
  script.dialog([&](DIALOGWINDOW& d) {
         caption = d.CAPTION();
         auto* preview = dynamic_cast<platform::report::ReportPreview*>(&d);
         ASSERT_NE(preview, nullptr);
         preview->PSHEXPORT();
         EXPECT_TRUE(preview->lastOutput().isOk()) << preview->lastOutput().message();
         d.ENDDIALOG(0);
       }).files({QString::fromStdString(pdf)});
  page.oDCPSHPRINT().CLICK();
  EXPECT_EQ(caption.toStdString(), "Allgemeine Beurteilung 7a");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  // Copied before the tool is asked for, so the PDF is kept even where pdftotext is missing.
  std::filesystem::copy_file(pdf, artefactFolder() / "texte_drucken.pdf", std::filesystem::copy_options::overwrite_existing);
  MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty(), "pdftotext");
  const std::string txt = folder_.withSep() + "texte.txt";
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
  const std::string text = readFile(txt);
  // "Bemerkungen" and "Versetzt" belong to the second subject, so they show that the print covers
  // more than the page selected above.
  for (const char* want : {"Allgemeine Beurteilung", "Klasse: 7a", "Adler, Max", "Berg, Eva", "Czerny, Ida",
                           "Übel, Jörg", "fleißig und hilfsbereit.", "große Fortschritte", "Märchen", "zählt sicher",
                           "Bemerkungen", "Versetzt"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  EXPECT_TRUE(w->ISVISIBLE());
}

}  // namespace
}  // namespace mv::testing
