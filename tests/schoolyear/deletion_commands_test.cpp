// The deletion commands as the menus reach them: the chooser or the entry dialog worked like a user
// works it, the question, the deletion, the reorganisation and the reloaded class lists afterwards.
#include "core/shell/winshell.h"
#include "data/lookups_classes.h"
#include "schoolyear/class_cache.h"
#include "schoolyear/deletion_commands.h"
#include "schoolyear/dlgkillnoten.h"
#include "schoolyear/dlgklasse.h"
#include "school_fixture.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYOKAY;
using platform::gui::BOXREPLYYES;
using platform::gui::DIALOGWINDOW;

// Sends the deletion commands through a shell and checks the answer, the boxes, the tables and the
// class lists afterwards. Each test queues the work in the dialog and the replies before it sends
// the command. The follow-up run after a class deletion is replaced by a probe that notes in
// reorganised_ whether the pupil table could be opened for itself. The class lists must be loaded
// before a chooser can offer anything, so the set-up ends with HOLEKLASSEN.
class DeletionCommandTest : public SchoolYearTest {
 protected:
  void SetUp() override {
    SchoolYearTest::SetUp();
    // One registration, for this data folder, means that nobody else is at work; otherwise
    // KILLKLASSE refuses before it shows the chooser.
    makeTable(dir("001") + "MerovistaUser.dbf", {{"PFAD", 'C', 254, 0, ""}, {"CHECKED_IN", 'L', 1, 0, ""}},
              {{{{"PFAD", Usual(dir("001/MRVDaten"))}, {"CHECKED_IN", Usual(true)}}}});  // this workstation
    // The reorganisation stands in: it notes that it ran and whether it could have the pupils alone.
    setClassDeletionFollowUp([this](WINSHELL&) {
      // Opened exclusively, which works only if the deletion has closed its own hold on the table
      // by the time the follow-up runs.
      DBSERVER pupils(data("Schueler.dbf"), false, false);
      reorganised_.push_back(pupils.USED());
    });
    shell_ = std::make_unique<WINSHELL>(ShellMode::Admin);
    ASSERT_EQ(shell_->dispatch("HOLEKLASSEN"), DispatchResult::Command);
  }
  void TearDown() override {
    // The follow-up captures this fixture, so it is taken out before the fixture goes.
    setClassDeletionFollowUp({});
    shell_.reset();
    SchoolYearTest::TearDown();
  }

  std::unique_ptr<WINSHELL> shell_;
  // One entry for each run of the follow-up, true if it got the table; empty means it did not run.
  std::vector<bool> reorganised_;
};

TEST_F(DeletionCommandTest, KillKlasseDeletesTheChosenClassAndReloadsTheLists) {
  QString caption;
  boxes()
      .dialog([&](DIALOGWINDOW& d) {
        caption = d.CAPTION();
        auto& chooser = static_cast<DLGKLASSE&>(d);
        chooser.LSTKLASSE().SELECTITEM(2);  // "9z"
        chooser.oDCPSHOK().CLICK();
      })
      .reply(BOXREPLYYES)
      .reply(BOXREPLYOKAY);
  EXPECT_EQ(shell_->dispatch("KILLKLASSE"), DispatchResult::Command);
  EXPECT_EQ(caption.toStdString(), "Klasse löschen");
  // Entry 0 is the chooser, so the question is 1 and the report 2.
  EXPECT_EQ(boxes().shown()[1].text.toStdString(), "Klasse 9z   (9z) tatsächlich löschen?");
  EXPECT_EQ(boxes().shown()[2].text.toStdString(), "Klasse 9z   (9z) wurde gelöscht!");
  // 0000003 was the pupil of 9z; its text in Verbal.dbf has to go with it.
  EXPECT_EQ(live(data("Schueler.dbf"), "BARCODE"), (std::vector<std::string>{"0000001", "0000002", "0000004"}));
  EXPECT_EQ(live(data("Verbal.dbf"), "BARCODE"), (std::vector<std::string>{"0000001", "0000004"}));
  EXPECT_EQ(live(data("Klassen.dbf"), "ID_KLASSE"), (std::vector<std::string>{"31", "12", "11"}));
  EXPECT_EQ(reorganised_, (std::vector<bool>{true})) << "after the deletion, with the tables given back";
  // The lists lose the class; the later entries move up and still find their ids.
  EXPECT_EQ(GETKLASSEN(), (std::vector<std::string>{"2b   (GS2b)", "10x   (10x)", "5a   (R5a)"}));
  // 10x moves from place 3 to 2 and 5a from 4 to 3. Names and ids have to shift together, or a
  // later choice would hit the wrong class.
  EXPECT_EQ(classIdAtPosition(2), 12);
  EXPECT_EQ(classIdAtPosition(3), 31);
}

TEST_F(DeletionCommandTest, CancelledDialogsDeleteNothing) {
  // A picture of the whole folder, so that a change in a table not thought of here would show as
  // well.
  const auto before = picture(base_ / "001");
  boxes()
      .dialog([](DIALOGWINDOW& d) { static_cast<DLGKLASSE&>(d).oDCPSHCANCEL().CLICK(); })
      .dialog([](DIALOGWINDOW& d) {
        auto& k = static_cast<DLGKILLNOTEN&>(d);
        // Both boxes are ticked first, so it is Cancel that stops the deletion and not an empty
        // choice.
        k.CHKNOTEN().CLICK();
        k.CHKALLE().CLICK();
        k.oDCPSHCANCEL().CLICK();
      });
  EXPECT_FALSE(shell_->send("KILLKLASSE").asLogic());
  EXPECT_FALSE(shell_->send("KILLEINGABEN").asLogic());
  EXPECT_EQ(boxes().shown().size(), 2u) << "the two dialogs, no box";
  EXPECT_TRUE(reorganised_.empty());
  EXPECT_EQ(picture(base_ / "001"), before);
}

TEST_F(DeletionCommandTest, KillEingabenBlanksTheGradesOfTheChosenClassOnly) {
  boxes()
      .dialog([](DIALOGWINDOW& d) {
        auto& k = static_cast<DLGKILLNOTEN&>(d);
        // Texts are left unticked, so Verbal.dbf must come out unchanged.
        k.CHKNOTEN().CLICK();
        k.CMBKLASSE().SELECTITEM(1);  // "2b"
        k.oDCPSHOK().CLICK();
      })
      .reply(BOXREPLYYES)
      .reply(BOXREPLYOKAY);
  EXPECT_EQ(shell_->dispatch("KILLEINGABEN"), DispatchResult::Command);
  EXPECT_EQ(boxes().shown()[1].text.toStdString(),
            "Getroffene Auswahl:\r\n\r\nKlasse: 2b   (GS2b)\r\nALLE Noteneingaben löschen\r\n\r\nTatsächlich LÖSCHEN?");
  // Pupils 0000001 and 0000002 are in 2b; the records stay and just their grades are blanked.
  EXPECT_EQ(live(data("Schueler.dbf"), "NOTE01"), (std::vector<std::string>{"", "", "2", "2"}));
  EXPECT_EQ(live(data("Schueler.dbf"), "NOTE50"), (std::vector<std::string>{"", "", "3", "3"}));
  EXPECT_EQ(live(data("Verbal.dbf"), "BARCODE"), (std::vector<std::string>{"0000001", "0000003", "0000004"}));
  EXPECT_EQ(live(data("Schueler.dbf"), "BARCODE").size(), 4u);
  // The follow-up belongs to the deletion of a class; blanking entries removes no pupil and must
  // not start it.
  EXPECT_TRUE(reorganised_.empty());
}

TEST_F(DeletionCommandTest, KillVerbalAndKillAllAsSentByOtherSubsystems) {
  // The key comes with a trailing blank, as from a padded field, and must still find the text of
  // 0000001.
  EXPECT_TRUE(shell_->send("KILLVERBAL", Usual("0000001 ")).asLogic());
  EXPECT_FALSE(shell_->send("KILLVERBAL").asLogic()) << "no key: nothing";
  EXPECT_EQ(live(data("Verbal.dbf"), "BARCODE"), (std::vector<std::string>{"0000003", "0000004"}));
  // No reply is queued: sent this way, the command deletes all pupils without a question. The
  // classes stay.
  EXPECT_TRUE(shell_->send("KILLALL").asLogic());
  EXPECT_TRUE(live(data("Schueler.dbf"), "BARCODE").empty());
  EXPECT_EQ(live(data("Klassen.dbf"), "ID_KLASSE").size(), 4u);
}

}  // namespace
}  // namespace mv::testing
