// Printing from the entry window against recording stand-ins of the report printing: the grade list,
// report cards for the pupil and for a class with several forms, the refusals, the community-school
// report kinds, the report of the texts print by school type; the window is hidden while it prints and
// comes back with its menu on every way out.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <algorithm>
#include <fstream>
#include <map>

#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "entry/printing/entry_print.h"
#include "entry/window/dlggmszeugnis.h"
#include "grade_entry_fixture.h"
#include "platform/table/dbserver.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// Replaces the printing behind the window with lambdas that write their calls down as lines of
// text and return answers held in the fixture's members. A test sets those members, opens the
// window, clicks and compares the lines, which checks the order of the calls together with their
// arguments. The lambdas read the members at call time, so an answer can change between two clicks
// on the same window. They capture the fixture itself, so TearDown must empty the shared registry
// before the object goes away.
class EntryPrintTest : public GradeEntryTest {
 protected:
  void SetUp() override {
    GradeEntryTest::SetUp();
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Schulname_Zeile1", "Grundschule Am Bach"));
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Zeugnisdatum", "20.12.2025"));
    // Dummy content is enough because only the presence of the files matters here: a form whose
    // file is not in this folder is refused before anything is built.
    for (const char* form : {"Z5.crd", "Z6.crd", "Z7.crd"}) std::ofstream(folder_.withSep() + "Formulare/" + form) << "x";
    EntryPrintServices& s = entryPrintServices();
    s.gradeList = [this](WINSHELL&, int64_t classId) { note("grade list " + std::to_string(classId)); };
    // The answers the tests use are 0 to cancel, 1 for the current pupil and 2 for the whole
    // class.
    s.choosePupilOrClass = [this](WINDOW&) {
      note("choose target");
      return target_;
    };
    s.classForms = [this](int64_t classId) {
      note("forms " + std::to_string(classId));
      return forms_;
    };
    // Answers are taken from the front, one per question, and an empty list answers 0, which ends
    // the print. Other answers count from 1: with the forms 5, 6 and 7, the answer 2 leads to form
    // 6.
    s.chooseForm = [this](WINDOW&, const std::vector<FormPair>& forms) {
      note("choose form of " + std::to_string(forms.size()));
      const int answer = formAnswers_.empty() ? 0 : formAnswers_.front();
      if (!formAnswers_.empty()) formAnswers_.erase(formAnswers_.begin());
      return answer;
    };
    // The id 0 stands for no form and yields an empty file name; other ids are turned into a name,
    // so 7 gives "Z7.crd".
    s.formFile = [this](int64_t formId) {
      note("file " + std::to_string(formId));
      return formId == 0 ? std::string() : "Z" + std::to_string(formId) + ".crd";
    };
    // A null table is how the build refuses. The base name stays "7a" whatever the class, which is
    // why the expected print line of class 9g also holds "7a".
    s.buildPrintTable = [this](int64_t classId, bool community) -> std::shared_ptr<HeldPrintTable> {
      note("build " + std::to_string(classId) + (community ? " community" : " plain"));
      if (refuseBuild_) return nullptr;
      auto table = std::make_shared<HeldPrintTable>();
      table->baseName = "7a";
      table->textColumns = {{"AB", "Allgemeine Beurteilung"}};
      if (realTable_) makeTable();
      return table;
    };
    // The selection's text is empty for a whole class, so the expected line then ends in a blank,
    // as in "fill 7a 1 plain ".
    s.fillPrintTable = [this](const HeldPrintTable&, const std::string& className, int64_t classId, bool community,
                              const PupilSelection& pupils) {
      note("fill " + className + " " + std::to_string(classId) + (community ? " community " : " plain ") + pupils.text());
      return !refuseFill_;
    };
    s.printReportCards = [this](WINSHELL&, const HeldPrintTable& table, const std::string& className,
                                const FormPair& form, ParentsPrint records) {
      note("print " + className + " " + table.baseName + " " + std::to_string(form.id) + " " + form.file + " " +
           std::string(parentsPrintText(records)));
    };
    s.chooseTextPrint = [this](WINDOW&) {
      note("choose text print");
      return textChoice_;
    };
  }
  void TearDown() override {
    entryPrintServices() = {};
    GradeEntryTest::TearDown();
  }

  // A call of a stand-in, with whether the window was away (hidden, menu off) at that moment.
  void note(const std::string& call) {
    calls_.push_back(call);
    if (window_) awayDuring_.push_back(!window_->ISVISIBLE() && !menuEnabled(*window_));
  }
  static bool menuEnabled(DTAZEUGNIS& w) {
    const QList<QAction*> entries = w.menu().GETSUBMENU(0)->actions();
    return std::any_of(entries.begin(), entries.end(), [](const QAction* a) { return a->isEnabled(); });
  }
  static bool back(DTAZEUGNIS& w) { return w.ISVISIBLE() && menuEnabled(w); }
  void setForm(const std::string& surname, int64_t formId) {
    DBSCHUELER_VO t(Usual(data_ + "Schueler.dbf"));
    t.GOTO(recnoOf(surname));
    ASSERT_TRUE(t.FIELDPUT("ID_FORM", Usual(formId)));
    t.CLOSE();
  }
  // The print table "7a.dbf" of the data folder, as the report of the texts print reads it.
  void makeTable() {
    // The file name and the column AB match the base name and the text column that buildPrintTable
    // hands out; change them together.
    const platform::DbStruct fields = {{"ZUNAME_S", 'C', 50, 0, {}}, {"VORNAME_S", 'C', 100, 0, {}},
                                       {"AB", 'M', 10, 0, {}}};
    ASSERT_TRUE(platform::DBSERVER::DBCREATE(data_ + "7a.dbf", fields).isOk());
    platform::DBSERVER t;
    ASSERT_TRUE(t.open(data_ + "7a.dbf", false).isOk());
    ASSERT_TRUE(t.APPEND().isOk());
    t.FIELDPUT("ZUNAME_S", Usual(std::string("Adler")));
    t.FIELDPUT("AB", Usual(std::string("Hilfsbereit.")));
    t.CLOSE();
  }
  void useReport(const std::string& file) {
    std::filesystem::remove_all(folder_.path() / "Report");
    std::filesystem::create_directories(folder_.path() / "Report");
    std::filesystem::copy_file(std::string(MEROVISTA_SOURCE_DIR "/forms/delivered/Report/") + file,
                               folder_.path() / "Report" / file);
  }
  TABCONTROL1_PAGE2& showTexts(DTAZEUGNIS& w) {
    w.TABCONTROL1().tabWidget()->setCurrentIndex(1);
    return w.page2();
  }
  // "Zeugnisse drucken" with the boxes it is to show answered.
  void checkPrint(DTAZEUGNIS& w, int boxes = 0) {
    // The replies must be queued before the click, because the print runs to its end inside it.
    // shown_ is replaced on each call and so holds the boxes of the last click only.
    BoxScript script;
    for (int i = 0; i < boxes; ++i) script.reply(BOXREPLYOKAY);
    w.oDCPSHDRUCKZEUGNIS().CLICK();
    shown_ = script.shown();
  }

  std::vector<std::string> calls_;
  std::vector<bool> awayDuring_;
  std::vector<ShownRecord> shown_;
  int target_ = 2;
  std::vector<FormPair> forms_ = {{5, "Z5.crd"}};
  std::vector<int> formAnswers_;
  int textChoice_ = 2;
  bool refuseBuild_ = false;
  bool refuseFill_ = false;
  bool realTable_ = false;
};

using Calls = std::vector<std::string>;

TEST_F(EntryPrintTest, TheGradeListPrintsWhileTheWindowIsAway) {
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  w->oDCPSHLISTE().CLICK();
  EXPECT_EQ(calls_, Calls{"grade list 1"});
  EXPECT_EQ(awayDuring_, std::vector<bool>{true});
  EXPECT_TRUE(back(*w));
}

TEST_F(EntryPrintTest, TheCurrentPupilPrintsAloneOnItsOwnFormWithoutTheFormChoice) {
  // Two different forms tell the pupils apart: if the first pupil's form or the first form of the
  // class were used, 6 or 5 would be recorded instead of 7.
  setForm("Adler", 6);
  setForm("Berg", 7);
  forms_ = {{5, "Z5.crd"}, {6, "Z6.crd"}, {7, "Z7.crd"}};
  target_ = 1;
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  w->SKIPNEXT();
  ASSERT_EQ(platform::RTRIM(w->SCHUELERSERVER()->FIELDGET("ZUNAME_S").asString()), "Berg");
  checkPrint(*w);
  EXPECT_TRUE(shown_.empty());
  // No form question appears although the class has three forms, and the barcode in the filter
  // carries a blank after its seven digits.
  EXPECT_EQ(calls_, (Calls{"choose target", "forms 1", "file 7", "build 1 plain", "fill 7a 1 plain Barcode='0000002 '",
                           "print 7a 7a 7 Z7.crd "}));
  // Choosing the target and finding the form happen with the window still shown. It goes away from
  // the build on, which gives false three times and then true three times.
  EXPECT_EQ(awayDuring_, (std::vector<bool>{false, false, false, true, true, true}));
  EXPECT_TRUE(back(*w));
}

TEST_F(EntryPrintTest, AClassWithThreeFormsAsksAgainAfterEachPrintUntilAbbruch) {
  forms_ = {{5, "Z5.crd"}, {6, "Z6.crd"}, {7, "Z7.crd"}};
  // 2 picks form 6, 3 picks form 7 and 0 ends the loop. Each pick builds and fills the table anew
  // for the pupils of that form, so the filter changes from ID_Form=6 to ID_Form=7.
  formAnswers_ = {2, 3, 0};
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  checkPrint(*w);
  EXPECT_TRUE(shown_.empty());
  EXPECT_EQ(calls_, (Calls{"choose target", "forms 1", "choose form of 3", "file 6", "build 1 plain",
                           "fill 7a 1 plain ID_Form=6", "print 7a 7a 6 Z6.crd ", "choose form of 3", "file 7",
                           "build 1 plain", "fill 7a 1 plain ID_Form=7", "print 7a 7a 7 Z7.crd ", "choose form of 3"}));
  EXPECT_TRUE(back(*w));
}

TEST_F(EntryPrintTest, OneFormPrintsTheWholeClassOnce) {
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  checkPrint(*w);
  // No "file" call is expected, since the single form already brings its file name, and the empty
  // selection takes the whole class without an ID_Form filter.
  EXPECT_EQ(calls_, (Calls{"choose target", "forms 1", "build 1 plain", "fill 7a 1 plain ", "print 7a 7a 5 Z5.crd "}));
  EXPECT_TRUE(back(*w));
}

// Each refusal says why, prints nothing and leaves the window as it was.
TEST_F(EntryPrintTest, MissingFormsAndSettingsAreSaidAndNothingPrints) {
  struct Case {
    const char* what;
    std::vector<FormPair> forms;
    int target;
    bool noReportDate;
    std::string text;
    const char* caption;
  };
  // The class as the class list shows it: the combo box's text.
  const Case cases[] = {
      {"class without form", {{0, ""}}, 2, false,
       "Der Klasse 7a   (7a) wurde noch kein Zeugnisformular zugeordnet!\r\nSiehe Menü Daten - Einrichten - Zeugnisformular",
       "Hinweis"},
      {"form file missing", {{8, "Fehlt.crd"}}, 2, false,
       "Die Formulardatei ist im Formularverzeichnis nicht vorhanden.\r\nZeugnisdruck nicht möglich!", "Hinweis"},
      // The pupil's own form is checked, not the class's first one.
      {"pupil without form", {{5, "Z5.crd"}}, 1, false,
       "Dem Schüler Max Adler wurde noch kein Zeugnisformular zugeordnet!\r\nSiehe Menü Daten - Einrichten - "
       "Zeugnisformular",
       "Hinweis"},
      {"no report date", {{5, "Z5.crd"}}, 2, true, "Folgende Vorgaben fehlen für den Zeugnisdruck:\r\nZeugnisdatum\r\n",
       "Hinweis"},
  };
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    calls_.clear();
    forms_ = c.forms;
    target_ = c.target;
    // Written in each case, so the date does not depend on what the case before left; an empty
    // value counts as missing.
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Zeugnisdatum", c.noReportDate ? "" : "20.12.2025"));
    checkPrint(*w, 1);
    ASSERT_EQ(shown_.size(), 1u) << c.what;
    EXPECT_EQ(shown_[0].text.toStdString(), c.text) << c.what;
    EXPECT_EQ(shown_[0].caption.toStdString(), c.caption) << c.what;
    EXPECT_TRUE(std::none_of(calls_.begin(), calls_.end(), [](const std::string& s) { return s.starts_with("build"); }))
        << c.what;
    if (c.noReportDate) {
      EXPECT_TRUE(calls_.empty()) << "the settings are checked before any dialog";
    }
    EXPECT_TRUE(back(*w)) << c.what;
  }
}

TEST_F(EntryPrintTest, ARefusedBuildAFailedFillAndACancelledChoiceBringTheWindowBack) {
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  refuseBuild_ = true;
  checkPrint(*w);
  EXPECT_EQ(calls_.back(), "build 1 plain");
  EXPECT_TRUE(back(*w));

  calls_.clear();
  refuseBuild_ = false;
  refuseFill_ = true;
  checkPrint(*w);
  EXPECT_EQ(calls_.back(), "fill 7a 1 plain ");
  EXPECT_TRUE(back(*w));

  calls_.clear();
  forms_ = {{5, "Z5.crd"}, {6, "Z6.crd"}};
  formAnswers_ = {0};
  checkPrint(*w);
  EXPECT_EQ(calls_, (Calls{"choose target", "forms 1", "choose form of 2"}));
  EXPECT_TRUE(back(*w));

  calls_.clear();
  // A cancelled target ends earlier still: the forms of the class are not even asked for.
  target_ = 0;
  checkPrint(*w);
  EXPECT_EQ(calls_, Calls{"choose target"});
  EXPECT_TRUE(back(*w));
}

TEST_F(EntryPrintTest, AClassWithTheIdZeroIsRefusedWhileTheWindowIsAway) {
  addClass(0, "5x", 10, 5);
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->KLASSENID(), 0);
  checkPrint(*w, 1);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text.toStdString(), "Die gewählte Klasse hat die ID Null. Das darf nicht sein.");
  EXPECT_EQ(shown_[0].caption.toStdString(), "Bitte beachten");
  EXPECT_EQ(calls_, (Calls{"choose target", "forms 0"}));
  EXPECT_TRUE(back(*w));
}

// A community-school class of level 9: the report kind chooses the builders and the records printed.
TEST_F(EntryPrintTest, TheCommunitySchoolReportKindChoosesBuildersAndRecords) {
  addClass(9, "9g", 30, 9, "7");
  addPupil(9, "Gmund", "Lea", "w", 1);
  struct Case {
    int kind;
    const char* build;
    const char* print;
  };
  // Kind 1 takes the plain builder and prints the records with GMS_Elt_N<>1, kind 2 the community
  // builder and those with GMS_Elt_N=1. The fill gets no pupil filter in either case; the split is
  // made at printing.
  for (const Case& c : {Case{1, "build 9 plain", "print 9g 7a 5 Z5.crd GMS_Elt_N<>1"},
                        Case{2, "build 9 community", "print 9g 7a 5 Z5.crd GMS_Elt_N=1"}}) {
    DTAZEUGNIS* w = openWindow();
    ASSERT_NE(w, nullptr);
    {
      // Choosing class 9g opens the question for the report kind, so its answer must be queued
      // first. The block ends this script before checkPrint starts its own.
      BoxScript script;
      script.dialog([&c](DIALOGWINDOW& d) {
        auto& g = dynamic_cast<DLGGMSZEUGNIS&>(d);
        if (c.kind == 2) g.RBNOTEN().CLICK();
        g.oDCPSHOK().CLICK();
      });
      choose(w->CMBKLASSE(), 2);
    }
    ASSERT_EQ(w->KLASSENID(), 9);
    ASSERT_EQ(w->GMSZEUGNISKLASSE9(), static_cast<unsigned>(c.kind));
    calls_.clear();
    checkPrint(*w);
    EXPECT_EQ(calls_, (Calls{"choose target", "forms 9", c.build, std::string("fill 9g 9") +
                                                                   (c.kind == 2 ? " community " : " plain "),
                             c.print}))
        << c.kind;
    w->PSHCLOSE();
  }
}

// "Texte drucken": the report of the page's school type; type 1 asks first. Only the expected report
// lies in the report folder, so a preview shows only when that one was chosen.
TEST_F(EntryPrintTest, TheTextsPrintTakesTheReportOfTheSchoolType) {
  realTable_ = true;
  struct Case {
    const char* art;
    int choice;  // the answer of "Ausdruck festlegen" (type 1 only)
    const char* report;
    const char* caption;  // "" when nothing is to be shown
  };
  const Case cases[] = {
      {"2", 0, "VERBAL_WRS.RPT", "Allgemeine Beurteilung 7a"}, {"3", 0, "VERBAL_RS.RPT", "Allgemeine Beurteilung 7a"},
      {"4", 0, "VERBAL_FS.RPT", "Allgemeine Beurteilung 7a"},  {"5", 0, "VERBAL_GY.RPT", "Allgemeine Beurteilung 7a"},
      {"7", 0, "VERBAL.RPT", "Allgemeine Beurteilung 7a"},     {"1", 2, "VERBAL.RPT", "Allgemeine Beurteilung 7a"},
      {"1", 3, "GSB.RPT", "Grundschulbericht-Texte drucken 7a"}, {"1", 0, "VERBAL.RPT", ""},
  };
  addSubjects(10, 7, {{"AB", 0, 3, "V", true, "Allgemeine Beurteilung"}});
  for (const Case& c : cases) {
    // Each case a class "7a" of its own school type with its one pupil.
    {
      DBKLASSEN_VO t(Usual(data_ + "Klassen.dbf"));
      t.GOTOP();
      ASSERT_TRUE(t.FIELDPUT("ART", Usual(std::string(c.art))));
      t.CLOSE();
    }
    // Reloads the class cache after the write, so that the window sees the changed school type.
    HOLEKLASSEN();
    useReport(c.report);
    textChoice_ = c.choice;
    DTAZEUGNIS* w = openWindow();
    ASSERT_NE(w, nullptr);
    TABCONTROL1_PAGE2& page = showTexts(*w);
    ASSERT_EQ(page.SCHULART(), static_cast<unsigned>(std::stoi(c.art)));
    calls_.clear();
    QString caption;
    BoxScript script;
    // An empty caption marks the case where the choice is cancelled: no dialog is queued, and the
    // caption must stay empty.
    if (*c.caption) {
      script.dialog([&caption](DIALOGWINDOW& d) {
        caption = d.CAPTION();
        d.ENDDIALOG(0);
      });
    }
    page.PSHPRINT();
    EXPECT_EQ(caption.toStdString(), c.caption) << c.art << " " << c.report;
    const bool asked = std::string(c.art) == "1";
    Calls expected;
    if (asked) expected.push_back("choose text print");
    // Type 1 with the answer 3 expects the choice, build and fill; type 1 with the answer 0 only
    // the choice; type 4 only build and fill.
    if (!asked || c.choice != 0) {
      expected.push_back("build 1 plain");
      expected.push_back("fill 7a 1 plain ");
    }
    EXPECT_EQ(calls_, expected) << c.art << " " << c.report;
    w->PSHCLOSE();
  }
  // A report that cannot be opened shows nothing.
  std::filesystem::remove_all(folder_.path() / "Report");
  DTAZEUGNIS* w = openWindow();
  ASSERT_NE(w, nullptr);
  BoxScript script;
  showTexts(*w).PSHPRINT();
  EXPECT_TRUE(script.shown().empty());
}

}  // namespace
}  // namespace mv::testing
