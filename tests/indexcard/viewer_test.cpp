// The subject viewer "Notenkarteikarte - Fächerkanon" over a real subject table, opened from the
// administrator menu: school types and their tracks, the curriculum radio group, the order of the
// subjects, and the rule that a school type chosen anew shows its new curriculum with "neu" pressed.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QImage>

#include "core/shell/winshell.h"
#include "indexcard/dlgfaechernkk.h"
#include "indexcard_fixture.h"
#include "platform/gui/bbrowser.h"
#include "platform/gui/testing.h"

namespace mv::testing {
namespace {

using namespace platform::gui;


class SubjectViewerTest : public IndexCardTest {
 protected:
  void SetUp() override {
    IndexCardTest::SetUp();
    addSubject(590, "M", 2, 2, true, "Mathematik");
    addSubject(590, "D", 1, 1, true, "Deutsch");
    addSubject(590, "HSU", 3, 3, false, "Heimat- und Sachunterricht");
    addSubject(594, "Alt", 1, 1, false, "Altfach");
    addSubject(594, "Bio", 4, 2, true, "Biologie");
    addSubject(594, "Ch", 3, 1, true, "Chemie");
  }
  // Opens the viewer through the administrator menu; the dialog made is kept in viewer_.
  void open(WINSHELL& shell) {
    CommandRegistry::instance().registerWindowClass("DLGFAECHERNKK", [this](WINSHELL& owner, const Usual&) {
      auto w = std::make_unique<DLGFAECHERNKK>(&owner);
      viewer_ = w.get();
      return w;
    });
    const int id = shell.menu().idOf(Symbol("NKK_FAECHERKANON"));
    ASSERT_GT(id, 0);
    shell.menu().action(id)->trigger();
    ASSERT_NE(viewer_, nullptr);
  }
  std::vector<std::string> shortNames() {
    BBROWSER& grid = viewer_->FAECHERBROWSER();
    std::vector<std::string> out;
    for (size_t r = 0; r < grid.shownRecords().size(); ++r)
      out.push_back(grid.cellText(static_cast<int>(r), 1).trimmed().toStdString());
    return out;
  }
  DLGFAECHERNKK* viewer_ = nullptr;
};

TEST_F(SubjectViewerTest, ShowsOneSchoolTypeAndCurriculumAtATime) {
  WINSHELL shell(ShellMode::Admin);
  platform::gui::testing::BoxScript script;
  open(shell);
  DLGFAECHERNKK& v = *viewer_;
  EXPECT_FALSE(v.ISMODAL());
  EXPECT_EQ(v.CAPTION(), QString::fromUtf8("Notenkarteikarte - Fächerkanon"));
  std::vector<std::string> types;
  for (int i = 1; i <= v.CMBSCHULART().ITEMCOUNT(); ++i) types.push_back(v.CMBSCHULART().GETITEM(i).toStdString());
  EXPECT_EQ(types, (std::vector<std::string>{"Grundschule", "Hauptschule", "Werkrealschule", "Realschule",
                                             "Gemeinschaftsschule", "Gymnasium"}));
  EXPECT_EQ(DLGFAECHERNKK::trackIds(), (std::vector<int64_t>{590, 592, 9268, 594, 9291, 596}));
  EXPECT_EQ(v.CMBSCHULART().CURRENTITEMNO(), 1);
  EXPECT_TRUE(v.RBNEU().PRESSED());
  EXPECT_EQ(v.subjects()->DBFILTER(), "ID_Bild=590.and. Bild_Neu=.T.");
  EXPECT_EQ(shortNames(), (std::vector<std::string>{"D", "M"}));  // in the order of FACH_NR
  BBROWSER& grid = v.FAECHERBROWSER();
  EXPECT_EQ(grid.GETOPENCOLUMN(1)->CAPTION(), QString::fromUtf8("Fach-Kürzel"));
  EXPECT_EQ(grid.GETOPENCOLUMN(2)->CAPTION(), "Fach-Bezeichnung");
  EXPECT_EQ(grid.cellText(0, 2).trimmed(), "Deutsch");
  EXPECT_EQ(grid.cellBackground(0, 1), QColor(197, 240, 255));
  EXPECT_EQ(grid.cellBackground(1, 1), QColor(255, 255, 255));  // no selection field: nothing green
  {
    const QImage image = v.dialog()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QDir::current().absoluteFilePath("notenkarteikarte_faecherkanon.png")));
  }
  EXPECT_EQ(v.widget()->minimumSize(), v.widget()->size());

  v.RBALT().CLICK();
  EXPECT_EQ(v.subjects()->DBFILTER(), "ID_Bild=590.and. Bild_Neu=.F.");
  EXPECT_EQ(shortNames(), (std::vector<std::string>{"HSU"}));
  // Another school type: its new curriculum, and the radio group says "neu".
  choose(v.CMBSCHULART(), 4);
  EXPECT_EQ(v.subjects()->DBFILTER(), "ID_Bild=594.and. Bild_Neu=.T.");
  EXPECT_EQ(shortNames(), (std::vector<std::string>{"Ch", "Bio"}));
  EXPECT_TRUE(v.RBNEU().PRESSED());
  EXPECT_FALSE(v.RBALT().PRESSED());
  v.RBALT().CLICK();
  EXPECT_EQ(shortNames(), (std::vector<std::string>{"Alt"}));
  choose(v.CMBSCHULART(), 6);
  EXPECT_TRUE(shortNames().empty());
  v.FILTERN(0, false);  // no entry counts as the first
  EXPECT_EQ(v.subjects()->DBFILTER(), "ID_Bild=590.and. Bild_Neu=.F.");
  v.oDCPSHCLOSE().CLICK();
  EXPECT_FALSE(v.widget()->isVisible());
  EXPECT_TRUE(script.shown().empty());
}

}  // namespace
}  // namespace mv::testing
