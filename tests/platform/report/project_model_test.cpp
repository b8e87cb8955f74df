// Reading the objects of projects: the sample projects read as laid out, a project survives saving,
// and damaged bytes (cut off anywhere, bytes changed) are refused with the project codes, never a crash.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <random>

#include "platform/report/project_model.h"
#include "platform/report/report_codes.h"
#include "report_fixture.h"

namespace mv::platform::report {
namespace {

using testing::kFixtures;

QByteArray fixture(const char* name) {
  QFile f(QDir(kFixtures).filePath(QString::fromLatin1(name)));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return f.readAll();
}

TEST(ProjectModel, SampleProjectsReadAsLaidOut) {
  const struct {
    const char* file;
    int type;
    size_t objects;
    size_t layers;
  } cases[] = {
      {"Zeugnis.crd", kProjectCard, 15, 2},
      {"Beiblatt.crd", kProjectCard, 4, 0},
      {"Vorlage_fuer_2_Spalten.lbl", kProjectLabel, 9, 0},
      {"Notenliste.lst", kProjectList, 4, 2},
  };
  for (const auto& c : cases) {
    Result<ReportProject> p = loadProject(QDir(kFixtures).filePath(QString::fromLatin1(c.file)), c.type);
    ASSERT_TRUE(p.isOk()) << c.file << ": " << p.status().message();
    Result<ProjectModel> m = readProjectModel(p.value());
    ASSERT_TRUE(m.isOk()) << c.file << ": " << m.status().message();
    EXPECT_EQ(m->objects.size(), c.objects) << c.file;
    EXPECT_EQ(m->layers.size(), c.layers) << c.file;
    EXPECT_EQ(m->formName, QString::fromLatin1(c.file));
  }
  Result<ReportProject> label = loadProject(QDir(kFixtures).filePath("vorlage_fuer_2_spalten"), kProjectLabel);
  ASSERT_TRUE(label.isOk());
  Result<ProjectModel> m = readProjectModel(label.value());
  ASSERT_TRUE(m.isOk());
  EXPECT_DOUBLE_EQ(m->labelCell.width(), 133.5);  // (297 - 2 * 10 - 10) / 2
  EXPECT_DOUBLE_EQ(m->labelCell.height(), 190);
  EXPECT_FALSE(m->labelDown);
  const ProjectObject& crest = m->objects[1];
  EXPECT_EQ(crest.id, "Wappen");
  EXPECT_EQ(crest.type, ProjectObject::Type::Picture);
  ASSERT_TRUE(crest.visible.has_value());
  EXPECT_EQ(crest.visible->names(), QStringList{"Sonstiges.Wappen"});
}

TEST(ProjectModel, SavedProjectKeepsItsObjects) {
  testing::TempFolder folder;
  Result<ReportProject> p = parseProject(fixture("Notenliste.lst"), kProjectList, "Notenliste.lst");
  ASSERT_TRUE(p.isOk());
  const QString file = folder.file("Kopie.lst");
  ASSERT_TRUE(saveProject(file, p.value()).isOk());
  Result<ReportProject> back = loadProject(file, kProjectList);
  ASSERT_TRUE(back.isOk());
  Result<ProjectModel> m = readProjectModel(back.value());
  ASSERT_TRUE(m.isOk()) << m.status().message();
  ASSERT_EQ(m->objects.size(), 4u);
  EXPECT_EQ(m->objects[2].table.columns.size(), 5u);
  EXPECT_EQ(m->objects[2].table.columns[2].body.formats.size(), 1u);
  EXPECT_EQ(m->formsFolder, folder.dir());
}

TEST(ProjectModel, MembersOfTheWrongKindAreRefused) {
  const char* objects[] = {
      R"([{"type":"text","rect":[0,0,10,10],"text":5}])",
      R"([{"type":"text","rect":[0,0,10,10],"paragraphs":"x"}])",
      R"([{"type":"text","rect":[0,0,10,10],"text":"x","wrap":"ja"}])",
      R"([{"type":"text","rect":[0,0,10,10],"text":"x","valign":"oben"}])",
      R"([{"type":"text","rect":[0,0,10,10],"text":"x","overflow":"continue"}])",  // only rich text continues
      R"([{"type":"text","rect":[0,0,10,10],"text":"x","font":{"size":0}}])",
      R"([{"type":"text","rect":[0,0,10,10],"text":"x","font":{"color":"blau-grün"}}])",
      R"([{"type":"text","rect":[0,0,10,-1],"text":"x"}])",
      R"([{"type":"text","rect":[0,"0",10,10],"text":"x"}])",
      R"([{"type":"richtext","rect":[0,0,10,10]}])",
      R"([{"type":"picture","rect":[0,0,10,10]}])",
      R"([{"type":"line","from":[0,0]}])",
      R"([{"type":"rect","rect":[0,0,10,10],"pen":{"width":50}}])",
      R"([{"type":"table","rect":[0,0,10,10],"columns":[]}])",
      R"([{"type":"table","rect":[0,0,10,10],"columns":[{"width":0}]}])",
      R"([{"type":"table","rect":[0,0,10,10],"columns":[{"width":10,"body":{"formats":[{"bold":true}]}}]}])",
      R"([{"type":"table","rect":[0,0,10,10],"columns":[{"width":10,"body":{"formats":[{"when":"=1 +","bold":true}]}}]}])",
      R"([{"type":"rect","rect":[0,0,10,10],"visible":7}])",
      R"([5])",
      R"({"type":"rect"})",
  };
  for (const char* o : objects) {
    const QByteArray bytes = QByteArray(R"({"format":"mrv-report","version":1,"kind":"card","objects":)") + o + "}";
    Result<ReportProject> p = parseProject(bytes, kProjectCard, "form.crd");
    ASSERT_TRUE(p.isOk()) << o;
    Result<ProjectModel> m = readProjectModel(p.value());
    ASSERT_FALSE(m.isOk()) << o;
    EXPECT_EQ(m.status().subCode(), kProjectDamaged) << o;
    EXPECT_NE(m.status().message().find("form.crd"), std::string::npos) << m.status().message();
  }
  const char* pages[] = {
      R"("layers":[{"name":"A"},{"name":"a"}],)",      // twice, whatever the case
      R"("layers":[{"when":"=Page() = 1"}],)",         // without a name
      R"("layers":{"name":"A"},)",
      R"("font":"Arial",)",
  };
  for (const char* extra : pages) {
    const QByteArray bytes = QByteArray(R"({"format":"mrv-report","version":1,"kind":"card",)") + extra +
                             R"("objects":[{"type":"rect","rect":[0,0,1,1]}]})";
    Result<ReportProject> p = parseProject(bytes, kProjectCard, "form.crd");
    ASSERT_TRUE(p.isOk()) << extra;
    Result<ProjectModel> m = readProjectModel(p.value());
    EXPECT_FALSE(m.isOk()) << extra;
  }
}

// Every sample project cut at many places and with bytes changed at random: the reader answers a
// project code or a project, never crashes or reads past the end (ASan watches).
TEST(ProjectModel, DamagedBytesNeverCrashTheReader) {
  std::mt19937 random(20260130);
  const struct {
    const char* file;
    int type;
  } samples[] = {{"Zeugnis.crd", kProjectCard},
                 {"Vorlage_fuer_2_Spalten.lbl", kProjectLabel},
                 {"Notenliste.lst", kProjectList}};
  int read = 0, refused = 0;
  for (const auto& s : samples) {
    const QByteArray good = fixture(s.file);
    std::vector<QByteArray> variants;
    for (qsizetype cut = 0; cut < good.size(); cut += 37) variants.push_back(good.left(cut));
    for (int i = 0; i < 300; ++i) {
      QByteArray b = good;
      for (int k = 0; k < 1 + i % 4; ++k) {
        const qsizetype at = static_cast<qsizetype>(random() % static_cast<unsigned>(b.size()));
        static const char kBytes[] = "{}[]\",:0-9e.=+/()'\\\xff\x00 ";
        b[at] = kBytes[random() % (sizeof kBytes - 1)];
      }
      variants.push_back(b);
    }
    for (const QByteArray& bytes : variants) {
      Result<ReportProject> p = parseProject(bytes, s.type, s.file);
      if (!p) {
        ASSERT_EQ(p.status().subCode(), kProjectDamaged);
        ++refused;
        continue;
      }
      Result<ProjectModel> m = readProjectModel(p.value());
      if (m) {
        ++read;
      } else {
        ASSERT_TRUE(m.status().subCode() == kProjectDamaged || m.status().subCode() == kNoObjects) << m.status().message();
        ++refused;
      }
    }
  }
  EXPECT_GT(refused, 100);
  EXPECT_GT(read, 0);  // some changes fall into texts and leave a readable project
}

}  // namespace
}  // namespace mv::platform::report
