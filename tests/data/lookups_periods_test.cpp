// Report-period look-ups, class report dates, the subject canon and the grade-index-card subjects.
#include "data/lookups_canon.h"
#include "data/lookups_periods.h"

#include <fstream>
#include <iterator>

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

Row period(bool aktiv, int kanon, const char* abschnitt = "", Date datum = {}, const char* pfad = "") {
  return {{"AKTIV", Usual(aktiv)}, {"F_KANON", Usual(kanon)}, {"ABSCHNITT", Usual(abschnitt)},
          {"Z_DATUM", Usual(datum)}, {"PFAD", Usual(pfad)}};
}

class PeriodLookups : public testing::LookupTree {
 protected:
  std::string periods() const { return file("001/Zeitabschnitt.dbf"); }
};

const char* const kNoPeriod =
    "Es muss zuerst einen Zeugnisabschnitt für das Zeugnis angelegt werden!\r\nMenü EINRICHTEN - ZEUGNISABSCHNITT (Admin)";

TEST_F(PeriodLookups, WithoutAnActivePeriod) {
  for (int variant = 0; variant < 3; ++variant) {  // no file, an empty table, no active record
    // The passes build on each other: this one creates the table and the next appends to it, so
    // their order must stay.
    if (variant == 1) declared("DBZEITABSCHNITT", periods(), {});
    if (variant == 2) append(periods(), {period(false, 1, "1. Halbjahr", ymd(2024, 7, 1), "x")});
    // No record here holds 7 (F_KANON is 1), so finding it again below shows that SETHALBJAHR left
    // the global alone instead of storing 0 or the inactive record's number.
    SETGLOBAL(key::NHALBJAHR, Usual(7));
    {
      BoxScript script;
      script.reply(platform::gui::BOXREPLYOKAY);
      EXPECT_FALSE(EXISTSZEITABSCHNITT());
      ASSERT_EQ(script.shown().size(), 1u);
      EXPECT_EQ(script.shown()[0].caption, "Info");
      EXPECT_EQ(script.shown()[0].icon, platform::gui::BoxIcon::Information);
      EXPECT_EQ(script.shown()[0].text.toStdString(), kNoPeriod);
    }
    BoxScript none;
    SETHALBJAHR();
    EXPECT_EQ(globalInteger(key::NHALBJAHR), 7) << variant;
    EXPECT_EQ(GETZEITABSCHNITT(1), "");
    EXPECT_EQ(GETZEITABSCHNITT(2), "");
    EXPECT_EQ(GETZEITABSCHNITTPFAD(), "");
    EXPECT_EQ(GETZEUGNISJAHR(), 0);
  }
}

TEST_F(PeriodLookups, TheFirstActiveRecordCounts) {
  // Record 1 is inactive and record 3 is active but later, so the answers must come from record 2.
  // By ABSCHNITT text record 3 would sort before it; the choice therefore rests on record order,
  // not on the name.
  declared("DBZEITABSCHNITT", periods(),
           {period(false, 1, "1. Halbjahr", ymd(2024, 9, 1), "2024_25-1. Halbjahr"),
            period(true, 2, "2. Halbjahr", ymd(2025, 1, 31), "2024_25-2. Halbjahr"),
            period(true, 1, "1. Halbjahr", ymd(2025, 7, 1), "2025_26-1. Halbjahr")});
  BoxScript none;
  EXPECT_TRUE(EXISTSZEITABSCHNITT());
  // Nothing in this test has stored a half-year yet, so the 2 must come from the
  // EXISTSZEITABSCHNITT call. The global then goes to 0 to show that SETHALBJAHR stores it on its
  // own as well.
  EXPECT_EQ(globalInteger(key::NHALBJAHR), 2);
  SETGLOBAL(key::NHALBJAHR, Usual(0));
  SETHALBJAHR();
  EXPECT_EQ(globalInteger(key::NHALBJAHR), 2);
  EXPECT_EQ(GETZEITABSCHNITT(1), platform::PADR("2. Halbjahr", 20));
  EXPECT_EQ(GETZEITABSCHNITT(2), "31.01.2025");
  EXPECT_EQ(GETZEITABSCHNITT(0), "31.01.2025");
  EXPECT_EQ(GETZEITABSCHNITTPFAD(), platform::PADR("2024_25-2. Halbjahr", 100));
  EXPECT_EQ(GETZEUGNISJAHR(), 2025);
}

TEST_F(PeriodLookups, ClassReportDatesFollowTheActivePeriod) {
  auto dates = [&] {
    std::vector<Date> d;
    for (const Usual& v : column(klassen(), "Z_DATUM")) d.push_back(v.asDate());
    return d;
  };
  declared("DBKLASSEN", klassen(), {{{"ID_KLASSE", Usual(1)}}, {{"ID_KLASSE", Usual(2)}, {"Z_DATUM", Usual(ymd(2025, 7, 15))}}});
  // No active period: an empty date never replaces the classes' dates.
  EXPECT_EQ(CHECKZEUGNISDATUM(), 0);
  EXPECT_EQ(dates(), (std::vector<Date>{Date(), ymd(2025, 7, 15)}));
  declared("DBZEITABSCHNITT", periods(), {period(true, 2, "2. Halbjahr", ymd(2025, 1, 31))});
  // One empty date is enough to set off the update, which then covers both classes: class 2 loses
  // its 15.07.2025 to the period's 31.01.2025.
  EXPECT_EQ(CHECKZEUGNISDATUM(), 2);
  EXPECT_EQ(dates(), (std::vector<Date>{ymd(2025, 1, 31), ymd(2025, 1, 31)}));
  append(klassen(), {Row{}});
  {
    // Opened exclusively, so the fields can be written without a record lock; the block closes the
    // table before CHECKZEUGNISDATUM needs it.
    DBSERVER t(klassen(), false);
    t.GOTO(2);
    t.FIELDPUT("Z_DATUM", Usual(ymd(2025, 3, 3)));
    t.GOTO(3);
    t.FIELDPUT("Z_DATUM", Usual(ymd(2025, 3, 4)));
  }
  EXPECT_EQ(CHECKZEUGNISDATUM(), 0);  // no empty date: nothing changes
  EXPECT_EQ(dates(), (std::vector<Date>{ymd(2025, 1, 31), ymd(2025, 3, 3), ymd(2025, 3, 4)}));

  const std::string print = file("001/MRVDaten/Druck.dbf");
  plain(print, {{"Z_DATUM", 'D', 8, 0}}, {{}, {{"Z_Datum", Usual(ymd(2025, 6, 6))}}, {}});
  DBSERVER t(print, false);
  // Starting on the last record shows that the step goes to the top by itself; otherwise record 1
  // would stay empty.
  t.GOBOTTOM();
  // The 2 selects class 2, whose date is now 03.03.2025: the empty records take it and record 2
  // keeps 06.06.2025.
  UEBERPRUEFEZEUGNISDATUM(t, 2);
  EXPECT_EQ(t.RECNO(), 1);
  t.CLOSE();
  std::vector<Date> got;
  for (const Usual& v : column(print, "Z_DATUM")) got.push_back(v.asDate());
  EXPECT_EQ(got, (std::vector<Date>{ymd(2025, 3, 3), ymd(2025, 6, 6), ymd(2025, 3, 3)}));
}

// AUSWAHL1 and AUSWAHL2 hold the choice for the two half-years, AUSWAHL the one in force;
// SETFAECHERKANON copies one of the first two into it.
Row subject(int64_t id, int64_t bild, int stufe, const char* bezeich, bool a1 = false, bool a2 = false, bool a = false) {
  return {{"ID_FACH", Usual(id)}, {"ID_BILD", Usual(bild)},     {"STUFE", Usual(stufe)},  {"BEZEICH", Usual(bezeich)},
          {"AUSWAHL1", Usual(a1)}, {"AUSWAHL2", Usual(a2)},     {"AUSWAHL", Usual(a)}};
}

class CanonLookups : public testing::LookupTree {
 protected:
  void SetUp() override {
    LookupTree::SetUp();
    declared("DBKLASSEN", klassen(),
             {{{"ID_KLASSE", Usual(4711)}, {"ID_BILD", Usual(9291)}, {"STUFE", Usual(5)}},
              {{"ID_KLASSE", Usual(12)}, {"ID_BILD", Usual(592)}, {"STUFE", Usual(7)}}});
  }
  std::string canon() const { return file("001/MRVDaten/FaecherKanon.dbf"); }
  std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(CanonLookups, ClassFilterSelectsTheClassSubjects) {
  EXPECT_EQ(GETKLASSENFILTER(4711), "ID_Bild=9291.and. Stufe=5");
  EXPECT_EQ(GETKLASSENFILTER(12), "ID_Bild=592.and. Stufe=7");
  // An unknown class yields a condition that is true for any record, so a table filtered with it
  // shows everything rather than nothing.
  EXPECT_EQ(GETKLASSENFILTER(999), ".T.=.T.");
  declared("DBFAECHERKANON", canon(),
           {subject(1, 9291, 5, "Deutsch"), subject(2, 9291, 6, "Deutsch"), subject(3, 9290, 5, "Deutsch"),
            subject(4, 9291, 5, "Mathematik"), subject(5, 592, 5, "Englisch")});
  DBSERVER t(canon(), true, true);
  ASSERT_TRUE(t.SETFILTER(GETKLASSENFILTER(4711)));
  std::vector<int64_t> ids;
  for (t.GOTOP(); !t.EOF(); t.SKIP()) ids.push_back(t.FIELDGET("ID_FACH").asInteger());
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 4}));
}

TEST_F(CanonLookups, NextSubjectIdAndSubjectName) {
  declared("DBFAECHERKANON", canon(), {});
  EXPECT_EQ(GETNEXTFACHID(), 1);
  Row gone = subject(80, 1, 1, "weg");
  gone.push_back({"*", Usual(true)});
  append(canon(), {subject(12, 590, 1, "Sachunterricht"), subject(57, 590, 1, "Musik"), subject(3, 590, 1, "Kunst"), gone});
  // The highest live id is 57, hence 58. The row marked "*" is deleted, so its 80 neither raises
  // the next id to 81 nor is found by GETFACH.
  EXPECT_EQ(GETNEXTFACHID(), 58);
  EXPECT_EQ(GETFACH(12), platform::PADR("Sachunterricht", 50));
  EXPECT_EQ(GETFACH(13), "");
  EXPECT_EQ(GETFACH(80), "");
}

TEST_F(CanonLookups, HalfYearSelection) {
  declared("DBFAECHERKANON", canon(),
           {subject(1, 1, 1, "a", true, false, false), subject(2, 1, 1, "b", false, true, true),
            subject(3, 1, 1, "c", true, true, false)});
  const std::string before = bytes(canon());
  for (int n : {0, 3, -1}) {
    SETFAECHERKANON(n);
    EXPECT_EQ(bytes(canon()), before) << n;
  }
  auto selection = [&] {
    std::vector<bool> s;
    for (const Usual& v : column(canon(), "AUSWAHL")) s.push_back(v.asLogic());
    return s;
  };
  // The starting AUSWAHL is false, true, false; taking over AUSWAHL2 changes record 3 alone, and
  // AUSWAHL1 afterwards flips records 1 and 2.
  SETFAECHERKANON(2);
  EXPECT_EQ(selection(), (std::vector<bool>{false, true, true}));
  SETFAECHERKANON(1);
  EXPECT_EQ(selection(), (std::vector<bool>{true, false, true}));

  // Start-up: once per settings file, with the current half-year.
  SETGLOBAL(key::NHALBJAHR, Usual(2));
  EXPECT_TRUE(applyHalfYearSelectionOnce());
  EXPECT_EQ(selection(), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(iniInt(schoolIniFile(), "Setup", "SetFaecherkanon"), 1);
  // A second run would now select true, false, true for half-year 1; the unchanged column shows
  // that the SetFaecherkanon mark stops it.
  SETGLOBAL(key::NHALBJAHR, Usual(1));
  EXPECT_FALSE(applyHalfYearSelectionOnce());
  EXPECT_EQ(selection(), (std::vector<bool>{false, true, true}));
}

Row nkk(int64_t bild, int64_t profil, const char* kurz, const char* bezeich, int noteNr, bool neu, bool kern = false) {
  return {{"ID_BILD", Usual(bild)}, {"ID_PROFIL", Usual(profil)}, {"KURZ", Usual(kurz)}, {"BEZEICH", Usual(bezeich)},
          {"NOTE_NR", Usual(noteNr)}, {"BILD_NEU", Usual(neu)}, {"KERNFACH", Usual(kern)}};
}

class NkkSubjects : public testing::LookupTree {
 protected:
  std::string table() const { return file("001/NKK/NKK_Faecher.dbf"); }
  std::vector<std::string> texts(const char* field) {
    std::vector<std::string> out;
    DBSERVER t(table(), true, true);
    for (t.GOTOP(); !t.EOF(); t.SKIP()) out.push_back(platform::RTRIM(t.FIELDGET(field).asString()));
    return out;
  }
  std::vector<int64_t> numbers(const char* field) {
    std::vector<int64_t> out;
    DBSERVER t(table(), true, true);
    for (t.GOTOP(); !t.EOF(); t.SKIP()) out.push_back(t.FIELDGET(field).asInteger());
    return out;
  }
};

TEST_F(NkkSubjects, HeadingsColumnsAndCoreFlagsLineUp) {
  // Records are stored out of NOTE_NR order. Alt drops out of the first list through BILD_NEU and
  // R through ID_BILD, which leaves D, E, M and Bio by NOTE_NR 1, 2, 3 and 120.
  declared("DBNKK_FAECHER", table(),
           {nkk(592, 1, "M", "Mathematik", 3, true, true), nkk(592, 1, "D", "Deutsch", 1, true, true),
            nkk(592, 1, "E", "Englisch", 2, true, false), nkk(592, 1, "Alt", "Altfach", 1, false, false),
            nkk(594, 1, "R", "Realfach", 1, true, true), nkk(592, 1, "Bio", "Biologie", 120, true, false)});
  EXPECT_EQ(GETKOPF(592, true), (std::vector<std::string>{"D", "E", "M", "Bio"}));
  // The flags run parallel to the headings and pair up by position, so both functions must select
  // and sort alike.
  EXPECT_EQ(GETKERNFAECHER(592, true), (std::vector<int>{1, 0, 1, 0}));
  // Verh and Mit take columns 1 and 2, so a subject stands at NOTE_NR + 2: D at 1 + 2 = 3, Bio at
  // 120 + 2 = 122. Gaps in the numbers are kept.
  EXPECT_EQ(GETKOPF2(592, true),
            (std::vector<KopfColumn>{{"Verh", 1}, {"Mit", 2}, {"D", 3}, {"E", 4}, {"M", 5}, {"Bio", 122}}));
  EXPECT_EQ(GETKOPF(592, false), (std::vector<std::string>{"Alt"}));
  EXPECT_EQ(GETKERNFAECHER(592, false), (std::vector<int>{0}));
  EXPECT_TRUE(GETKOPF(999, true).empty());
  EXPECT_EQ(GETKOPF2(999, true), (std::vector<KopfColumn>{{"Verh", 1}, {"Mit", 2}}));
}

TEST_F(NkkSubjects, UpkeepAddKillEdit) {
  // Two D rows in profile 7 show that kill removes a single record; the third differs in
  // ID_PROFIL, so edit can be seen to respect the profile.
  declared("DBNKK_FAECHER", table(),
           {nkk(592, 7, "D", "Deutsch", 1, true), nkk(592, 7, "D", "Deutsch", 2, true), nkk(592, 8, "D", "Deutsch", 3, true)});
  NkkSubject s{592, 55, "Inf", "Informatik", 9, 7, 8, true};
  ASSERT_TRUE(REFRESHNKK_FAECHER(s, "add"));
  {
    DBSERVER t(table(), true, true);
    t.GOTO(4);
    EXPECT_EQ(t.FIELDGET("ID_FACH").asInteger(), 55);
    EXPECT_EQ(t.FIELDGET("FACH_NR").asInteger(), 9);
    EXPECT_EQ(t.FIELDGET("NOTE_NR").asInteger(), 9);  // not 0, which would be the cooperation column
    EXPECT_EQ(t.FIELDGET("STUFE").asInteger(), 7);
    EXPECT_TRUE(t.FIELDGET("KERNFACH").asLogic());
    EXPECT_TRUE(t.FIELDGET("BILD_NEU").asLogic());
  }
  // The short name matches despite its blanks, and of the two D records in profile 7 the first,
  // with NOTE_NR 1, goes.
  NkkSubject d{592, 0, " D ", "Deutsch", 0, 0, 7, false};
  ASSERT_TRUE(REFRESHNKK_FAECHER(d, "kill"));
  EXPECT_EQ(numbers("NOTE_NR"), (std::vector<int64_t>{2, 3, 9}));
  // Edit finds the record by its key values and writes the others: profile 8 leads to the D with
  // NOTE_NR 3, which gets ID_FACH 66 and FACH_NR 4.
  NkkSubject e{592, 66, "D", "Deutsch", 4, 8, 8, true};
  ASSERT_TRUE(REFRESHNKK_FAECHER(e, "edit"));
  EXPECT_EQ(numbers("ID_FACH"), (std::vector<int64_t>{0, 66, 55}));
  EXPECT_FALSE(REFRESHNKK_FAECHER(NkkSubject{1, 0, "x", "y"}, "kill"));
  EXPECT_FALSE(REFRESHNKK_FAECHER(s, "other"));
  // The struct names the record to find; the new long name comes before the new short one.
  // KERNFACH is taken from the struct, but its FACH_NR 0 is not written: the record keeps 9.
  ASSERT_TRUE(REFRESHNKK_FAECHER_EDIT(NkkSubject{592, 0, "Inf", "Informatik", 0, 0, 8, false}, "Informatik neu", "InfN"));
  EXPECT_EQ(texts("KURZ"), (std::vector<std::string>{"D", "D", "InfN"}));
  EXPECT_EQ(texts("BEZEICH"), (std::vector<std::string>{"Deutsch", "Deutsch", "Informatik neu"}));
  {
    DBSERVER t(table(), true, true);
    t.GOBOTTOM();
    EXPECT_FALSE(t.FIELDGET("KERNFACH").asLogic());
  }
  EXPECT_EQ(numbers("FACH_NR"), (std::vector<int64_t>{0, 4, 9}));
}

TEST(NkkPath, NoDoubledSeparator) {
  // The folder already ends in a separator, so simply adding another would double it. There is no
  // fixture here, hence the AXITGLOBAL call at the end.
  SETGLOBAL(key::CINIPFAD, Usual(std::string("/s/001/")));
  const std::string p = nkkSubjectTablePath();
  EXPECT_EQ(p.find("//"), std::string::npos) << p;
  EXPECT_NE(p.find("NKK_Faecher.dbf"), std::string::npos);
  AXITGLOBAL();
}

}  // namespace
}  // namespace mv
