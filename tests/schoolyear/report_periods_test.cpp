// The report periods window and its two dialogs: the school-year list from the clock, the names and
// checks, the list and its buttons, the deletion, the creation of a period (record, folder, emptied
// tables, print tables, user file, templates) with its refusals and a failure at each of its steps,
// and the write-back of the edit dialog.
#include <QApplication>
#include <QKeyEvent>
#include <filesystem>
#include <regex>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/shell/fenster.h"
#include "platform/os/folders.h"
#include "periods_fixture.h"
#include "schoolyear/dlgeditzeugabschnitt.h"
#include "schoolyear/dlgneuzeit.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYNO;
using platform::gui::BOXREPLYOKAY;
using platform::gui::BOXREPLYYES;
using platform::gui::DIALOGWINDOW;

// With the clock at 17 December 2026 the current school year is 2026_27, so the list runs from
// 2006_07 to 2027_28. That is one entry per start year from 2006 to 2027, 22 in all, oldest first.
TEST(PeriodNames, SchoolYearsRunToTheYearAfterTheCurrentOne) {
  const std::vector<std::string> december = schoolYearsUpTo(day(17, 12, 2026));
  ASSERT_EQ(december.size(), 22u);
  EXPECT_EQ(december.front(), "2006_07");
  EXPECT_EQ(december[1], "2007_08");
  EXPECT_EQ(december[20], "2026_27");
  EXPECT_EQ(december[21], "2027_28");
  // On 31 July 2026 the year 2025_26 still runs, so the last entry is 2026_27. One day later the
  // current year is 2026_27 and the list grows by 2027_28.
  EXPECT_EQ(schoolYearsUpTo(day(31, 7, 2026)).back(), "2026_27") << "the school year starts on 1 August";
  EXPECT_EQ(schoolYearsUpTo(day(1, 8, 2026)).back(), "2027_28");
  // The second half of a name has two digits and wraps at the century: the year after 2098_99 is
  // written 2099_00. An empty date gives an empty list instead of a guessed range.
  EXPECT_EQ(schoolYearsUpTo(day(1, 9, 2098)).back(), "2099_00");
  EXPECT_TRUE(schoolYearsUpTo(Date()).empty());
}

TEST(PeriodNames, FoldersGradeTypesAndStoredFolders) {
  EXPECT_EQ(periodFolderName("2024_25", 2), "2024_25-2. Halbjahr");
  EXPECT_EQ(periodFolderName("2024_25", 1), "2024_25-1. Halbjahr");
  EXPECT_EQ(newPeriodGradeType(1), "Infonoten");
  EXPECT_EQ(newPeriodGradeType(2), "Ganze Noten");
  EXPECT_EQ(newPeriodGradeType(3), "Punkte");
  EXPECT_EQ(newPeriodGradeType(0), "");
  // Stored grade types may carry trailing blanks, which the lookup ignores. Plain "Punkte", the
  // form a new period gets, has no edit value, because it does not say whether (G) or (I) is
  // meant.
  const std::pair<const char*, const char*> edit[] = {{"Infonoten  ", "1"}, {"Ganze Noten", "2"}, {"Punkte (G) ", "3"},
                                                      {"Punkte (I)", "4"},  {"Punkte", ""},       {"", ""}};
  for (const auto& [type, value] : edit) EXPECT_EQ(editGradeValue(type), value) << type;
  EXPECT_EQ(editGradeType("3"), "Punkte (G)");
  EXPECT_EQ(editGradeType("4"), "Punkte (I)");
  EXPECT_EQ(editGradeType(""), "");
  EXPECT_EQ(editGradeType("5"), "");
  // An empty result means the name is usable. A period folder must be one plain name below the
  // school root: blank names, dot names, separators, a drive prefix and absolute paths are
  // refused, while blanks around a good name are tolerated.
  for (const char* good : {"2024_25-1. Halbjahr", "MRVDaten", "  MRVDaten  "}) EXPECT_EQ(periodFolderProblem(good), "") << good;
  for (const char* bad : {"", "   ", "..", ".", "a\\b", "a/b", "C:x", "/tmp"}) EXPECT_NE(periodFolderProblem(bad), "") << bad;
}

class PeriodWindowTest : public PeriodsTest {
 protected:
  // Creates a period through "Neu": the dialog filled by fill, then OK.
  void queueCreation(const std::function<void(DLGNEUZEIT&)>& fill) {
    // Both dialogs are queued here and run at the next dispatch. The new-period dialog opens
    // inside the click on "Neu", so the window's own OK is clicked after the creation has ended. A
    // test still has to queue replies for the message boxes that follow.
    openWindow([](DLGZEUGNISABSCHNITTE& w) {
      w.oDCPSHNEU().CLICK();
      w.oDCPSHOK().CLICK();
    });
    // The callback runs after this helper has returned, so fill is captured by value; a reference
    // to the parameter would dangle by then.
    boxes().dialog([fill](DIALOGWINDOW& d) {
      auto& n = static_cast<DLGNEUZEIT&>(d);
      fill(n);
      // This OK comes on top of those that fill may have clicked itself, so fill has to leave the
      // dialog in a state that can be accepted.
      n.oDCPSHOK().CLICK();
    });
  }
  static std::function<void(DLGNEUZEIT&)> input(const char* year, int half, const char* date) {
    // Capturing by value copies the two pointers and not the texts, so year and date must outlive
    // the dispatch, as string literals do. Any half other than 1 presses the second button, and
    // the grade type is fixed to "Ganze Noten".
    return [=](DLGNEUZEIT& n) {
      n.CBSCHULJAHR().SELECTITEM(n.CBSCHULJAHR().FINDITEM(QString::fromUtf8(year)));
      (half == 1 ? n.RDB1() : n.RDB2()).PRESSED(true);
      n.RBGANZE().PRESSED(true);
      n.SLEZEUGNISDATUM().TEXTVALUE(QString::fromUtf8(date));
    };
  }
  static std::string createdText(const std::string& folder) {
    return "Das Verzeichnis " + folder + " wurde angelegt und\r\nnotwendige Dateien kopiert.\r\n\r\n"
           "Das Verzeichnis muss nur noch aktiviert werden!\r\n"
           "Danach können die Schülerdaten aus VELMARKISTE eingelesen werden.";
  }
  // The files of a folder by name.
  static std::vector<std::string> filesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string()[0] != '.') names.push_back(e.path().filename().string());  // lock files
    // Directory iteration has no defined order, so the names are sorted before tests compare them
    // with a literal list.
    std::sort(names.begin(), names.end());
    return names;
  }
  // The class "10/1" and its print table, the class "Verbal" (whose print table would be the text
  // table), and a user file that counts three users, in the data folder that is copied.
  void printTablesAndUsers() {
    DBSERVER classes(data("Klassen.dbf"), false, false);
    for (const char* name : {"10/1", "Verbal"}) {
      ASSERT_TRUE(classes.APPEND());
      ASSERT_TRUE(classes.FIELDPUT("KLASSE", Usual(name)));
    }
    // Closed before the test goes on, so that the creation, which copies this folder, finds the
    // two new classes in the table and no server of the test still on it.
    classes.CLOSE();
    // The slash of "10/1" cannot stand in a file name, so its print table is called 10_1. The
    // files hold plain text and no real table, since the tests look at their presence and not at
    // their contents.
    for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
      std::ofstream(data(std::string("10_1") + ext)) << "Drucktabelle";
    }
    // Both values differ from what a new period must start with, 0 users and "Ja". A user file
    // that was merely copied would therefore be noticed.
    ASSERT_TRUE(iniWriteInt(data("MerovistaUser.INI"), "Benutzer", "UserZahl", 3));
    ASSERT_TRUE(iniWriteString(data("MerovistaUser.INI"), "Benutzer", "Zugang", "Nein"));
  }
};

TEST_F(PeriodWindowTest, ListAndButtonsOfAnEmptyAndAFullTable) {
  openWindow([](DLGZEUGNISABSCHNITTE& w) {
    platform::gui::BBROWSER& grid = w.BZEUGNISABSCHNITTE();
    std::vector<std::string> captions;
    std::vector<int> widths;
    for (int c = 1; c <= grid.OPENCOLUMNCOUNT(); ++c) {
      captions.push_back(grid.GETOPENCOLUMN(c)->CAPTION().toStdString());
      widths.push_back(grid.GETOPENCOLUMN(c)->WIDTH());
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Aktiv", "Schuljahr", "Zeugnis-Abschnitt", "Notentyp",
                                                  "Zeugnis-Datum", "erstellt am"}));
    // The last width is left out because column 6 takes up the remaining room of the window and
    // has no fixed value to compare.
    EXPECT_EQ(std::vector<int>(widths.begin(), widths.end() - 1), (std::vector<int>{80, 120, 120, 120, 120}));
    EXPECT_EQ(grid.AUTOWIDTHCOLUMN(), 6);
    EXPECT_EQ(grid.cellBackground(0, 2), QColor(197, 240, 255));
    EXPECT_EQ(w.CAPTION().toStdString(), "Zeugnis-Abschnitte");
    for (const char* b : {"PSHNEU", "PSHEDIT", "PSHAKTIV", "PSHKILL", "PSHOK"})
      EXPECT_TRUE(w.controlByName(b)->widget()->isEnabled()) << b;
    w.oDCPSHOK().CLICK();
  });
  shell_->dispatch("ZEUGNISABSCHNITTE");

  {
    // ZAP needs the table for itself, so it is opened exclusively, and the block ends the server
    // before the window opens the same table.
    DBSERVER t(root_ + "Zeitabschnitt.dbf", false, false);
    ASSERT_TRUE(t.ZAP());
  }
  openWindow([](DLGZEUGNISABSCHNITTE& w) {
    EXPECT_TRUE(w.BZEUGNISABSCHNITTE().shownRecords().empty());
    for (const char* b : {"PSHEDIT", "PSHAKTIV", "PSHKILL"})
      EXPECT_FALSE(w.controlByName(b)->widget()->isEnabled()) << b << " is off on an empty list";
    for (const char* b : {"PSHNEU", "PSHOK"}) EXPECT_TRUE(w.controlByName(b)->widget()->isEnabled()) << b;
    w.oDCPSHOK().CLICK();
  });
  shell_->dispatch("ZEUGNISABSCHNITTE");

  // Without the table only OK is left, and no error comes up.
  DBSERVER::closeAll();
  fs::remove(root_ + "Zeitabschnitt.dbf");
  openWindow([](DLGZEUGNISABSCHNITTE& w) {
    // A missing table differs from an empty one: periods() is null, so code behind the window has
    // to check it before use. "Neu" is off as well, whereas on an empty list it stays on, because
    // here there is no table to append to.
    EXPECT_EQ(w.periods(), nullptr);
    for (const char* b : {"PSHNEU", "PSHEDIT", "PSHAKTIV", "PSHKILL"})
      EXPECT_FALSE(w.controlByName(b)->widget()->isEnabled()) << b;
    w.oDCPSHOK().CLICK();
  });
  shell_->dispatch("ZEUGNISABSCHNITTE");
  EXPECT_TRUE(messages().empty());
}

TEST_F(PeriodWindowTest, OkKeepsTheGeometryTheCloseBoxDoesNot) {
  ASSERT_TRUE(iniWriteInt(ini_, "Setup", "Fenstersicherung", 1));
  const std::string section = fensterSection("ZeugnisAbschnitteFenster");
  openWindow([](DLGZEUGNISABSCHNITTE& w) { w.CLOSE(); });
  shell_->dispatch("ZEUGNISABSCHNITTE");
  // The 0 is the fallback passed to iniInt, so it shows that no width was stored when the window
  // was closed without OK.
  EXPECT_EQ(iniInt(ini_, section, "Width", 0), 0);
  // Escape on the list closes it as the close box does.
  bool closedByEscape = false;
  openWindow([&](DLGZEUGNISABSCHNITTE& w) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the state can be read on the next line. If
    // Escape did not close the window, the CLOSE below ends it, and the test fails on
    // closedByEscape instead of hanging.
    QApplication::sendEvent(w.BZEUGNISABSCHNITTE().widget(), &esc);
    closedByEscape = !w.isRunning() && w.RESULT() == 0;
    if (w.isRunning()) w.CLOSE();
  });
  shell_->dispatch("ZEUGNISABSCHNITTE");
  EXPECT_TRUE(closedByEscape);
  EXPECT_EQ(iniInt(ini_, section, "Width", 0), 0);
  int width = 0;
  openWindow([&](DLGZEUGNISABSCHNITTE& w) {
    // The window is made larger than it opened. With an unchanged size, a restored width could not
    // be told from the default width in the last part of the test.
    w.SIZE({w.SIZE().width + 40, w.SIZE().height + 20});
    width = w.SIZE().width;
    w.oDCPSHOK().CLICK();
  });
  shell_->dispatch("ZEUGNISABSCHNITTE");
  EXPECT_EQ(iniInt(ini_, section, "Width", 0), width);
  openWindow([&](DLGZEUGNISABSCHNITTE& w) {
    EXPECT_EQ(w.SIZE().width, width) << "restored";
    w.oDCPSHOK().CLICK();
  });
  shell_->dispatch("ZEUGNISABSCHNITTE");
}

TEST_F(PeriodWindowTest, DeletionSparesTheActivePeriodAndAsksForTheOthers) {
  // The three clicks take the three queued replies in order: the notice about the active period,
  // then "No", then "Yes". The second record needs no new selection between its clicks, because
  // "No" leaves it in place and selected.
  openWindow([&](DLGZEUGNISABSCHNITTE& w) {
    select(w, "MRVDaten");
    w.oDCPSHKILL().CLICK();
    select(w, kNextFolder);
    w.oDCPSHKILL().CLICK();  // No
    w.oDCPSHKILL().CLICK();  // Yes
    EXPECT_EQ(rows(w.BZEUGNISABSCHNITTE()), (std::vector<std::string>{"x|2025_26|2. Halbjahr|Ganze Noten|01.07.2026|01.06.2026"}));
    w.oDCPSHOK().CLICK();
  });
  boxes().reply(BOXREPLYOKAY).reply(BOXREPLYNO).reply(BOXREPLYYES);
  shell_->dispatch("ZEUGNISABSCHNITTE");
  ASSERT_EQ(messages().size(), 3u);
  EXPECT_EQ(messages()[0].text.toStdString(), "Ein aktiver Zeugnisabschnitt kann NICHT gelöscht werden!");
  EXPECT_EQ(messages()[0].caption.toStdString(), "Info");
  EXPECT_EQ(messages()[1].text.toStdString(), "Den Zeugnisabschnitt 2026_27  1. Halbjahr tatsächlich löschen?");
  EXPECT_EQ(messages()[1].caption.toStdString(), "Abfrage");
  EXPECT_EQ(messages()[1].defaultButton, BOXREPLYNO) << "No is the default";
  EXPECT_EQ(periods(), (std::vector<std::string>{"*MRVDaten"}));
  EXPECT_TRUE(fs::exists(next_ + "Klassen.dbf")) << "the folder stays on disk";
}

TEST_F(PeriodWindowTest, TheNewPeriodDialogChecksItsInputInOrder) {
  // The checks run in the order school year, half-year, date, and stop at the first that fails.
  // Four OKs are refused in turn: nothing chosen, no half-year, no date, and 31.02.2028, which is
  // no calendar day. The fifth OK, clicked by queueCreation, succeeds.
  queueCreation([](DLGNEUZEIT& n) {
    EXPECT_EQ(n.CAPTION().toStdString(), "Zeugnis-Abschnitt anlegen");
    ASSERT_EQ(n.CBSCHULJAHR().ITEMCOUNT(), 22);
    EXPECT_EQ(n.CBSCHULJAHR().GETITEM(1).toStdString(), "2006_07");
    EXPECT_EQ(n.CBSCHULJAHR().GETITEM(22).toStdString(), "2027_28");
    // Items count from 1, so 0 means that no school year is chosen yet. The half-year is open too,
    // while the grade type is preset to "Infonoten" and therefore needs no check of its own.
    EXPECT_EQ(n.CBSCHULJAHR().CURRENTITEMNO(), 0);
    EXPECT_FALSE(n.RDB1().PRESSED() || n.RDB2().PRESSED());
    EXPECT_TRUE(n.RBINFO().PRESSED());
    EXPECT_TRUE(saveScreenshot(n.widget(), "zeugnis_abschnitt_anlegen"));
    n.oDCPSHOK().CLICK();
    n.CBSCHULJAHR().SELECTITEM(n.CBSCHULJAHR().FINDITEM("2027_28"));
    n.oDCPSHOK().CLICK();
    n.RDB1().PRESSED(true);
    n.oDCPSHOK().CLICK();
    n.SLEZEUGNISDATUM().TEXTVALUE("31.02.2028");
    n.oDCPSHOK().CLICK();
    EXPECT_TRUE(n.isRunning()) << "every refusal keeps the dialog open";
    // The result is filled when an OK is accepted, so after four refusals it must still be empty.
    EXPECT_EQ(n.ERGEBNIS().schoolYear, "");
    n.SLEZEUGNISDATUM().TEXTVALUE("28.01.2028");
    n.RBPUNKTE().PRESSED(true);
  });
  // Four refusals and the closing message about the created folder make five boxes.
  for (int i = 0; i < 5; ++i) boxes().reply(BOXREPLYOKAY);
  shell_->dispatch("ZEUGNISABSCHNITTE");
  const auto shown = messages();
  ASSERT_EQ(shown.size(), 5u);
  const std::pair<const char*, const char*> expected[] = {
      {"Schuljahr darf nicht leer bleiben!", "Hinweis"},
      {"Bitte das Halbjahr festlegen!", "Hinweis"},
      {"Bitte ein gültiges Zeugnisdatum eintragen!", "Hinweis"},
      {"Bitte ein gültiges Zeugnisdatum eintragen!", "Hinweis"},
  };
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(shown[i].text.toStdString(), expected[i].first) << i;
    EXPECT_EQ(shown[i].caption.toStdString(), expected[i].second) << i;
  }
  EXPECT_EQ(shown[4].text.toStdString(), createdText("2027_28-1. Halbjahr"));
  const std::vector<Values> records = readLive(root_ + "Zeitabschnitt.dbf");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(platform::RTRIM(records[2].at("NOTENTYP").asString()), "Punkte");
  EXPECT_EQ(records[2].at("Z_DATUM").asDate(), day(28, 1, 2028));
}

TEST_F(PeriodWindowTest, CreationBuildsTheFolderAndAppendsTheRecordLast) {
  printTablesAndUsers();
  const fs::path templates = base_ / "appdata";
  // The special folder is a process-wide setting. It is reset right after the dispatch and before
  // the first ASSERT, since a failing ASSERT leaves the test at once and would carry the setting
  // into later tests.
  platform::setSpecialFolder(platform::kCsidlCommonAppData, templates);
  const fs::path t = templates / "Halvoris" / "Merovista" / "000";
  // The canon template goes into the new period's folder, the other two into Formulare and NKK
  // beside it. The source is spelled Neu_Faecherkanon and the copy is expected as
  // Neu_FaecherKanon, so the target name does not simply follow the source file.
  for (const char* f : {"MRVDaten/Neu_Faecherkanon.dbf", "Formulare/Neu_Formulare.dbf", "NKK/Neu_NKK_Faecher.dbf"}) {
    fs::create_directories((t / f).parent_path());
    std::ofstream(t / f) << f;
  }
  std::vector<std::string> shownRows;
  openWindow([&](DLGZEUGNISABSCHNITTE& w) {
    // The creation runs to its end inside this click, so the rows read next already contain the
    // new period. That look at the list is why the test queues its own window callback and does
    // not use queueCreation.
    w.oDCPSHNEU().CLICK();
    shownRows = rows(w.BZEUGNISABSCHNITTE());
    // The new record has number 4 although the table then holds three live ones, because a deleted
    // record keeps its number.
    EXPECT_EQ(w.periods()->RECNO(), 4) << "the window stands on the new period";
    w.oDCPSHOK().CLICK();
  });
  boxes().dialog([](DIALOGWINDOW& d) {
    auto& n = static_cast<DLGNEUZEIT&>(d);
    input("2026_27", 2, "10.07.2027")(n);
    n.oDCPSHOK().CLICK();
  });
  boxes().reply(BOXREPLYOKAY);
  shell_->dispatch("ZEUGNISABSCHNITTE");
  platform::setSpecialFolder(platform::kCsidlCommonAppData, {});

  const std::string made = dir("001/2026_27-2. Halbjahr");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text.toStdString(), createdText("2026_27-2. Halbjahr"));
  // The order is part of the contract. The folder gets its final name before the record is
  // appended, so a failure in any earlier step leaves no period in the list that points to an
  // unfinished folder.
  EXPECT_EQ(trace_, (std::vector<std::string>{"VERZEICHNISNEUNETZ", "TABELLEN_LEEREN", "DRUCKTABELLEN", "HOLE_NEUDBFS",
                                              "BENUTZERDATEI", "UMBENENNEN", "EINTRAG"}));
  const std::vector<Values> records = readLive(root_ + "Zeitabschnitt.dbf");
  ASSERT_EQ(records.size(), 3u);
  const Values& r = records[2];
  EXPECT_EQ(platform::RTRIM(r.at("SCHULJAHR").asString()), "2026_27");
  EXPECT_EQ(platform::RTRIM(r.at("ABSCHNITT").asString()), "2. Halbjahr");
  EXPECT_EQ(r.at("F_KANON").asInteger(), 2);
  EXPECT_EQ(r.at("Z_DATUM").asDate(), day(10, 7, 2027));
  EXPECT_EQ(platform::RTRIM(r.at("NOTENTYP").asString()), "Ganze Noten");
  EXPECT_EQ(r.at("DATUM").asDate(), day(17, 12, 2026)) << "the day of creation, from the clock";
  EXPECT_EQ(platform::RTRIM(r.at("PFAD").asString()), "2026_27-2. Halbjahr");
  EXPECT_FALSE(r.at("AKTIV").asLogic());
  EXPECT_EQ(shownRows.size(), 3u);
  // The folder: the copied tables, the pupils, texts and classes emptied, the print tables of "10/1"
  // gone, the text table that a class "Verbal" names kept, a fresh user file, the canon template.
  EXPECT_EQ(filesOf(made), (std::vector<std::string>{"Klassen.cdx", "Klassen.dbf", "MerovistaUser.INI",
                                                     "Neu_FaecherKanon.dbf", "Schueler.cdx", "Schueler.dbf",
                                                     "Verbal.cdx", "Verbal.dbf", "Verbal.fpt"}));
  for (const char* table : {"Schueler.dbf", "Verbal.dbf", "Klassen.dbf"}) EXPECT_TRUE(readLive(made + table).empty()) << table;
  EXPECT_EQ(iniInt(made + "MerovistaUser.INI", "Benutzer", "UserZahl", -1), 0);
  EXPECT_EQ(iniString(made + "MerovistaUser.INI", "Benutzer", "Zugang"), "Ja");
  EXPECT_TRUE(fs::exists(dir("001/Formulare") + "Neu_Formulare.dbf"));
  EXPECT_TRUE(fs::exists(dir("001/NKK") + "Neu_NKK_Faecher.dbf"));
  EXPECT_FALSE(fs::exists(dir("001/2026_27-2. Halbjahr.Aufbau")));
  // The copied folder and the active period's report date stay as they were.
  EXPECT_EQ(live(data("Klassen.dbf"), "KLASSE").size(), 6u);
  EXPECT_TRUE(fs::exists(data("10_1.dbf")));
  EXPECT_EQ(setupNow(), oldSetup());
}

TEST_F(PeriodWindowTest, ASecondPeriodOfTheHalfYearIsRefused) {
  // The same school year and half-year as a live period.
  queueCreation(input("2026_27", 1, "29.01.2027"));
  boxes().reply(BOXREPLYOKAY);
  shell_->dispatch("ZEUGNISABSCHNITTE");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text.toStdString(), "Dieser Zeugnisabschnitt ist bereits angelegt!");
  EXPECT_EQ(messages()[0].caption.toStdString(), "Info");
  // The duplicate is found before the first step, so nothing has been copied or emptied when the
  // message appears.
  EXPECT_TRUE(trace_.empty());

  // A folder that a live period names (its school year was edited since) is not given up either.
  {
    // Changing the school year in the record gets the new period past the check on year and
    // half-year, while PFAD still names the folder. The refusal that follows must therefore come
    // from the check on the folder itself.
    DBSERVER t(root_ + "Zeitabschnitt.dbf", true, false);
    ASSERT_TRUE(t.GOTO(recnoOf(kNextFolder)));
    ASSERT_TRUE(t.FIELDPUT("SCHULJAHR", Usual("2027_28")));
  }
  const auto before = picture(next_);
  // The boxes shown so far are dropped, so that the indexes and counts below refer to the second
  // attempt alone.
  platform::gui::DialogBroker::instance().clearShown();
  queueCreation(input("2026_27", 1, "29.01.2027"));
  boxes().reply(BOXREPLYOKAY);
  shell_->dispatch("ZEUGNISABSCHNITTE");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text.toStdString(),
            "Der Ordner " + next_ + " gehört zu einem anderen Zeugnisabschnitt.\r\nDer Zeugnisabschnitt wird nicht "
            "angelegt, damit die Daten darin erhalten bleiben.");
  EXPECT_EQ(picture(next_), before);
  EXPECT_EQ(readLive(root_ + "Zeitabschnitt.dbf").size(), 2u);
}

// A deleted period leaves its folder; making the period again sets a folder with data aside under a
// dated name and takes the place of one without, each with a word; the new folder is a fresh one.
TEST_F(PeriodWindowTest, ADeletedPeriodCanBeMadeAgain) {
  const std::string name = "2024_25-1. Halbjahr";
  const std::string left = dir("001/" + name);
  fs::create_directories(left);
  // One pupil record is enough for the folder to count as holding data, so it has to be set aside
  // and not replaced.
  writeDeclared("DBSCHUELER", left + "Schueler.dbf", {{{{"BARCODE", Usual("0000099")}}}});
  std::ofstream(left + "Notiz.txt") << "Notiz der Schulleitung";
  const auto leftBefore = picture(left);
  auto asideFolders = [&] {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(root_))
      if (e.path().filename().string().rfind(name + "_", 0) == 0) out.push_back(e.path().filename().string());
    return out;
  };
  const std::string setAside = "Der Ordner " + name + " eines gelöschten Zeugnisabschnitts enthielt noch Daten.\r\n"
                               "Er bleibt unter dem Namen ";
  queueCreation(input("2024_25", 1, "30.01.2025"));
  boxes().reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  shell_->dispatch("ZEUGNISABSCHNITTE");
  ASSERT_EQ(messages().size(), 2u);
  const std::vector<std::string> aside = asideFolders();
  ASSERT_EQ(aside.size(), 1u);
  // The date comes from the test's clock, 17 December 2026. The time is matched by its shape
  // alone.
  EXPECT_TRUE(std::regex_match(aside[0], std::regex(name + R"(_17_12_2026__\d\d_\d\d_\d\d)"))) << aside[0];
  EXPECT_EQ(messages()[0].text.toStdString(), setAside + aside[0] + " erhalten.");
  EXPECT_EQ(messages()[0].caption.toStdString(), "Info");
  EXPECT_EQ(messages()[1].text.toStdString(), createdText(name));
  EXPECT_EQ(picture(dir("001/" + aside[0])), leftBefore) << "the earlier folder is kept whole";
  EXPECT_TRUE(readLive(left + "Schueler.dbf").empty());
  EXPECT_EQ(live(left + "Klassen.dbf", "KLASSE").size(), 0u);
  EXPECT_FALSE(fs::exists(left + "Notiz.txt"));
  EXPECT_EQ(iniString(left + "MerovistaUser.INI", "Zeitabschnitt", "ErsteAktivierung"), "Ja");
  EXPECT_EQ(readLive(root_ + "Zeitabschnitt.dbf").size(), 3u);

  // Deleted again and made again: its folder holds nothing of value now and gives way.
  platform::gui::DialogBroker::instance().clearShown();
  openWindow([&](DLGZEUGNISABSCHNITTE& w) {
    EXPECT_TRUE(saveScreenshot(w.widget(), "zeugnis_abschnitte_wieder_angelegt"));
    select(w, name);
    w.oDCPSHKILL().CLICK();
    w.oDCPSHOK().CLICK();
  });
  boxes().reply(BOXREPLYYES);
  shell_->dispatch("ZEUGNISABSCHNITTE");
  EXPECT_EQ(readLive(root_ + "Zeitabschnitt.dbf").size(), 2u);
  platform::gui::DialogBroker::instance().clearShown();
  // The report date is one day later than in the first creation. The check of the third record
  // below can thus tell the new record from the deleted one.
  queueCreation(input("2024_25", 1, "31.01.2025"));
  boxes().reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  shell_->dispatch("ZEUGNISABSCHNITTE");
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[0].text.toStdString(),
            "Der Ordner " + name + " eines gelöschten Zeugnisabschnitts enthielt keine Schüler-, Klassen-, Text- oder "
            "Beurteilungsdaten.\r\nEr wird für den neuen Zeugnisabschnitt neu angelegt.");
  EXPECT_EQ(messages()[1].text.toStdString(), createdText(name));
  EXPECT_EQ(asideFolders(), aside) << "nothing more was set aside";
  EXPECT_TRUE(fs::exists(left + "Klassen.dbf"));
  const std::vector<Values> records = readLive(root_ + "Zeitabschnitt.dbf");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].at("Z_DATUM").asDate(), day(31, 1, 2025));
  // Nothing of the replacement is left in the school root.
  for (const auto& e : fs::directory_iterator(root_)) {
    const std::string f = e.path().filename().string();
    EXPECT_FALSE(f.rfind(".mvstage-", 0) == 0 || f.rfind(".mvjournal-", 0) == 0 || f.ends_with(".Aufbau")) << f;
  }
}

// A creation that fails after the earlier folder was set aside brings it back to its name.
TEST_F(PeriodWindowTest, AFailedCreationBringsTheEarlierFolderBack) {
  const std::string left = dir("001/2024_25-1. Halbjahr");
  fs::create_directories(left);
  writeDeclared("DBSCHUELER", left + "Schueler.dbf", {{{{"BARCODE", Usual("0000099")}}}});
  const auto before = picture(left);
  // EINTRAG is the last step, so the failure comes when the earlier folder has already been moved
  // and the new one stands under its name. This is the longest way back.
  failAt_ = "EINTRAG";
  queueCreation(input("2024_25", 1, "30.01.2025"));
  // One reply is enough: the word about the folder set aside must not appear when the creation
  // fails, since the folder is back under its old name.
  boxes().reply(BOXREPLYOKAY);
  shell_->dispatch("ZEUGNISABSCHNITTE");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text.toStdString(),
            "Der Zeugnisabschnitt 2024_25-1. Halbjahr konnte nicht angelegt werden:\r\nPrüffehler bei EINTRAG");
  EXPECT_EQ(picture(left), before);
  for (const auto& e : fs::directory_iterator(root_)) {
    const std::string f = e.path().filename().string();
    EXPECT_FALSE(f.rfind("2024_25-1. Halbjahr_", 0) == 0 || f.rfind(".mvstage-", 0) == 0 ||
                 f.rfind(".mvjournal-", 0) == 0 || f.ends_with(".Aufbau"))
        << f;
  }
  EXPECT_EQ(readLive(root_ + "Zeitabschnitt.dbf").size(), 2u);
}

class CreationFault : public PeriodWindowTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CreationFault, LeavesNeitherRecordNorFolder) {
  // The fixture raises its error at the step named by the parameter. The message must repeat that
  // name, which proves that the creation failed there and not at some other point.
  failAt_ = GetParam();
  queueCreation(input("2026_27", 2, "10.07.2027"));
  boxes().reply(BOXREPLYOKAY);
  shell_->dispatch("ZEUGNISABSCHNITTE");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text.toStdString(),
            "Der Zeugnisabschnitt 2026_27-2. Halbjahr konnte nicht angelegt werden:\r\nPrüffehler bei " + failAt_);
  EXPECT_EQ(messages()[0].caption.toStdString(), "Hinweis");
  EXPECT_EQ(readLive(root_ + "Zeitabschnitt.dbf").size(), 2u);
  // When EINTRAG fails the folder already has its final name, so both this name and the one with
  // .Aufbau have to be checked.
  EXPECT_FALSE(fs::exists(dir("001/2026_27-2. Halbjahr")));
  EXPECT_FALSE(fs::exists(dir("001/2026_27-2. Halbjahr.Aufbau")));
  EXPECT_EQ(live(data("Klassen.dbf"), "KLASSE").size(), 4u) << "the copied folder is untouched";
}

// The values are the step names that the creation test expects in its trace; a step added there
// needs an entry here to have its failure tested. They also serve as test names, for which
// GoogleTest accepts letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EachStep, CreationFault,
                         ::testing::Values("VERZEICHNISNEUNETZ", "TABELLEN_LEEREN", "DRUCKTABELLEN", "HOLE_NEUDBFS",
                                           "BENUTZERDATEI", "UMBENENNEN", "EINTRAG"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_F(PeriodWindowTest, TheEditDialogShowsThePeriodAndWritesBackWhatWasChosen) {
  struct Case {
    const char* stored;
    const char* pressed;  // the button pressed when it opens, "" for none
    std::function<void(DLGEDITZEUGABSCHNITT&)> change;
    const char* written;
  };
  // The first five cases change nothing and must write back the stored text, even where no button
  // stands for it: "Punkte (I)" and plain "Punkte" may not be lost by a mere OK. The last two
  // press a button, and its type replaces the stored one.
  const Case cases[] = {
      {"Infonoten", "RBDINFO", {}, "Infonoten"},
      {"Ganze Noten", "RBDGANZE", {}, "Ganze Noten"},
      {"Punkte (G)", "RBDPUNKTE", {}, "Punkte (G)"},
      {"Punkte (I)", "", {}, "Punkte (I)"},
      {"Punkte", "", {}, "Punkte"},
      {"Punkte", "", [](DLGEDITZEUGABSCHNITT& e) { e.RBDPUNKTE().PRESSED(true); }, "Punkte (G)"},
      {"", "", [](DLGEDITZEUGABSCHNITT& e) { e.RBDINFO().PRESSED(true); }, "Infonoten"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    {
      // The record number is looked up before the table is opened here, and the block closes the
      // table again before the window reads it.
      const int64_t recno = recnoOf(kNextFolder);
      DBSERVER t(root_ + "Zeitabschnitt.dbf", true, false);
      ASSERT_TRUE(t.GOTO(recno));
      ASSERT_TRUE(t.FIELDPUT("NOTENTYP", Usual(c.stored)));
    }
    openWindow([&](DLGZEUGNISABSCHNITTE& w) {
      select(w, kNextFolder);
      w.oDCPSHEDIT().CLICK();
      w.oDCPSHOK().CLICK();
    });
    boxes().dialog([&](DIALOGWINDOW& d) {
      auto& e = static_cast<DLGEDITZEUGABSCHNITT&>(d);
      // With no button pressed the dialog reports an empty type. "Punkte (I)" therefore shows ""
      // although editGradeValue would give 4 for it.
      EXPECT_EQ(e.NOTENTYP(), *c.pressed ? editGradeValue(c.written) : "");
      for (const char* b : {"RBDINFO", "RBDGANZE", "RBDPUNKTE"})
        EXPECT_EQ(dynamic_cast<platform::gui::RADIOBUTTON*>(e.controlByName(b))->PRESSED(), std::string(b) == c.pressed) << b;
      // Calling an empty std::function throws, so the cases without a change are skipped here.
      if (c.change) c.change(e);
      e.oDCPSHCLOSE().CLICK();
    });
    shell_->dispatch("ZEUGNISABSCHNITTE");
    // Index 1 is the second live record, the period of kNextFolder; the active one stands first.
    EXPECT_EQ(live(root_ + "Zeitabschnitt.dbf", "NOTENTYP")[1], c.written);
  }
  EXPECT_EQ(setupNow(), oldSetup()) << "an inactive period is not the school's";
}

TEST_F(PeriodWindowTest, EditingTheActivePeriodMovesTheSchoolsDateAndHalfYear) {
  // The data folder of the active period has no subject canon in the fixture, so one is copied
  // from the other period. Without it the check of AUSWAHL at the end would have no table to read.
  ASSERT_TRUE(fs::copy_file(next_ + "FaecherKanon.dbf", data("FaecherKanon.dbf")));
  openWindow([&](DLGZEUGNISABSCHNITTE& w) {
    select(w, "MRVDaten");
    w.oDCPSHEDIT().CLICK();
    w.oDCPSHOK().CLICK();
  });
  boxes().dialog([&](DIALOGWINDOW& d) {
    auto& e = static_cast<DLGEDITZEUGABSCHNITT&>(d);
    EXPECT_EQ(e.CAPTION().toStdString(), "Zeugnisabschnitt bearbeiten");
    EXPECT_EQ(e.SCHULJAHR(), "2025_26");
    EXPECT_FALSE(e.SLESCHULJAHR().widget()->isEnabled());
    EXPECT_EQ(e.ZEUG_DATUM(), "01.07.2026");
    EXPECT_EQ(e.HALBJAHR(), 2);
    EXPECT_TRUE(saveScreenshot(e.widget(), "zeugnisabschnitt_bearbeiten"));
    // An empty date is refused and keeps the dialog open, which uses up the single queued reply.
    // The second OK then has to be accepted without a further box.
    e.SLEZEUGNISDATUM().TEXTVALUE("");
    e.oDCPSHCLOSE().CLICK();
    EXPECT_TRUE(e.isRunning()) << "no date, no OK";
    e.SLEZEUGNISDATUM().TEXTVALUE("03.07.2026");
    e.RDB1().PRESSED(true);
    e.oDCPSHCLOSE().CLICK();
  });
  boxes().reply(BOXREPLYOKAY);
  shell_->dispatch("ZEUGNISABSCHNITTE");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text.toStdString(), "Bitte ein gültiges Zeugnisdatum eintragen!");
  const Values r = readLive(root_ + "Zeitabschnitt.dbf")[0];
  // The half-year number moves to 1, while ABSCHNITT and PFAD keep their values, so after an edit
  // the name of a period and its F_KANON may differ.
  EXPECT_EQ(r.at("F_KANON").asInteger(), 1);
  EXPECT_EQ(r.at("Z_DATUM").asDate(), day(3, 7, 2026));
  EXPECT_EQ(platform::RTRIM(r.at("ABSCHNITT").asString()), "2. Halbjahr") << "the period's name stays";
  EXPECT_EQ(platform::RTRIM(r.at("PFAD").asString()), "MRVDaten");
  // For the active period the change must also reach the settings and the global half-year. The
  // settings write the school year with a slash, 2025/26, where the record has 2025_26.
  EXPECT_EQ(iniString(ini_, "Setup", "Zeugnisdatum"), "03.07.2026");
  EXPECT_EQ(iniString(ini_, "Setup", "Schuljahr"), "2025/26");
  EXPECT_EQ(globalInteger(key::NHALBJAHR), 1) << "the half-year the subject canon window works on";
  std::vector<bool> chosen;
  // The marks in the canon table must match half-year 1 after the edit: the first subject is
  // chosen, the second is not.
  for (const Values& v : readLive(data("FaecherKanon.dbf"))) chosen.push_back(v.at("AUSWAHL").asLogic());
  EXPECT_EQ(chosen, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace mv::testing
