// The designer driven headless through the printing job's design(): a new card with a bound text and a
// table saved, read back and printed to PDF; the restricted mode; invalid input marked and never saved;
// undo; pictures only from the forms folder; the file-name question; a screenshot over the sample
// report card kept in testwork/artefacts, and the whole sample in the preview window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>

#include "platform/gui/testing.h"
#include "platform/report/designer.h"
#include "platform/report/engine_job.h"
#include "platform/report/project_model.h"
#include "platform/report/report_preview.h"
#include "platform/runtime/date.h"
#include "report_fixture.h"

namespace mv::platform::report {
namespace {

using gui::testing::BoxScript;
using testing::Record;
using testing::TempFolder;

using testing::kFixtures;

// One pupil of a report-card print table, as the report-form declaration gives it.
Record samplePupil() {
  return testing::cardRecord("Erika", "Mustermann", 1,
                             {{"Schuelerdaten.Zuname", "Mustermann"},
                              {"Schuelerdaten.Vorname", "Erika"},
                              {"Noten.D", "gut"},
                              {"Noten.M", "sehr gut"},
                              {"Texte.Bemerkung", "Erika arbeitet sorgfältig und hilft anderen Kindern gern."}});
}

// The job as the designer commands leave it: variables declared, prohibitions set, designer installed.
class Designer : public ::testing::Test {
 protected:
  Designer() {
    job.open();
    declare(samplePupil());
  }
  void declare(const Record& record) {
    job.beginVariables();
    for (const Declared& d : record) job.defineVariable(d.name, d.value, d.type);
  }
  // Copies a sample project (and the crest) into the test's forms folder.
  QString copyFixture(const char* name) {
    for (const char* file : {name, "Wappen.png"}) {
      const QString target = folder.file(file);
      if (!QFileInfo::exists(target)) {
        EXPECT_TRUE(QFile::copy(QDir(kFixtures).filePath(file), target));
      }
    }
    return folder.file(name);
  }
  QJsonObject readBack(const QString& path, int type = kProjectCard) {
    Result<ReportProject> p = loadProject(path, type);
    EXPECT_TRUE(p) << p.status().message();
    if (!p) return {};
    Result<ProjectModel> model = readProjectModel(p.value());
    EXPECT_TRUE(model) << model.status().message();
    return p->document;
  }
  int indexOf(DesignDocument& doc, const QString& id) {
    for (int i = 0; i < doc.objectCount(); ++i) {
      if (doc.object(i).value(QStringLiteral("id")).toString() == id) return i;
    }
    return -1;
  }

  TempFolder folder;
  ReportEngineJob job;
};

// A left-button drag on the page from one point to another, in millimetres of the sheet.
void drag(DesignCanvas& canvas, QPointF fromMm, QPointF toMm) {
  const QPoint a = canvas.mapFromScene(fromMm), b = canvas.mapFromScene(toMm);
  QWidget* view = canvas.viewport();
  QMouseEvent press(QEvent::MouseButtonPress, a, view->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &press);
  QMouseEvent move(QEvent::MouseMove, b, view->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, b, view->mapToGlobal(b), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(view, &release);
}

QTreeWidgetItem* findItem(QTreeWidget& tree, const QString& group, const QString& name) {
  for (QTreeWidgetItem* item : tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0)) {
    if (item->parent() && item->parent()->text(0) == group) return item;
  }
  return nullptr;
}

TEST_F(Designer, NewCardWithBoundTextAndTableIsSavedReadBackAndPrinted) {
  const QString project = folder.file("Neu.crd");
  BoxScript script;
  script.dialog([&](gui::DIALOGWINDOW& dialog) {
    auto& d = dynamic_cast<ReportDesigner&>(dialog);
    EXPECT_TRUE(d.document().isNew());
    // The declared names, grouped by prefix, with their sample values.
    QTreeWidgetItem* zuname = findItem(d.dataTree(), "Schuelerdaten", "Zuname");
    ASSERT_NE(zuname, nullptr);
    EXPECT_EQ(zuname->text(1), "Mustermann");
    ASSERT_NE(findItem(d.dataTree(), "Schuelerdaten", "Geb_Datum"), nullptr);
    EXPECT_EQ(findItem(d.dataTree(), "Schuelerdaten", "Geb_Datum")->text(1), "07.03.2015");

    // A double click on the name places a text bound to it.
    emit d.dataTree().itemDoubleClicked(zuname, 0);
    ASSERT_EQ(d.document().objectCount(), 1);
    EXPECT_EQ(d.document().object(0).value("text").toString(), "{{Schuelerdaten.Zuname}}");
    EXPECT_TRUE(d.sample().pageText(0).contains("Mustermann")) << d.statusText().toStdString();

    // Moved by dragging, made bold in the property list.
    const QRectF before = d.document().objectRect(0);
    drag(d.canvas(), before.center(), before.center() + QPointF(10, 30));
    EXPECT_NEAR(d.document().objectRect(0).x(), before.x() + 10, 0.6);
    EXPECT_NEAR(d.document().objectRect(0).y(), before.y() + 30, 0.6);
    EXPECT_TRUE(d.panel().type("font.bold", "ja"));
    EXPECT_TRUE(d.panel().type("font.size", "12"));

    // A table drawn with the mouse, its cells bound in the property list, a column added.
    EXPECT_TRUE(d.trigger("Tabelle"));
    drag(d.canvas(), QPointF(20, 120), QPointF(150, 160));
    ASSERT_EQ(d.document().objectCount(), 2);
    EXPECT_EQ(d.document().objectType(1), "table");
    EXPECT_EQ(d.canvas().selected(), 1);
    EXPECT_TRUE(d.panel().type("columns.0.header.text", "Fach"));
    EXPECT_TRUE(d.panel().type("columns.0.body.text", "Deutsch"));
    d.panel().showColumn(1);
    EXPECT_TRUE(d.panel().type("columns.1.header.text", "Note"));
    EXPECT_TRUE(d.panel().type("columns.1.body.text", "{{Noten.D}}"));
    EXPECT_EQ(d.document().addColumn(1, 30).isOk(), true);
    EXPECT_EQ(d.document().columnCount(1), 3);
    EXPECT_TRUE(d.document().addFormat(1, 1, "body", "=Noten.D = 'gut'").isOk());
    d.panel().showObject(1);
    d.panel().showColumn(1);
    EXPECT_TRUE(d.panel().type("columns.1.body.formats.0.color", "#c00000"));
    EXPECT_TRUE(d.panel().invalidInputs().empty()) << d.panel().message().toStdString();
    EXPECT_TRUE(d.sample().pageText(0).contains("gut"));

    EXPECT_TRUE(d.document().modified());
    EXPECT_TRUE(d.trigger("PSHSAVE"));
    EXPECT_FALSE(d.document().modified());
    d.PSHCLOSE();  // nothing left to ask
  });
  EXPECT_EQ(job.design(nullptr, "Designer", kProjectCard, project), kOk);

  // The existing reader takes the file.
  const QJsonObject doc = readBack(project);
  const QJsonArray objects = doc.value("objects").toArray();
  ASSERT_EQ(objects.size(), 2);
  EXPECT_EQ(objects[0].toObject().value("font").toObject().value("bold").toBool(), true);
  EXPECT_EQ(objects[1].toObject().value("columns").toArray().size(), 3);

  // Reopened: the designer shows what was saved; closing unchanged asks nothing.
  script.dialog([&](gui::DIALOGWINDOW& dialog) {
    auto& d = dynamic_cast<ReportDesigner&>(dialog);
    EXPECT_FALSE(d.document().isNew());
    EXPECT_EQ(d.document().objectCount(), 2);
    EXPECT_EQ(d.document().valueText(1, "columns.1.body.text", PropKind::Template), "{{Noten.D}}");
    d.PSHCLOSE();
  });
  EXPECT_EQ(job.design(nullptr, "Designer", kProjectCard, project), kOk);

  // Printed with the sample values.
  const QString pdf = folder.file("Neu.pdf");
  job.setExportFile(pdf);
  const testing::RunOutcome out = testing::runCard(job, project, kToFile, folder.dir(), {samplePupil()});
  EXPECT_EQ(out.start, kOk) << job.lastError().toStdString();
  EXPECT_EQ(out.last, kOk) << job.lastError().toStdString();
  const std::string text = testing::pdfText(pdf);
  EXPECT_NE(text.find("Mustermann"), std::string::npos) << text;
  EXPECT_NE(text.find("Fach"), std::string::npos) << text;
  EXPECT_NE(text.find("gut"), std::string::npos) << text;
}

TEST_F(Designer, ClosingWithChangesAsksAndSavesOnlyOnYes) {
  const QString project = folder.file("Frage.crd");
  for (int answer : {gui::BOXREPLYCANCEL, gui::BOXREPLYNO, gui::BOXREPLYYES}) {
    BoxScript script;
    bool closed = true;
    script.dialog([&](gui::DIALOGWINDOW& dialog) {
      auto& d = dynamic_cast<ReportDesigner&>(dialog);
      ASSERT_TRUE(d.placeDeclared("Schuelerdaten.Vorname"));
      d.PSHCLOSE();
      closed = !d.isRunning();
      if (!closed) d.ENDDIALOG(0);
    });
    script.reply(answer);
    EXPECT_EQ(job.design(nullptr, "Designer", kProjectCard, project), kOk);
    EXPECT_EQ(closed, answer != gui::BOXREPLYCANCEL) << answer;
    EXPECT_EQ(QFileInfo::exists(project), answer == gui::BOXREPLYYES) << answer;
  }
}

TEST_F(Designer, InvalidInputIsMarkedAndNeverSaved) {
  const QString project = copyFixture("Zeugnis.crd");
  BoxScript script;
  script.dialog([&](gui::DIALOGWINDOW& dialog) {
    auto& d = dynamic_cast<ReportDesigner&>(dialog);
    const int name = indexOf(d.document(), "Name");
    ASSERT_GE(name, 0);
    d.select(name);
    const QString original = d.document().object(name).value("text").toString();
    struct Case {
      const char* path;
      const char* input;
    } cases[] = {
        {"text", "{{Schuelerdaten.Zuname_s"},           // unterminated part
        {"text", "{{Schuelerdaten.Gibtsnicht}}"},        // a name nobody declares
        {"align", "=Cond(Sonstiges.Ausrichtung = 1,"},  // syntax
        {"align", "mittig"},                             // no alignment
        {"visible", "Sonstiges.Wappen ="},
        {"font.size", "zwölf"},
        {"font.color", "beinahe-rot"},
        {"rect.2", "-5"},
        {"rect.0", "99999"},
    };
    for (const Case& c : cases) {
      const QJsonObject before = d.document().document();
      ASSERT_TRUE(d.panel().type(c.path, c.input)) << c.path;
      QWidget* editor = d.panel().editor(c.path);
      EXPECT_TRUE(editor->property("invalid").toBool()) << c.path << " " << c.input;
      EXPECT_FALSE(editor->toolTip().isEmpty()) << c.path;
      EXPECT_FALSE(d.panel().message().isEmpty());
      EXPECT_EQ(d.document().document(), before) << c.path << " " << c.input;
      EXPECT_EQ(qobject_cast<QLineEdit*>(editor)->text(), c.input);  // what was typed stays to be corrected
      // Corrected: the mark goes.
      d.panel().type(c.path, d.document().valueText(name, c.path, PropKind::Value));
      EXPECT_FALSE(editor->property("invalid").toBool()) << c.path;
    }
    EXPECT_EQ(d.document().object(name).value("text").toString(), original);
    // A valid edit next to a pending invalid one: only the valid one is saved.
    ASSERT_TRUE(d.panel().type("text", "Name: {{Schuelerdaten.Zuname_s}}"));
    ASSERT_TRUE(d.panel().type("visible", "=Cond("));
    EXPECT_TRUE(d.save());
    d.PSHCLOSE();
  });
  script.reply(gui::BOXREPLYOKAY);  // the box that names the input left out of the save
  EXPECT_EQ(job.design(nullptr, "Designer", kProjectCard, project), kOk);
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_TRUE(script.shown()[1].text.contains("Cond(")) << script.shown()[1].text.toStdString();
  const QJsonObject doc = readBack(project);
  for (const QJsonValue& o : doc.value("objects").toArray()) {
    if (o.toObject().value("id").toString() != "Name") continue;
    EXPECT_EQ(o.toObject().value("text").toString(), "Name: {{Schuelerdaten.Zuname_s}}");
    EXPECT_FALSE(o.toObject().contains("visible"));
  }
}

TEST_F(Designer, RestrictedModeDoesNotOfferTheProhibitedActions) {
  // The crest is locked in the form as delivered.
  const QString project = copyFixture("Zeugnis.crd");
  QFile f(project);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QJsonObject doc = QJsonDocument::fromJson(f.readAll()).object();
  f.close();
  QJsonArray objects = doc.value("objects").toArray();
  QJsonObject crest = objects[0].toObject();
  crest.insert("locked", true);
  objects[0] = crest;
  doc.insert("objects", objects);
  testing::writeFile(project, QJsonDocument(doc).toJson().toStdString());

  for (const bool restricted : {true, false}) {
    TempFolder other;
    job.close();
    job.open();
    declare(samplePupil());
    if (restricted) {
      for (int action : {515, 524, 519, 726, 990}) job.prohibitAction(action);
    }
    BoxScript script;
    script.dialog([&](gui::DIALOGWINDOW& dialog) {
      auto& d = dynamic_cast<ReportDesigner&>(dialog);
      DesignDocument& doc = d.document();
      const int crestIndex = indexOf(doc, "Wappen");
      const int title = indexOf(doc, "Titel");
      EXPECT_EQ(d.offers("PSHSAVEAS"), !restricted);
      EXPECT_EQ(doc.saveAs(other.file("Kopie.crd")).isOk(), !restricted);
      EXPECT_EQ(QFileInfo::exists(other.file("Kopie.crd")), !restricted);

      d.select(-1);
      EXPECT_EQ(d.panel().editor("page.width") != nullptr, !restricted);
      EXPECT_EQ(d.panel().editor("layers.0.when") != nullptr, !restricted);
      PageSetup page = doc.page();
      page.marginLeftMm = 25;
      EXPECT_EQ(doc.setPage(page).isOk(), !restricted);
      EXPECT_EQ(doc.setValue(-1, "page.height", "250", PropKind::Number).isOk(), !restricted);
      EXPECT_EQ(doc.addLayer("Ohne Wappen", "=Sonstiges.Wappen = 0").isOk(), !restricted);

      d.select(title);
      EXPECT_EQ(d.offers("Löschen"), !restricted);
      EXPECT_EQ(doc.deleteObject(title).isOk(), !restricted);

      // The locked crest: never moved or changed while locked; unlocked only in the free designer.
      d.select(crestIndex);
      EXPECT_FALSE(d.offers("Löschen"));
      EXPECT_FALSE(d.panel().editor("rect.0")->isEnabled());
      const QRectF at = doc.objectRect(crestIndex);
      EXPECT_FALSE(doc.moveObject(crestIndex, QPointF(5, 5)));
      EXPECT_FALSE(doc.setValue(crestIndex, "file", "Wappen.png", PropKind::Value));
      EXPECT_EQ(d.offers("Sperren"), !restricted);
      EXPECT_EQ(doc.setLocked(crestIndex, false).isOk(), !restricted);
      if (restricted) {
        drag(d.canvas(), at.center(), at.center() + QPointF(20, 20));  // refused with a box
        EXPECT_EQ(doc.objectRect(crestIndex), at);
        EXPECT_TRUE(doc.locked(crestIndex));
      } else {
        EXPECT_TRUE(doc.moveObject(crestIndex, QPointF(5, 5)));
      }
      d.ENDDIALOG(0);
    });
    if (restricted) script.reply(gui::BOXREPLYOKAY);
    EXPECT_EQ(job.design(nullptr, "Designer", kProjectCard, project), kOk);
  }
}

TEST_F(Designer, UndoTakesBackTheLastStepsAndTypingIsOneStep) {
  BoxScript script;
  script.dialog([&](gui::DIALOGWINDOW& dialog) {
    auto& d = dynamic_cast<ReportDesigner&>(dialog);
    DesignDocument& doc = d.document();
    const QJsonObject empty = doc.document();
    ASSERT_TRUE(d.placeDeclared("Schuelerdaten.Zuname"));
    const QJsonObject placed = doc.document();
    for (const char* typed : {"{", "{{", "{{S", "{{Schuelerdaten.Vorname}}", "{{Schuelerdaten.Vorname}} "}) d.panel().type("text", typed);
    ASSERT_TRUE(doc.moveObject(0, QPointF(0, 10)));
    EXPECT_EQ(doc.undoStack().count(), 3);  // place, text, move
    EXPECT_TRUE(d.trigger("Rückgängig"));
    EXPECT_EQ(doc.value(0, "text").toString(), "{{Schuelerdaten.Vorname}} ");
    EXPECT_EQ(qobject_cast<QLineEdit*>(d.panel().editor("text"))->text(), "{{Schuelerdaten.Vorname}} ");
    EXPECT_TRUE(d.trigger("Rückgängig"));
    EXPECT_EQ(doc.document(), placed);
    EXPECT_EQ(qobject_cast<QLineEdit*>(d.panel().editor("text"))->text(), "{{Schuelerdaten.Zuname}}");
    EXPECT_TRUE(d.trigger("Rückgängig"));
    EXPECT_EQ(doc.document(), empty);
    EXPECT_FALSE(d.offers("Rückgängig"));
    EXPECT_FALSE(doc.modified());
    EXPECT_TRUE(d.trigger("Wiederholen"));
    EXPECT_EQ(doc.document(), placed);
    d.ENDDIALOG(0);
  });
  EXPECT_EQ(job.design(nullptr, "Designer", kProjectCard, folder.file("Undo.crd")), kOk);
}

TEST_F(Designer, PicturesComeOnlyFromTheFormsFolder) {
  const QString project = copyFixture("Zeugnis.crd");
  TempFolder outside;
  ASSERT_TRUE(QFile::copy(QDir(kFixtures).filePath("Wappen.png"), outside.file("Logo.png")));
  ASSERT_TRUE(QFile::copy(QDir(kFixtures).filePath("Wappen.png"), outside.file("Wappen.png")));
  testing::writeFile(outside.file("Kein.png"), "kein Bild");
  BoxScript script;
  script.dialog([&](gui::DIALOGWINDOW& dialog) {
    auto& d = dynamic_cast<ReportDesigner&>(dialog);
    DesignDocument& doc = d.document();
    const int crest = indexOf(doc, "Wappen");
    for (const char* name : {"../Wappen.png", "/etc/hostname", "C:\\Wappen.png", "Ordner/../../x.png", "Fehlt.png"}) {
      EXPECT_FALSE(doc.setValue(crest, "file", name, PropKind::Value)) << name;
    }
    EXPECT_EQ(doc.value(crest, "file").toString(), "Wappen.png");
    EXPECT_TRUE(doc.setValue(crest, "file", "wappen.PNG", PropKind::Value));  // found without regard to case
    // From elsewhere: copied in, never over a file of the folder, never an unreadable one.
    EXPECT_TRUE(doc.takePicture(crest, outside.file("Logo.png")));
    EXPECT_TRUE(QFileInfo::exists(folder.file("Logo.png")));
    EXPECT_EQ(doc.value(crest, "file").toString(), "Logo.png");
    EXPECT_FALSE(doc.takePicture(crest, outside.file("Wappen.png")));
    EXPECT_FALSE(doc.takePicture(crest, outside.file("Kein.png")));
    EXPECT_FALSE(QFileInfo::exists(folder.file("Kein.png")));
    // Through the window's chooser.
    d.select(crest);
    d.panel().onChoosePicture();
    EXPECT_EQ(doc.value(crest, "file").toString(), "Wappen.png");
    d.ENDDIALOG(0);
  });
  script.files({folder.file("Wappen.png")});
  EXPECT_EQ(job.design(nullptr, "Designer", kProjectCard, project), kOk);
}

TEST_F(Designer, AnEmptyPathAsksForTheFileAndADamagedFileIsRefused) {
  {
    BoxScript script;
    script.cancel();
    EXPECT_EQ(job.design(nullptr, "Designer", kProjectList, QString()), kCancelled);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].kind, gui::ShownKind::SaveFile);
  }
  {
    BoxScript script;
    script.files({folder.file("Liste")});
    script.dialog([&](gui::DIALOGWINDOW& dialog) {
      auto& d = dynamic_cast<ReportDesigner&>(dialog);
      EXPECT_EQ(d.document().path(), folder.file("Liste.lst"));
      d.ENDDIALOG(0);
    });
    EXPECT_EQ(job.design(nullptr, "Designer", kProjectList, folder.dir()), kOk);  // a folder: asked too
  }
  {
    testing::writeFile(folder.file("Fremd.crd"), "<LL25 Projekt>");
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    EXPECT_EQ(job.design(nullptr, "Designer", kProjectCard, folder.file("Fremd.crd")), kProjectDamaged);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].kind, gui::ShownKind::MessageBox);
    EXPECT_EQ(testing::commandOutput("cat '" + folder.file("Fremd.crd").toStdString() + "'"), "<LL25 Projekt>");
  }
}

TEST_F(Designer, ListAndLabelProjectsRenderTheirSampleWithTheirSetUp) {
  job.setOption(20, 1);
  job.beginFields();
  job.defineField("Schueler", "Erika Mustermann", kTypeText);
  job.defineField("Note01", "2", kTypeText);
  job.defineVariable("Sonstiges.Klasse", "4a", kTypeText);
  BoxScript script;
  script.dialog([&](gui::DIALOGWINDOW& dialog) {
    auto& d = dynamic_cast<ReportDesigner&>(dialog);
    EXPECT_NE(findItem(d.dataTree(), "(ohne Gruppe)", "Note01"), nullptr);
    Result<int> table = d.document().placeObject("table", QRectF(20, 30, 170, 200));
    ASSERT_TRUE(table);
    ASSERT_TRUE(d.document().setValue(*table, "columns.0.body.text", "{{Schueler}}", PropKind::Template));
    ASSERT_TRUE(d.document().setValue(*table, "columns.1.body.text", "{{Note01}}", PropKind::Template));
    ASSERT_TRUE(d.placeDeclared("Sonstiges.Klasse"));
    EXPECT_EQ(d.sampleCode(), kOk) << d.sampleError().toStdString();
    const QString text = d.sample().pageText(0);
    EXPECT_TRUE(text.contains("Erika Mustermann") && text.contains("4a")) << text.toStdString();
    EXPECT_TRUE(d.save());
    d.ENDDIALOG(0);
  });
  EXPECT_EQ(job.design(nullptr, "Designer", kProjectList, folder.file("Liste.lst")), kOk);
  readBack(folder.file("Liste.lst"), kProjectList);

  declare(samplePupil());
  const QString label = copyFixture("Vorlage_fuer_2_Spalten.lbl");
  script.dialog([&](gui::DIALOGWINDOW& dialog) {
    auto& d = dynamic_cast<ReportDesigner&>(dialog);
    DesignDocument& doc = d.document();
    EXPECT_EQ(doc.page().widthMm, 297);
    EXPECT_TRUE(doc.setLabelGrid(LabelGrid{2, 2, 5}));
    EXPECT_FALSE(doc.setLabelGrid(LabelGrid{0, 2, 5}));  // the reader's range holds
    PageSetup page = doc.page();
    page.widthMm = 210;
    page.heightMm = 297;
    EXPECT_TRUE(doc.setPage(page));
    EXPECT_EQ(d.sample().page(0).sizeMm, QSizeF(210, 297));
    EXPECT_TRUE(doc.addLayer("Nur mit Wappen", "=Sonstiges.Wappen = 1"));
    EXPECT_FALSE(doc.addLayer("Kaputt", "=Sonstiges.Wappen ="));
    d.select(-1);
    EXPECT_TRUE(d.panel().type("layers.0.name", "Zelle"));  // objects on the layer follow the new name
    EXPECT_EQ(d.sampleCode(), kOk) << d.sampleError().toStdString();
    EXPECT_TRUE(d.save());
    d.ENDDIALOG(0);
  });
  EXPECT_EQ(job.design(nullptr, "Designer", kProjectLabel, label), kOk);
  const QJsonObject doc = readBack(label, kProjectLabel);
  EXPECT_EQ(doc.value("label").toObject().value("rows").toInt(), 2);
  EXPECT_EQ(doc.value("page").toObject().value("width").toDouble(), 210);
}

TEST_F(Designer, ScreenshotOverTheSampleReportCard) {
  const QString project = copyFixture("Zeugnis.crd");
  BoxScript script;
  script.dialog([&](gui::DIALOGWINDOW& dialog) {
    auto& d = dynamic_cast<ReportDesigner&>(dialog);
    d.select(indexOf(d.document(), "Name"));
    QApplication::processEvents();
    EXPECT_EQ(d.sampleCode(), kOk) << d.sampleError().toStdString();
    EXPECT_TRUE(d.sample().pageText(0).contains("Erika Mustermann"));
    const QImage shot = d.widget()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QString dir = QStringLiteral(MEROVISTA_BINARY_DIR "/testwork/artefacts");
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(QDir(dir).filePath("designer_zeugnis.png")));
    d.PSHPREVIEW();
    d.ENDDIALOG(0);
  });
  int previewPages = 0;
  script.dialog([&](gui::DIALOGWINDOW& dialog) {
    previewPages = dynamic_cast<ReportPreview&>(dialog).pageCount();
    dialog.ENDDIALOG(0);
  });
  EXPECT_EQ(job.design(nullptr, "Designer", kProjectCard, project), kOk);
  EXPECT_EQ(previewPages, 1);
}

}  // namespace
}  // namespace mv::platform::report
