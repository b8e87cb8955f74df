// The school's tables as the teacher package, the teacher edition, the return set and the index-card
// export write them on the drive: every spelling byte for byte as the other side reads it, and every
// one the file of the school table it stands for.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "data/school_files.h"
#include "exchange/staged_import.h"
#include "platform/runtime/strings.h"
#include "teacheredition/return_set.h"

namespace mv::testing {
namespace {

struct Case {
  const char* what;
  DriveTable files;
  std::vector<std::string_view> written;  // table, index, memo, sealed table, sealed index, sealed memo
  const char* baseSuffix;                 // what the drive's base name adds to the school file's
};

std::vector<std::string_view> partsOf(const DriveTable& t) {
  return {t.table, t.index, t.memo, t.sealedTable, t.sealedIndex, t.sealedMemo};
}

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"package canon", packageCanon(), {"Faecherkanon.DBF", "Faecherkanon.CDX", "", "", "", ""}, ""},
      {"package classes", packageClasses(), {"KLASSEN.DBF", "KLASSEN.CDX", "", "", "", ""}, ""},
      {"package texts", packageTexts(), {"VERBAL.DBF", "VERBAL.CDX", "VERBAL.FPT", "VERBAL.EX1", "VERBAL.EX2", "VERBAL.EX3"}, ""},
      {"package grade words", packageGradeWords(), {"Notenworte.dbf", "Notenworte.cdx", "", "", "", ""}, ""},
      {"package pupils", packagePupils(), {"Schueler.dbf", "Schueler.cdx", "", "Schueler.ex1", "Schueler.ex2", ""}, ""},
      {"package periods", packagePeriods(), {"Zeitabschnitt.dbf", "Zeitabschnitt.cdx", "", "", "", ""}, ""},
      {"package form versions", packageFormVersions(), {"Formularversion.dbf", "", "", "", "", ""}, ""},
      {"floppy export table", packageMasterExport(), {"XQTRANS.DBF", "XQTRANS.CDX", "", "", "", ""}, ""},
      {"floppy teachers", packageTeachers(), {"LEHRER.DBF", "LEHRER.CDX", "LEHRER.FPT", "", "", ""}, ""},
      {"edition canon", editionCanon(), {"Faecherkanon.dbf", "Faecherkanon.cdx", "", "", "", ""}, ""},
      {"edition classes", editionClasses(), {"Klassen.dbf", "Klassen.cdx", "", "", "", ""}, ""},
      {"edition texts", editionTexts(), {"Verbal.dbf", "Verbal.cdx", "Verbal.fpt", "Verbal.ex1", "Verbal.ex2", "Verbal.ex3"}, ""},
      {"edition grade words", editionGradeWords(), {"Notenworte.dbf", "Notenworte.cdx", "", "", "", ""}, ""},
      {"edition pupils", editionPupils(), {"Schueler.dbf", "Schueler.cdx", "", "Schueler.ex1", "Schueler.ex2", ""}, ""},
      {"edition rebuilt texts", editionTextsRebuilt(), {"Verbal2.dbf", "Verbal2.cdx", "Verbal2.fpt", "", "", ""}, "2"},
      {"edition kept texts", editionTextsOriginal(), {"Verbal_Original.dbf", "Verbal_Original.cdx", "Verbal_Original.fpt", "", "", ""}, "_Original"},
      {"return pupils", returnPupils(), {"Schueler_Trans.dbf", "", "", "Schueler_Trans.ex1", "", ""}, "_Trans"},
      {"return texts", returnTexts(), {"Verbal_Trans.dbf", "", "Verbal_Trans.fpt", "Verbal_Trans.ex1", "Verbal_Trans.ex2", "Verbal_Trans.ex3"}, "_Trans"},
      {"index-card grades", indexCardExportGrades(), {"NKK_Noten.DBF", "NKK_Noten.CDX", "", "", "", ""}, ""},
      {"index-card subjects", indexCardExportSubjects(), {"NKK_Faecher.dbf", "NKK_Faecher.cdx", "", "", "", ""}, ""},
      {"index-card classes", indexCardExportClasses(), {"NKK_Klassen.dbf", "NKK_Klassen.cdx", "", "", "", ""}, ""},
  };
  return all;
}

TEST(DriveSpellings, EveryFileOnTheDriveKeepsTheSpellingTheOtherSideReads) {
  for (const Case& c : cases()) {
    const std::vector<std::string_view> parts = partsOf(c.files);
    for (size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i], c.written[i]) << c.what << ", part " << i;
  }
}

// Each name on the drive is the school table's name (base and extension, letter case aside) or its
// sealed form, so a renamed table or a mixed-up part cannot slip into the lists.
TEST(DriveSpellings, EveryNameOnTheDriveStandsForItsSchoolTable) {
  const char* const extensions[] = {".DBF", ".CDX", ".FPT", ".EX1", ".EX2", ".EX3"};
  for (const Case& c : cases()) {
    const std::string school(c.files.schoolFile);
    ASSERT_EQ(platform::UPPER(school.substr(school.size() - 4)), ".DBF") << c.what;
    const std::string base = platform::UPPER(school.substr(0, school.size() - 4)) + platform::UPPER(c.baseSuffix);
    const std::vector<std::string_view> parts = partsOf(c.files);
    EXPECT_FALSE(parts[0].empty() && parts[3].empty()) << c.what << " carries its table";
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts[i].empty()) continue;
      EXPECT_EQ(platform::UPPER(parts[i]), base + extensions[i]) << c.what << ": " << parts[i];
    }
  }
}

// The school reads the return set under the names the teacher edition writes it.
TEST(DriveSpellings, TheSchoolReadsTheReturnSetUnderTheNamesTheEditionWrites) {
  EXPECT_EQ(std::string_view(kReturnSetFiles[0]), kTransferPupilsSealed);
  EXPECT_EQ(std::string_view(kReturnSetFiles[1]), kTransferTextsSealed);
  EXPECT_EQ(std::string_view(kReturnSetFiles[2]), kTransferMemoSealed);
  EXPECT_EQ(kTransferPupils, "Schueler_Trans.dbf");
  EXPECT_EQ(kTransferTexts, "Verbal_Trans.dbf");
  EXPECT_EQ(kTransferMemo, "Verbal_Trans.fpt");
}

}  // namespace
}  // namespace mv::testing
