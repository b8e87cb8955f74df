// Tests of the append by field name over real DBF tables in a temporary folder: fields by name,
// unmatched fields, cut, overflowing and converted values and their log, filters, the progress box,
// a failing append, and a second process that reads the appended records.
#include "helpers/media/mydbserver.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "platform/runtime/strings.h"
#include "tests/helpers/core_standin.h"
#include "tests/support/temp_folder.h"

namespace mv {
namespace {

using platform::Date;
using platform::DBSERVER;
using platform::Usual;

// The target's rows after appending the three source records to its one record.
constexpr const char* kAppendedRows =
    "Schon da||0|0|\n"
    "Müller|79100|12|7|\n"
    "Sehr-Lange-Doppelnam|0|0|0|\n"
    "Öztürk|10115|0|3|\n";

// Builds both tables anew for each test, a source of three records and a target that already holds
// one. The servers used for filling them are local to SetUp and gone before a test opens the same
// files.
class AppendByName : public ::testing::Test {
 protected:
  void SetUp() override {
    // Several fields differ from the target on purpose: NAME is 30 wide against 20, KENN has 5
    // digits against 2, PLZ and ALTER swap number and text, and NUR_QUELLE has no counterpart.
    ASSERT_TRUE(DBSERVER::DBCREATE(source_, {{"NAME", 'C', 30, 0},
                                             {"VORNAME", 'C', 20, 0},
                                             {"KLASSE", 'C', 5, 0},
                                             {"GEBURT", 'D', 8, 0},
                                             {"NOTE", 'N', 4, 1},
                                             {"AKTIV", 'L', 1, 0},
                                             {"BEMERK", 'M', 10, 0},
                                             {"NUR_QUELLE", 'C', 10, 0},
                                             {"PLZ", 'N', 5, 0},
                                             {"ALTER", 'C', 6, 0},
                                             {"KENN", 'N', 5, 0}})
                    .isOk());
    // KENN comes first here and name is in lower case, so matching by position or by exact
    // spelling would put values into the wrong fields or miss them.
    ASSERT_TRUE(DBSERVER::DBCREATE(target_, {{"KENN", 'N', 2, 0},
                                             {"name", 'C', 20, 0},
                                             {"VORNAME", 'C', 20, 0},
                                             {"KLASSE", 'C', 5, 0},
                                             {"GEBURT", 'D', 8, 0},
                                             {"NOTE", 'N', 4, 1},
                                             {"AKTIV", 'L', 1, 0},
                                             {"BEMERK", 'M', 10, 0},
                                             {"NUR_ZIEL", 'C', 10, 0},
                                             {"PLZ", 'C', 5, 0},
                                             {"ALTER", 'N', 3, 0}})
                    .isOk());
    DBSERVER s(source_, true);
    struct Row { const char* name; const char* klasse; int plz; const char* alter; int kenn; };
    // Each row brings its own cases. The first converts cleanly, the second has a name of 30
    // characters, a blank ALTER and a KENN too long for 2 digits, and the third has an ALTER that
    // is no number.
    const Row rows[] = {{"Müller", "5a", 79100, "12", 7},
                        {"Sehr-Lange-Doppelnamen-Schmidt", "5b", 0, "  ", 12345},
                        {"Öztürk", "5a", 10115, "zwölf", 3}};
    int i = 0;
    for (const Row& r : rows) {
      ASSERT_TRUE(s.APPEND().isOk());
      s.FIELDPUT("NAME", r.name);
      s.FIELDPUT("VORNAME", "Anna");
      s.FIELDPUT("KLASSE", r.klasse);
      s.FIELDPUT("GEBURT", Date::fromYmd(2014, 3, 1 + i));
      s.FIELDPUT("NOTE", 1.5 + i);
      s.FIELDPUT("AKTIV", i != 1);
      s.FIELDPUT("BEMERK", std::string("Bemerkung ") + std::to_string(i + 1));
      s.FIELDPUT("NUR_QUELLE", "weg");
      s.FIELDPUT("PLZ", r.plz);
      s.FIELDPUT("ALTER", r.alter);
      s.FIELDPUT("KENN", r.kenn);
      ++i;
    }
    DBSERVER t(target_, true);
    ASSERT_TRUE(t.APPEND().isOk());
    // The field is declared as name and is found here as NAME.
    t.FIELDPUT("NAME", "Schon da");
  }

  // NAME, PLZ, ALTER, KENN, NUR_ZIEL of every record of the target, one line each.
  static std::string rowsOf(DBSERVER& t) {
    std::string out;
    // Moves the server to its end, so a test that checks the current record must do it before
    // calling this. An overflowed number field reads as 0, which is why the second appended row
    // shows 0 for KENN.
    for (t.GOTOP(); !t.EOF(); t.SKIP(1)) {
      out += platform::RTRIM(t.FIELDGET("NAME").asString()) + "|" + platform::RTRIM(t.FIELDGET("PLZ").asString()) +
             "|" + std::to_string(t.FIELDGET("ALTER").asInteger()) + "|" + std::to_string(t.FIELDGET("KENN").asInteger()) +
             "|" + platform::RTRIM(t.FIELDGET("NUR_ZIEL").asString()) + "\n";
    }
    return out;
  }

  mv::testing::TempFolder dir_;
  mv::testing::CoreStandIn core_;
  // Both paths are initialised from dir_, so dir_ has to stay declared above them.
  std::string source_ = dir_.file("quelle.dbf");
  std::string target_ = dir_.file("ziel.dbf");
};

TEST_F(AppendByName, FieldsAreCopiedByNameAndEveryChangeIsLogged) {
  DBSERVER source(source_, true);
  MYDBSERVER target(target_, true);
  // This filter is true for every record, so all three are appended.
  ASSERT_TRUE(target.MYAPPENDDB2(source, ".T.=.T."));
  EXPECT_TRUE(source.EOF());
  EXPECT_EQ(source.DBFILTER(), ".T.=.T.") << "the filter stays set";
  EXPECT_EQ(target.RECNO(), 4) << "the last appended record is current";
  EXPECT_EQ(rowsOf(target), kAppendedRows);
  // Record 1 was there before; the first source record became record 2.
  target.GOTO(2);
  EXPECT_EQ(platform::RTRIM(target.FIELDGET("VORNAME").asString()), "Anna");
  EXPECT_EQ(target.FIELDGET("GEBURT").asDate(), Date::fromYmd(2014, 3, 1));
  EXPECT_DOUBLE_EQ(target.FIELDGET("NOTE").asFloat(), 1.5);
  EXPECT_TRUE(target.FIELDGET("AKTIV").asLogic());
  EXPECT_EQ(target.FIELDGET("BEMERK").asString(), "Bemerkung 1");
  target.GOTO(3);
  EXPECT_FALSE(target.FIELDGET("AKTIV").asLogic());

  // One append writes one log entry, however many values it changed. The seven are PLZ in all
  // three records, ALTER in the first and third, NAME and KENN in the second. The blank ALTER of
  // the second record becomes an empty number without a line, and the field found only in the
  // source is not mentioned.
  ASSERT_EQ(core_.logs.size(), 1u);
  EXPECT_EQ(core_.logs[0], "Übernahme aus " + source.fullPath() + " nach " + target.fullPath() +
                               ": 7 Werte angepasst\r\n"
                               "Feld PLZ, Quellsatz 1, Zielsatz 2: Typ N in C umgewandelt.\r\n"
                               "Feld ALTER, Quellsatz 1, Zielsatz 2: Typ C in N umgewandelt.\r\n"
                               "Feld NAME, Quellsatz 2, Zielsatz 3: Text auf 20 Zeichen gekürzt.\r\n"
                               "Feld PLZ, Quellsatz 2, Zielsatz 3: Typ N in C umgewandelt.\r\n"
                               "Feld KENN, Quellsatz 2, Zielsatz 3: Zahl passt nicht in 2 Stellen, das Feld zeigt Sterne.\r\n"
                               "Feld PLZ, Quellsatz 3, Zielsatz 4: Typ N in C umgewandelt.\r\n"
                               "Feld ALTER, Quellsatz 3, Zielsatz 4: Typ C nicht in N umwandelbar, das Feld bleibt leer.");
}

TEST_F(AppendByName, FiltersPickRecordsAndABadFilterAppendsNothing) {
  DBSERVER source(source_, true);
  MYDBSERVER target(target_, true);
  // Source records 1 and 3 are in class 5a, which makes 3 with the one already there.
  ASSERT_TRUE(target.MYAPPENDDB2(source, "KLASSE='5a'"));
  EXPECT_EQ(target.RECCOUNT(), 3);
  EXPECT_TRUE(target.MYAPPENDDB2(source, "KLASSE='9z'")) << "no record passes: nothing to do";
  EXPECT_EQ(target.RECCOUNT(), 3);
  // The successful append above logged its converted values; without clearing, the count of 6
  // below would not be that of the refusals.
  core_.logs.clear();
  // An unfinished expression, an unknown field and a text without its closing quote. Each goes
  // through both entry points and must leave one log entry each time, 3 x 2 = 6.
  for (const char* bad : {"KLASSE=", "FEHLT=1", "KLASSE='5a"}) {
    EXPECT_FALSE(target.MYAPPENDDB2(source, bad)) << bad;
    EXPECT_FALSE(target.MYAPPENDDB(source, bad)) << bad;
  }
  EXPECT_EQ(target.RECCOUNT(), 3);
  EXPECT_EQ(source.DBFILTER(), "KLASSE='9z'") << "the source keeps its filter";
  ASSERT_EQ(core_.logs.size(), 6u);
  // Compares only the beginning of the entry; what follows the line end is left open.
  EXPECT_EQ(core_.logs[0].rfind("Übernahme aus " + source.fullPath() + " nach " + target.fullPath() +
                                    ": der Filter ist ungültig, es wurde nichts übernommen.\r\n",
                                0),
            0u)
      << core_.logs[0];
}

TEST_F(AppendByName, TheProgressBoxShowsWithoutCancel) {
  // cancelEnabled starts as true, so the check below also fails if the button is not found at all.
  struct Seen { QString caption; bool cancelEnabled = true; bool seen = false; };
  auto watch = [](Seen& seen) {
    // The timer fires once events are processed, which happens inside MYAPPENDDB while the box is
    // open. It must be started before that call, because the box is closed when the call returns.
    // The lambda writes through a reference, so the Seen object has to outlive the timer.
    QTimer::singleShot(0, [&seen] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box) return;
      seen.seen = true;
      seen.caption = box->windowTitle();
      for (QPushButton* b : box->findChildren<QPushButton*>()) {
        if (b->text() == "&Abbruch") seen.cancelEnabled = b->isEnabled();
      }
    });
  };
  DBSERVER source(source_, true);
  MYDBSERVER target(target_, true);
  Seen plain, given;
  watch(plain);
  ASSERT_TRUE(target.MYAPPENDDB(source, ".T.=.T."));
  watch(given);
  ASSERT_TRUE(target.MYAPPENDDB(source, ".T.=.T.", "Daten übertragen"));
  ASSERT_TRUE(plain.seen && given.seen);
  EXPECT_EQ(plain.caption, "Lese Daten ein...");
  EXPECT_EQ(given.caption, "Daten übertragen");
  EXPECT_FALSE(plain.cancelEnabled);
  // One record at the start and two appends of three.
  EXPECT_EQ(target.RECCOUNT(), 7);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is closed again";
  ASSERT_TRUE(target.MYAPPENDDB(source, "KLASSE='9z'")) << "count 0: shown and closed";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(target.RECCOUNT(), 7);
}

TEST_F(AppendByName, ATargetWithoutCommonNamesGetsEmptyRecords) {
  const std::string other = dir_.file("anders.dbf");
  ASSERT_TRUE(DBSERVER::DBCREATE(other, {{"ETWAS", 'C', 10, 0}, {"ZAHL", 'N', 3, 0}}).isOk());
  DBSERVER source(source_, true);
  MYDBSERVER target(other, true);
  // No field name matches, yet every source record still produces a record in the target, with
  // blank and zero fields. As no value was changed, nothing is logged.
  ASSERT_TRUE(target.MYAPPENDDB2(source, ".T.=.T."));
  EXPECT_EQ(target.RECCOUNT(), 3);
  for (target.GOTOP(); !target.EOF(); target.SKIP(1)) {
    EXPECT_EQ(target.FIELDGET("ETWAS").asString(), std::string(10, ' '));
    EXPECT_EQ(target.FIELDGET("ZAHL").asInteger(), 0);
  }
  EXPECT_TRUE(core_.logs.empty());
}

TEST_F(AppendByName, AFailingAppendStopsAtOnce) {
  DBSERVER source(source_, true);
  // The third argument opens the table read-only, so the first append already fails. If the
  // copying went on regardless, the values would land in the record that is current.
  MYDBSERVER readOnly(target_, true, true);
  EXPECT_FALSE(readOnly.MYAPPENDDB2(source, ".T.=.T."));
  EXPECT_EQ(readOnly.RECCOUNT(), 1);
  readOnly.GOTOP();
  EXPECT_EQ(platform::RTRIM(readOnly.FIELDGET("NAME").asString()), "Schon da") << "no earlier record overwritten";
  DBSERVER closed;
  MYDBSERVER target(target_, true);
  EXPECT_FALSE(target.MYAPPENDDB2(closed, ".T.=.T.")) << "a source without table";
}

#ifndef _WIN32
TEST_F(AppendByName, ASecondProcessReadsTheAppendedRecords) {
  DBSERVER source(source_, true);
  MYDBSERVER target(target_, true);
  ASSERT_TRUE(target.MYAPPENDDB(source, ".T.=.T."));
  int pipeFd[2];
  ASSERT_EQ(pipe(pipeFd), 0);
  // The child opens the table for itself and so sees only what has reached the file, not what the
  // parent's server may still hold in memory.
  const pid_t pid = fork();
  if (pid == 0) {
    DBSERVER other(target_, true, true);
    const std::string seen = other.USED() ? rowsOf(other) : "nicht geöffnet";
    (void)!write(pipeFd[1], seen.data(), seen.size());
    // Leaves without running destructors or exit handlers, so the child neither touches the
    // servers it inherited nor carries on with the test run.
    _exit(0);
  }
  // The parent has to close its write end, or the read loop would wait forever for an end of data
  // that cannot come.
  close(pipeFd[1]);
  std::string seen;
  char buf[512];
  // Reads to the end before waiting for the child; the other way round, a child blocked on a full
  // pipe would never exit.
  for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) seen.append(buf, static_cast<size_t>(n));
  close(pipeFd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(seen, kAppendedRows) << "the last record is written too, with the server still on it";
}
#endif

}  // namespace
}  // namespace mv
