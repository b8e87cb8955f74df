// The reprint window "Nachdruck Abschluss-/Abgangszeugnis" opened from the administrator menu over a
// real form catalogue: the reprint forms of the chosen track only, the options and the track kept in
// [Nachdruck] on "Schließen" only, the preview seams called with the sample table of the form's track
// and level and with the boxes' options in memory, the [TEMP] keys written in their order, and the
// warning for a missing form file. Leaves testwork/artefacts/printengine_nachdruck.png.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <fstream>

#include "engine_fixture.h"
#include "platform/gui/bbrowser.h"
#include "printengine/dlgnachdruck.h"
#include "tests/core/shell_fixture.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYOKAY;

// The user chooses the entry at position (from 1) of the list.
void choose(platform::gui::COMBOBOX& list, int position) {
  list.comboBox()->setCurrentIndex(position - 1);
  emit list.comboBox()->activated(position - 1);
}

class Reprint : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    struct F {
      int64_t id;
      const char* description;
      const char* file;
      const char* group;
      bool report;
      int64_t track;
      int64_t upper;
      int64_t ausdruck;
    };
    std::vector<Row> rows;
    for (const F& f : std::vector<F>{{10, "Abschlusszeugnis HS", "AbschlussHS.crd", "Nachdruck", true, 592, 9, 2},
                                     {11, "Abgangszeugnis HS", "AbgangHS.crd", "Nachdruck", true, 592, 9, 0},
                                     {12, "Aa Jahreszeugnis HS", "JZ.crd", "Zeugnis", true, 592, 9, 0},
                                     {13, "Aa Halbjahr HS", "HJ.crd", "Nachdruck", false, 592, 9, 0},
                                     {14, "Aa Nachdruck alt", "Alt.crd", "Nachdruck alt", true, 592, 9, 0},
                                     {15, "Abschlusszeugnis RS", "AbschlussRS.crd", "Nachdruck", true, 594, 10, 1},
                                     {16, "Abgangszeugnis RS", "Fehlt.crd", "Nachdruck", true, 594, 10, 0}}) {
      rows.push_back({{"ID_FORM", Usual(f.id)}, {"BESCHREIB", Usual(f.description)}, {"DATEINAME", Usual(f.file)},
                      {"GRUPPE", Usual(f.group)}, {"J_ZEUGNIS", Usual(f.report)}, {"ID_BILD", Usual(f.track)},
                      {"BIS", Usual(f.upper)}, {"AUSDRUCK", Usual(f.ausdruck)}, {"FONTNAME", Usual("Arial")},
                      {"FONTSIZE", Usual(10.0)}});
    }
    declared("DBFORMULARE", formsTablePath(), rows);
    for (const char* file : {"AbschlussHS.crd", "AbgangHS.crd", "abschlussrs.CRD"})
      std::ofstream(dir("001/Formulare") + file) << "{}";
    reprintServices().createSampleTable = [this](int64_t track, int64_t level) -> std::optional<PrintParameters> {
      calls_.push_back("CREATEZEUGDBF_DUMMY " + std::to_string(track) + " " + std::to_string(level));
      // The sample build writes its own options, as the real one does.
      iniWriteString(schoolIniFile(), "TEMP", "Zentriert", "1");
      iniWriteString(schoolIniFile(), "TEMP", "Wappen", "1");
      // The table it leaves: a pupil to reprint when the test asks for one, else none.
      declared("DBSCHUELER", data("Temp.dbf"), samplePupils_);
      return PrintParameters{"Lehrer Lämpel", level, track, true, true};
    };
    reprintServices().preview = [this](platform::gui::WINDOW& owner, const std::string& form, const std::string& table,
                                       const ReportParameters& p) {
      calls_.push_back("ZEUGNISDRUCKVORSCHAU " + form + " " + table + (&owner == &shell() ? " shell" : " other"));
      previewed_ = p;
    };
  }
  void TearDown() override {
    resetReprintServices();
    EngineTest::TearDown();
  }
  DLGNACHDRUCK& open() {
    CommandRegistry::instance().registerWindowClass("DLGNACHDRUCK", [this](WINSHELL& owner, const Usual&) {
      auto w = std::make_unique<DLGNACHDRUCK>(&owner);
      dialog_ = w.get();
      return w;
    });
    const int id = shell().menu().idOf(Symbol("NACHDRUCK"));
    EXPECT_EQ(id, 4663);
    shell().menu().action(id)->trigger();
    EXPECT_NE(dialog_, nullptr);
    return *dialog_;
  }
  std::vector<std::string> listed() {
    platform::gui::BBROWSER& grid = dialog_->BFORMULARE();
    std::vector<std::string> out;
    for (size_t r = 0; r < grid.shownRecords().size(); ++r)
      out.push_back(grid.cellText(static_cast<int>(r), 1).trimmed().toStdString());
    return out;
  }
  std::vector<std::string> calls_;
  std::vector<Row> samplePupils_;
  ReportParameters previewed_;
  DLGNACHDRUCK* dialog_ = nullptr;
};

TEST_F(Reprint, FirstUseShowsTheFirstTrackAndOnlyTheReprintFormsOfTheChosenTrack) {
  DLGNACHDRUCK& d = open();
  EXPECT_FALSE(d.ISMODAL());
  EXPECT_EQ(d.CAPTION(), QStringLiteral("Nachdruck Abschluss-/Abgangszeugnis"));
  EXPECT_EQ(d.CMBBILDGANG().ITEMCOUNT(), 12);
  EXPECT_EQ(d.CMBBILDGANG().GETITEM(1), QStringLiteral("Grundschule"));
  EXPECT_EQ(d.CMBBILDGANG().GETITEM(12), QStringLiteral("Gemeinschaftsschule Sekundarstufe"));
  EXPECT_EQ(d.trackPosition(), 1);
  EXPECT_FALSE(d.CHKZENTRIERT().CHECKED());
  EXPECT_FALSE(d.CHKWAPPEN().CHECKED());
  EXPECT_EQ(d.forms()->DBFILTER(), "ID_bild=590.and. J_Zeugnis=.T. .and. Gruppe='Nachdruck'");
  EXPECT_TRUE(listed().empty());
  EXPECT_EQ(d.BFORMULARE().GETOPENCOLUMN(1)->CAPTION(), QString::fromUtf8("Verfügbare Zeugnisformulare"));

  choose(d.CMBBILDGANG(), 2);
  EXPECT_EQ(d.forms()->DBFILTER(), "ID_bild=592.and. J_Zeugnis=.T. .and. Gruppe='Nachdruck'");
  // In description order; other groups, "Nachdruck alt" and forms that are no reports never show.
  EXPECT_EQ(listed(), (std::vector<std::string>{"Abgangszeugnis HS", "Abschlusszeugnis HS"}));
  QApplication::processEvents();  // the window's layout, after which the column fills the grid
  EXPECT_GT(d.BFORMULARE().GETOPENCOLUMN(1)->WIDTH(), 300);
  EXPECT_TRUE(saveScreenshot(d.dialog(), "printengine_nachdruck"));
  choose(d.CMBBILDGANG(), 3);
  EXPECT_EQ(listed(), (std::vector<std::string>{"Abgangszeugnis RS", "Abschlusszeugnis RS"}));
  EXPECT_TRUE(boxes().shown().empty());
}

TEST_F(Reprint, TheOptionsAndTheTrackAreKeptOnCloseAndRestoredOnOpening) {
  const std::vector<std::tuple<const char*, const char*, const char*, int, bool, bool>> stored = {
      // Zentriert, Wappen, Bildungsgang as stored → position, boxes
      {"1", "1", "3", 3, true, true},
      {"0", "2", "0", 1, false, false},
      {"1", "0", "13", 1, true, false},  // outside the list: the first track
      {"", "", "-4", 1, false, false},
  };
  for (const auto& [zentriert, wappen, track, position, centred, crest] : stored) {
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Nachdruck", "Zentriert", zentriert));
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Nachdruck", "Wappen", wappen));
    ASSERT_TRUE(iniWriteString(schoolIniFile(), "Nachdruck", "Bildungsgang", track));
    dialog_ = nullptr;
    DLGNACHDRUCK& d = open();
    EXPECT_EQ(d.trackPosition(), position) << track;
    EXPECT_EQ(d.CHKZENTRIERT().CHECKED(), centred) << zentriert;
    EXPECT_EQ(d.CHKWAPPEN().CHECKED(), crest) << wappen;
    d.oDCPSHCLOSE().CLICK();
  }
  // Changes reach [Nachdruck] only through "Schließen".
  DLGNACHDRUCK& d = open();
  choose(d.CMBBILDGANG(), 4);
  d.CHKWAPPEN().CLICK();
  EXPECT_EQ(section(schoolIniFile(), "Nachdruck"),
            (std::vector<std::string>{"Zentriert=0", "Wappen=0", "Bildungsgang=1"}));
  d.oDCPSHCLOSE().CLICK();
  EXPECT_EQ(section(schoolIniFile(), "Nachdruck"),
            (std::vector<std::string>{"Zentriert=0", "Wappen=1", "Bildungsgang=4"}));
  EXPECT_FALSE(d.widget()->isVisible());
}

TEST_F(Reprint, PrintingPreviewsTheSampleTableWithTheBoxesOptions) {
  samplePupils_ = {{{"BARCODE", Usual("0000001")}, {"ZUNAME_S", Usual("Muster")}}};
  DLGNACHDRUCK& d = open();
  choose(d.CMBBILDGANG(), 3);
  d.BFORMULARE().GOBOTTOM();
  ASSERT_EQ(platform::ALLTRIM(d.forms()->DATEINAME().asString()), "AbschlussRS.crd");
  d.CHKZENTRIERT().CLICK();
  // A click on a box takes the grid back to its first form.
  EXPECT_EQ(platform::ALLTRIM(d.forms()->DATEINAME().asString()), "Fehlt.crd");
  d.BFORMULARE().GOBOTTOM();
  d.oDCPSHVORSCHAU().CLICK();
  EXPECT_EQ(calls_, (std::vector<std::string>{"CREATEZEUGDBF_DUMMY 594 10",
                                               "ZEUGNISDRUCKVORSCHAU AbschlussRS.crd Temp shell"}));
  // The preview sees the boxes, not the sample build's "1", and the form's own values.
  EXPECT_TRUE(previewed_.Zentriert);
  EXPECT_FALSE(previewed_.Wappen);
  EXPECT_EQ(previewed_.Klassenlehrer, "Lehrer Lämpel");
  EXPECT_EQ(previewed_.BildungsgangID, 594);
  EXPECT_EQ(previewed_.Klassenstufe, 10);
  EXPECT_EQ(previewed_.Ausdruck, 1);
  EXPECT_EQ(previewed_.Fontname, "Arial");
  EXPECT_EQ(previewed_.Fontsize, 10);
  // [TEMP] for outside tools: Ausdruck first, then the boxes over the sample values.
  EXPECT_EQ(section(schoolIniFile(), "TEMP"), (std::vector<std::string>{"Ausdruck=1", "Zentriert=1", "Wappen=0"}));
  EXPECT_EQ(iniString(schoolIniFile(), "Nachdruck", "Zentriert"), "") << "kept only on closing";
  EXPECT_TRUE(boxes().shown().empty());
}

// A table without a pupil: "Drucken" says there is nothing to reprint and previews nothing.
TEST_F(Reprint, NothingToReprintIsToldAndNothingPrinted) {
  DLGNACHDRUCK& d = open();
  choose(d.CMBBILDGANG(), 2);
  ASSERT_EQ(platform::ALLTRIM(d.forms()->DATEINAME().asString()), "AbgangHS.crd");
  boxes().reply(BOXREPLYOKAY);
  d.oDCPSHVORSCHAU().CLICK();
  EXPECT_EQ(calls_, (std::vector<std::string>{"CREATEZEUGDBF_DUMMY 592 9"}));
  ASSERT_EQ(boxes().shown().size(), 1u);
  EXPECT_EQ(boxes().shown()[0].text.toStdString(),
            "Es liegen keine Abschluss- oder Abgangszeugnisse zum Nachdrucken vor.\r\nEs wird nichts gedruckt.");
  EXPECT_EQ(boxes().shown()[0].caption, QStringLiteral("Hinweis"));
}

TEST_F(Reprint, AMissingFormFileOrAnEmptyListWarnsAndBuildsNothing) {
  DLGNACHDRUCK& d = open();
  choose(d.CMBBILDGANG(), 3);
  ASSERT_EQ(platform::ALLTRIM(d.forms()->DATEINAME().asString()), "Fehlt.crd");
  for (int track : {3, 1}) {  // a missing file; no form at all (Grundschule)
    choose(d.CMBBILDGANG(), track);
    boxes().reply(BOXREPLYOKAY);
    d.oDCPSHVORSCHAU().CLICK();
    ASSERT_FALSE(boxes().shown().empty());
    EXPECT_EQ(boxes().shown().back().text.toStdString(),
              "Die Formulardatei ist im Formularverzeichnis nicht vorhanden.\r\nVorschau nicht möglich!");
    EXPECT_EQ(boxes().shown().back().caption, QStringLiteral("Hinweis"));
  }
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(section(schoolIniFile(), "TEMP").empty());
}

}  // namespace
}  // namespace mv::testing
