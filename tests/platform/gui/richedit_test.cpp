// The rich-text edit's file loading and printing, push buttons kept in the rows, a modal dialog that
// hides itself for a step and runs on, and message boxes that never read their text as markup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLayout>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>

#include "platform/gui/controls.h"
#include "platform/gui/printer_device.h"
#include "platform/gui/testing.h"
#include "tests/platform/gui/dlgrich_vo.h"
#include "tests/support/outside_tool.h"
#include "tests/support/temp_folder.h"

namespace mv::test {
namespace {

using namespace mv::platform::gui;
namespace fs = std::filesystem;

// The dialog of the tests; "In den Zeilen" runs what the test gives it.
class DLGRICH : public DLGRICH_VO {
 public:
  explicit DLGRICH(WINDOW* owner) : DLGRICH_VO(owner) {
    handle("PSHOK", &DLGRICH::PSHOK);
    handle("PSHIMTEXT", &DLGRICH::PSHIMTEXT);
  }
  void PSHOK() { ENDDIALOG(1); }
  void PSHIMTEXT() {
    if (step) step(*this);
  }
  std::function<void(DLGRICH&)> step;
};

TEST(RichEdit, LoadsRtfWithItsFormatsOtherTextPlainAndAMissingFileEmpty) {
  const mv::testing::TempFolder folder;
  struct Case {
    const char* how;
    const char* stored;  // nullptr: no file
    QString shown;
    bool boldSecondWord;
  };
  const Case cases[] = {
      {"RTF", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Erste {\\b fette} Zeile\\par Sch\\'fcler\\par}",
       QString::fromUtf8("Erste fette Zeile\nSchüler"), true},
      {"plain text", "Nur Text\r\nzweite Zeile", QStringLiteral("Nur Text\nzweite Zeile"), false},
      {"plain text in code page 1252", "M\xe4rz", QString::fromUtf8("März"), false},
      {"missing file", nullptr, QString(), false},
  };
  for (const Case& c : cases) {
    DLGRICH dlg(nullptr);
    dlg.RTETEXT().TEXTVALUE("vorher");
    fs::remove(folder.path() / "Hinweis.RTF");
    if (c.stored) mv::testing::writeFile(folder.path() / "Hinweis.RTF", c.stored);
    // The name is found without regard to case.
    EXPECT_EQ(dlg.RTETEXT().LOADFROMFILE(folder.file("hinweis.rtf")), c.stored != nullptr) << c.how;
    EXPECT_EQ(dlg.RTETEXT().TEXTVALUE(), c.shown) << c.how;
    QTextCursor cursor(dlg.RTETEXT().textEdit()->document());
    cursor.setPosition(std::min(8, dlg.RTETEXT().textEdit()->document()->characterCount() - 1));  // in "fette"
    EXPECT_EQ(cursor.charFormat().fontWeight() >= QFont::Bold, c.boldSecondWord) << c.how;
  }
}

TEST(RichEdit, PrintsWhatIsShownOnTheDefaultPrinterAndLeavesTheFileAsItWas) {
  MV_REQUIRE_TOOL(!mv::testing::programOnPath("pdftotext").empty(), "pdftotext");
  const mv::testing::TempFolder folder;
  const std::string rtf = "{\\rtf1\\ansi\\f0\\fs24 Bitte beachten Sie die Fristen.\\par}";
  mv::testing::writeFile(folder.path() / "Hinweis.rtf", rtf);
  DLGRICH dlg(nullptr);
  ASSERT_TRUE(dlg.RTETEXT().LOADFROMFILE(folder.file("Hinweis.rtf")));
  QTextCursor cursor(dlg.RTETEXT().textEdit()->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(QStringLiteral(" Nachtrag von Hand"));
  const fs::path pdf = folder.path() / "druck.pdf";
  setDefaultPrintFile(QString::fromStdString(pdf.string()));
  const platform::Status printed = dlg.RTETEXT().PRINT();
  setDefaultPrintFile(QString());
  ASSERT_TRUE(printed.isOk()) << printed.message();
  const std::string text = mv::testing::pdfText(pdf);
  EXPECT_NE(text.find("Bitte beachten Sie die Fristen."), std::string::npos) << text;
  EXPECT_NE(text.find("Nachtrag von Hand"), std::string::npos) << text;
  EXPECT_EQ(mv::testing::readFile(folder.path() / "Hinweis.rtf"), rtf);
  // Without a file set, the default printer; a machine without one is told so.
  if (QPrinterInfo::availablePrinterNames().isEmpty()) {
    const platform::Status none = dlg.RTETEXT().PRINT();
    EXPECT_FALSE(none.isOk());
    EXPECT_EQ(none.message(), "Das gewählte Ausgabegerät ist ungültig!");
  }
}

TEST(DialogLayout, APushButtonMarkedForTheRowsStaysThereTheOthersGoToTheButtonRow) {
  DLGRICH dlg(nullptr);
  dlg.dialog()->adjustSize();
  dlg.dialog()->layout()->activate();
  const QRect title = dlg.FTTITEL().widget()->geometry();
  const QRect text = dlg.RTETEXT().widget()->geometry();
  const QRect inRows = dlg.oDCPSHIMTEXT().widget()->geometry();
  const QRect ok = dlg.oDCPSHOK().widget()->geometry();
  EXPECT_EQ(inRows.left(), title.left());     // at the rows' left edge, as wide as its row
  EXPECT_GE(inRows.top(), text.bottom());     // below the text, in resource order
  EXPECT_GE(ok.top(), inRows.bottom());       // the button row comes after the rows
  EXPECT_GT(ok.left(), inRows.left());        // right-aligned
}

TEST(ModalDialog, HidingItselfForAStepAndShowingAgainRunsOn) {
  // The real modal loop, without the test broker: Qt ends it at the hide, the dialog must run on.
  DialogBroker::instance().clearTestMode();
  DLGRICH dlg(nullptr);
  bool hiddenDuringStep = false;
  dlg.step = [&](DLGRICH& d) {
    d.HIDE();
    hiddenDuringStep = !d.ISVISIBLE();
    QEventLoop step;  // the step's own window would run such a loop
    QTimer::singleShot(0, &step, &QEventLoop::quit);
    step.exec();
    d.SHOW();
  };
  bool runningAfterStep = false, visibleAfterStep = false;
  QTimer::singleShot(0, dlg.context(), [&] {
    dlg.oDCPSHIMTEXT().CLICK();
    // Comes after control has returned to the dialog's loop, which the hide asked to end.
    QTimer::singleShot(0, dlg.context(), [&] {
      runningAfterStep = dlg.isRunning();
      visibleAfterStep = dlg.ISVISIBLE();
      dlg.oDCPSHOK().CLICK();
    });
  });
  QTimer::singleShot(10000, dlg.context(), [&] {  // a safety net only: never reached when it works
    if (dlg.isRunning()) dlg.ENDDIALOG(-1);
  });
  dlg.SHOW();
  EXPECT_TRUE(hiddenDuringStep);
  EXPECT_TRUE(runningAfterStep);
  EXPECT_TRUE(visibleAfterStep);
  EXPECT_EQ(dlg.RESULT(), 1);
  EXPECT_FALSE(dlg.isRunning());
}

TEST(MessageBox, ShowsItsTextAsPlainText) {
  DialogBroker::instance().clearTestMode();
  Qt::TextFormat format = Qt::AutoText;
  QString text;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      format = box->textFormat();
      text = box->text();
      box->buttons().front()->click();
    }
  });
  DialogBroker::instance().messageBox(nullptr, QStringLiteral("Thema"), QStringLiteral("<b>Neu</b> & wichtig"),
                                      BUTTONOKAY | BOXICONASTERISK);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(text, QStringLiteral("<b>Neu</b> & wichtig"));
}

}  // namespace
}  // namespace mv::test
