// The teacher edition's menu commands through their events as the edition registers them: the
// settings dialog (reading, the writes of "&OK" in their order, the refused font size and proxy,
// "&Abbruch" leaving the three settings files byte for byte, the Internet-Explorer proxy), the reset of
// the entry window's geometry, the questions and answers page, and the wording prints (each shows only
// its kind's wordings under its heading; no report file: no preview, no message). Screenshots of the
// dialog and of a wording preview.
#include <QListWidget>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/settings/settingsfiles.h"
#include "platform/gui/dialog_broker.h"
#include "platform/os/files.h"
#include "platform/report/report_preview.h"
#include "teacher_fixture.h"
#include "teacheredition/menu_commands.h"
#include "teacheredition/setup_tsr.h"
#include "teacheredition/wording_print.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/outside_tool.h"
#include "tests/users/users_commands_fixture.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
namespace gui = platform::gui;
using gui::testing::BoxScript;

// The system's proxy for the time of a test ("" none).
class ProxyVariable {
 public:
  explicit ProxyVariable(const char* value) {
    ::unsetenv("HTTP_PROXY");
    if (value) ::setenv("http_proxy", value, 1);
    else ::unsetenv("http_proxy");
  }
  ~ProxyVariable() { ::unsetenv("http_proxy"); }
};

class TeacherMenu : public TeacherTest {
 protected:
  void SetUp() override {
    TeacherTest::SetUp();
    SETGLOBAL(key::CPRGPFAD, prog_);
  }
  std::string schoolIni() const { return root_ + "Merovista.ini"; }
  std::string proxyIni() const { return root_ + "LUMO_PC.ini"; }
  // Opens the dialog through its menu event, works it and gives back the boxes shown meanwhile.
  std::vector<std::string> inSetup(const std::function<void(SETUP_TSR&)>& work, std::vector<int> replies = {}) {
    BoxScript script;
    script.dialog([&](gui::DIALOGWINDOW& d) { work(dynamic_cast<SETUP_TSR&>(d)); });
    for (int r : replies) script.reply(r);
    EXPECT_EQ(shell_.dispatch("SETUP_TSR"), DispatchResult::WindowClass);
    return boxLines(script);
  }
  WINSHELL shell_{ShellMode::Teacher};
};

TEST_F(TeacherMenu, TheSettingsDialogShowsTheStoredValuesAndSortOneWhenNoneIsStored) {
  ASSERT_TRUE(iniWriteInt(teacherIni(), "Setup", "Maximized", 1));
  ASSERT_TRUE(iniWriteInt(teacherIni(), "Setup", "Fenstersicherung", 2));
  ASSERT_TRUE(iniWriteString(teacherIni(), "Setup", "Notenkennzeichnung", "4,1"));
  ASSERT_TRUE(iniWriteInt(teacherIni(), "Setup", "Schriftgroese_in_Tabelle", 11));
  ASSERT_TRUE(iniWriteString(proxyIni(), "LUMO_PC", "Proxy", "proxy.schule:3128"));
  inSetup([](SETUP_TSR& d) {
    EXPECT_EQ(d.CAPTION(), QString::fromUtf8("Programm-Einstellungen"));
    EXPECT_TRUE(d.RBDSORT1().PRESSED());
    EXPECT_FALSE(d.RDBSORT2().PRESSED());
    EXPECT_TRUE(d.CHKMAXIMIERT().CHECKED());
    EXPECT_FALSE(d.CHKSICHERUNG().CHECKED());
    EXPECT_FALSE(d.CHKSAVEWINDOW().CHECKED()) << "only 1 ticks";
    EXPECT_EQ(d.SLEFONTBROWSER().TEXTVALUE(), "11");
    EXPECT_EQ(d.SLEFONTBROWSER().TEXTLIMIT(), 2);
    EXPECT_EQ(d.SLENOTE().TEXTVALUE(), "4,1");
    EXPECT_EQ(d.SLENOTE().TEXTLIMIT(), 3);
    EXPECT_EQ(d.SLEPROXY().TEXTVALUE(), "proxy.schule:3128");
    EXPECT_EQ(d.oDCPSHIEPROXY().CAPTION(), "Internet-Explorer-Proxy");
    EXPECT_TRUE(saveScreenshot(d.widget(), "teacheredition_setup_tsr"));
    d.PSHCANCEL();
  });
}

TEST_F(TeacherMenu, OkWritesEveryKeyInItsOrderAndTheGridSizeAtOnce) {
  // A settings file without the dialog's keys: the new keys follow in the order they were written.
  writeFile(teacherIni(), "[Setup]\r\nSchulname_Zeile1=Grundschule\r\n");
  fs::remove(schoolIni());
  fs::remove(proxyIni());
  const auto boxes = inSetup([](SETUP_TSR& d) {
    d.SLEFONTBROWSER().TEXTVALUE("");
    d.CHKSICHERUNG().CHECKED(true);
    d.RDBSORT2().PRESSED(true);
    d.RBDSORT1().PRESSED(false);
    d.SLENOTE().TEXTVALUE("3.5");
    d.SLEPROXY().TEXTVALUE("proxy:8080");
    d.PSHOK();
  });
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(readFile(teacherIni()),
            "[Setup]\r\nSchulname_Zeile1=Grundschule\r\nSchriftgroese_in_Tabelle=8\r\nMaximized=0\r\nSicherung=1\r\n"
            "Fenstersicherung=0\r\nNotenkennzeichnung=3,5\r\nSortierung=2\r\n");
  EXPECT_EQ(readFile(schoolIni()), "[Setup]\r\nSortierung=2\r\n");
  EXPECT_EQ(readFile(proxyIni()), "[LUMO_PC]\r\nProxy=proxy:8080\r\n");
  EXPECT_EQ(globalInteger(key::BROWSERSCHRIFT), 8);
  // Shown again the next time.
  inSetup([](SETUP_TSR& d) {
    EXPECT_EQ(d.SLENOTE().TEXTVALUE(), "3,5");
    EXPECT_TRUE(d.RDBSORT2().PRESSED());
    EXPECT_TRUE(d.CHKSICHERUNG().CHECKED());
    d.CHKSICHERUNG().CHECKED(false);
    d.RBDSORT1().PRESSED(true);
    d.SLEFONTBROWSER().TEXTVALUE("12");
    d.PSHOK();
  });
  EXPECT_EQ(iniInt(teacherIni(), "Setup", "Sortierung"), 1);
  EXPECT_EQ(iniString(schoolIni(), "Setup", "Sortierung"), "1");
  EXPECT_EQ(iniInt(teacherIni(), "Setup", "Sicherung", -1), 0);
  EXPECT_EQ(globalInteger(key::BROWSERSCHRIFT), 12);
}

TEST_F(TeacherMenu, RefusedValuesAndAbbruchLeaveTheThreeSettingsFilesAsTheyWere) {
  ASSERT_TRUE(iniWriteString(schoolIni(), "Setup", "Sortierung", "1"));
  ASSERT_TRUE(iniWriteString(proxyIni(), "LUMO_PC", "Proxy", ""));
  const std::string teacher = readFile(teacherIni()), school = readFile(schoolIni()), proxy = readFile(proxyIni());
  struct Case {
    const char* what;
    const char* size;
    const char* proxy;
    bool cancel;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"font size 5", "5", "", false, {"Info: Diese Schriftgröße ist zu klein!"}},
      {"font size 1", "1", "", false, {"Info: Diese Schriftgröße ist zu klein!"}},
      {"proxy with a password", "10", "http://lehrer:geheim@proxy:3128", false,
       {"Info: Bitte tragen Sie den Proxy ohne Benutzername und Passwort ein (Server:Port)."}},
      {"Abbruch after changes", "14", "proxy:1", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> replies(c.boxes.size(), gui::BOXREPLYOKAY);
    const auto boxes = inSetup(
        [&](SETUP_TSR& d) {
          d.SLEFONTBROWSER().TEXTVALUE(QString::fromUtf8(c.size));
          d.SLEPROXY().TEXTVALUE(QString::fromUtf8(c.proxy));
          d.CHKMAXIMIERT().CHECKED(true);
          d.RDBSORT2().PRESSED(true);
          if (c.cancel) {
            d.oDCPSHCANCEL().CLICK();
            EXPECT_EQ(d.RESULT(), 2);
            return;
          }
          d.PSHOK();
          EXPECT_TRUE(d.isRunning()) << "the dialog stays open";
          const bool proxyRefused = std::string(c.what).starts_with("proxy");
          EXPECT_EQ(d.widget()->focusWidget(), proxyRefused ? d.SLEPROXY().widget() : d.SLEFONTBROWSER().widget());
          d.PSHCANCEL();
        },
        replies);
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(readFile(teacherIni()), teacher);
    EXPECT_EQ(readFile(schoolIni()), school);
    EXPECT_EQ(readFile(proxyIni()), proxy);
  }
}

TEST_F(TeacherMenu, TheInternetExplorerProxyIsTakenOnlyWhenThereIsOneAndAfterYesOverAnEntry) {
  struct Case {
    const char* system;  // the system's proxy variable (nullptr: none)
    const char* field;
    int answer;          // 0: no question expected
    const char* result;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {nullptr, "", 0, "", {"Info: Es ist kein Proxy im Internet Explorer eingetragen."}},
      {"  ", "alt:1", 0, "alt:1", {"Info: Es ist kein Proxy im Internet Explorer eingetragen."}},
      {"http://user:pw@proxy.schule:3128/", "", 0, "proxy.schule:3128", {}},
      {"proxy.schule:3128", "alt:1", gui::BOXREPLYNO, "alt:1",
       {"Abfrage: Soll die Proxy-Einstellung des Internet-Explorers eingetragen werden?"}},
      {"proxy.schule:3128", "alt:1", gui::BOXREPLYYES, "proxy.schule:3128",
       {"Abfrage: Soll die Proxy-Einstellung des Internet-Explorers eingetragen werden?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.system ? c.system : "none") + " | " + c.field);
    ProxyVariable variable(c.system);
    std::vector<int> replies{c.answer ? c.answer : gui::BOXREPLYOKAY};
    if (c.boxes.empty()) replies.clear();
    int defaultButton = 0;
    const auto boxes = inSetup(
        [&](SETUP_TSR& d) {
          d.SLEPROXY().TEXTVALUE(QString::fromUtf8(c.field));
          d.oDCPSHIEPROXY().CLICK();
          EXPECT_EQ(d.SLEPROXY().TEXTVALUE().toStdString(), c.result);
          for (const auto& r : gui::DialogBroker::instance().shown()) defaultButton = r.defaultButton;
          d.PSHCANCEL();
        },
        replies);
    EXPECT_EQ(boxes, c.boxes);
    if (c.answer) {
      EXPECT_EQ(defaultButton, gui::BOXREPLYNO);
    }
  }
  EXPECT_FALSE(fs::exists(proxyIni())) << "the button writes nothing";
}

TEST_F(TeacherMenu, ResettingTheWindowGeometryRemovesOnlyItsSection) {
  writeFile(teacherIni(), "[Setup]\r\nSortierung=2\r\n[EingabeFenster]\r\nWidth=800\r\nHeight=600\r\nPos_x=5\r\nPos_y=6\r\n"
                          "[Sicherheitskopie]\r\nLaufwerk=E\r\n");
  for (int run = 0; run < 2; ++run) {  // the second time the section is gone: the same message
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    EXPECT_EQ(shell_.dispatch("RESTOREORIGINALFENSTER_TSR"), DispatchResult::Command);
    EXPECT_EQ(boxLines(script), std::vector<std::string>{"Info: Größe und Position der Fenster wurde zurückgesetzt."});
    EXPECT_EQ(readFile(teacherIni()), "[Setup]\r\nSortierung=2\r\n[Sicherheitskopie]\r\nLaufwerk=E\r\n");
  }
  // A file that cannot be rewritten is not reported as reset.
  writeFile(teacherIni(), "[EingabeFenster]\r\nWidth=800\r\n");
  platform::failNextWritesForTesting(ENOSPC, 5);
  BoxScript script;
  script.reply(gui::BOXREPLYOKAY);
  shell_.dispatch("RESTOREORIGINALFENSTER_TSR");
  platform::failNextWritesForTesting(0, 0);
  ASSERT_EQ(boxLines(script).size(), 1u);
  EXPECT_TRUE(boxLines(script)[0].starts_with("Hinweis: Die Fensterangaben konnten nicht zurückgesetzt werden:"));
  EXPECT_EQ(readFile(teacherIni()), "[EingabeFenster]\r\nWidth=800\r\n");
}

TEST_F(TeacherMenu, TheQuestionsAndAnswersOpenTheInformationPageWithoutAQuestion) {
  std::vector<std::string> opened;
  setWebPageOpener([&](const std::string& page) { opened.push_back(page); });
  BoxScript script;
  EXPECT_EQ(shell_.dispatch("FAQ"), DispatchResult::Command);
  writeFile(prog_ + "Installation.ini", "[Installation]\r\nTessaronInfoseite=https://schulamt.example/tessaron\r\n");
  shell_.dispatch("FAQ");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://www.merovista.de/tessaron/infos", "https://schulamt.example/tessaron"}));
}

class TeacherWordingPrint : public TeacherMenu {
 protected:
  void SetUp() override {
    TeacherMenu::SetUp();
    platform::DBSERVER texts(prog_ + "Formulierungen/MRVTexte.dbf", false);
    ASSERT_TRUE(texts.USED());
    for (int kind = 1; kind <= 12; ++kind) {
      for (int n = 1; n <= (kind == 7 ? 0 : 2); ++n) {  // kind 7 has no wording
        char line[64];
        std::snprintf(line, sizeof line, "Satz K%02d N%d", kind, n);
        ASSERT_TRUE(texts.APPEND());
        ASSERT_TRUE(texts.FIELDPUT("TEXTE_ID", platform::Usual(int64_t(kind))));
        ASSERT_TRUE(texts.FIELDPUT("BEREICH", platform::Usual(std::string("Bereich ") + std::to_string(kind))));
        ASSERT_TRUE(texts.FIELDPUT("RANG", platform::Usual(std::to_string(n))));
        ASSERT_TRUE(texts.FIELDPUT("TEXTE", platform::Usual(std::string(line))));
      }
    }
    texts.CLOSE();
    fs::copy_file(std::string(MEROVISTA_SOURCE_DIR) + "/forms/delivered/Report/MRVTexte.rpt", prog_ + "Formulierungen/MRVTexte.rpt");
  }
  // Prints through the event into a PDF file from the preview; its text ("" when no preview came).
  std::string printed(const std::string& event, const std::string& pdf, QString& caption) {
    BoxScript script;
    script.dialog([&](gui::DIALOGWINDOW& d) {
           caption = d.CAPTION();
           auto* preview = dynamic_cast<platform::report::ReportPreview*>(&d);
           ASSERT_NE(preview, nullptr);
           if (event == "DRUCK_HINWEISE") {
             EXPECT_TRUE(saveScreenshot(d.widget(), "teacheredition_wording_preview"));
           }
           preview->PSHEXPORT();
           EXPECT_TRUE(preview->lastOutput().isOk()) << preview->lastOutput().message();
           d.ENDDIALOG(0);
         })
        .files({QString::fromStdString(pdf)});
    EXPECT_EQ(shell_.dispatch(event), DispatchResult::Command);
    EXPECT_TRUE(boxLines(script).empty());
    return pdfText(pdf);
  }
};

TEST_F(TeacherWordingPrint, EachPrintHoldsOnlyItsKindsWordingsUnderItsHeading) {
  MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty(), "pdftotext");
  struct Case {
    const char* event;
    int kind;
    const char* heading;
  };
  const Case cases[] = {
      {"DRUCK_HINWEISE", 1, "Bemerkungen"},
      {"DRUCK_VERBAL1", 2, "Verbale Beurteilung Datei 1"},
      {"DRUCK_VERBAL2", 3, "Verbale Beurteilung Datei 2"},
      {"DRUCK_AGS", 4, "AGs / EBAs"},
      {"DRUCK_VERHALTEN1", 5, "GS 1: Bereich Verhalten"},
      {"DRUCK_VERHALTEN2", 6, "GS 2: Bereich Verhalten"},
      {"DRUCK_ARBEITEN1", 7, "GS 1: Bereich Arbeiten"},
      {"DRUCK_ARBEITEN2", 8, "GS 2: Bereich Arbeiten"},
      {"DRUCK_LERNEN1", 9, "GS 1: Bereich Lernen"},
      {"DRUCK_LERNEN2", 10, "GS 2: Bereich Lernen"},
      {"DRUCK_PROJEKT", 11, "Projektprüfung (HS)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    QString caption;
    const std::string text = printed(c.event, folder_.withSep() + c.event + ".pdf", caption);
    EXPECT_EQ(caption, QString::fromUtf8("Formulierungen drucken"));
    EXPECT_NE(text.find(std::string("Formulierungshilfen: ") + c.heading), std::string::npos) << text;
    for (int kind = 1; kind <= 12; ++kind) {
      char line[16];
      std::snprintf(line, sizeof line, "Satz K%02d", kind);
      const bool shown = text.find(line) != std::string::npos;
      EXPECT_EQ(shown, kind == c.kind && kind != 7) << line << "\n" << text;
    }
  }
}

TEST_F(TeacherWordingPrint, WithoutTheReportFileNoPreviewOpensAndNothingIsSaid) {
  fs::remove(prog_ + "Formulierungen/MRVTexte.rpt");
  BoxScript script;  // a preview would be an unexpected dialog
  EXPECT_EQ(shell_.dispatch("DRUCK_AGS"), DispatchResult::Command);
  EXPECT_TRUE(script.shown().empty());
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u);
}

}  // namespace
}  // namespace mv::testing
