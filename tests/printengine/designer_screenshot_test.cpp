// The menu item "Bearbeiten - Formulare - Zeugnisse" on the printing job: the class chooser, the class
// "10/1" built and filled into 10_1.dbf, and the real designer on the class's form, whose data list
// shows the declared names with the pupil's values. The designer is kept as a screenshot in
// testwork/artefacts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeWidget>

#include "platform/report/designer.h"
#include "schoolyear/class_cache.h"
#include "schoolyear/dlgklasse.h"
#include "engine_fixture.h"
#include "tests/core/shell_fixture.h"

namespace mv {
namespace {

using platform::Usual;
using platform::gui::DIALOGWINDOW;
using platform::report::ReportDesigner;

// A small report card over the names the declaration gives.
const char* const kForm = R"({
  "format": "mrv-report", "version": 1, "kind": "card",
  "page": {"width": 210, "height": 297, "margins": [20, 15, 20, 15]},
  "font": {"family": "=Sonstiges.Fontname", "size": "=Sonstiges.Fontsize"},
  "objects": [
    {"id": "Schule", "type": "text", "rect": [20, 20, 170, 8], "align": "center", "font": {"bold": true},
     "text": "{{Sonstiges.Schulname_Zeile1}}"},
    {"id": "Kopf", "type": "text", "rect": [20, 34, 170, 6],
     "text": "Schuljahr {{Sonstiges.Schuljahr}}    Klasse {{Schuelerdaten.Klasse}}"},
    {"id": "Name", "type": "text", "rect": [20, 44, 170, 6],
     "text": "{{Schuelerdaten.VORNAME_S}} {{Schuelerdaten.ZUNAME_S}}, geboren am {{Date$(Schuelerdaten.GEB_DATUM)}}"},
    {"id": "FachD", "type": "text", "rect": [20, 56, 60, 6], "text": "{{Faecher.D}}"},
    {"id": "NoteD", "type": "text", "rect": [80, 56, 40, 6], "text": "{{Noten.D}}"}
  ]
})";

QTreeWidgetItem* item(QTreeWidget& tree, const QString& group, const QString& name) {
  for (QTreeWidgetItem* i : tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0)) {
    if (i->parent() && i->parent()->text(0) == group) return i;
  }
  return nullptr;
}

class DesignerScreenshot : public mv::testing::EngineTest {};

TEST_F(DesignerScreenshot, TheMenuItemOpensTheRealDesignerOverTheClassesPrintTable) {
  // The printing job in place of the recording one.
  closeShellJob(shell());
  setReportJobFactory({});
  ASSERT_TRUE(openShellJob(shell()));
  CommandRegistry::instance().registerWindowClass(
      "DLGKLASSE", [](WINSHELL& s, const Usual&) { return std::make_unique<DLGKLASSE>(&s); });

  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Schulname_Zeile1", "Grundschule Musterstadt"));
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Schuljahr", "2023/24"));
  classTable({{101, "10/1", 10, 5}});
  forms({{5, "Zeugnis10.crd", "Arial", 11, 0}});
  mv::testing::writeFile(dir("001/Formulare") + "Zeugnis10.crd", kForm);
  canon({{11, "D", "N", "Deutsch", 1, 590, 10}, {12, "M", "N", "Mathematik", 2, 590, 10}});
  pupils({{{"BARCODE", Usual("0000001")}, {"ID_KLASSE", Usual(int64_t(101))}, {"ZUNAME_S", Usual("Mustermann")},
           {"VORNAME_S", Usual("Erika")}, {"GESCHLECHT", Usual("w")}, {"GEB_DATUM", Usual(mv::testing::ymd(2009, 3, 7))},
           {"NOTE03", Usual("2")}, {"NOTE04", Usual("1")}}});
  texts(std::vector<testing::Row>{});
  activePeriod();
  ASSERT_TRUE(HOLEKLASSEN());

  bool designerSeen = false;
  boxes().dialog([](DIALOGWINDOW& d) { static_cast<DLGKLASSE&>(d).oDCPSHOK().CLICK(); });
  boxes().dialog([&](DIALOGWINDOW& dialog) {
    auto& d = dynamic_cast<ReportDesigner&>(dialog);
    designerSeen = true;
    QApplication::processEvents();
    EXPECT_EQ(d.document().path(), QString::fromStdString(dir("001/Formulare") + "Zeugnis10.crd"));
    // The declared names grouped by prefix, with the pupil's values.
    const char* const shown[][3] = {{"Schuelerdaten", "ZUNAME_S", "Mustermann"},
                                    {"Schuelerdaten", "Klasse", "10/1"},
                                    {"Faecher", "D", "Deutsch"},
                                    {"Noten", "D", "gut"},
                                    {"Sonstiges", "Schulname_Zeile1", "Grundschule Musterstadt"}};
    for (const auto& [group, name, value] : shown) {
      QTreeWidgetItem* entry = item(d.dataTree(), group, name);
      ASSERT_NE(entry, nullptr) << group << "." << name;
      EXPECT_EQ(entry->text(1), QString::fromUtf8(value)) << group << "." << name;
    }
    EXPECT_EQ(d.sampleCode(), platform::report::kOk) << d.sampleError().toStdString();
    EXPECT_TRUE(d.sample().pageText(0).contains("Erika Mustermann, geboren am 07.03.2009"));
    // The school's designer is restricted: no "Speichern unter".
    EXPECT_FALSE(d.offers("PSHSAVEAS"));
    EXPECT_TRUE(mv::testing::saveScreenshot(d.widget(), "printengine_designer_10_1"));
    d.ENDDIALOG(0);
  });
  EXPECT_EQ(shell().dispatch("ZEUGNISEDIT"), DispatchResult::Command);
  EXPECT_TRUE(designerSeen);
  EXPECT_TRUE(std::filesystem::exists(data("10_1.dbf")));
  EXPECT_EQ(platform::DBSERVER::openCount(), 0u) << "the print table's hold ends with the command";
}

}  // namespace
}  // namespace mv
