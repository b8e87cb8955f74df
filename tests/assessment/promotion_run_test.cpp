// The promotion check from the entry window's button "Versetzung ?": the scope dialog, the rule set by
// school type and level, the level refusals, the stop without core grades, the end messages, the
// not-promoted list window with its print to PDF, and a second workstation meeting a running check.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "assessment/dlgcheckpruef.h"
#include "assessment/dlgversetzung.h"
#include "assessment/dlgversetzunggms.h"
#include "data/lookups_classes.h"
#include "platform/report/report_preview.h"
#include "promotion_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/outside_tool.h"
#include "workstation.h"

namespace mv::testing {
namespace {

using platform::gui::DIALOGWINDOW;

// Written as boxes() reports a box, caption and text joined by a bar. A check of exactly one
// promoted pupil ends with another text that names the pupil, and a class without pupils ends with
// this one.
constexpr const char* kAllPromoted = "Info|Alle Schüler werden versetzt.";

// Drives the check through the entry window. The answers to the dialogs are queued in a BoxScript
// before the button is clicked; the handlers run during the click and leave what they saw in the
// fields below, so a test reads those after the click.
class PromotionRun : public PromotionTest {
 protected:
  void SetUp() override {
    PromotionTest::SetUp();
    SETGLOBAL(key::ADMIN, false);
    standIn("DLGSTART");
    shell_ = std::make_unique<WINSHELL>(ShellMode::User);
  }
  // The shell goes before the base fixture it was built on, the reverse of SetUp().
  void TearDown() override {
    shell_.reset();
    PromotionTest::TearDown();
  }

  // The entry window on the class shown in the list as "name   (name)".
  DTAZEUGNIS& window(const std::string& className = "") {
    // The window is opened once per test and reused, so a later call just changes the class.
    // open() is expected to set window_; its result is used for the check alone.
    if (!window_) {
      DTAZEUGNIS* w = open(*shell_);
      EXPECT_NE(w, nullptr);
    }
    if (!className.empty()) {
      const int at = window_->CMBKLASSE().FINDITEM(QString::fromStdString(className + "   (" + className + ")"));
      EXPECT_GT(at, 0) << className;
      choose(window_->CMBKLASSE(), at);
    }
    return *window_;
  }

  // Answers the scope dialog: 1 the class, 2 the selected pupil (as offered), 0 its close box,
  // -1 "Abbrechen".
  void scope(BoxScript& script, int choice) {
    // The handler runs after scope() has returned, so choice is captured by value.
    script.dialog([this, choice](DIALOGWINDOW& d) {
      auto& dialog = dynamic_cast<DLGCHECKPRUEF&>(d);
      scopeTexts_ = {dialog.CAPTION().toStdString(), dialog.RBSCHUELER().CAPTION().toStdString(),
                     dialog.RBKLASSE().CAPTION().toStdString()};
      // Read before a button is pressed, so this is what the dialog offers by itself. Choice 2
      // then presses nothing and confirms that offer.
      scopeOffered_ = dialog.ERGEBNIS();
      if (choice == 1) dialog.RBKLASSE().PRESSED(true);
      if (choice == 0) {
        dialog.CLOSE();
      } else if (choice < 0) {
        dialog.oDCPSHCANCEL().CLICK();
      } else {
        dialog.oDCPSHOK().CLICK();
      }
    });
  }
  // Answers the list window: records caption and rows, runs more, then "Schließen".
  void listWindow(BoxScript& script, std::function<void(DLGVERSETZUNG&)> more = {}) {
    script.dialog([this, more](DIALOGWINDOW& d) {
      auto& list = dynamic_cast<DLGVERSETZUNG&>(d);
      listCaption_ = list.CAPTION().toStdString();
      // One test can open the list several times, and each opening starts with no rows.
      listRows_.clear();
      platform::gui::BBROWSER& grid = list.BBROWSER1();
      for (size_t row = 0; row < grid.shownRecords().size(); ++row) {
        std::string line;
        // cellText() is called with rows from 0 and columns from 1. A row becomes one line such as
        // Böhm|Jürgen|Mehr als 1 mal Note 5.
        for (int c = 1; c <= grid.OPENCOLUMNCOUNT(); ++c)
          line += (c > 1 ? "|" : "") + platform::RTRIM(grid.cellText(static_cast<int>(row), c).toStdString());
        listRows_.push_back(line);
      }
      // Reads the entry window's menu while the list is still open, so window() must have been
      // called before.
      menuDuringList_ = menuEnabled(*window_);
      if (more) more(list);
      list.oDCPSHCLOSE().CLICK();
    });
  }
  // True when the window's menu bar offers an enabled entry.
  static bool menuEnabled(DTAZEUGNIS& w) {
    const QList<QAction*> entries = w.menu().GETSUBMENU(0)->actions();
    return std::any_of(entries.begin(), entries.end(), [](const QAction* a) { return a->isEnabled(); });
  }
  // Clicks "Versetzung ?" with the class scope and returns the boxes shown.
  std::vector<std::string> checkClass(DTAZEUGNIS& w, std::function<void(BoxScript&)> answers = {}) {
    BoxScript script;
    // The scope dialog comes first, so its answer is queued before those of the test. The boxes
    // are read once the click has returned, when the whole check is over.
    scope(script, 1);
    if (answers) answers(script);
    w.oDCPSHVERSETZUNG().CLICK();
    return boxes(script);
  }

  std::unique_ptr<WINSHELL> shell_;
  // In order: the caption, the text of the pupil option, the text of the class option.
  std::vector<std::string> scopeTexts_;
  int scopeOffered_ = 0;
  std::string listCaption_;
  std::vector<std::string> listRows_;
  // Starts as true, so a test that expects the greyed menu fails if the list never opened.
  bool menuDuringList_ = true;
};

TEST_F(PromotionRun, TheScopeDialogOffersThePupilAndCancelBuildsNothing) {
  addClass(1, "3a", 590, 3);
  addStandardCanon(590, 3);
  pupil(1, "Özdemir", "Emre", {"2", "2"});
  DTAZEUGNIS& w = window();
  // Both ways out are tried, the cancel button and the close box; neither may show a message or
  // build a table.
  for (int choice : {-1, 0}) {
    BoxScript script;
    script.dialog([&](DIALOGWINDOW& d) {
      auto& dialog = dynamic_cast<DLGCHECKPRUEF&>(d);
      EXPECT_EQ(dialog.CAPTION(), QString::fromUtf8("Überprüfung der Versetzung"));
      EXPECT_EQ(dialog.RBSCHUELER().CAPTION(), QString::fromUtf8("Überprüfung nur für Özdemir Emre"));
      EXPECT_EQ(dialog.RBKLASSE().CAPTION(), QString::fromUtf8("Überprüfung für die Klasse 3a   (3a)"));
      EXPECT_TRUE(dialog.RBSCHUELER().PRESSED());
      EXPECT_EQ(dialog.ERGEBNIS(), 2) << "the pupil, not the group's member value";
      dialog.RBKLASSE().PRESSED(true);
      EXPECT_EQ(dialog.ERGEBNIS(), 1);
      if (choice == 0) saveScreenshot(dialog.dialog(), "ueberpruefung_der_versetzung");
      if (choice == 0) {
        dialog.CLOSE();
      } else {
        dialog.oDCPSHCANCEL().CLICK();
      }
    });
    w.oDCPSHVERSETZUNG().CLICK();
    EXPECT_TRUE(boxes(script).empty());
  }
  EXPECT_FALSE(std::filesystem::exists(data_ + "3a_Versetzung.dbf"));
  EXPECT_TRUE(menuEnabled(w));
}

// Adler passes with 1 and 2. Böhm has two core 5s, Celik a core 6, and Dorn's 4 and 5 average 4.5,
// above 4.3. Dorn's 6s in E and S play no part, because the primary school rule looks at the core
// grades alone.
TEST_F(PromotionRun, AClassCheckListsThePupilsNotPromotedWithTheReason) {
  addClass(1, "3a", 590, 3);
  addStandardCanon(590, 3);
  pupil(1, "Adler", "Max", {"1", "2", "3", "3"});
  pupil(1, "Böhm", "Jürgen", {"5", "5", "2", "2"});
  pupil(1, "Celik", "Aylin", {"6", "2", "1", "1"}, {}, "w");
  pupil(1, "Dorn", "Ida", {"4", "5", "6", "6"}, {}, "w");
  DTAZEUGNIS& w = window();
  const auto shown = checkClass(w, [&](BoxScript& s) {
    listWindow(s, [&](DLGVERSETZUNG& list) {
      platform::gui::BBROWSER& grid = list.BBROWSER1();
      std::vector<std::string> captions;
      for (auto* c : grid.COLUMNOPENLIST()) captions.push_back(c->CAPTION().toStdString());
      EXPECT_EQ(captions, (std::vector<std::string>{"Zuname", "Vorname", "Grund"}));
      EXPECT_EQ(grid.GETOPENCOLUMN(1)->WIDTH(), 120);
      EXPECT_EQ(grid.GETOPENCOLUMN(2)->WIDTH(), 120);
      EXPECT_GE(grid.GETOPENCOLUMN(3)->WIDTH(), 10);
      EXPECT_EQ(grid.GETOPENCOLUMN(3)->DATAVIEW().alignment, platform::gui::ALIGNLEFT);
      EXPECT_FALSE(list.COLUMNWIDTHAUTO(platform::Symbol("BARCODE"))) << "not a column of the grid";
      EXPECT_EQ(grid.FONT().FACENAME_X(), "Arial");
      EXPECT_EQ(grid.FONT().PUNKTE(), 11);
      EXPECT_EQ(grid.cellBackground(1, 2), QColor(255, 255, 255));
      EXPECT_EQ(grid.cellBackground(2, 2), QColor(197, 240, 255)) << "rows light blue and white in turn";
      list.dialog()->resize(900, 360);
      platform::gui::APP::pumpPendingEvents();
      saveScreenshot(list.dialog(), "nicht_versetzt");
    });
  });
  // The streamed text is evaluated on failure alone, so front() is not called on an empty list.
  EXPECT_TRUE(shown.empty()) << shown.front();
  EXPECT_EQ(scopeTexts_[2], "Überprüfung für die Klasse 3a   (3a)");
  EXPECT_EQ(listCaption_, "Nicht versetzt nach GS-Versetzungsordnung");
  EXPECT_EQ(listRows_, (std::vector<std::string>{"Böhm|Jürgen|Mehr als 1 mal Note 5",
                                                 "Celik|Aylin|Note 6 in Deutsch / Mathematik",
                                                 "Dorn|Ida|Durchschnitt schlechter als 4,3 (schlechter als 4, 4, 5)"}));
  EXPECT_FALSE(menuDuringList_) << "the window's menu is greyed while the check runs";
  EXPECT_TRUE(menuEnabled(w));
  const auto rows = rowsOf(notPromotedTablePath("3a"));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ((std::vector<std::string>{rows[0][0], rows[0][1], rows[0][2], rows[0][3], rows[0][6]}),
            (std::vector<std::string>{"0000002", "Böhm", "Jürgen", "m", "Mehr als 1 mal Note 5"}));
}

// The class name has a slash, which a file name cannot hold; the check must still build its tables
// and the print must still show 3/a.
TEST_F(PromotionRun, DruckenPrintsTheListThroughTheReport) {
  addClass(1, "3/a", 590, 3);
  addStandardCanon(590, 3);
  pupil(1, "Böhm", "Jürgen", {"5", "5"});
  pupil(1, "Weiß", "Zoë", {"6", "3"}, {}, "w");
  ASSERT_TRUE(writePromotionReport(folder_.withSep() + "Report/"));
  const std::string pdf = folder_.withSep() + "versetzung.pdf";
  QString previewCaption;
  DTAZEUGNIS& w = window();
  const auto shown = checkClass(w, [&](BoxScript& s) {
    listWindow(s, [&](DLGVERSETZUNG& list) {
      // The preview opens from inside the list's handler, so its answer is queued here, just
      // before the click that opens it. files() supplies the path for the export.
      s.dialog([&](DIALOGWINDOW& d) {
         previewCaption = d.CAPTION();
         auto* preview = dynamic_cast<platform::report::ReportPreview*>(&d);
         ASSERT_NE(preview, nullptr);
         preview->PSHEXPORT();
         EXPECT_TRUE(preview->lastOutput().isOk()) << preview->lastOutput().message();
         d.ENDDIALOG(0);
       }).files({QString::fromStdString(pdf)});
      list.oDCPSHDRUCKEN().CLICK();
    });
  });
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(previewCaption, "Liste Nichtversetzung drucken ");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  // Copied before the tool check, so the PDF is kept even where pdftotext is not installed.
  std::filesystem::copy_file(pdf, artefactFolder() / "nicht_versetzt.pdf", std::filesystem::copy_options::overwrite_existing);
  MV_REQUIRE_TOOL(!programOnPath("pdftotext").empty(), "pdftotext");
  const std::string txt = folder_.withSep() + "versetzung.txt";
  ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
  const std::string text = readFile(txt);
  // The words are looked for in the extracted text, since a PDF's own bytes need not hold them
  // readably.
  for (const char* want : {"Klasse: 3/a", "Böhm", "Jürgen", "Weiß", "Zoë", "Mehr als 1 mal Note 5",
                           "Note 6 in Deutsch / Mathematik", "Zuname", "Grund"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
}

// No report is written here, unlike in the test above. The message comes up while the list is
// open, so its reply is queued in the list's handler, which then goes on to close the list.
TEST_F(PromotionRun, AReportThatCannotBeLoadedIsToldInsteadOfPrintingNothing) {
  addClass(1, "3a", 590, 3);
  addStandardCanon(590, 3);
  pupil(1, "Böhm", "Jürgen", {"5", "5"});
  DTAZEUGNIS& w = window();
  const auto shown = checkClass(w, [&](BoxScript& s) {
    listWindow(s, [&](DLGVERSETZUNG& list) {
      s.reply(BOXREPLYOKAY);
      list.oDCPSHDRUCKEN().CLICK();
    });
  });
  EXPECT_EQ(shown, (std::vector<std::string>{"Hinweis|Die Ausgabedatei für den Ausdruck fehlt.\r\nAusdruck nicht möglich!"}));
}

// Three classes go through the same window: two promoted pupils give the general text, one gives a
// text with the name, none gives the general text again.
TEST_F(PromotionRun, EveryonePromotedEndsWithAMessage) {
  addClass(1, "3a", 590, 3);
  addClass(2, "3b", 590, 3);
  addClass(3, "3c", 590, 3);
  addStandardCanon(590, 3);
  pupil(1, "Adler", "Max", {"1", "2"});
  pupil(1, "Berg", "Eva", {"3", "4"});
  pupil(2, "Muster", "Erika", {"2", "3"});
  EXPECT_EQ(checkClass(window("3a"), [](BoxScript& s) { s.reply(BOXREPLYOKAY); }), std::vector<std::string>{kAllPromoted});
  EXPECT_EQ(checkClass(window("3b"), [](BoxScript& s) { s.reply(BOXREPLYOKAY); }),
            std::vector<std::string>{"Info|Erika Muster wird versetzt."});
  EXPECT_EQ(checkClass(window("3c"), [](BoxScript& s) { s.reply(BOXREPLYOKAY); }), std::vector<std::string>{kAllPromoted})
      << "a class without pupils";
}

// The pupil is looked up by surname and first name, so a check started on one Lea O'Brien takes in
// the other as well, although the sex differs. Max O'Brien shares the surname alone and stays out,
// which leaves two records in the check table.
TEST_F(PromotionRun, ThePupilScopeTakesTheSelectedPupilAndNamesakes) {
  addClass(1, "3a", 590, 3);
  addStandardCanon(590, 3);
  pupil(1, "Adler", "Max", {"5", "5"});
  pupil(1, "O'Brien", "Lea", {"2", "2"});
  pupil(1, "O'Brien", "Lea", {"3", "2"}, {}, "w");
  pupil(1, "O'Brien", "Max", {"2", "5"}, {}, "w");
  DTAZEUGNIS& w = window();
  ASSERT_EQ(platform::RTRIM(w.OSCHUELERDB()->ZUNAME_S()), "Adler");
  // The window starts on Adler; one step leads to the first O'Brien.
  w.SKIPNEXT();
  BoxScript script;
  scope(script, 2);
  script.reply(BOXREPLYOKAY);
  w.oDCPSHVERSETZUNG().CLICK();
  EXPECT_EQ(scopeTexts_[1], "Überprüfung nur für O'Brien Lea");
  EXPECT_EQ(scopeOffered_, 2);
  EXPECT_EQ(boxes(script), std::vector<std::string>{kAllPromoted}) << "both namesakes checked";
  EXPECT_EQ(rowsOf(promotionTablePath("3a")).size(), 2u);

  // Max O'Brien is last and has no namesake. A 2 and a 5 average 3.5 with a single 5, which
  // passes, and the text for one pupil is shown.
  w.GOBOTTOM();
  BoxScript single;
  scope(single, 2);
  single.reply(BOXREPLYOKAY);
  w.oDCPSHVERSETZUNG().CLICK();
  EXPECT_EQ(boxes(single), std::vector<std::string>{"Info|Max O'Brien wird versetzt."});

  // Back on Adler, whose two 5s open the list window in the pupil scope too.
  w.GOTOP();
  BoxScript failing;
  scope(failing, 2);
  listWindow(failing);
  w.oDCPSHVERSETZUNG().CLICK();
  EXPECT_EQ(listRows_, std::vector<std::string>{"Adler|Max|Mehr als 1 mal Note 5"});
}

TEST_F(PromotionRun, TheRuleSetFollowsSchoolTypeAndLevel) {
  struct Case {
    // Also the pupil's first name, so messages and list rows show which case they belong to.
    const char* name;
    const char* art;
    int level;
    int gmsChoice;  // 0: no dialog expected; -1: dialog closed; 2, 3, 5: the choice
    std::vector<std::string> grades;
    const char* niveau;
    std::vector<std::string> boxes;
    const char* caption;  // "" when no list window opens
    const char* reason;
  };
  // M6 has one bad grade, a 6 outside the core. VERSETZUNG_RS promotes with a single bad grade, so
  // the reason shows that choice 5 applies the Gymnasium rule: the average is 14 / 4 = 3.5, and
  // the one core 2 cannot cover a 6.
  const Case cases[] = {
      {"G1", "1", 1, 0, {"6", "6"}, "", {"Hinweis|Keine Versetzungsanforderungen von Stufe 1 nach Stufe 2."}, "", ""},
      {"S1", "4", 1, 0, {"6", "6"}, "", {"Hinweis|Keine Versetzungsanforderungen von Stufe 1 nach Stufe 2."}, "", ""},
      {"S3", "4", 3, 0, {"6", "6"}, "", {"Info|S3 Kind wird versetzt."}, "", ""},
      {"R5", "3", 5, 0, {"6", "6"}, "", {"Hinweis|Keine Versetzungsanforderungen von Stufe 5 nach Stufe 6."}, "", ""},
      {"R7", "3", 7, 0, {"6", "6"}, "G", {}, "Nicht versetzt nach RS-Versetzungsordnung", "Note 6 ohne Ausgleich (G)"},
      {"R8", "3", 8, 0, {"6", "2"}, "M", {}, "Nicht versetzt nach RS-Versetzungsordnung", "Note 6 im Kernfach (M)"},
      {"W7", "2", 7, 0, {"6", "6"}, "", {}, "Nicht versetzt nach WRS-Versetzungsordnung", "Note 6 ohne Ausgleich"},
      {"Y7", "5", 7, 0, {"6", "2"}, "", {}, "Nicht versetzt nach RS-Versetzungsordnung", "Note 6 im Kernfach"},
      {"M3", "7", 3, 0, {"5", "5"}, "", {}, "Nicht versetzt nach GS-Versetzungsordnung", "Mehr als 1 mal Note 5"},
      {"M5", "7", 5, 3, {"6", "6"}, "", {"Hinweis|Keine Versetzungsanforderungen von Stufe 5 nach Stufe 6."}, "", ""},
      {"M6", "7", 6, 5, {"2", "3", "6", "3"}, "", {}, "Nicht versetzt nach RS-Versetzungsordnung",
       "Note 6 im Nebenfach ohne Ausgleich"},
      {"M7", "7", 7, 2, {"6", "6"}, "", {}, "Nicht versetzt nach WRS-Versetzungsordnung", "Note 6 ohne Ausgleich"},
      {"M8", "7", 8, -1, {"6", "6"}, "", {}, "", ""},
      {"H9", "h", 9, 0, {"6", "6"}, "", {}, "", ""},
  };
  int64_t id = 0;
  for (const Case& c : cases) {
    ++id;
    // Each case has a track of its own, 101 for the first, so the canons do not mix.
    addClass(id, c.name, 100 + id, c.level, c.art);
    addStandardCanon(100 + id, c.level);
    pupil(id, "Kind", c.name, c.grades, {{"NIVEAU", c.niveau}});
  }
  for (const Case& c : cases) {
    DTAZEUGNIS& w = window(c.name);
    // Cases without a list window would otherwise still show the caption and rows of the case
    // before.
    listCaption_.clear();
    listRows_.clear();
    const auto shown = checkClass(w, [&](BoxScript& s) {
      // Queued in the order of appearance: choice of rules, messages, list.
      if (c.gmsChoice != 0) {
        s.dialog([&](DIALOGWINDOW& d) {
          auto& rules = dynamic_cast<DLGVERSETZUNGGMS&>(d);
          EXPECT_EQ(rules.CAPTION(), "Versetzungsordnung");
          EXPECT_EQ(rules.SCHULART(), 2) << "Werkrealschule is offered";
          if (c.gmsChoice == 3) rules.RBDRS().PRESSED(true);
          if (c.gmsChoice == 5) rules.RBDGYM().PRESSED(true);
          if (c.gmsChoice > 0) {
            EXPECT_EQ(rules.SCHULART(), c.gmsChoice);
          }
          if (c.name == std::string("M6")) saveScreenshot(rules.dialog(), "versetzungsordnung");
          if (c.gmsChoice < 0) {
            rules.CLOSE();
          } else {
            rules.oDCPSHOK().CLICK();
          }
        });
      }
      for (size_t i = 0; i < c.boxes.size(); ++i) s.reply(BOXREPLYOKAY);
      if (*c.caption) listWindow(s);
    });
    EXPECT_EQ(shown, c.boxes) << c.name;
    EXPECT_EQ(listCaption_, c.caption) << c.name;
    if (*c.caption) {
      EXPECT_EQ(listRows_, std::vector<std::string>{std::string("Kind|") + c.name + "|" + c.reason}) << c.name;
    }
    EXPECT_TRUE(std::filesystem::exists(promotionTablePath(c.name))) << c.name << ": the tables are built first";
    EXPECT_TRUE(menuEnabled(w)) << c.name;
  }
}

// The pupils are checked in order of name. Adam is recorded, Bauer has grades in E and S but none
// in D and M, which ends the run, and Claus with two 6s is never reached. The message takes the
// place of the list window.
TEST_F(PromotionRun, APupilWithoutCoreGradesStopsTheRun) {
  addClass(1, "3a", 590, 3);
  addStandardCanon(590, 3);
  pupil(1, "Adam", "Udo", {"5", "5"});
  pupil(1, "Bauer", "Tim", {"", "", "2", "2"});
  pupil(1, "Claus", "Ole", {"6", "6"});
  const auto shown = checkClass(window(), [](BoxScript& s) { s.reply(BOXREPLYOKAY); });
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "Überprüfung nicht möglich|Mögliche Gründe:\r\n\r\n1. Sie müssen die Kernfächer im Fächerkanon "
                       "als solche markieren!\r\n2. Es sind noch keine Noten in den Kernfächern vorhanden!"}));
  EXPECT_EQ(notPromoted("3a"), (std::vector<std::pair<std::string, std::string>>{{"Adam", "Mehr als 1 mal Note 5"}}))
      << "the pupil listed before stays, no one after";
}

TEST_F(PromotionRun, AClassWithIdZeroIsRefused) {
  addClass(0, "0z", 590, 3);
  addStandardCanon(590, 3);
  pupil(0, "Adam", "Udo", {"5", "5"});
  DTAZEUGNIS& w = window();
  // Makes sure the window really stands on the class with ID 0, so the message below comes from
  // that.
  ASSERT_EQ(w.KLASSENID(), 0);
  EXPECT_EQ(checkClass(w, [](BoxScript& s) { s.reply(BOXREPLYOKAY); }),
            std::vector<std::string>{"Bitte beachten|Die gewählte Klasse hat die ID Null. Das darf nicht sein."});
  EXPECT_TRUE(menuEnabled(w));
  // Refused before the tables are built, unlike the level refusals above.
  EXPECT_FALSE(std::filesystem::exists(data_ + "0z_Versetzung.dbf"));
}

TEST_F(PromotionRun, AClassMissingFromTheClassListIsTold) {
  addClass(5, "5e", 590, 3);
  addStandardCanon(590, 3);
  pupil(5, "Adam", "Udo", {"5", "5"});
  DTAZEUGNIS& again = window();
  // The window has to be open first: the class stays selected in it while the class list is
  // emptied behind it.
  storeClassCache(emptyClassCache());
  EXPECT_EQ(checkClass(again, [](BoxScript& s) { s.reply(BOXREPLYOKAY); }),
            std::vector<std::string>{"Hinweis|Die gewählte Klasse ist nicht (mehr) in der Klassenliste.\r\n"
                                     "Bitte schließen Sie das Eingabefenster und öffnen Sie es erneut."});
  EXPECT_FALSE(std::filesystem::exists(data_ + "5e_Versetzung.dbf"));
}

TEST_F(PromotionRun, ASecondWorkstationIsToldTheTablesAreBusy) {
  addClass(1, "3a", 590, 3);
  addStandardCanon(590, 3);
  pupil(1, "Adler", "Max", {"1", "2"});
  pupil(1, "Böhm", "Jürgen", {"5", "5"});
  // The second workstation is a separate process, so its results come back through this file.
  const std::string report = folder_.withSep() + "second.txt";
  std::vector<std::string> second;
  std::size_t checkedWhileBusy = 0;
  DTAZEUGNIS& w = window();
  checkClass(w, [&](BoxScript& s) {
    listWindow(s, [&](DLGVERSETZUNG&) {
      // Started while the first check still has its list open and holds its tables. Waiting for
      // the child inside the handler keeps the list open until the child has finished.
      const pid_t child = startWorkstation({"promote", folder_.withSep(), data_, report, "1", "3a"});
      EXPECT_EQ(waitChild(child), 0);
      second = fileLines(report);
      checkedWhileBusy = rowsOf(promotionTablePath("3a")).size();
    });
  });
  const auto has = [](const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has(second, "prepared 0")) << ::testing::PrintToString(second);
  EXPECT_TRUE(has(second, "box Hinweis|Die Tabellen der Versetzungsprüfung der Klasse 3a werden gerade an einem "
                          "anderen Arbeitsplatz benutzt./Bitte versuchen Sie es später noch einmal."))
      << ::testing::PrintToString(second);
  EXPECT_EQ(checkedWhileBusy, 2u) << "the first run's check table stayed as built";
  EXPECT_EQ(listRows_, std::vector<std::string>{"Böhm|Jürgen|Mehr als 1 mal Note 5"});

  // The old report goes first, so that the lines read next come from the second child.
  std::filesystem::remove(report);
  EXPECT_EQ(waitChild(startWorkstation({"promote", folder_.withSep(), data_, report, "1", "3a"})), 0);
  EXPECT_TRUE(has(fileLines(report), "prepared 1")) << "free again after the list closed";
}

}  // namespace
}  // namespace mv::testing
