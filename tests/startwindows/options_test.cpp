// The program options dialog: what it shows from the settings files, the keys it writes and their
// order, the grid font size refused and defaulted, cancelling, the release lock (report period, pupils,
// other users at the click and at saving), the proxy take-over from the system setting, the font
// choice, help and the password buttons, and a settings file that cannot be written.
#include <gtest/gtest.h>

#include <optional>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "data/order_port.h"
#include "data/tables.h"
#include "platform/gui/controls.h"
#include "platform/gui/help_display.h"
#include "startwindows/setup.h"
#include "tests/startwindows/startwindows_fixture.h"
#include "tests/support/env_guard.h"
#include "tests/support/registrations.h"
#include "tests/support/typing.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::Usual;
using platform::gui::testing::BoxScript;
namespace fs = std::filesystem;

using mv::testing::EnvGuard;
using mv::testing::iniKeys;
using mv::testing::Keys;

class OptionsTest : public mv::testing::StartWindowsTest {
 protected:
  void SetUp() override {
    StartWindowsTest::SetUp();
    SETGLOBAL(key::ADMIN, true);
    SETGLOBAL(key::BROWSERSCHRIFT, Usual(int64_t{10}));
    SETGLOBAL(key::LEDITOR, Usual(true));
    shell_ = std::make_unique<WINSHELL>(ShellMode::Admin);
    ini_ = folder_.withSep() + "Merovista.ini";
    proxy_ = folder_.withSep() + "LUMO_PC.ini";
  }
  void TearDown() override {
    shell_.reset();
    StartWindowsTest::TearDown();
  }
  // Opens the options from the administrator menu's event; work runs on the dialog, whose result is
  // kept (-1 when it was left running).
  void withOptions(BoxScript& script, const std::function<void(SETUP&)>& work) {
    script.dialog([this, work](DIALOGWINDOW& d) {
      auto& setup = dynamic_cast<SETUP&>(d);
      work(setup);
      result_ = d.isRunning() ? -1 : d.RESULT();
      running_ = d.isRunning();
      if (running_) d.ENDDIALOG(99);
    });
  }
  void runOptions(const std::function<void(SETUP&)>& work) {
    BoxScript script;
    withOptions(script, work);
    EXPECT_EQ(shell_->dispatch("SETUP"), DispatchResult::WindowClass);
  }
  // An active report period and n pupils.
  void periodAndPupils(int pupils) {
    const std::string periods = folder_.withSep() + "Zeitabschnitt.dbf";
    ASSERT_TRUE(createDeclaredTable(*findTableClass(platform::Symbol("DBZEITABSCHNITT"))->info, periods));
    platform::DBSERVER t(periods, false);
    ASSERT_TRUE(t.APPEND());
    ASSERT_TRUE(t.FIELDPUT("AKTIV", Usual(true)));
    t.CLOSE();
    table("Schueler.dbf", pupils);
  }
  // n workstations checked in on the data folder, each running.
  void registerUsers(int n) {
    const std::string users = folder_.withSep() + "MerovistaUser.dbf";
    platform::DBSERVER::closeAll();
    registrations_.clear();
    fs::remove(users);
    ASSERT_TRUE(platform::DBSERVER::DBCREATE(users, {{"USER", 'C', 100, 0, ""}, {"CHECKED_IN", 'L', 1, 0, ""},
                                                     {"PFAD", 'C', 500, 0, ""}}));
    platform::DBSERVER t(users, false);
    for (int i = 0; i < n; ++i) {
      ASSERT_TRUE(t.APPEND());
      ASSERT_TRUE(t.FIELDPUT("USER", Usual("PC" + std::to_string(i))));
      ASSERT_TRUE(t.FIELDPUT("CHECKED_IN", Usual(true)));
      ASSERT_TRUE(t.FIELDPUT("PFAD", Usual(data_)));
    }
    t.CLOSE();
    registrations_ = mv::testing::holdRegistrations(users);
  }
  static void click(ButtonControl& button) { button.CLICK(); }
  // The whole dialog as large as it wants to be (the headless screen is smaller than a real one).
  static bool screenshot(SETUP& s, const std::string& name) {
    s.widget()->resize(s.widget()->minimumSizeHint());
    return mv::testing::saveScreenshot(s.widget(), name);
  }
  bool iconAdmitted(SETUP& s) const {
    EXPECT_NE(s.ZUGANG_OK().widget()->isVisibleTo(s.widget()), s.ZUGANG_GESPERRT().widget()->isVisibleTo(s.widget()));
    return s.ZUGANG_OK().widget()->isVisibleTo(s.widget());
  }

  std::unique_ptr<WINSHELL> shell_;
  std::string ini_, proxy_;
  int result_ = -2;
  bool running_ = false;
  std::vector<std::unique_ptr<LiveRegistration>> registrations_;
};

TEST_F(OptionsTest, FromAnEmptySettingsFileTheDefaultsShowAndSavingWritesEveryKeyInOrder) {
  mv::testing::writeFile(ini_, "");
  runOptions([&](SETUP& s) {
    EXPECT_EQ(s.CAPTION(), "Programm-Einstellungen");
    EXPECT_TRUE(s.RBDSORT1().PRESSED());
    EXPECT_FALSE(s.RDBSORT2().PRESSED());
    EXPECT_EQ(s.SLEFONT().TEXTVALUE(), "Trebuchet MS");
    EXPECT_EQ(s.SLEFONTSIZE().TEXTVALUE(), "9");
    EXPECT_EQ(s.SLEFONTBROWSER().TEXTVALUE().trimmed(), "0");
    EXPECT_FALSE(s.SLEFONT().ISENABLED());
    EXPECT_FALSE(s.SLEFONTSIZE().ISENABLED());
    EXPECT_FALSE(s.CHKFREIGABE().CHECKED());
    EXPECT_FALSE(iconAdmitted(s));
    EXPECT_TRUE(screenshot(s, "programm_einstellungen_gesperrt"));
    s.SLEFONTBROWSER().TEXTVALUE("");
    click(s.oDCPSHOK());
  });
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(iniKeys(ini_, "Setup"), (Keys{{"Schriftgroese_in_Tabelle", "8"},
                                         {"Maximized", "0"},
                                         {"Sicherung", "0"},
                                         {"Fenstersicherung", "0"},
                                         {"Notenkennzeichnung", ""},
                                         {"CheckUpdate", "0"},
                                         {"Freigabe", "0"},
                                         {"Editor", "2"},
                                         {"Tessaron", "0"},
                                         {"Einlesen", "0"},
                                         {"CheckRSS", "0"},
                                         {"Schriftgroesse", "9"},
                                         {"Schrift", "Trebuchet MS"},
                                         {"Sortierung", "1"}}));
  EXPECT_EQ(iniKeys(proxy_, "Lumo_PC"), (Keys{{"Proxy", ""}}));
  EXPECT_EQ(globalInteger(key::BROWSERSCHRIFT), int64_t{8});
  EXPECT_FALSE(globalLogic(key::LEDITOR));
}

TEST_F(OptionsTest, StoredValuesShowAndAreWrittenBack) {
  mv::testing::writeFile(ini_,
                         "[setup]\r\nsortierung=2\r\nMaximized=1\r\nSicherung=2\r\nfenstersicherung=1\r\n"
                         "Schriftgroese_in_Tabelle=12\r\nNotenkennzeichnung=4.5\r\ncheckUpdate=1\r\nCheckRSS=1\r\n"
                         "Editor=1\r\nTessaron=1\r\nEinlesen=1\r\nFreigabe=1\r\nSchriftgroesse=11\r\nSchrift=Arial\r\n");
  mv::testing::writeFile(proxy_, "[Lumo_PC]\r\nProxy=proxy.schule.example:3128\r\n");
  runOptions([&](SETUP& s) {
    EXPECT_TRUE(s.RDBSORT2().PRESSED());
    EXPECT_TRUE(s.CHKMAXIMIERT().CHECKED());
    EXPECT_FALSE(s.CHKSICHERUNG().CHECKED()) << "checked only for 1";
    EXPECT_TRUE(s.CHKSAVEWINDOW().CHECKED());
    EXPECT_EQ(s.SLEFONTBROWSER().TEXTVALUE().trimmed(), "12");
    EXPECT_EQ(s.SLENOTE().TEXTVALUE(), "4,5") << "shown with the decimal comma its readers parse";
    EXPECT_TRUE(s.CHKUPDATE().CHECKED());
    EXPECT_TRUE(s.CHKRSS().CHECKED());
    EXPECT_TRUE(s.CHKEDITOR().CHECKED());
    EXPECT_TRUE(s.CHKTESSARON().CHECKED());
    EXPECT_TRUE(s.CHKEINLESEN().CHECKED());
    EXPECT_TRUE(s.CHKFREIGABE().CHECKED());
    EXPECT_TRUE(iconAdmitted(s));
    EXPECT_EQ(s.PROXY(), "proxy.schule.example:3128");
    EXPECT_EQ(s.SLEFONT().TEXTVALUE(), "Arial");
    EXPECT_EQ(s.SLEFONTSIZE().TEXTVALUE(), "11");
    EXPECT_TRUE(screenshot(s, "programm_einstellungen_freigegeben"));
    s.SLENOTE().TEXTVALUE("3.5");  // typed with a point
    click(s.oDCPSHOK());
  });
  EXPECT_EQ(result_, 0);
  EXPECT_EQ(iniKeys(ini_, "setup"), (Keys{{"sortierung", "2"},
                                         {"Maximized", "1"},
                                         {"Sicherung", "0"},
                                         {"fenstersicherung", "1"},
                                         {"Schriftgroese_in_Tabelle", "12"},
                                         {"Notenkennzeichnung", "3,5"},
                                         {"checkUpdate", "1"},
                                         {"CheckRSS", "1"},
                                         {"Editor", "1"},
                                         {"Tessaron", "1"},
                                         {"Einlesen", "1"},
                                         {"Freigabe", "1"},
                                         {"Schriftgroesse", "11"},
                                         {"Schrift", "Arial"}}));
  EXPECT_EQ(iniKeys(proxy_, "Lumo_PC"), (Keys{{"Proxy", "proxy.schule.example:3128"}}));
  EXPECT_EQ(globalInteger(key::BROWSERSCHRIFT), int64_t{12});
  EXPECT_TRUE(globalLogic(key::LEDITOR));
}

// The highlight threshold takes digit, point, digit: a letter is refused, the point is the template's.
TEST_F(OptionsTest, TheHighlightThresholdTakesDigitPointDigit) {
  runOptions([&](SETUP& s) {
    EXPECT_EQ(s.SLENOTE().PICTURE(), "9.9");
    s.SLENOTE().TEXTVALUE("");
    s.SLENOTE().lineEdit()->setFocus();
    s.SLENOTE().lineEdit()->setCursorPosition(0);
    mv::testing::typeInto(s.SLENOTE(), "3x7");
    EXPECT_FALSE(s.SLENOTE().TEXTVALUE().contains(QChar('x'))) << s.SLENOTE().TEXTVALUE().toStdString();
    EXPECT_EQ(s.SLENOTE().TEXTVALUE().trimmed(), "3.7");
    click(s.oDCPSHOK());
  });
  EXPECT_EQ(iniString(ini_, "setup", "Notenkennzeichnung"), "3,7");
}

TEST_F(OptionsTest, GridFontSizes) {
  struct Case {
    const char* typed;
    int64_t saved;  // 0: refused
  } const cases[] = {{"", 8}, {"0", 8}, {"1", 0}, {"5", 0}, {"6", 6}, {"99", 99}};
  for (const Case& c : cases) {
    mv::testing::writeFile(ini_, "[Setup]\r\nMaximized=1\r\n");
    fs::remove(proxy_);
    SETGLOBAL(key::BROWSERSCHRIFT, Usual(int64_t{10}));
    BoxScript script;
    bool focused = false;
    withOptions(script, [&](SETUP& s) {
      s.SLEFONTBROWSER().TEXTVALUE(QString::fromUtf8(c.typed));
      click(s.oDCPSHOK());
      focused = s.widget()->focusWidget() == s.SLEFONTBROWSER().widget();
    });
    if (!c.saved) script.reply(BOXREPLYOKAY);
    shell_->dispatch("SETUP");
    if (c.saved) {
      EXPECT_EQ(result_, 0) << c.typed;
      EXPECT_EQ(iniKeys(ini_, "Setup").front(), (std::pair<std::string, std::string>{"Maximized", "1"}));
      EXPECT_EQ(iniKeys(ini_, "Setup")[1].second, std::to_string(c.saved)) << c.typed;
      EXPECT_EQ(globalInteger(key::BROWSERSCHRIFT), c.saved) << c.typed;
    } else {
      EXPECT_TRUE(running_) << "the dialog stays open for " << c.typed;
      ASSERT_EQ(script.shown().size(), 2u) << c.typed;
      EXPECT_EQ(script.shown()[1].text, QString::fromUtf8("Diese Schriftgröße ist zu klein!"));
      EXPECT_EQ(script.shown()[1].caption, "Info");
      EXPECT_TRUE(focused) << c.typed;
      EXPECT_EQ(mv::testing::readFile(ini_), "[Setup]\r\nMaximized=1\r\n") << "nothing written for " << c.typed;
      EXPECT_FALSE(fs::exists(proxy_));
      EXPECT_EQ(globalInteger(key::BROWSERSCHRIFT), int64_t{10});
    }
  }
}

TEST_F(OptionsTest, CancelAndTheCloseBoxWriteNothing) {
  const std::string main = "[Setup]\r\nSortierung=2\r\nFreigabe=0\r\nEditor=1\r\nSchriftgroese_in_Tabelle=12\r\n";
  const std::string proxy = "[Lumo_PC]\r\nProxy=alt:8080\r\n";
  mv::testing::writeFile(ini_, main);
  mv::testing::writeFile(proxy_, proxy);
  for (bool closeBox : {false, true}) {
    runOptions([&](SETUP& s) {
      s.RBDSORT1().PRESSED(true);
      s.CHKMAXIMIERT().CHECKED(true);
      s.CHKEDITOR().CHECKED(false);
      s.SLEFONTBROWSER().TEXTVALUE("20");
      s.PROXY("neu:3128");
      if (closeBox) s.CLOSE();
      else click(s.oDCPSHCANCEL());
    });
    EXPECT_EQ(result_, closeBox ? 0 : 2);
    EXPECT_EQ(mv::testing::readFile(ini_), main);
    EXPECT_EQ(mv::testing::readFile(proxy_), proxy);
    EXPECT_EQ(globalInteger(key::BROWSERSCHRIFT), int64_t{10});
    EXPECT_TRUE(globalLogic(key::LEDITOR));
  }
}

TEST_F(OptionsTest, ReleasingNeedsAReportPeriodAndPupilsAndTheClickWritesNothing) {
  mv::testing::writeFile(ini_, "[Setup]\r\nFreigabe=0\r\n");
  {  // no report period: the period check's own message
    BoxScript script;
    withOptions(script, [&](SETUP& s) {
      click(s.CHKFREIGABE());
      EXPECT_FALSE(s.CHKFREIGABE().CHECKED());
      EXPECT_FALSE(iconAdmitted(s));
      click(s.oDCPSHCANCEL());
    });
    script.reply(BOXREPLYOKAY);
    shell_->dispatch("SETUP");
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].caption, "Info");
    EXPECT_TRUE(script.shown()[1].text.startsWith(QString::fromUtf8("Es muss zuerst einen Zeugnisabschnitt")));
  }
  periodAndPupils(0);
  {  // a period without pupils
    BoxScript script;
    withOptions(script, [&](SETUP& s) {
      click(s.CHKFREIGABE());
      EXPECT_FALSE(s.CHKFREIGABE().CHECKED());
      EXPECT_FALSE(iconAdmitted(s));
      click(s.oDCPSHCANCEL());
    });
    script.reply(BOXREPLYOKAY);
    shell_->dispatch("SETUP");
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].caption, "Bitte beachten");
    EXPECT_EQ(script.shown()[1].text, QString::fromUtf8("Es sind noch keine Schüler vorhanden.\r\nLesen Sie zuerst "
                                                        "die Schülerdaten aus VELMARKISTE ein."));
  }
  table("Schueler.dbf", 3);
  runOptions([&](SETUP& s) {
    click(s.CHKFREIGABE());
    EXPECT_TRUE(s.CHKFREIGABE().CHECKED());
    EXPECT_TRUE(iconAdmitted(s));
    click(s.CHKFREIGABE());  // locking with nobody else logged in
    EXPECT_FALSE(s.CHKFREIGABE().CHECKED());
    EXPECT_FALSE(iconAdmitted(s));
    click(s.CHKFREIGABE());
    click(s.oDCPSHCANCEL());
  });
  EXPECT_EQ(mv::testing::readFile(ini_), "[Setup]\r\nFreigabe=0\r\n");
  runOptions([&](SETUP& s) {
    click(s.CHKFREIGABE());
    click(s.oDCPSHOK());
  });
  EXPECT_EQ(iniKeys(ini_, "Setup")[0], (std::pair<std::string, std::string>{"Freigabe", "1"}));
}

TEST_F(OptionsTest, LockingIsRefusedWhileAnotherUserIsLoggedInAtTheClickOrAtSaving) {
  mv::testing::writeFile(ini_, "[Setup]\r\nFreigabe=1\r\n");
  const std::string refused = "Es sind noch Anwender angemeldet. Sperrung nicht möglich!";
  registerUsers(2);
  {
    BoxScript script;
    withOptions(script, [&](SETUP& s) {
      click(s.CHKFREIGABE());
      EXPECT_TRUE(s.CHKFREIGABE().CHECKED());
      EXPECT_TRUE(iconAdmitted(s));
      click(s.oDCPSHCANCEL());
    });
    script.reply(BOXREPLYOKAY);
    shell_->dispatch("SETUP");
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].text, QString::fromUtf8(refused.c_str()));
    EXPECT_EQ(script.shown()[1].caption, "Hinweis");
  }
  // The administrator alone at the click; a teacher logs in before the save.
  registerUsers(1);
  {
    BoxScript script;
    withOptions(script, [&](SETUP& s) {
      click(s.CHKFREIGABE());
      EXPECT_FALSE(s.CHKFREIGABE().CHECKED());
      registerUsers(2);
      click(s.oDCPSHOK());
      EXPECT_TRUE(s.CHKFREIGABE().CHECKED());
      EXPECT_TRUE(iconAdmitted(s));
    });
    script.reply(BOXREPLYOKAY);
    shell_->dispatch("SETUP");
    EXPECT_TRUE(running_) << "the dialog stays open";
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].text, QString::fromUtf8(refused.c_str()));
    EXPECT_EQ(mv::testing::readFile(ini_), "[Setup]\r\nFreigabe=1\r\n");
  }
  // Alone at saving: the lock is written.
  registerUsers(1);
  runOptions([&](SETUP& s) {
    click(s.CHKFREIGABE());
    click(s.oDCPSHOK());
  });
  EXPECT_EQ(iniKeys(ini_, "Setup")[0], (std::pair<std::string, std::string>{"Freigabe", "0"}));
}

TEST_F(OptionsTest, ProxyTakeOverFromTheSystemSetting) {
  struct Case {
    std::optional<std::string> variable;
    const char* field;
    int reply;             // the answer to the question; 0: no question
    const char* expected;  // the field afterwards
  } const cases[] = {
      {std::nullopt, "", 0, ""},
      {std::nullopt, "alt:1", 0, "alt:1"},
      {"proxy:8080", "", 0, "proxy:8080"},
      {"proxy:8080", "alt:1", BOXREPLYYES, "proxy:8080"},
      {"http://user:pw@proxy:3128/", "", 0, "proxy:3128"},
      {"http://user:pw@proxy:3128/", "alt:1", BOXREPLYNO, "alt:1"},
      {"http://user:pw@proxy:3128/", "alt:1", BOXREPLYYES, "proxy:3128"},
  };
  for (const Case& c : cases) {
    EnvGuard lower("http_proxy", c.variable), upper("HTTP_PROXY", std::nullopt);
    BoxScript script;
    QString field;
    withOptions(script, [&](SETUP& s) {
      s.PROXY(QString::fromUtf8(c.field));
      click(s.oDCPSHIEPROXY());
      field = s.PROXY();
      click(s.oDCPSHCANCEL());
    });
    if (!c.variable || c.reply) script.reply(c.reply ? c.reply : BOXREPLYOKAY);
    shell_->dispatch("SETUP");
    const std::string what = c.variable.value_or("(unset)") + " / " + c.field;
    EXPECT_EQ(field, QString::fromUtf8(c.expected)) << what;
    if (!c.variable) {
      ASSERT_EQ(script.shown().size(), 2u) << what;
      EXPECT_EQ(script.shown()[1].text, "Es ist kein Proxy im Internet Explorer eingetragen.");
      EXPECT_EQ(script.shown()[1].caption, "Info");
    } else if (c.reply) {
      ASSERT_EQ(script.shown().size(), 2u) << what;
      EXPECT_EQ(script.shown()[1].text, "Soll die Proxy-Einstellung des Internet-Explorers eingetragen werden?");
      EXPECT_EQ(script.shown()[1].caption, "Abfrage");
      EXPECT_EQ(script.shown()[1].defaultButton, BOXREPLYNO);
    } else {
      EXPECT_EQ(script.shown().size(), 1u) << what;
    }
  }
  EXPECT_FALSE(fs::exists(proxy_)) << "the button writes nothing";
}

TEST_F(OptionsTest, ProxyIsWrittenAsTypedAndCredentialsAreRefused) {
  mv::testing::writeFile(proxy_, "[Lumo_PC]\r\nProxy=alt:8080\r\n");
  runOptions([&](SETUP& s) {
    s.PROXY("");
    click(s.oDCPSHOK());
  });
  EXPECT_EQ(iniKeys(proxy_, "Lumo_PC"), (Keys{{"Proxy", ""}})) << "an emptied field leaves no proxy";
  for (const char* typed : {"user:geheim@proxy:3128", "http://user:geheim@proxy:3128"}) {
    BoxScript script;
    withOptions(script, [&](SETUP& s) {
      s.PROXY(QString::fromUtf8(typed));
      click(s.oDCPSHOK());
    });
    script.reply(BOXREPLYOKAY);
    shell_->dispatch("SETUP");
    EXPECT_TRUE(running_) << typed;
    ASSERT_EQ(script.shown().size(), 2u);
    EXPECT_EQ(script.shown()[1].text,
              QString::fromUtf8("Bitte tragen Sie den Proxy ohne Benutzername und Passwort ein (Server:Port)."));
    EXPECT_EQ(mv::testing::readFile(proxy_).find("geheim"), std::string::npos);
  }
  runOptions([&](SETUP& s) {
    s.PROXY("http://proxy:3128");
    click(s.oDCPSHOK());
  });
  EXPECT_EQ(iniKeys(proxy_, "Lumo_PC"), (Keys{{"Proxy", "http://proxy:3128"}}));
}

TEST_F(OptionsTest, FontChoiceHelpAndPasswordButtonsKeepTheDialogOpen) {
  mv::testing::writeFile(folder_.withSep() + "Merovista.chm", "Hilfe");
  std::vector<HelpRequest> help;
  setHelpViewer([&](const HelpRequest& r) {
    help.push_back(r);
    return platform::Status::ok();
  });
  BoxScript script;
  withOptions(script, [&](SETUP& s) {
    click(s.oDCPSHFONT());  // a chosen font
    EXPECT_EQ(s.SLEFONT().TEXTVALUE(), "Verdana");
    EXPECT_EQ(s.SLEFONTSIZE().TEXTVALUE(), "12");
    click(s.oDCPSHFONT());  // cancelled
    EXPECT_EQ(s.SLEFONT().TEXTVALUE(), "Verdana");
    EXPECT_EQ(s.SLEFONTSIZE().TEXTVALUE(), "12");
    click(s.oDCPSHHILFE());
    click(s.oDCPSHPWLEHRKRAFT());
    click(s.oDCPSHPWADMIN());
    EXPECT_TRUE(s.isRunning());
    click(s.oDCPSHOK());
  });
  script.font({FONT(FONTANY, 12, "Verdana"), COLOR()}).cancel().reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  shell_->dispatch("SETUP");
  setHelpViewer(nullptr);
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].file, folder_.withSep() + "Merovista.chm");
  EXPECT_EQ(help[0].topic, "Programm-Einstellungen");
  EXPECT_TRUE(help[0].html);
  ASSERT_EQ(script.shown().size(), 5u);
  EXPECT_EQ(script.shown()[1].kind, ShownKind::Font);
  for (int i : {3, 4}) EXPECT_EQ(script.shown()[i].text, QString::fromUtf8(kNotBuiltText.data())) << i;
  const Keys keys = iniKeys(ini_, "Setup");
  EXPECT_EQ(keys[keys.size() - 3], (std::pair<std::string, std::string>{"Schriftgroesse", "12"}));
  EXPECT_EQ(keys[keys.size() - 2], (std::pair<std::string, std::string>{"Schrift", "Verdana"}));
}

TEST_F(OptionsTest, AFailedWriteIsToldOnceAndTheDialogCloses) {
  mv::testing::writeFile(ini_, "[Setup]\r\nMaximized=1\r\n");
  BoxScript script;
  withOptions(script, [&](SETUP& s) {
    // The school root goes away under the open dialog (a share that dropped).
    SETGLOBAL(key::CINIPFAD, folder_.withSep() + "weg/");
    click(s.oDCPSHOK());
  });
  script.reply(BOXREPLYOKAY);
  shell_->dispatch("SETUP");
  EXPECT_EQ(result_, 0);
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[1].caption, "Bitte beachten");
  EXPECT_TRUE(script.shown()[1].text.startsWith(
      QString::fromUtf8("Die Einstellungen konnten nicht vollständig gespeichert werden.\r\n")));
}

}  // namespace
}  // namespace mv::testing
