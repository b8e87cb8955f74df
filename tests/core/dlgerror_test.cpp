// The error dialog through the dialog broker: buttons by flag, the answer of each button, printing the
// report to a PDF file, and the invalid-printer box.
#include "core/errors/dlgerror.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <thread>

#include "core/startup/conventions.h"
#include "core/errors/errorhandler.h"
#include "core/settings/globals.h"
#include "core/settings/installation.h"
#include "core/errors/rptclass.h"
#include "platform/gui/testing.h"
#include "tests/support/outside_tool.h"
#include "tests/support/temp_folder.h"

namespace mv {
namespace {

using platform::gui::BOXREPLYOKAY;
using platform::gui::DIALOGWINDOW;
using platform::gui::testing::BoxScript;

// Ending the program is replaced by a hook that only notes the exit code, so an abort can be
// tested without ending the test run; -1 means that the hook was not called. The hook captures the
// fixture, so the earlier one must be back in place before the fixture goes.
class DlgErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AXITGLOBAL();
    setDefaultFolder(folder_.path().string());
    setErrorLogging(false);
    previousTerminate_ = setTerminate([this](int code) { exitCode_ = code; });
  }
  void TearDown() override {
    setTerminate(previousTerminate_);
    setErrorReportFile("");
    setDefaultFolder("");
    AXITGLOBAL();
  }
  mv::testing::TempFolder folder_;
  int exitCode_ = -1;
  TerminateFn previousTerminate_;
};

// Clicks the named button of the shown error dialog and notes which buttons it offered.
DIALOGWINDOW* click(DIALOGWINDOW& d, const char* button, std::vector<std::string>* visible = nullptr) {
  // Visibility is read before the handler runs, because the button's handler may end the dialog.
  // The names are tried in a fixed order, so callers can compare whole lists.
  if (visible) {
    for (const char* name : {"PSHDRUCKEN", "PSHIGNORIEREN", "PSHWIEDERHOLEN", "PSHABBRUCH"}) {
      if (d.controlByName(name)->ISVISIBLE()) visible->push_back(name);
    }
  }
  d.runHandler(platform::Symbol(button));
  return &d;
}

TEST_F(DlgErrorTest, EachButtonGivesItsAnswerThroughTheHandler) {
  ErrorInfo e;
  e.genCode = kGenWrite;
  e.canDefault = true;
  e.canRetry = true;
  e.description = "Platte voll";
  struct Case { const char* button; ErrorReply reply; int exit; };
  // Ignore and abort both come back as Fail; the exit code is what tells them apart. Only abort
  // calls the terminate hook, and it passes the error's general code, here kGenWrite.
  const Case cases[] = {{"PSHIGNORIEREN", ErrorReply::Fail, -1},
                        {"PSHWIEDERHOLEN", ErrorReply::Retry, -1},
                        {"PSHABBRUCH", ErrorReply::Fail, kGenWrite}};
  for (const Case& c : cases) {
    exitCode_ = -1;
    BoxScript script;
    std::vector<std::string> visible;
    QString caption, text;
    int rows = 0;
    // The lambda runs while MYDEFERROR is still showing its dialog, so caption, text and row count
    // are copied out here for the checks after the call.
    script.dialog([&](DIALOGWINDOW& d) {
      caption = d.CAPTION();
      text = d.controlByName("FTFEHLER")->CAPTION();
      rows = d.controlAs<platform::gui::LISTBOX>(102)->ITEMCOUNT();
      click(d, c.button, &visible);
    });
    // One call frame is open, so the list of the call stack must show exactly one row.
    MV_CALLFRAME("PRUEFUNG");
    EXPECT_EQ(MYDEFERROR(e), c.reply) << c.button;
    EXPECT_EQ(exitCode_, c.exit) << c.button;
    EXPECT_EQ(caption, "Fehler");
    EXPECT_TRUE(text.startsWith("Fehlermeldung: SCHREIBFEHLER\r\nPlatte voll")) << text.toStdString();
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(visible, (std::vector<std::string>{"PSHDRUCKEN", "PSHIGNORIEREN", "PSHWIEDERHOLEN", "PSHABBRUCH"}));
  }
}

TEST_F(DlgErrorTest, NoWindowOffTheGuiThread) {
  ErrorInfo e;
  e.genCode = kGenRead;
  e.canDefault = true;
  // The start value differs from the expected one, so Fail proves that the worker really got an
  // answer. Joining the thread before reading it makes the access safe.
  ErrorReply reply = ErrorReply::Retry;
  BoxScript script;  // any dialog would be a failure
  std::thread worker([&] { reply = MYDEFERROR(e); });
  worker.join();
  EXPECT_EQ(reply, ErrorReply::Fail);
  EXPECT_EQ(exitCode_, -1);
}

TEST_F(DlgErrorTest, ButtonsHiddenByFlag) {
  // The three flags stand for ignore, retry and abort in that order. Printing has no flag, so it
  // stays visible beside the one button switched on.
  DLGERROR d("Text", {}, "Warnung", false, false, true);
  BoxScript script;
  std::vector<std::string> visible;
  script.dialog([&](DIALOGWINDOW& w) { click(w, "PSHABBRUCH", &visible); });
  d.SHOW();
  EXPECT_EQ(d.RESULT(), 3);
  EXPECT_EQ(visible, (std::vector<std::string>{"PSHDRUCKEN", "PSHABBRUCH"}));
}

TEST_F(DlgErrorTest, PrintToInvalidPrinterShowsBoxAndValidPrinterGivesReport) {
  SETGLOBAL(key::XQPRGNAME, "Merovista");
  SETGLOBAL(key::CWP, "Geheim#123");
  {
    // No report file and (in a test machine) no default printer: the printer is invalid.
    setErrorReportFile("");
    // With a valid printer the box expected below would not come and the report would go to paper,
    // so the test is skipped on such a machine.
    RPTCLASS probe(nullptr);
    if (probe.canPrint()) GTEST_SKIP() << "this machine has a printer";
  }
  {
    BoxScript script;
    // Two buttons are pressed in the same dialog: printing leaves it open, and only abort ends it.
    script.dialog([](DIALOGWINDOW& d) {
      d.runHandler(platform::Symbol("PSHDRUCKEN"));
      d.runHandler(platform::Symbol("PSHABBRUCH"));
    });
    script.reply(BOXREPLYOKAY);
    DLGERROR d("Fehlermeldung: X", {"A (Zeile: 1)"}, "Fehler", true, true, true);
    d.SHOW();
    // The script counts the dialog as well as the box, in the order shown, so the printer message
    // is at index 1.
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].caption, "Druckerfehler");
    EXPECT_EQ(script.shown()[1].text, QString::fromUtf8("Das gewählte Ausgabegerät ist ungültig!"));
  }
  const std::filesystem::path pdf = folder_.path() / "bericht.pdf";
  // With a report file set, printing goes to this PDF and needs no printer.
  setErrorReportFile(QString::fromStdString(pdf.string()));
  {
    BoxScript script;
    script.dialog([](DIALOGWINDOW& d) {
      d.runHandler(platform::Symbol("PSHDRUCKEN"));
      d.runHandler(platform::Symbol("PSHIGNORIEREN"));
    });
    // The message deliberately contains the value stored under CWP, so that the check of the
    // printed text can show that it was masked.
    DLGERROR d("Fehlermeldung: Passwort Geheim#123 falsch", {"WINSHELL:ZEUGNIS (Zeile: 12)"}, "Fehler",
               true, false, true);
    d.SHOW();
    EXPECT_EQ(d.RESULT(), 1);
  }
  ASSERT_TRUE(std::filesystem::exists(pdf));
  MV_REQUIRE_TOOL(!mv::testing::programOnPath("pdftotext").empty(), "pdftotext (poppler-utils)");
  QProcess p;
  p.start("pdftotext", {QString::fromStdString(pdf.string()), "-"});
  ASSERT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0) << "pdftotext could not read the report";
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(text.contains("Systemprotokoll")) << text.toStdString();
  EXPECT_TRUE(text.contains("Programmname: Merovista"));
  EXPECT_TRUE(text.contains("WINSHELL:ZEUGNIS (Zeile: 12)")) << text.toStdString();
  EXPECT_FALSE(text.contains("Geheim#123")) << "no secret on paper";

  // A long call stack goes on over the next pages without losing a row.
  QStringList stack;
  // The marker %1 occurs twice and a single arg() call fills both: 7 gives "EBENE7 (Zeile: 7)".
  for (int i = 1; i <= 300; ++i) stack << QString("EBENE%1 (Zeile: %1)").arg(i);
  RPTCLASS report(nullptr);
  // The report file is still set, so this report goes to the same PDF path, and the second
  // extraction reads the new text.
  ASSERT_TRUE(DRUCKERROR(report, "Fehlermeldung: lang", stack));
  QProcess q;
  q.start("pdftotext", {QString::fromStdString(pdf.string()), "-"});
  ASSERT_TRUE(q.waitForFinished(30000));
  const QString all = QString::fromUtf8(q.readAllStandardOutput());
  // The closing bracket keeps the match exact; "EBENE10 (Zeile: 10)" does not satisfy the search
  // for row 1.
  EXPECT_TRUE(all.contains("EBENE1 (Zeile: 1)"));
  EXPECT_TRUE(all.contains("EBENE300 (Zeile: 300)"));
  // pdftotext ends each page with a form feed, so a single page gives a count of one and two pages
  // give two.
  EXPECT_GT(all.count(QChar('\f')), 1) << "more than one page";
}

}  // namespace
}  // namespace mv
