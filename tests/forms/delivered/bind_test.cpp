// Every delivered report form against the print tables it prints from: for each track and each level
// of a form's range a class of that track and level gets its print table built and filled from the
// delivered canon (the community-school builders for a level-9 community-school class), the record is
// declared as the print run declares it, and the engine's start check of the form (project, objects,
// every name, the crest) must pass. Forms of the reprint group also bind against the sample table of
// their track and level, which the reprint window previews. Each form names exactly the subjects of
// its canon.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "platform/report/page_recording.h"
#include "platform/report/project_file.h"
#include "platform/report/render.h"
#include "printing/print_fill.h"
#include "printing/print_forms.h"
#include "printing/print_table.h"
#include "printing/sample_table.h"
#include "tests/forms/delivered/delivered_fixture.h"

namespace mv::testing {
namespace {

namespace report = platform::report;

class DeliveredBind : public DeliveredForms, public ::testing::WithParamInterface<int64_t> {
 protected:
  // The forms of the catalogue for this track whose range holds the level.
  std::vector<TsvRow> formsFor(int64_t track, int64_t level) {
    std::vector<TsvRow> out;
    for (const TsvRow& r : deliveredCatalogue())
      if (num(r, "ID_BILD") == track && num(r, "VON") <= level && level <= num(r, "BIS")) out.push_back(r);
    return out;
  }
  // Declares the first record of the table as the print run does.
  void declareFirstRecord(const PrintTable& table, const std::string& className) {
    platform::DBSERVER t(table.path, true, true);
    ASSERT_TRUE(t.USED()) << table.path;
    t.GOTOP();
    ASSERT_EQ(job().beginVariables(), report::kOk);
    ASSERT_TRUE(LLDEFINEDATA(job(), false, structureOf(t), t, className, ReportParameters::of(table.parameters, FormEntry{})));
  }
  // The engine's start check of the form over the declared record: kOk or the refusal with its reason.
  std::string bind(const std::string& file) {
    const QString path = QString::fromStdString(dir("001/Formulare") + file);
    const int type = file.size() > 4 && platform::LOWER(file.substr(file.size() - 4)) == ".crd" ? report::kProjectCard
                                                                                                 : report::kProjectLabel;
    platform::Result<report::ReportProject> project = report::loadProject(path, type);
    if (!project) return "refused " + std::to_string(project.status().subCode()) + ": " + project.status().message();
    report::ProjectRenderer renderer;
    report::PageRecording recording;
    const int code = renderer.begin(project.value(), job().declarations(), recording);
    if (code == report::kOk) return "ok";
    return "refused " + std::to_string(code) + ": " + renderer.error().toStdString();
  }
};

TEST_P(DeliveredBind, EveryFormOfTheTrackStartsOnEveryLevelOfItsRange) {
  const int64_t track = GetParam();
  std::set<int64_t> levels;
  for (const TsvRow& r : deliveredCatalogue())
    if (num(r, "ID_BILD") == track)
      for (int64_t l = num(r, "VON"); l <= num(r, "BIS"); ++l) levels.insert(l);
  ASSERT_FALSE(levels.empty());
  std::vector<TestClass> classes;
  std::vector<Row> pupilRows;
  for (int64_t level : levels) {
    classes.push_back({100 + level, std::to_string(level) + "t", level, track});
    pupilRows.push_back({{"BARCODE", Usual(std::to_string(1000 + level))}, {"ZUNAME_S", Usual("Probe")},
                         {"VORNAME_S", Usual("Paula")}, {"GESCHLECHT", Usual("w")},
                         {"ID_KLASSE", Usual(100 + level)}, {"NOTE03", Usual("2")}});
  }
  testClasses(classes);
  pupils(pupilRows);

  int bound = 0;
  for (int64_t level : levels) {
    SCOPED_TRACE("level " + std::to_string(level));
    const int64_t classId = 100 + level;
    const std::string name = std::to_string(level) + "t";
    const bool gms = ISTGMSSONDERFALL(classId);
    std::optional<PrintTable> table = gms ? CREATEZEUGDBF_GMS(classId) : CREATEZEUGDBF(classId);
    ASSERT_TRUE(table);
    const FillOutcome filled = gms ? FILLZEUGNISDBF_GMS(name, classId) : FILLZEUGNISDBF(*table);
    ASSERT_TRUE(filled.filled);
    ASSERT_EQ(filled.pupils, 1);
    declareFirstRecord(*table, name);
    for (const TsvRow& form : formsFor(track, level)) {
      EXPECT_EQ(bind(form.at("DATEINAME")), "ok") << form.at("DATEINAME");
      ++bound;
    }
    EXPECT_EQ(bind("Vorlage_fuer_2_Spalten.lbl"), "ok");
    table->release();
  }
  EXPECT_GT(bound, 0);

  // The reprint's sample table of the form's track and level (the level is the form's BIS).
  for (const TsvRow& form : deliveredCatalogue()) {
    if (num(form, "ID_BILD") != track || form.at("GRUPPE") != "Nachdruck") continue;
    std::optional<PrintTable> sample = CREATEZEUGDBF_DUMMY(track, num(form, "BIS"));
    ASSERT_TRUE(sample);
    declareFirstRecord(*sample, "Temp");
    EXPECT_EQ(bind(form.at("DATEINAME")), "ok") << form.at("DATEINAME") << " over the sample table";
    sample->release();
  }
}

// The subjects a form prints ("Noten.<short name>", "Texte.<short name>") are those of the canon of
// its track and levels, and each subject's name stands on the form.
TEST_P(DeliveredBind, EveryFormNamesExactlyTheSubjectsOfItsCanon) {
  const int64_t track = GetParam();
  const QRegularExpression used(QStringLiteral("(?:Noten|Texte)\\.([A-Za-z0-9]+?)(?:_Niveau)?\\b"));
  for (const TsvRow& form : deliveredCatalogue()) {
    if (num(form, "ID_BILD") != track) continue;
    const std::string file = form.at("DATEINAME");
    if (file == "Zertifikat_ProjektArbeit_BP2016.crd") continue;  // the remarks alone
    QFile f(QString::fromStdString(kDelivered + "Formulare/" + file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file;
    const QString content = QString::fromUtf8(f.readAll());
    std::set<std::string> named;
    for (auto m = used.globalMatch(content); m.hasNext();) named.insert(m.next().captured(1).toStdString());
    for (int64_t level = num(form, "VON"); level <= num(form, "BIS"); ++level) {
      std::set<std::string> canon;
      for (const TsvRow& s : canonOf(track, level)) {
        canon.insert(s.at("KURZ"));
        EXPECT_TRUE(content.contains(QString::fromStdString(s.at("BEZEICH")))) << file << ": " << s.at("BEZEICH");
      }
      EXPECT_EQ(named, canon) << file << ", level " << level;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tracks, DeliveredBind,
                         ::testing::Values(590, 592, 594, 41, 597, 596, 36810, 36820, 36830, 9268, 9290, 9291),
                         [](const ::testing::TestParamInfo<int64_t>& info) { return "Track" + std::to_string(info.param); });

}  // namespace
}  // namespace mv::testing
