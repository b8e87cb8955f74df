// Project files: found without regard to case and with the type's extension; every kind of damaged or
// foreign file is refused with its code, never read half.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/report/project_file.h"
#include "platform/report/report_codes.h"
#include "report_fixture.h"

namespace mv::platform::report {
namespace {

using testing::TempFolder;
using testing::writeFile;

TEST(ProjectFile, SavedProjectLoadsBackWithItsSetUp) {
  TempFolder folder;
  ReportProject p;
  p.type = kProjectLabel;
  p.page.widthMm = 297;
  p.page.heightMm = 210;
  p.label.columns = 3;
  p.label.rows = 2;
  ASSERT_TRUE(saveProject(folder.file("Etikett.lbl"), p).isOk());
  Result<ReportProject> back = loadProject(folder.file("Etikett.lbl"), kProjectLabel);
  ASSERT_TRUE(back.isOk()) << back.status().message();
  EXPECT_EQ(back->label.columns, 3);
  EXPECT_EQ(back->label.rows, 2);
  EXPECT_DOUBLE_EQ(back->page.widthMm, 297);
}

TEST(ProjectFile, FoundWithoutRegardToCaseAndWithTheTypesExtension) {
  TempFolder folder;
  testing::writeProject(folder, "Zeugnis_HS.CRD", kProjectCard);
  for (const char* asked : {"Zeugnis_HS.CRD", "zeugnis_hs.crd", "ZEUGNIS_HS"}) {
    Result<ReportProject> p = loadProject(folder.file(asked), kProjectCard);
    EXPECT_TRUE(p.isOk()) << asked << ": " << p.status().message();
  }
}

TEST(ProjectFile, RefusedFilesGiveTheirCode) {
  TempFolder folder;
  const QString good = testing::writeProject(folder, "gut.crd", kProjectCard);
  struct Case {
    const char* name;
    std::string bytes;  // empty: the file is not written
    int type;
    int code;
  } cases[] = {
      {"fehlt.crd", "", kProjectCard, kProjectMissing},
      {"binaer.crd", std::string("\x00\x01\x02LL-Projekt", 13), kProjectCard, kProjectDamaged},
      {"kaputt.crd", R"({"format":"mrv-report","version":1,"kind":)", kProjectCard, kProjectDamaged},
      {"fremd.crd", R"({"format":"other","version":1,"kind":"card"})", kProjectCard, kProjectDamaged},
      {"neu.crd", R"({"format":"mrv-report","version":99,"kind":"card"})", kProjectCard, kProjectDamaged},
      {"liste.crd", R"({"format":"mrv-report","version":1,"kind":"list"})", kProjectCard, kProjectDamaged},
      {"seite.crd", R"({"format":"mrv-report","version":1,"kind":"card","page":{"width":0}})", kProjectCard,
       kProjectDamaged},
      {"raender.crd", R"({"format":"mrv-report","version":1,"kind":"card","page":{"margins":[200,0,200,0]}})",
       kProjectCard, kProjectDamaged},
      {"raster.lbl", R"({"format":"mrv-report","version":1,"kind":"label","label":{"columns":0}})", kProjectLabel,
       kProjectDamaged},
      {"array.crd", "[1,2,3]", kProjectCard, kProjectDamaged},
  };
  for (const Case& c : cases) {
    if (!c.bytes.empty()) writeFile(folder.file(c.name), c.bytes);
    Result<ReportProject> p = loadProject(folder.file(c.name), c.type);
    ASSERT_FALSE(p.isOk()) << c.name;
    EXPECT_EQ(p.status().subCode(), c.code) << c.name;
    EXPECT_FALSE(p.status().message().empty());
  }
  EXPECT_EQ(loadProject(good, 7).status().subCode(), kProjectDamaged);  // no such project type
  EXPECT_EQ(loadProject("", kProjectCard).status().subCode(), kProjectMissing);
}

TEST(ProjectFile, OversizedFileIsRefusedUnread) {
  TempFolder folder;
  const QString path = folder.file("gross.crd");
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(kMaxProjectBytes + 10));
  }
  EXPECT_EQ(loadProject(path, kProjectCard).status().subCode(), kProjectDamaged);
}

}  // namespace
}  // namespace mv::platform::report
