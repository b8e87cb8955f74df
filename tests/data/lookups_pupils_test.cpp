// Pupil look-ups, barcodes (also taken by two processes at once) and the first-names step.
#include "data/lookups_pupils.h"

#include <set>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "lookup_fixture.h"
#include "platform/gui/testing.h"

namespace mv {

using platform::Date;

using platform::Usual;

namespace {

using platform::DBSERVER;
using platform::gui::testing::BoxScript;
using testing::Row;
using testing::ymd;

Row pupil(const char* barcode, int64_t klasse = 0, const char* zuname = "", const char* vorname = "",
          const char* sex = "m", Date geb = {}) {
  return {{"BARCODE", Usual(barcode)}, {"ID_KLASSE", Usual(klasse)}, {"ZUNAME_S", Usual(zuname)},
          {"VORNAME_S", Usual(vorname)}, {"GESCHLECHT", Usual(sex)},  {"GEB_DATUM", Usual(geb)}};
}

class PupilLookups : public testing::LookupTree {};

TEST_F(PupilLookups, NextBarcode) {
  declared("DBSCHUELER", schueler(), {});
  EXPECT_EQ(GETNEXTBARCODE(), "0000001");
  Row gone = pupil("0000099");
  gone.push_back({"*", Usual(true)});
  // The highest live number is 41, so 42 follows; the deleted 0000099 does not count.
  append(schueler(), {pupil("0000007"), pupil("0000041"), gone});
  EXPECT_EQ(GETNEXTBARCODE(), "0000042");
  append(schueler(), {pupil("A000001")});  // sorts last, but is no number
  EXPECT_EQ(GETNEXTBARCODE(), "0000042");
}

TEST_F(PupilLookups, NewBarcodeIsWrittenIntoTheAppendedRecord) {
  declared("DBSCHUELER", schueler(), {pupil("0000041")});
  // The shared pass comes first and the exclusive one finds its record: 0000042 in record 2, then
  // 0000043 in record 3.
  for (bool shared : {true, false}) {
    DBSERVER t(schueler(), shared);
    ASSERT_TRUE(t.USED());
    auto code = appendPupilWithNewBarcode(t);
    ASSERT_TRUE(code) << code.status().message();
    EXPECT_EQ(*code, shared ? "0000042" : "0000043");
    EXPECT_EQ(t.RECNO(), shared ? 2 : 3);
    // Writing succeeds without a lock call here, so in shared mode appendPupilWithNewBarcode must
    // return with the new record still locked.
    EXPECT_TRUE(t.FIELDPUT("ZUNAME_S", Usual("Neu")));
  }
  std::vector<std::string> codes;
  for (const Usual& v : column(schueler(), "BARCODE")) codes.push_back(v.asString());
  EXPECT_EQ(codes, (std::vector<std::string>{"0000041 ", "0000042 ", "0000043 "}));
  EXPECT_EQ(GETNEXTBARCODE(), "0000044");
}

#ifndef _WIN32
TEST_F(PupilLookups, TwoProcessesCreatingPupilsNeverShareABarcode) {
  declared("DBSCHUELER", schueler(), {pupil("0000010")});
  constexpr int kEach = 40;
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failures = 0;
      {
        // Opened after the fork, so each child has a file handle of its own; an inherited one
        // would share its file position with the other process.
        DBSERVER t(schueler(), true);
        for (int i = 0; i < kEach && t.USED(); ++i) {
          auto code = appendPupilWithNewBarcode(t);
          if (!code) {
            ++failures;
            continue;
          }
          t.FIELDPUT("ZUNAME_S", Usual("Kind" + std::to_string(p)));
          // The name goes out to the file before the lock is given up and the other process can
          // get in.
          t.COMMIT();
          t.UNLOCK();
        }
        // If the table did not open, the loop never ran and failures would still be 0; this makes
        // the child report an error.
        if (!t.USED()) failures = kEach;
      }
      // Leaves without running destructors or the test framework's end, which belong to the
      // parent; hence the inner block, which closes the table first.
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::set<std::string> codes;
  auto values = column(schueler(), "BARCODE");
  for (const Usual& v : values) codes.insert(v.asString());
  // One starting record plus 2 * 40 makes 81; counting on from 10, the last barcode is 90 and the
  // next 91.
  EXPECT_EQ(values.size(), 1u + 2 * kEach);
  EXPECT_EQ(codes.size(), values.size()) << "a barcode was given twice";
  EXPECT_EQ(GETNEXTBARCODE(), "0000091");
}
#endif

TEST_F(PupilLookups, PupilByClassAndNameGivesTheWholeRecordNumber) {
  declared("DBSCHUELER", schueler(),
           {pupil("1", 12, "Müller", "Ben"), pupil("2", 11, "Müller", "Anna"), pupil("3", 12, "Müller", "Anna"),
            pupil("4", 12, "Müller", "Anna")});
  struct Case { int64_t klasse; const char* zuname; const char* vorname; int64_t recno; };
  // Surrounding blanks are ignored, but case counts and a shortened name does not match. Records 3
  // and 4 agree in class and name, so the first wins.
  const Case cases[] = {{12, "Müller ", "Anna", 3}, {12, "  Müller", " Anna  ", 3}, {12, "müller", "Anna", 0},
                        {11, "Müller", "Anna", 2},  {13, "Müller", "Anna", 0},     {12, "Müller", "Ann", 0}};
  for (const Case& c : cases) EXPECT_EQ(ISDA(c.klasse, c.zuname, c.vorname), c.recno) << c.zuname << c.klasse;
}

TEST_F(PupilLookups, RecordNumbersAbove65535AreNotCut) {
  // Without an index: the look-up reads in record order, and 65537 appends stay quick.
  plain(schueler(), {{"ID_KLASSE", 'N', 8, 0}, {"ZUNAME_S", 'C', 50, 0}, {"VORNAME_S", 'C', 100, 0}}, {});
  {
    DBSERVER t(schueler(), false);
    for (int i = 0; i < 65537; ++i) ASSERT_TRUE(t.APPEND()) << i << " " << t.STATUS().message();
    // The server still stands on the last appended record, so that one alone gets the values.
    ASSERT_TRUE(t.FIELDPUT("ID_KLASSE", Usual(7)));
    ASSERT_TRUE(t.FIELDPUT("ZUNAME_S", Usual("Spät")));
    ASSERT_TRUE(t.FIELDPUT("VORNAME_S", Usual("Eva")));
  }
  // 65537 - 65536 = 1: a record number cut to 16 bits would come back as 1.
  EXPECT_EQ(ISDA(7, "Spät", "Eva"), 65537);
}

TEST_F(PupilLookups, FirstPupilInTheConfiguredSortOrder) {
  // Aal would sort first by name but belongs to class 4, so it must not appear for class 3.
  declared("DBSCHUELER", schueler(),
           {pupil("0000005", 3, "Zander", "Tom", "m", ymd(2014, 1, 2)),
            pupil("0000006", 3, "Müller", "Anna", "w", ymd(2014, 4, 3)),
            pupil("0000007", 3, "Adler", "Max", "m", ymd(2013, 5, 6)),
            pupil("0000008", 4, "Aal", "Udo", "m", ymd(2013, 5, 6))});
  setting("Sortierung", "2");
  EXPECT_EQ(GETFIRSTONE(3), (FirstPupil{"Adler, Max (06.05.2013)", "0000007 "}));
  setting("Sortierung", "1");  // girls and boys apart: "m" before "w"
  EXPECT_EQ(GETFIRSTONE(3), (FirstPupil{"Adler, Max (06.05.2013)", "0000007 "}));
  // Class 3 gives the same pupil under both settings; class 5 tells them apart. With 1, "a" sorts
  // before "w" and Zorn comes first; with 2 the name decides and Berg does.
  append(schueler(), {pupil("0000009", 5, "Zorn", "Ida", "a"), pupil("0000010", 5, "Berg", "Eva", "w")});
  EXPECT_EQ(GETFIRSTONE(5), (FirstPupil{"Zorn, Ida (  .  .    )", "0000009 "}));
  setting("Sortierung", "2");
  EXPECT_EQ(GETFIRSTONE(5), (FirstPupil{"Berg, Eva (  .  .    )", "0000010 "}));
  EXPECT_EQ(GETFIRSTONE(99), FirstPupil{});
}

TEST_F(PupilLookups, ClassesThatHavePupils) {
  declared("DBSCHUELER", schueler(), {});
  EXPECT_TRUE(GETEXISTKLASSEN2_ID().empty());
  // Class 3 occurs twice and the input is unsorted; the result holds each class once, in ascending
  // order.
  append(schueler(), {pupil("1", 12), pupil("2", 3), pupil("3", 5), pupil("4", 3)});
  EXPECT_EQ(GETEXISTKLASSEN2_ID(), (std::vector<int64_t>{3, 5, 12}));
}

class AllFirstNames : public testing::LookupTree {
 protected:
  void SetUp() override {
    LookupTree::SetUp();
    print_ = file("001/MRVDaten/Druck.dbf");
  }
  void makePrintTable(const std::vector<const char*>& allNames) {
    std::vector<Row> rows;
    // VORNAME_S starts as Rufname in each row, so a copied name can be told from one left alone.
    for (const char* n : allNames) rows.push_back({{"Vorname_s", Usual("Rufname")}, {"Vornamen_S", Usual(n)}});
    plain(print_, {{"VORNAME_S", 'C', 100, 0}, {"VORNAMEN_S", 'C', 240, 0}}, rows);
  }
  std::string print_;
};

TEST_F(AllFirstNames, CopiesAndCountsTheMissingOnes) {
  const std::string head =
      "Im Setup wurde angegeben, dass ALLE Vornamen des Schülers auf dem Zeugnis ausgegeben werden sollen.\r\n\r\n";
  const std::string tail =
      "\r\n(Siehe Menü Daten - Stammdaten - Bearbeiten)\r\n\r\nDeshalb wird der Eintrag für den Vornamen verwendet.";
  struct Case { std::vector<const char*> names; const char* key; std::string box; };
  // One gap uses the singular sentence, two the sentence with the count; a lone blank counts as a
  // gap. With the setting at 0 a gap brings no message.
  const Case cases[] = {
      {{"Anna Maria", "", "Ben Luca"}, "1", head + "Bei einem Schüler existiert im Feld für alle Vornamen kein Eintrag. " + tail},
      {{"", "Anna Maria", " "}, "1", head + "In 2 Fällen existiert im Feld für alle Vornamen kein Eintrag. " + tail},
      {{"Anna Maria", "Ben Luca"}, "1", ""},
      {{"Anna Maria", ""}, "0", ""},
  };
  for (const Case& c : cases) {
    makePrintTable(c.names);
    setting("AlleVornamen", c.key);
    DBSERVER t(print_, false);
    // Starts at the end, so the step has to go to the top itself to reach the earlier rows; it is
    // also expected to finish on record 1.
    t.GOBOTTOM();
    {
      BoxScript script;
      if (!c.box.empty()) script.reply(platform::gui::BOXREPLYOKAY);
      SETZEALLEVORNAMEN(t);
      if (!c.box.empty()) {
        ASSERT_EQ(script.shown().size(), 1u);
        EXPECT_EQ(script.shown()[0].caption, "Info");
        EXPECT_EQ(script.shown()[0].text.toStdString(), c.box);
      }
    }
    EXPECT_EQ(t.RECNO(), 1);
    for (size_t i = 0; i < c.names.size(); ++i) {
      t.GOTO(static_cast<int64_t>(i + 1));
      // A gap keeps the Rufname even with the setting on, as the message tells the user.
      bool copied = std::string(c.key) == "1" && !platform::ALLTRIM(c.names[i]).empty();
      EXPECT_EQ(platform::RTRIM(t.FIELDGET("VORNAME_S").asString()), copied ? c.names[i] : "Rufname");
    }
  }
}

}  // namespace
}  // namespace mv
