// The change list viewer: the school program's two lists read from "Update" of the data folder's
// parent in any letter case and reloaded at each click, the missing files, the teacher edition's list
// beside the program, and the print to PDF (pdftotext).
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <filesystem>
#include <functional>
#include <string>

#include "startwindows/dlgshowpatches.h"
#include "tests/startwindows/startwindows_fixture.h"
#include "tests/support/outside_tool.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
using namespace platform::gui;
using platform::gui::testing::BoxScript;
using mv::testing::writeFile;

class ChangeListTest : public mv::testing::StartWindowsTest {
 protected:
  void SetUp() override {
    StartWindowsTest::SetUp();
    SETGLOBAL(key::LTESSARON, false);
    SETGLOBAL(key::ADMIN, true);
    // CUPDATEPFAD points elsewhere: the viewer does not look there.
    SETGLOBAL(key::CUPDATEPFAD, folder_.withSep() + "Anderswo/");
    writeFile(folder_.path() / "Anderswo" / "BitteLesen.txt", "falsche Datei");
  }
  // Opens the viewer as the help menu's SHOWPATCHES does (its window class, modal over the shell) with
  // work on it.
  void run(const std::function<void(DLGSHOWPATCHES&)>& work) {
    WINSHELL shell(globalLogic(key::LTESSARON) ? ShellMode::Teacher : ShellMode::Admin);
    bool ran = false;
    BoxScript script;
    script.dialog([&](DIALOGWINDOW& d) {
      ran = true;
      auto& w = dynamic_cast<DLGSHOWPATCHES&>(d);
      EXPECT_EQ(w.CAPTION(), QString::fromUtf8("Historie der Programmänderungen (BitteLesen-Datei)"));
      work(w);
      w.oDCPSHOK().CLICK();
    });
    EXPECT_EQ(shell.openWindowClass("DLGSHOWPATCHES"), 0);
    EXPECT_TRUE(ran);
  }
};

TEST_F(ChangeListTest, SchoolProgramSwitchesAndReloads) {
  // Windows-1252 on disk, in other letter case than the program spells it.
  writeFile(folder_.path() / "UPDATE" / "bittelesen.TXT", "Version 9.2.007\r\n- \xc4nderung f\xfcr die Sch\xfcler\r\n");
  // The edit shows the lines; it gives them back with line feeds.
  const std::string program = "Version 9.2.007\n- \xc3\x84nderung f\xc3\xbcr die Sch\xc3\xbcler\n";
  run([&](DLGSHOWPATCHES& w) {
    EXPECT_TRUE(w.RBPROGRAMM().PRESSED());
    EXPECT_EQ(w.RBFORMULAR().CAPTION(), "Fomulare");
    EXPECT_TRUE(w.MLTEXT().READONLY());
    EXPECT_EQ(w.MLTEXT().TEXTVALUE().toStdString(), program);
    EXPECT_TRUE(mv::testing::saveScreenshot(w.widget(), "programmaenderungen_programm"));
    w.RBFORMULAR().CLICK();
    EXPECT_EQ(w.MLTEXT().TEXTVALUE().toStdString(), "BitteLesenFormulare.txt nicht gefunden!");
    writeFile(folder_.path() / "UPDATE" / "BitteLesenFormulare.txt",
              "Formulare 3.0.004\r\n" + std::string(300, '=') + " lange Zeile\r\n");
    w.RBPROGRAMM().CLICK();
    w.RBFORMULAR().CLICK();
    EXPECT_EQ(w.MLTEXT().TEXTVALUE().toStdString(), "Formulare 3.0.004\n" + std::string(300, '=') + " lange Zeile\n");
    EXPECT_EQ(w.MLTEXT().textEdit()->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(mv::testing::saveScreenshot(w.widget(), "programmaenderungen_formulare"));
    fs::remove(folder_.path() / "UPDATE" / "bittelesen.TXT");
    w.RBPROGRAMM().CLICK();
    EXPECT_EQ(w.MLTEXT().TEXTVALUE().toStdString(), "BitteLesen.txt nicht gefunden!");
    writeFile(folder_.path() / "UPDATE" / "BitteLesen.txt", "");
    w.RBFORMULAR().CLICK();
    w.RBPROGRAMM().CLICK();
    EXPECT_EQ(w.MLTEXT().TEXTVALUE().toStdString(), "");
  });
}

TEST_F(ChangeListTest, TeacherEditionShowsTheListBesideTheProgram) {
  SETGLOBAL(key::LTESSARON, true);
  SETGLOBAL(key::ADMIN, false);
  const std::string prog = folder_.withSep() + "Programm/";
  SETGLOBAL(key::CPRGPFAD, prog);
  writeFile(folder_.path() / "Update" / "BitteLesen.txt", "aus der Schule");
  run([&](DLGSHOWPATCHES& w) {
    EXPECT_FALSE(w.RBPROGRAMM().ISVISIBLE());
    EXPECT_FALSE(w.RBFORMULAR().ISVISIBLE());
    EXPECT_EQ(w.MLTEXT().TEXTVALUE().toStdString(), "BitteLesen.txt nicht gefunden!");
  });
  writeFile(prog + "BitteLesen.txt", "Tessaron 9.2\r\n");
  run([&](DLGSHOWPATCHES& w) { EXPECT_EQ(w.MLTEXT().TEXTVALUE().toStdString(), "Tessaron 9.2\n"); });
}

TEST_F(ChangeListTest, PrintedToPdf) {
  MV_REQUIRE_TOOL(!mv::testing::programOnPath("pdftotext").empty(), "pdftotext");
  writeFile(folder_.path() / "Update" / "BitteLesen.txt",
            "Version 9.2.007 vom 01.12.2026\r\n- Neue Formulare f\xfcr die Grundschule\r\n\r\n- Fehler behoben\r\n");
  const fs::path pdf = folder_.path() / "bittelesen.pdf";
  run([&](DLGSHOWPATCHES& w) {
    EXPECT_EQ(w.printLines(), (QStringList{"Version 9.2.007 vom 01.12.2026", QString::fromUtf8("- Neue Formulare für die Grundschule"),
                                           "", "- Fehler behoben"}));
    BoxScript print;
    print.files({QString::fromStdString(pdf.string())});
    w.oDCPSHPRINT().CLICK();
    ASSERT_EQ(print.shown().size(), 1u);
    EXPECT_EQ(print.shown()[0].kind, ShownKind::Print);
  });
  const std::string text = mv::testing::pdfText(pdf);
  for (const char* line : {"BitteLesen-Datei Merovista", "Version 9.2.007 vom 01.12.2026",
                           "- Neue Formulare f\xc3\xbcr die Grundschule", "- Fehler behoben"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

}  // namespace
}  // namespace mv::testing
