// The setup checklist: the steps over an empty class table and over classes, the owner of each step's
// window and the hiding around the report periods, grade types and school name, the option
// "LEB_Plus_Noten", the rebuild of the forms index after the form assignment (and a held forms table
// left alone), the imports and the report preview sent to the shell.
#include <gtest/gtest.h>

#include <QDialog>
#include <filesystem>

#include "core/settings/inifiles.h"
#include "platform/gui/controls.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "startwindows/dlgstarteinrichten.h"
#include "tests/startwindows/startwindows_fixture.h"
#include "tests/support/file_times.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::Usual;
using platform::gui::testing::BoxScript;
namespace fs = std::filesystem;

class ChecklistTest : public mv::testing::StartWindowsTest {
 protected:
  void SetUp() override {
    StartWindowsTest::SetUp();
    SETGLOBAL(key::ADMIN, true);
    shell_ = std::make_unique<WINSHELL>(ShellMode::Admin);
    for (const char* name : {"DLGZEUGNISABSCHNITTE", "DLGZEUGDATUM", "DLGFAECHER", "DLGKLASSENNOTENART",
                             "DLGKLASSENFORMULAR", "DLGSPRACHNIVEAU", "DLGSCHULNAME"})
      modalStandIn(name);
  }
  void TearDown() override {
    shell_.reset();
    StartWindowsTest::TearDown();
  }
  static void press(DIALOGWINDOW& d, const char* button) {
    auto* b = dynamic_cast<PUSHBUTTON*>(d.controlByName(button));
    ASSERT_NE(b, nullptr) << button;
    b->CLICK();
  }
  // A step's stand-in dialog: notes whether the checklist was in sight while it ran, ends with result.
  DialogBroker::DialogWork step(int result = 1) {
    return [this, result](DIALOGWINDOW& d) {
      checklistVisible_.push_back(checklist_ && checklist_->ISVISIBLE());
      d.ENDDIALOG(result);
    };
  }
  // Opens the checklist from the menu; work runs on it.
  void openChecklist(BoxScript& script, const std::function<void(DLGSTARTEINRICHTEN&)>& work) {
    script.dialog([this, work](DIALOGWINDOW& d) {
      checklist_ = &d;
      lastChecklist_ = &d;
      work(static_cast<DLGSTARTEINRICHTEN&>(d));
      checklist_ = nullptr;
    });
  }
  // "Formulare.DBF" with its index "Formulare.cdx", the index dated back to 2001.
  std::string formsWithIndex() {
    const std::string dbf = forms_ + "Formulare.DBF";
    EXPECT_TRUE(platform::DBSERVER::DBCREATE(dbf, {{"FORMULAR", 'C', 20, 0, ""}}));
    platform::DBSERVER t(dbf, false);
    for (const char* name : {"Zeugnis_HS", "Zeugnis_RS"}) {
      EXPECT_TRUE(t.APPEND());
      EXPECT_TRUE(t.FIELDPUT("FORMULAR", Usual(name)));
    }
    EXPECT_TRUE(t.ORDCREATE("", "FORMULAR", "FORMULAR"));
    t.CLOSE();
    const std::string cdx = forms_ + "Formulare.cdx";
    EXPECT_TRUE(fs::exists(cdx));
    EXPECT_TRUE(mv::testing::setWriteTime(cdx, mv::testing::localTime(2001, 5, 4, 10, 0)));
    return cdx;
  }

  std::unique_ptr<WINSHELL> shell_;
  DIALOGWINDOW* checklist_ = nullptr;      // the checklist while it runs
  platform::gui::WINDOW* lastChecklist_ = nullptr;  // the last one that ran (compared, never used)
  std::vector<bool> checklistVisible_;
};

TEST_F(ChecklistTest, WithoutClassesTheClassStepsSayWhyTheOthersOpenTheirWindows) {
  table("Klassen.dbf", 0);
  std::vector<bool> visibleAfter;
  BoxScript script;
  openChecklist(script, [&](DLGSTARTEINRICHTEN& c) {
    EXPECT_TRUE(mv::testing::saveScreenshot(c.widget(), "zeugnisabschnitt_einrichten"));
    for (const char* b : {"PSHFAECHERKANON", "PSHNOTENART", "PSHZEUGNISFORMULARE", "PSHZEUGNISABSCHNITT",
                          "PSHZEUGNISDATUM", "PSHSPRACHNIVEAU", "PSHSONSTIGES"}) {
      press(c, b);
      visibleAfter.push_back(c.ISVISIBLE() && c.isRunning());
    }
    press(c, "PSHCLOSE");
  });
  script.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  script.dialog(step()).dialog(step()).dialog(step()).dialog(step());
  shell_->dispatch("EINRICHTEN");
  const auto& shown = script.shown();
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[0].dialogName, "dlgStartEinrichten_vo");
  EXPECT_EQ(shown[0].caption, "Zeugnisabschnitt einrichten");
  const char* const texts[] = {
      "Es wurden noch keine Klassen aus VELMARKISTE eingelesen!\r\nAnzeige des Fächerkanons nicht möglich.",
      "Es wurden noch keine Klassen aus VELMARKISTE eingelesen!\r\nAnzeige der Notenart nicht möglich.",
      "Es wurden noch keine Klassen aus VELMARKISTE eingelesen!\r\nAnzeige der Formularzuordnung nicht möglich."};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(shown[1 + i].text, QString::fromUtf8(texts[i]));
    EXPECT_EQ(shown[1 + i].caption, "Info");
  }
  EXPECT_EQ(opened_, (std::vector<std::string>{"DLGZEUGNISABSCHNITTE", "DLGZEUGDATUM", "DLGSPRACHNIVEAU", "DLGSCHULNAME"}));
  // The report periods belong to the shell, the other steps to the checklist; the checklist is out of
  // sight during the report periods and the school name and back afterwards.
  ASSERT_EQ(owners_.size(), 4u);
  EXPECT_EQ(owners_[0], shell_.get());
  for (int i : {1, 2, 3}) EXPECT_EQ(owners_[i], lastChecklist_) << i;
  EXPECT_EQ(checklistVisible_, (std::vector<bool>{false, true, true, false}));
  EXPECT_EQ(visibleAfter, std::vector<bool>(7, true));
}

TEST_F(ChecklistTest, WithClassesTheClassStepsOpenTheirWindowsOverTheChecklist) {
  table("Klassen.dbf", 2);
  const std::string cdx = formsWithIndex();
  const auto dated = fs::last_write_time(cdx);
  const std::string before = mv::testing::readFile(cdx);
  BoxScript script;
  openChecklist(script, [&](DLGSTARTEINRICHTEN& c) {
    for (const char* b : {"PSHFAECHERKANON", "PSHNOTENART", "PSHZEUGNISFORMULARE"}) press(c, b);
    press(c, "PSHCLOSE");
  });
  script.dialog(step()).dialog(step()).dialog(step(/*result=*/2));  // the form assignment cancelled
  shell_->dispatch("EINRICHTEN");
  EXPECT_EQ(opened_, (std::vector<std::string>{"DLGFAECHER", "DLGKLASSENNOTENART", "DLGKLASSENFORMULAR"}));
  for (platform::gui::WINDOW* owner : owners_) EXPECT_EQ(owner, lastChecklist_);
  EXPECT_EQ(checklistVisible_, (std::vector<bool>{true, false, true}));  // hidden for the grade types
  // Cancelled: the index is as it was.
  EXPECT_EQ(mv::testing::readFile(cdx), before);
  EXPECT_EQ(fs::last_write_time(cdx), dated);
}

TEST_F(ChecklistTest, TheFormAssignmentsOkRebuildsTheFormsIndexUnlessTheTableIsHeldElsewhere) {
  table("Klassen.dbf", 1);
  const std::string cdx = formsWithIndex();
  const auto dated = fs::last_write_time(cdx);
  const std::string before = mv::testing::readFile(cdx);
  {  // another workstation holds the table: the message, the index stays
    platform::DBSERVER holder(forms_ + "Formulare.DBF", /*shared=*/false);
    ASSERT_TRUE(holder.USED());
    BoxScript script;
    openChecklist(script, [&](DLGSTARTEINRICHTEN& c) { press(c, "PSHZEUGNISFORMULARE"); press(c, "PSHCLOSE"); });
    script.dialog(step(1)).reply(BOXREPLYOKAY);
    shell_->dispatch("EINRICHTEN");
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[2].text, QString::fromUtf8("Die Datei Formulare.DBF wird gerade an einem anderen "
                                                        "Arbeitsplatz benutzt.\r\nIhr Index wurde deshalb nicht "
                                                        "neu aufgebaut."));
    EXPECT_EQ(fs::last_write_time(cdx), dated);
    EXPECT_EQ(mv::testing::readFile(cdx), before);
  }
  BoxScript script;
  openChecklist(script, [&](DLGSTARTEINRICHTEN& c) { press(c, "PSHZEUGNISFORMULARE"); press(c, "PSHCLOSE"); });
  script.dialog(step(1));
  shell_->dispatch("EINRICHTEN");
  EXPECT_GT(fs::last_write_time(cdx), dated);  // rebuilt
  platform::DBSERVER forms(forms_ + "formulare.dbf", true);
  ASSERT_TRUE(forms.SETORDER("FORMULAR"));
  const auto check = forms.checkOrder();
  ASSERT_TRUE(check.isOk());
  forms.GOTOP();
  EXPECT_EQ(platform::ALLTRIM(forms.FIELDGET("FORMULAR").asString()), "Zeugnis_HS");
}

TEST_F(ChecklistTest, TheOptionIsReadAtTheStartAndWrittenOnlyBySchliessen) {
  const std::string ini = folder_.withSep() + "Merovista.ini";
  struct Case {
    const char* stored;  // nullptr: no key
    bool toggle;
    bool closeBox;
    bool shownChecked;
    const char* after;  // nullptr: no key
  };
  const Case cases[] = {
      {"1", false, false, true, "1"},  {"2", false, false, false, "0"}, {"ja", false, false, false, "0"},
      {nullptr, true, false, false, "1"}, {"1", true, false, true, "0"}, {"0", true, true, false, "0"},
      {nullptr, true, true, false, nullptr},
  };
  for (const Case& c : cases) {
    fs::remove(ini);
    if (c.stored) {
      ASSERT_TRUE(iniWriteString(ini, "Setup", "LEB_Plus_Noten", c.stored));
    }
    bool shown = !c.shownChecked;
    int result = -1;
    BoxScript script;
    script.dialog([&](DIALOGWINDOW& d) {
      auto& checklist = static_cast<DLGSTARTEINRICHTEN&>(d);
      shown = checklist.CHKNOTEN().CHECKED();
      if (c.toggle) checklist.CHKNOTEN().CLICK();
      if (c.closeBox) {
        d.dialog()->close();
      } else {
        press(d, "PSHCLOSE");
      }
      result = d.RESULT();
    });
    shell_->dispatch("EINRICHTEN");
    const std::string label = c.stored ? c.stored : "(keiner)";
    EXPECT_EQ(shown, c.shownChecked) << label;
    EXPECT_EQ(result, c.closeBox ? 0 : 1) << label;
    if (c.after) {
      EXPECT_EQ(iniString(ini, "Setup", "LEB_Plus_Noten"), c.after) << label;
    } else {
      EXPECT_FALSE(iniHasKey(ini, "Setup", "LEB_Plus_Noten")) << label;
    }
  }
}

TEST_F(ChecklistTest, ImportsAndThePreviewGoToTheShellAndAStepNotBuiltGivesTheNotice) {
  CommandRegistry::instance().clear();  // no stand-ins: the step windows are not built
  registerCoreCommands(CommandRegistry::instance());
  registerStartWindowCommands();
  // The school name stands for a hiding step whose window is not built: its class makes nothing.
  CommandRegistry::instance().registerWindowClass(
      "DLGSCHULNAME", [](WINSHELL&, const Usual&) { return std::unique_ptr<platform::gui::WINDOW>(); });
  BoxScript script;
  bool visibleAfterNotice = false;
  openChecklist(script, [&](DLGSTARTEINRICHTEN& c) {
    press(c, "PSHUSB");
    press(c, "PSHSONSTIGES");  // hides itself, meets the notice, comes back
    visibleAfterNotice = c.ISVISIBLE() && c.isRunning();
    c.ZEUGNISDRUCKVORSCHAU("Zeugnis_HS.crd", "ZEUG_5A");
    press(c, "PSHCLOSE");
  });
  script.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  shell_->dispatch("EINRICHTEN");
  EXPECT_TRUE(visibleAfterNotice);
  ASSERT_EQ(script.shown().size(), 4u);
  for (int i : {1, 2, 3}) EXPECT_EQ(script.shown()[i].text, QString::fromUtf8(kNotBuiltText.data())) << i;

  std::vector<std::string> sent;
  for (const char* name : {"EINLESENDISK", "EINLESENDIREKT", "ZEUGNISDRUCKVORSCHAU"}) {
    CommandRegistry::instance().registerCommand(name, [&sent, name](WINSHELL&, const Usual& argument) {
      std::string line = name;
      if (argument.isArray())
        for (const Usual& part : *argument.asArray()) line += " " + part.asString();
      sent.push_back(line);
      return Usual();
    });
  }
  BoxScript built;
  openChecklist(built, [&](DLGSTARTEINRICHTEN& c) {
    press(c, "PSHUSB");
    press(c, "PSHXQ");
    c.ZEUGNISDRUCKVORSCHAU("Zeugnis_HS.crd", "ZEUG_5A");
    press(c, "PSHCLOSE");
  });
  shell_->dispatch("EINRICHTEN");
  EXPECT_EQ(sent, (std::vector<std::string>{"EINLESENDISK", "EINLESENDIREKT", "ZEUGNISDRUCKVORSCHAU Zeugnis_HS.crd ZEUG_5A"}));
}

}  // namespace
}  // namespace mv::testing
