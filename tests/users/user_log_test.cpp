// The user log: a new log, the slots the log-ins fill and the ends the log-outs write, the boxes at
// the limit of the slots and after a work period without end, a log started anew during a work
// period, and the print through the report to PDF read back with pdftotext.
#include "users/user_log.h"

#include <QRegularExpression>

#include "core/shell/winshell.h"
#include "data/all_declarations.h"
#include "platform/report/report_preview.h"
#include "platform/runtime/date.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/outside_tool.h"
#include "users_fixture.h"

namespace mv {

using platform::Usual;
namespace {

using platform::Date;
using platform::gui::BOXREPLYNO;
using platform::gui::BOXREPLYOKAY;
using platform::gui::BOXREPLYYES;
using platform::gui::testing::BoxScript;

// One row of the log as plain values. Row 1 is a header: its start time field holds the number of
// the record the next log-in writes, its end time field the number of slots. Slots begin at record
// 2.
struct LogRecord {
  Date start;
  std::string startTime;
  Date end;
  std::string endTime;
  std::string user;
  std::string day;
};

class UserLog : public testing::UsersTest {
 protected:
  std::string log() const { return root_ + "Merovista_Log.dbf"; }
  // Copies the whole table at the moment of the call, so call it again after a log-in or log-out.
  // Index i holds record i + 1. User and day are trimmed, but the times keep their blanks, because
  // the tests compare padded values such as "    2".
  std::vector<LogRecord> records() const {
    std::vector<LogRecord> out;
    DBMEROVISTA_LOG_VO t(Usual(log()), Usual(true), Usual(true));
    for (int64_t r = 1; r <= t.RECCOUNT(); ++r) {
      t.GOTO(r);
      out.push_back({t.SDATUM(), t.STZEIT(), t.EDATUM(), t.EZEIT(), platform::ALLTRIM(t.BENUTZER()), platform::ALLTRIM(t.TAG())});
    }
    return out;
  }
  // Writes fields of record r of the log, as another workstation would have.
  void put(int64_t r, const std::function<void(DBMEROVISTA_LOG_VO&)>& change) {
    // The last argument is false here because this opening writes, while records() passes true. A
    // failed ASSERT leaves put() but not the calling test.
    DBMEROVISTA_LOG_VO t(Usual(log()), Usual(true), Usual(false));
    ASSERT_TRUE(t.GOTO(r));
    change(t);
    ASSERT_TRUE(t.COMMIT());
  }
  static bool isTime(const std::string& text) {
    return QRegularExpression("^[0-2][0-9]:[0-5][0-9]$").match(QString::fromStdString(text)).hasMatch();
  }
  // Takes in records of any kind, dialogs too, so an expected list of one box also proves that
  // nothing else was shown.
  std::vector<std::string> texts(const BoxScript& script) const {
    std::vector<std::string> out;
    for (const auto& r : script.shown()) out.push_back(r.caption.toStdString() + ": " + r.text.toStdString());
    return out;
  }
};

// Caption and text joined with ": " as texts() joins them, so one comparison covers both.
const std::string kCapacityBox = "Benutzerprotokoll: Das Benutzerprotokoll sollte\r\nausgedruckt und gelöscht werden!";
const std::string kOpenBox =
    "Hinweis: 1. Programm wurde letztes Mal nicht korrekt beendet!\r\n-> Datenreorganisation eventuell notwendig.\r\n\r\n"
    "ODER:\r\n\r\n2. Benutzerprotokoll ist voll!\r\n-> Benutzerprotokoll ausdrucken / löschen.";

// 100 slots and the header make 101 records.
TEST_F(UserLog, ANewLogHasItsHeaderAndAHundredEmptySlots) {
  ASSERT_TRUE(LOG_ANL(100));
  const auto r = records();
  ASSERT_EQ(r.size(), 101u);
  // Numbers in the header are right-aligned to the five characters of the time fields: 2 becomes "
  // 2" and 100 becomes "  100".
  EXPECT_EQ(r[0].startTime, "    2");
  EXPECT_EQ(r[0].endTime, "  100");
  for (size_t i = 1; i < r.size(); ++i) EXPECT_TRUE(r[i].start.isEmpty() && r[i].user.empty()) << i;
  EXPECT_EQ(globalInteger(key::ANMELDUNGRECORD), 2);
  // Its structure as another dBASE reader sees it.
  const bool dbfread = testing::commandSucceeds(testing::systemPython() + " -c 'import dbfread'");
  MV_REQUIRE_TOOL(dbfread, "python3-dbfread");
  const std::string script = folder_.withSep() + "lies.py";
  testing::writeFile(script, "import dbfread,sys\nt=dbfread.DBF(sys.argv[1])\n"
                             "print(';'.join('%s %s %d' % (f.name, f.type, f.length) for f in t.fields), len(t), t.header.recordlen)\n");
  const std::string out = folder_.withSep() + "aus.txt";
  ASSERT_EQ(std::system((testing::systemPython() + " " + script + " " + log() + " > " + out).c_str()), 0);
  // The fields add up to 8 + 5 + 8 + 5 + 15 + 10 = 51 bytes; the deletion mark that starts a dBASE
  // record makes 52. The 101 before it is the record count, header included.
  EXPECT_EQ(testing::readFile(out), "SDATUM D 8;STZEIT C 5;EDATUM D 8;EZEIT C 5;BENUTZER C 15;TAG C 10 101 52\n");
}

TEST_F(UserLog, LogInsFillTheSlotsInOrderAndLogOutsWriteTheirEnd) {
  BoxScript script;
  ZUTRITT("Lehrer1");  // no log yet: one is started
  auto r = records();
  ASSERT_EQ(r.size(), 101u);
  // The log-in took record 2 and moved the header on to 3.
  EXPECT_EQ(r[0].startTime, "    3");
  EXPECT_EQ(r[1].start, Date::today());
  EXPECT_TRUE(isTime(r[1].startTime)) << r[1].startTime;
  EXPECT_TRUE(r[1].end.isEmpty());
  EXPECT_EQ(r[1].endTime, "     ");
  EXPECT_EQ(r[1].user, "Lehrer1");
  EXPECT_EQ(r[1].day, weekdayName(Date::today().dayOfWeek()));
  // The global keeps the record this log-in took, although the header already points to the next
  // one; the log-out needs it to find its own record.
  EXPECT_EQ(globalInteger(key::ANMELDUNGRECORD), 2);
  LOGAUS();
  r = records();
  EXPECT_EQ(r[1].end, Date::today());
  EXPECT_TRUE(isTime(r[1].endTime)) << r[1].endTime;
  EXPECT_TRUE(script.shown().empty());

  ZUTRITT("Ein_sehr_langer_Benutzername");
  EXPECT_EQ(records()[2].user, "Ein_sehr_langer");  // cut to 15 characters
  EXPECT_EQ(records()[0].startTime, "    4");
  // Days count from 1 for Sunday, the same count that dayOfWeek() delivers above.
  EXPECT_EQ(weekdayName(2), "Montag");
  EXPECT_EQ(weekdayName(1), "Sonntag");
}

TEST_F(UserLog, TheSlotsRunOutWithOneWarningAndTheLogGrows) {
  ASSERT_TRUE(LOG_ANL(100));
  // Moves the log to its last slot without a hundred log-ins: record 101 is the 100th slot.
  put(1, [](DBMEROVISTA_LOG_VO& t) { t.STZEIT("  101"); });
  // Record 100 would otherwise be a predecessor without an end, and the log-in would show the box
  // about an unfinished work period.
  put(100, [](DBMEROVISTA_LOG_VO& t) { t.EZEIT("12:00"); });
  BoxScript script;
  ZUTRITT("Lehrer1");  // the 100th log-in writes the last slot
  LOGAUS();
  EXPECT_EQ(records().size(), 101u);
  EXPECT_TRUE(script.shown().empty());
  script.reply(BOXREPLYOKAY);
  ZUTRITT("Lehrer1");  // the 101st: warned once, the table grows
  LOGAUS();
  EXPECT_EQ(texts(script), (std::vector<std::string>{kCapacityBox}));
  EXPECT_EQ(records().size(), 102u);
  // The header stood at 102, one past the last record, so the log-in appended record 102, which is
  // index 101.
  EXPECT_EQ(records()[101].user, "Lehrer1");
  ZUTRITT("Lehrer1");  // the 102nd: no warning
  // The script keeps what it has shown, so a count still at 1 means that this log-in added no box.
  EXPECT_EQ(texts(script).size(), 1u);
  EXPECT_EQ(records().size(), 103u);
  EXPECT_EQ(records()[0].startTime, "  104");
}

TEST_F(UserLog, AWorkPeriodWithoutEndIsReportedAtTheNextLogIn) {
  BoxScript script;
  ZUTRITT("Lehrer1");  // the program ends without its shut-down
  script.reply(BOXREPLYOKAY);
  ZUTRITT("Lehrer2");  // on any workstation
  EXPECT_EQ(texts(script), (std::vector<std::string>{kOpenBox}));
  // The unfinished record 2 is not reused; the new log-in goes to record 3.
  EXPECT_EQ(records()[2].user, "Lehrer2");
}

TEST_F(UserLog, ALogStartedAnewDuringTheWorkPeriodGetsItsEndMarked) {
  BoxScript script;
  ZUTRITT("Lehrer1");
  // Replaces the log while the session still remembers record 2, which is now an empty slot.
  ASSERT_TRUE(LOG_ANL(100));
  LOGAUS();
  const auto r = records();
  EXPECT_TRUE(r[1].start.isEmpty());
  EXPECT_EQ(r[1].startTime, "     ");
  EXPECT_EQ(r[1].end, Date::today());
  // With no start to complete, the log-out writes the end and this mark in place of a user name,
  // leaving the start blank.
  EXPECT_EQ(r[1].user, "--> Protokoll");
  EXPECT_EQ(r[0].startTime, "    2");  // the next log-in writes record 2 again

  // Without any log the log-out starts one and marks record 2 the same way.
  std::filesystem::remove(log());
  LOGAUS();
  EXPECT_EQ(records()[1].user, "--> Protokoll");
}

TEST_F(UserLog, TheLogOutLeavesARecordThatAnotherWorkstationTookAlone) {
  BoxScript script;
  ZUTRITT("Lehrer1");
  // Meanwhile another workstation started the log anew and its log-in took record 2.
  put(2, [](DBMEROVISTA_LOG_VO& t) {
    t.STZEIT("07:15");
    t.BENUTZER("Lehrer2");
  });
  LOGAUS();
  const auto r = records();
  EXPECT_TRUE(r[1].end.isEmpty());
  EXPECT_EQ(r[1].user, "Lehrer2");
}

TEST_F(UserLog, ThePrintListsTheWorkPeriodsAndTheUserAndMayStartANewLog) {
  // The report has to be in the report folder before PROTOKOLL runs; APrintWithoutItsReportSaysSo
  // shows the result without it.
  ASSERT_TRUE(writeUserLogReport(root_ + "Report/"));
  // The name after "Gedruckt von:" comes from this global, whereas the listed users come from the
  // arguments of ZUTRITT.
  SETGLOBAL(key::CUSERNAME, std::string("Frau Lämpel"));
  BoxScript boxes;
  ZUTRITT("Herr Bolte");
  LOGAUS();
  ZUTRITT("Frau Lämpel");
  LOGAUS();
  const std::string pdf = folder_.withSep() + "Protokoll.pdf";
  QString caption;
  // Runs while PROTOKOLL shows its preview. The export inside it asks for a file name and gets the
  // path queued below; the No answers the question that follows the preview.
  boxes.dialog([&](platform::gui::DIALOGWINDOW& d) {
         caption = d.CAPTION();
         auto* preview = dynamic_cast<platform::report::ReportPreview*>(&d);
         ASSERT_NE(preview, nullptr);
         preview->PSHEXPORT();
         EXPECT_TRUE(preview->lastOutput().isOk()) << preview->lastOutput().message();
         d.ENDDIALOG(0);
       })
      .files({QString::fromStdString(pdf)})
      .reply(BOXREPLYNO);
  WINSHELL shell(ShellMode::Admin);
  PROTOKOLL(shell);
  EXPECT_EQ(caption, "Benutzerprotokoll drucken");
  std::vector<platform::gui::ShownRecord> questions;
  // The preview is recorded as well, so message boxes are picked out before counting.
  for (const auto& r : boxes.shown())
    if (r.kind == platform::gui::ShownKind::MessageBox) questions.push_back(r);
  ASSERT_EQ(questions.size(), 1u);  // after the preview
  const auto& question = questions[0];
  EXPECT_EQ(question.caption, "Benutzerprotokoll");
  EXPECT_EQ(question.text.toStdString(), "Soll das Benutzerprotokoll gelöscht werden?\r\nEin neues wird wieder angelegt.");
  EXPECT_EQ(question.defaultButton, BOXREPLYNO);
  EXPECT_EQ(records()[2].user, "Frau Lämpel");  // kept
  EXPECT_TRUE(std::filesystem::exists(root_ + "XQ1Log.dbf"));

  // Copied before pdftotext is required, so the PDF is kept even where that tool is absent.
  // Without the overwrite option a second run would throw on the existing file.
  std::filesystem::copy_file(pdf, mv::testing::artefactFolder() / "user_log.pdf",
                             std::filesystem::copy_options::overwrite_existing);
  MV_REQUIRE_TOOL(!testing::programOnPath("pdftotext").empty(), "pdftotext");
  const std::string txt = folder_.withSep() + "Protokoll.txt";
  ASSERT_EQ(std::system(("pdftotext -layout " + pdf + " " + txt).c_str()), 0);
  const std::string text = testing::readFile(txt);
  const std::string today = platform::DTOC(Date::today());
  for (const std::string& want : {std::string("Benutzerprotokoll"), std::string("Gedruckt von: Frau Lämpel"),
                                  std::string("Herr Bolte"), today, weekdayName(Date::today().dayOfWeek())})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  // The slot count 100 stands in the header record, so finding it would mean the header was
  // printed as a work period.
  EXPECT_EQ(text.find("100"), std::string::npos) << "the header is not listed\n" << text;

  // Printed again and answered Yes: a new, empty log.
  BoxScript again;
  // Closes the preview without exporting; the question about deleting comes all the same.
  again.dialog([](platform::gui::DIALOGWINDOW& d) { d.ENDDIALOG(0); }).reply(BOXREPLYYES);
  PROTOKOLL(shell);
  EXPECT_EQ(records().size(), 101u);
  EXPECT_TRUE(records()[1].user.empty());
  EXPECT_EQ(records()[0].startTime, "    2");
}

TEST_F(UserLog, APrintWithoutItsReportSaysSo) {
  BoxScript boxes;
  ZUTRITT("Lehrer1");
  boxes.reply(BOXREPLYOKAY);
  WINSHELL shell(ShellMode::Admin);
  PROTOKOLL(shell);
  // One box in all: neither a preview nor the question about deleting appears, so a log that could
  // not be printed is kept.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, "Benutzerprotokoll");
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QString::fromUtf8("Das Benutzerprotokoll kann nicht gedruckt werden")));
  EXPECT_EQ(records()[1].user, "Lehrer1");
}

}  // namespace
}  // namespace mv
