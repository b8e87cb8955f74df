// The hint viewer: a missing file opens empty without a message, an RTF file shows with its heading,
// typed text is printed (read back from the PDF with pdftotext) and never written to the file, the
// close box ends it as OK does, and the window class opens it over the window that asks.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPrinterInfo>
#include <QTextCursor>
#include <QTextEdit>
#include <cstdio>

#include "platform/gui/controls.h"
#include "platform/gui/printer_device.h"
#include "startwindows/dlghinweis.h"
#include "tests/startwindows/startwindows_fixture.h"
#include "tests/support/outside_tool.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::Usual;
using platform::gui::testing::BoxScript;
namespace fs = std::filesystem;

// Opens the hint viewer on files in the test's folder and works it from script handlers.
// showHints() returns once the dialog has ended, so each handler has to be queued before the call;
// it presses the buttons while the dialog is open and leaves its findings in local variables for
// the checks afterwards. Printing goes to a PDF that is read back as text, and the last test opens
// the viewer through the shell's window class instead. This text is the hint file used by the
// tests that need real RTF.
const char* const kHintRtf =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 "
    "{\\b Zeugnisvorschau}\\par Die Vorschau zeigt die Daten der ersten Sch\\'fclerin.\\par}";

using HintViewerTest = mv::testing::StartWindowsTest;

// Runs the same checks for both ways out, so the close box and OK must agree in the result, 0, as
// well as in what was shown.
TEST_F(HintViewerTest, AMissingFileOpensEmptyWithoutAMessageAndTheCloseBoxEndsItAsOkDoes) {
  struct Case {
    const char* how;
    bool closeBox;
  };
  for (const Case& c : {Case{"OK", false}, Case{"close box", true}}) {
    // The text starts filled and the result starts at -1. The expected values, empty and 0, can
    // therefore only come from the handler having run.
    QString caption, heading, text = QStringLiteral("unberührt");
    int result = -1;
    BoxScript script;  // any box would fail the test
    script.dialog([&](DIALOGWINDOW& d) {
      auto& viewer = static_cast<DLGHINWEIS&>(d);
      caption = d.CAPTION();
      heading = viewer.FIXEDTEXT1().CAPTION();
      text = viewer.RICHEDIT1().TEXTVALUE();
      if (c.closeBox) d.dialog()->close(); else viewer.oDCPSHOK().CLICK();
      // Read inside the handler, while the dialog object is certain to exist.
      result = d.RESULT();
    });
    showHints(nullptr, folder_.file("Hinweise_zur_Zeugnisvorschau.rtf"));
    EXPECT_EQ(caption, "Wichtige Hinweise") << c.how;
    EXPECT_EQ(heading, "Wichtige Hinweise ! ") << c.how;
    EXPECT_EQ(text, QString()) << c.how;
    EXPECT_EQ(result, 0) << c.how;
    // The one entry is the viewer itself; a message about the missing file would be a second.
    EXPECT_EQ(script.shown().size(), 1u) << c.how;
  }
}

TEST_F(HintViewerTest, TypedTextIsPrintedButNeverWrittenBack) {
  MV_REQUIRE_TOOL(!mv::testing::programOnPath("pdftotext").empty(), "pdftotext");
  const fs::path file = folder_.path() / "Hinweise_zur_Zeugnisvorschau.rtf";
  mv::testing::writeFile(file, kHintRtf);
  const fs::path pdf = folder_.path() / "hinweise.pdf";
  // Sends the print to a file, so this test needs no printer.
  setDefaultPrintFile(QString::fromStdString(pdf.string()));
  bool runningAfterPrint = false;
  BoxScript script;
  script
      .dialog([&](DIALOGWINDOW& d) {
        auto& viewer = static_cast<DLGHINWEIS&>(d);
        EXPECT_TRUE(mv::testing::saveScreenshot(d.widget(), "wichtige_hinweise"));
        // Writes through the edit's own document, at its end, so the file's text and the addition
        // are both there to be printed.
        QTextCursor cursor(viewer.RICHEDIT1().textEdit()->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("Ergänzt von Frau Kern"));
        viewer.oDCPSHPRINT().CLICK();
        // Printing must leave the viewer open; OK is pressed after this has been noted.
        runningAfterPrint = d.isRunning();
        viewer.oDCPSHOK().CLICK();
      })
      .dialog([&](DIALOGWINDOW& d) {
        // Shown again: the file as it was.
        EXPECT_EQ(static_cast<DLGHINWEIS&>(d).RICHEDIT1().TEXTVALUE(),
                  QString::fromUtf8("Zeugnisvorschau\nDie Vorschau zeigt die Daten der ersten Schülerin."));
        // This handler belongs to the second showHints() at the end of the test, after the first
        // viewer has closed.
        d.CLOSE();
      });
  showHints(nullptr, file.string());
  // The print file is a setting outside this dialog, so it is taken back before the checks and
  // does not reach later prints.
  setDefaultPrintFile(QString());
  EXPECT_TRUE(runningAfterPrint);
  const std::string text = mv::testing::pdfText(pdf);
  for (const char* wanted : {"Zeugnisvorschau", "Die Vorschau zeigt die Daten der ersten Schülerin.", "Ergänzt von Frau Kern"})
    EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
  // Compared as the raw RTF, so even a rewrite with the same visible text would be noticed.
  EXPECT_EQ(mv::testing::readFile(file), kHintRtf);
  showHints(nullptr, file.string());
}

TEST_F(HintViewerTest, APrintWithoutPrinterIsSaid) {
  // With a printer present the click would start a real print and show no error box.
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
  mv::testing::writeFile(folder_.path() / "Hinweis_Formulierungen.rtf", "Nur Text");
  BoxScript script;
  script.dialog([](DIALOGWINDOW& d) {
    auto& viewer = static_cast<DLGHINWEIS&>(d);
    EXPECT_EQ(viewer.RICHEDIT1().TEXTVALUE(), "Nur Text");  // not RTF: plain text
    viewer.oDCPSHPRINT().CLICK();
    viewer.oDCPSHOK().CLICK();
  });
  // Queued after the dialog but used while it is still open: the print button brings up the box
  // inside the handler above. The script follows the order in which things appear, viewer first
  // and box second.
  script.reply(BOXREPLYOKAY);
  showHints(nullptr, folder_.file("Hinweis_Formulierungen.rtf"));
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[1].text, QString::fromUtf8("Das gewählte Ausgabegerät ist ungültig!"));
  EXPECT_EQ(script.shown()[1].caption, "Druckerfehler");
}

TEST_F(HintViewerTest, TheWindowClassOpensTheFileOverTheWindowThatAsks) {
  mv::testing::writeFile(folder_.path() / "Hinweis_Formulierungen.rtf", kHintRtf);
  WINSHELL shell(ShellMode::Admin);
  // A second window besides the shell, so that the owner found below can tell the two apart.
  DIALOGWINDOW asker(&shell, mv::testing::standInResource(), false);
  platform::gui::WINDOW* owner = nullptr;
  QString text;
  BoxScript script;
  script.dialog([&](DIALOGWINDOW& d) {
    owner = d.OWNER();
    text = static_cast<DLGHINWEIS&>(d).RICHEDIT1().TEXTVALUE();
    d.CLOSE();
  });
  // The file travels as the window class's argument and the asking window as the last one. The
  // viewer must belong to that window, not to the shell that opens it.
  shell.openWindowClass("DLGHINWEIS", Usual(folder_.file("Hinweis_Formulierungen.rtf")), false, &asker);
  EXPECT_EQ(owner, &asker);
  EXPECT_TRUE(text.startsWith("Zeugnisvorschau"));
}

}  // namespace
}  // namespace mv::testing
