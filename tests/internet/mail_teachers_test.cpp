// The mail to teachers: the message dialog "Mailversand" (count, refusals, the send run and its report
// against the tests' own server, hostile names and addresses), the recipient grid "Mail-Empfänger"
// (ticks under each row's lock, "Alle auswählen", "Alle abwählen"), the command through the program's
// registration, the general mail's error table, and the table as an outside reader sees it.
#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "core/errors/errorhandler.h"
#include "core/errors/errorlog.h"
#include "controls/inifile.h"
#include "core/startup/conventions.h"
#include "internet/dlgmail.h"
#include "internet/dlgmaillehrer.h"
#include "internet/dlgmailsetup.h"
#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "tests/core/shell_fixture.h"
#include "tests/internet/mail_fixture.h"
#include "tests/support/outside_tool.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using mv::testing::MailTest;
using mv::testing::SmtpServer;
using mv::testing::SmtpServerOptions;
using mv::testing::Teacher;
using platform::gui::testing::BoxScript;

// Four rows of shared table content: three are ticked, and the third has no address and no tick.
// The order matters, because tests address rows by position: record 2 is Müller, grid row 2
// (counted from 0) is the teacher without an address, and the vectors compared with ticks() follow
// the same order.
const std::vector<Teacher> kThree = {
    {"Muster", "Max", "max@schule.test", true},
    {"Müller", "Jörg", "joerg@schule.test", true},
    {"Ohne", "Adresse", "", false},
    {"Beispiel", "Eva", "eva@schule.test", true},
};

TEST_F(MailTest, CountsTheTickedTeachers) {
  WINSHELL shell(ShellMode::Admin);
  {
    DLGMAIL d(&shell);  // no table: nothing ticked
    EXPECT_EQ(d.FTCHOSEN().CAPTION(), "Ausgewählt: 0");
    EXPECT_EQ(d.BETREFF(), "Merovista:");
    EXPECT_EQ(d.MLENACHRICHT().textEdit()->lineWrapMode(), QPlainTextEdit::NoWrap);
  }
  // A table that exists but has no rows must give the same 0 as the absent table above.
  teachers({});
  EXPECT_EQ(DLGMAIL(&shell).FTCHOSEN().CAPTION(), "Ausgewählt: 0");
  teachers(kThree);
  DLGMAIL d(&shell);
  EXPECT_EQ(d.FTCHOSEN().CAPTION(), "Ausgewählt: 3");
  EXPECT_EQ(d.selectedCount(), 3);
}

TEST_F(MailTest, RefusesWithoutRecipientsSubjectOrMessage) {
  teachers({{"Muster", "Max", "max@schule.test", false}});
  WINSHELL shell(ShellMode::Admin);
  DLGMAIL d(&shell);
  struct Case {
    const char* subject;
    const char* message;
    bool tick;
    const char* text;
    const char* caption;
  };
  // Each case breaks one condition and keeps the others valid, so exactly one box is due. Fields
  // holding just spaces count as empty: three spaces as subject are refused although the message
  // is there and the teacher is ticked.
  const std::vector<Case> cases = {
      {"Merovista: Konferenz", "Text", false, "Es muss mindestens 1 Empfänger ausgewählt sein!", "Hinweis"},
      {"   ", "Text", true, "Betreff und Nachricht dürfen nicht leer bleiben.", "Hinweis"},
      {"Betreff", "    ", true, "Betreff und Nachricht dürfen nicht leer bleiben.", "Hinweis"},
  };
  for (const Case& c : cases) {
    teachers({{"Muster", "Max", "max@schule.test", c.tick}});
    // The dialog was built before this case's table was written, so the count is taken again here
    // before sending.
    d.CHECKANZAHL();
    d.SLEBETREFF().TEXTVALUE(QString::fromUtf8(c.subject));
    d.MLENACHRICHT().TEXTVALUE(QString::fromUtf8(c.message));
    BoxScript script;
    // The answer has to be queued before PSHSEND, because the box opens and is answered inside
    // that call.
    script.reply(BOXREPLYOKAY);
    d.PSHSEND();
    // ASSERT rather than EXPECT, since the next lines index the first box and must not run on an
    // empty list.
    ASSERT_EQ(script.shown().size(), 1u) << c.text;
    EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(script.shown()[0].caption, QString::fromUtf8(c.caption));
  }
}

// Base for the tests that let DLGMAIL talk to a real SMTP conversation. A test starts its server
// with serve(), writes the teacher table and then calls send(). Since send() builds a new shell
// and dialog on each call, a table rewritten between two calls is the one the second run uses.
class MailServerTest : public MailTest {
 protected:
  void SetUp() override {
    MailTest::SetUp();
    MV_REQUIRE_SMTP_SERVER();
  }
  // Sends subject and message from DLGMAIL and gives the report's text.
  QString send(const char* subject, const char* message) {
    WINSHELL shell(ShellMode::Admin);
    DLGMAIL d(&shell);
    d.SLEBETREFF().TEXTVALUE(QString::fromUtf8(subject));
    d.MLENACHRICHT().TEXTVALUE(QString::fromUtf8(message));
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    d.PSHSEND();
    EXPECT_EQ(d.SLEBETREFF().TEXTVALUE(), QString::fromUtf8(subject)) << "subject and message stay";
    EXPECT_EQ(script.shown().size(), 1u);
    // The size check above is an EXPECT, because ASSERT cannot be used in a function that returns
    // a value. It does not stop the function, so this line guards the index that follows.
    if (script.shown().empty()) return {};
    EXPECT_EQ(script.shown()[0].caption, "Info");
    return script.shown()[0].text;
  }
};

TEST_F(MailServerTest, OneMailPerTickedTeacherAndTheReport) {
  SmtpServerOptions o = startTls();
  // The server refuses this one recipient. Of the three ticked teachers two get their mail and the
  // report counts 2 sent and 1 not sent. Müller stands between the other two in the table, so the
  // mail to Beispiel also shows that a refusal does not end the run.
  o.rejectRcpt = {"joerg@schule.test"};
  SmtpServer* started = serve(o);
  ASSERT_TRUE(started);
  SmtpServer& server = *started;
  // This name becomes the display name in front of the sender's address in the From header checked
  // below.
  writeMail("AdminName", "Schulleitung");
  teachers(kThree);
  // The line holding a single dot is the delicate part: in SMTP such a line ends the message, so
  // it has to be escaped on the way out and restored by the receiver. The body check below expects
  // it back unchanged, with each line feed turned into CRLF and a CRLF after the last line.
  EXPECT_EQ(send("Konferenz", "Liebe Kolleginnen,\n.\nbis Dienstag – Grüße"),
            QString::fromUtf8("Nachricht wurde an 2 Empfänger versandt.\r\n\r\nNicht versandte Nachrichten: 1.\r\nBitte "
                              "Mailadressen prüfen."));
  const auto mails = server.events("mail");
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(SmtpServer::recipients(mails[0]), std::vector<std::string>{"max@schule.test"});
  EXPECT_EQ(SmtpServer::recipients(mails[1]), std::vector<std::string>{"eva@schule.test"});
  EXPECT_EQ(SmtpServer::header(mails[0], "To"), "\"Muster, Max\" <max@schule.test>");
  EXPECT_EQ(SmtpServer::header(mails[1], "To"), "\"Beispiel, Eva\" <eva@schule.test>");
  EXPECT_EQ(SmtpServer::header(mails[0], "From"), "Schulleitung <admin@schule.test>");
  EXPECT_EQ(SmtpServer::header(mails[0], "Subject"), "Konferenz");
  EXPECT_EQ(mails[0].value("body").toString(), QString::fromUtf8("Liebe Kolleginnen,\r\n.\r\nbis Dienstag – Grüße\r\n"));
  // Three connections against two recorded mails: the refused recipient had a connection of its
  // own too.
  EXPECT_EQ(server.events("connect").size(), 3u) << "one connection per mail";

  // All confirmed: the first line alone.
  teachers({{"Muster", "Max", "max@schule.test", true}});
  EXPECT_EQ(send("Konferenz", "Text"), QString::fromUtf8("Nachricht wurde an 1 Empfänger versandt."));
}

// Just the first row has a usable address, and its surname carries a line break. The other four
// addresses hold a bracket with a line break, a space, enclosing brackets, or nothing at all,
// which gives the expected report of 1 sent and 4 not sent.
TEST_F(MailServerTest, HostileNamesAndAddressesReachNoOneElse) {
  SmtpServer* started = serve(startTls());
  ASSERT_TRUE(started);
  SmtpServer& server = *started;
  teachers({
      {"Muster\r\nBcc: x@evil.test", "Max", "max@schule.test", true},
      {"A", "B", "a@b>\r\nRCPT TO:<c@d", true},
      {"C", "D", "a b@c", true},
      {"E", "F", "<a@b>", true},
      {"Ohne", "Adresse", "", true},
  });
  // The subject carries a line break as well, so the search for a Bcc header below covers both the
  // subject and the teacher's name.
  EXPECT_EQ(send("Hallo\r\nBcc: x@evil.test", "Text"),
            QString::fromUtf8("Nachricht wurde an 1 Empfänger versandt.\r\n\r\nNicht versandte Nachrichten: 4.\r\nBitte "
                              "Mailadressen prüfen."));
  const auto mails = server.events("mail");
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(SmtpServer::recipients(mails[0]), std::vector<std::string>{"max@schule.test"});
  for (const std::string& name : SmtpServer::headerNames(mails[0])) EXPECT_NE(name, "Bcc");
  EXPECT_EQ(SmtpServer::header(mails[0], "To"), "\"MusterBcc: x@evil.test, Max\" <max@schule.test>");
  EXPECT_EQ(server.events("connect").size(), 1u) << "the bad addresses are not tried";
}

TEST_F(MailServerTest, RequiredStartTlsNeverSendsThePassword) {
  SmtpServer* started = serve(SmtpServerOptions());  // plain, no STARTTLS offered
  ASSERT_TRUE(started);
  SmtpServer& server = *started;
  teachers({{"Muster", "Max", "max@schule.test", true}});
  // Without STARTTLS the mail is given up and the teacher is counted as not sent, so the report
  // reads 0 and 1.
  EXPECT_EQ(send("Betreff", "Text"),
            QString::fromUtf8("Nachricht wurde an 0 Empfänger versandt.\r\n\r\nNicht versandte Nachrichten: 1.\r\nBitte "
                              "Mailadressen prüfen."));
  EXPECT_TRUE(server.events("auth").empty());
  // The whole record of the conversation is searched, not just the login events, so the password
  // would also be found in any other recorded command.
  EXPECT_EQ(server.recordText().find("geheim"), std::string::npos);
}

TEST_F(MailServerTest, ThePasswordReachesNoFileOrBox) {
  ASSERT_TRUE(serve(startTls(true)));
  teachers({{"Muster", "Max", "max@schule.test", true}});
  // The run reads the password (and so knows it as a secret); then a failure that names it is logged.
  EXPECT_FALSE(send("Betreff", "Text").contains("geheim"));
  // Folder and logging must be set before MYDEFERROR is called, because the test looks for
  // VOERROR.LOG in data_ afterwards.
  setDefaultFolder(data_);
  setErrorLogging(true);
  const ErrorDialogFn previous = setErrorDialog([](const ErrorDialogRequest&) { return 1; });
  const TerminateFn previousEnd = setTerminate([](int) {});
  ErrorInfo e;
  e.genCode = kGenArg;
  e.arg = "geheim";
  e.description = "SMTP-Anmeldung mit geheim fehlgeschlagen";
  MYDEFERROR(e);
  setErrorDialog(previous);
  setTerminate(previousEnd);
  setErrorLogging(false);
  // The log must exist first: searching a log that was never written would prove nothing.
  ASSERT_TRUE(std::filesystem::exists(data_ + "VOERROR.LOG"));
  for (const std::string& file : {data_ + "VOERROR.LOG", ini()})
    EXPECT_EQ(mv::testing::readFile(file).find("geheim"), std::string::npos) << file;
  // The ini file is searched a second time for the output of scramble(), so it may hold the
  // password neither as plain text nor in that form.
  EXPECT_EQ(mv::testing::readFile(ini()).find(scramble("geheim")), std::string::npos);
}

// Base for the tests of the recipient grid. inGrid() opens the grid from the message dialog, runs
// the test's steps while it is open, confirms with OK and then checks the count the message dialog
// shows. The ticks themselves are read back from the table afterwards with ticks().
class RecipientGridTest : public MailTest {
 protected:
  // Shows DLGMAIL over the shell, opens "Empfänger" and lets work run in the recipient grid, whose
  // boxes get the OK of replies.
  void inGrid(BoxScript& script, const std::function<void(DLGMAILLEHRER&)>& work, const char* expectedCount,
              int replies = 0) {
    WINSHELL shell(ShellMode::Admin);
    DLGMAIL d(&shell);
    // The callback runs while PSHSENDTO has the grid open, so it must be queued before that call.
    // The cast to a reference throws if some other dialog opens, and the closing PSHOK lets
    // PSHSENDTO return.
    script.dialog([&](DIALOGWINDOW& w) {
      auto& grid = dynamic_cast<DLGMAILLEHRER&>(w);
      work(grid);
      grid.PSHOK();
    });
    // One answer is needed for each message box that the steps in the grid bring up.
    for (int i = 0; i < replies; ++i) script.reply(BOXREPLYOKAY);
    d.PSHSENDTO();
    EXPECT_EQ(d.FTCHOSEN().CAPTION(), QString::fromUtf8(expectedCount));
  }
  // The texts of the message boxes shown (not the dialogs).
  static std::vector<std::string> boxTexts(const BoxScript& script) {
    std::vector<std::string> texts;
    // The script records opened dialogs in the same list as message boxes, so the grid itself has
    // to be filtered out.
    for (const ShownRecord& r : script.shown())
      if (r.kind == ShownKind::MessageBox) texts.push_back(r.text.toStdString());
    return texts;
  }
};

TEST_F(RecipientGridTest, ColumnsAndTicksInPlace) {
  teachers(kThree);
  BoxScript script;
  inGrid(
      script,
      [](DLGMAILLEHRER& g) {
        BBROWSER& grid = g.BBROWSER1();
        // A failing ASSERT leaves just this lambda; inGrid() still presses OK and the test goes on
        // behind it.
        ASSERT_EQ(grid.OPENCOLUMNCOUNT(), 4);
        std::vector<std::string> captions;
        for (int i = 1; i <= 4; ++i) captions.push_back(grid.GETOPENCOLUMN(i)->CAPTION().toStdString());
        EXPECT_EQ(captions, (std::vector<std::string>{"Ausgewählt", "Zuname", "Vorname", "Mail-Adresse"}));
        // Rows count from 0 and columns from 1, so (0, 2) is the surname in the first row and
        // column 1 is the tick.
        EXPECT_EQ(grid.cellText(0, 2).trimmed(), "Muster");
        EXPECT_TRUE(grid.cellChecked(0, 1));
        EXPECT_FALSE(grid.cellChecked(2, 1));
        grid.clickCell(0, 1);  // clears Muster
        // A single click may tick a teacher without an address, which "Alle auswählen" leaves out.
        // One tick removed and one added keep the count at 3.
        grid.clickCell(2, 1);  // ticks the teacher without an address
        mv::testing::saveScreenshot(g.widget(), "internet_dlgmaillehrer");
      },
      "Ausgewählt: 3");
  EXPECT_EQ(ticks(), (std::vector<bool>{false, true, true, true}));
}

// The table is written once and its state runs through the blocks: 3 ticks, then 0, then 3 again,
// then 1. Their order therefore matters. Each block has its own BoxScript, so its list of boxes
// starts empty.
TEST_F(RecipientGridTest, AllAndNoneUnderEachRowsLock) {
  teachers(kThree);
  {
    BoxScript script;
    inGrid(script, [](DLGMAILLEHRER& g) { g.PSHNONE(); }, "Ausgewählt: 0");
    EXPECT_EQ(ticks(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(boxTexts(script), std::vector<std::string>{});
  }
  {
    BoxScript script;
    // The row without an address stays unticked and is reported in one box, hence the single
    // queued answer.
    inGrid(script, [](DLGMAILLEHRER& g) { g.PSHALL(); }, "Ausgewählt: 3", 1);
    EXPECT_EQ(ticks(), (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(boxTexts(script), std::vector<std::string>{"Fehlende Mail-Adressen: 1"});
    EXPECT_EQ(script.shown().back().caption, "Info");
  }
  // Another workstation edits Müller's row: it stays, and is counted.
  DBLEHRER_MAIL other(platform::Usual(teacherTable()), platform::Usual(true));
  // A second shared server on the same table holds the lock on record 2 while the grid works, so
  // it plays the other workstation. If the lock failed, the block below would clear all four rows.
  ASSERT_TRUE(other.RLOCK(2));
  {
    BoxScript script;
    inGrid(
        script,
        [](DLGMAILLEHRER& g) {
          g.PSHNONE();
          // clickCell() wants a grid row, not a record number, so record 2 is made current first
          // and its row is then asked for.
          g.BBROWSER1().GOTO(2);
          g.BBROWSER1().clickCell(g.BBROWSER1().currentRow(), 1);
        },
        "Ausgewählt: 1", 2);
    // The same text twice, from two causes: first PSHNONE counts the locked row it had to leave,
    // then the click on that row is refused.
    EXPECT_EQ(boxTexts(script), (std::vector<std::string>{"Nicht geändert (in Bearbeitung an einem anderen Arbeitsplatz): 1",
                                               "Nicht geändert (in Bearbeitung an einem anderen Arbeitsplatz): 1"}));
  }
  other.UNLOCK();
  other.CLOSE();
  EXPECT_EQ(ticks(), (std::vector<bool>{false, true, false, false}));
}

// No teachers() call here, so the table is absent. Both buttons must cope with a null table() and
// change nothing; no box answer is queued for them.
TEST_F(RecipientGridTest, MissingTableLeavesTheGridEmpty) {
  BoxScript script;
  inGrid(script, [](DLGMAILLEHRER& g) {
    EXPECT_EQ(g.table(), nullptr);
    EXPECT_EQ(g.BBROWSER1().OPENCOLUMNCOUNT(), 0);
    g.PSHALL();
    g.PSHNONE();
  }, "Ausgewählt: 0");
}

TEST_F(MailTest, TheCommandThroughTheRegistration) {
  teachers(kThree);
  {
    SETGLOBAL(key::ADMIN, true);
    WINSHELL shell(ShellMode::Admin);
    BoxScript script;
    bool opened = false;
    script.dialog([&](DIALOGWINDOW& w) {
      auto& d = dynamic_cast<DLGMAIL&>(w);
      // The flag proves that the callback ran. Without it the expectations inside could go
      // unchecked and the test would still pass.
      opened = true;
      EXPECT_EQ(d.CAPTION(), "Mailversand");
      EXPECT_EQ(d.FTCHOSEN().CAPTION(), "Ausgewählt: 3");
      mv::testing::saveScreenshot(d.widget(), "internet_dlgmail");
      d.PSHCLOSE();
    });
    EXPECT_EQ(shell.dispatch("MAILVERSAND"), DispatchResult::Command);
    EXPECT_TRUE(opened);
  }
  {
    // "Einrichten" from the message dialog.
    SETGLOBAL(key::ADMIN, true);
    WINSHELL shell(ShellMode::Admin);
    BoxScript script;
    // Scripted dialogs are used in the order they open. The set-up dialog opens inside
    // PSHMAILSETUP, so the second callback runs while this one is still waiting; PSHCLOSE comes
    // after the set-up dialog has been cancelled.
    script.dialog([](DIALOGWINDOW& w) { dynamic_cast<DLGMAIL&>(w).PSHMAILSETUP(); dynamic_cast<DLGMAIL&>(w).PSHCLOSE(); });
    script.dialog([](DIALOGWINDOW& w) {
      auto& s = dynamic_cast<DLGMAILSETUP&>(w);
      EXPECT_EQ(s.CAPTION(), "Mailversand einrichten");
      mv::testing::saveScreenshot(s.widget(), "internet_dlgmailsetup");
      s.PSHCANCEL();
    });
    shell.dispatch("MAILVERSAND");
  }
  {
    SETGLOBAL(key::ADMIN, false);
    WINSHELL shell(ShellMode::User);
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    shell.dispatch("MAILVERSAND");
    // A single entry means that the refusal was the one thing shown and the message dialog did not
    // open.
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, QString::fromUtf8("Der Mail-Versand ist nur im Administratormodus möglich."));
  }
}

// "Versenden" before the SMTP set-up, through the command as main() registers it: the box says that the
// server is missing, nothing is tried and no count of sent mails is reported.
TEST_F(MailTest, SendingWithoutAServerSaysTheServerIsMissing) {
  teachers(kThree);
  SETGLOBAL(key::ADMIN, true);
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  script.dialog([&](DIALOGWINDOW& w) {
    auto& d = dynamic_cast<DLGMAIL&>(w);
    d.SLEBETREFF().TEXTVALUE(QString::fromUtf8("Merovista: Konferenz"));
    d.MLENACHRICHT().TEXTVALUE(QString::fromUtf8("Die Konferenz beginnt um 14 Uhr."));
    d.PSHSEND();
    mv::testing::saveScreenshot(d.widget(), "internet_dlgmail_ohne_server");
    d.PSHCLOSE();
  });
  // The box comes up from PSHSEND inside the dialog's callback, so its answer must be queued
  // before the command is dispatched.
  script.reply(BOXREPLYOKAY);
  EXPECT_EQ(shell.dispatch("MAILVERSAND"), DispatchResult::Command);
  ASSERT_EQ(script.shown().size(), 2u);  // the dialog, then its one box
  EXPECT_EQ(script.shown()[1].text,
            QString::fromUtf8("Es ist noch kein Mailserver (SMTP) eingerichtet.\r\n"
                              "Bitte tragen Sie den Postausgangsserver zuerst unter \"Einrichten\" ein."));
  EXPECT_EQ(script.shown()[1].caption, "Hinweis");
}

TEST_F(MailTest, GeneralMailLogsItsFailures) {
  // The server entry names port 1 on the local machine, so the mail without an attachment fails at
  // the connection; the two-second limit set below bounds the wait.
  installation({{"NoReplyServer", "127.0.0.1:1"}, {"NoReplyAdresse", "noreply@hersteller.test"},
                {"NoReplyPasswort", "Hersteller#Pw20Zeich"}});
  MailTransportForTesting t;
  t.connectTimeoutSeconds = 2;
  setMailTransportForTesting(t);
  {
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    // The attachment path names a file that was never written. The call warns, returns false and
    // still leaves a row in the error table.
    EXPECT_FALSE(CHILKATSENDMAILALLGEMEIN("Betreff", "Text", "Grundschule Süd", "schule@schule.test", data_ + "fehlt.pdf"));
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text.toStdString(), "Anhang " + data_ + "fehlt.pdf nicht vorhanden");
    EXPECT_EQ(script.shown()[0].caption, "Warnung");
  }
  EXPECT_FALSE(CHILKATSENDMAILALLGEMEIN("Betreff", "Text", "Realschule Nord", "rs@schule.test"));
  const std::string table = folder_.withSep() + "Fehler/MailFehler.dbf";
  ASSERT_TRUE(std::filesystem::exists(table));
  platform::DBSERVER log(table, true, true);
  ASSERT_TRUE(log.USED());
  // Both failures are logged, in the order they happened: the missing attachment first, the failed
  // connection second. That is why record 2 is the one examined below.
  EXPECT_EQ(log.RECCOUNT(), 2);
  log.GOTO(2);
  EXPECT_EQ(log.FIELDGET("DATUM").asDate(), platform::TODAY());
  EXPECT_EQ(platform::ALLTRIM(log.FIELDGET("SCHULE").asString()), "Realschule Nord");
  EXPECT_EQ(platform::ALLTRIM(log.FIELDGET("MAIL").asString()), "rs@schule.test");
  EXPECT_FALSE(platform::ALLTRIM(log.FIELDGET("FEHLER").asString()).empty());
  log.CLOSE();
  // The raw bytes of the table are searched, so the password may not stand in any field of any
  // row.
  EXPECT_EQ(mv::testing::readFile(table).find("Hersteller#Pw20Zeich"), std::string::npos);

  // dbfread reads both tables: the error rows, and the teacher table with its 12 fields in 241 bytes.
  teachers(kThree);
  const std::string python = mv::testing::systemPython();
  MV_REQUIRE_TOOL(mv::testing::commandSucceeds(python + " -c 'import dbfread'"), "python3-dbfread");
  EXPECT_EQ(mv::testing::commandOutput(python + " -c \"import dbfread; t = dbfread.DBF('" + table +
                                       "'); print([(f.name, f.type, f.length) for f in t.fields]); "
                                       "print([r['SCHULE'] for r in t])\""),
            "[('DATUM', 'D', 8), ('SCHULE', 'C', 60), ('MAIL', 'C', 100), ('FEHLER', 'C', 254)]\n"
            "['Grundschule Süd', 'Realschule Nord']\n");
  // The record length is the sum of the twelve field lengths plus the deletion mark:
  // 16+7+30+30+1+10+1+14+14+16+100+1 = 240, and one byte more makes 241. A changed field width
  // shows up in both lines.
  EXPECT_EQ(mv::testing::commandOutput(python + " -c \"import dbfread; t = dbfread.DBF('" + teacherTable() +
                                       "'); print(t.header.recordlen, len(t.fields)); "
                                       "print([(f.name, f.type, f.length) for f in t.fields]); "
                                       "print([(r['ZUNAME'], r['AUSWAHL']) for r in t][:2])\""),
            "241 12\n"
            "[('LEHRER_ID', 'N', 16), ('BARCODE', 'C', 7), ('ZUNAME', 'C', 30), ('VORNAME', 'C', 30), ('SEX', 'N', 1), "
            "('KUERZEL', 'C', 10), ('MERKER', 'C', 1), ('KLASSE', 'C', 14), ('KLASSE2', 'C', 14), ('ADRESSE_ID', 'N', 16), "
            "('EMAIL', 'C', 100), ('AUSWAHL', 'L', 1)]\n"
            "[('Muster', True), ('Müller', True)]\n");
}

TEST_F(MailTest, NoSmtpLayerWarnsForEveryTeacher) {
  MailTransportForTesting t;
  t.available = false;
  setMailTransportForTesting(t);
  teachers({{"Muster", "Max", "max@schule.test", true}, {"Beispiel", "Eva", "eva@schule.test", true}});
  writeMail("Host", "127.0.0.1");  // a server is set up; the layer is what is missing
  WINSHELL shell(ShellMode::Admin);
  DLGMAIL d(&shell);
  d.MLENACHRICHT().TEXTVALUE("Text");
  BoxScript script;
  // Three answers for three boxes: one warning for each of the two teachers, then the report,
  // which counts both as not sent.
  script.reply(BOXREPLYOKAY).reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  d.PSHSEND();
  ASSERT_EQ(script.shown().size(), 3u);
  const QString missing = QString::fromUtf8("Die Chilkat-DLL wurde nicht gefunden!\r\n\r\nDieser Menüpunkt kann nicht ausgeführt werden!");
  EXPECT_EQ(script.shown()[0].text, missing);
  EXPECT_EQ(script.shown()[1].text, missing);
  EXPECT_EQ(script.shown()[2].text,
            QString::fromUtf8("Nachricht wurde an 0 Empfänger versandt.\r\n\r\nNicht versandte Nachrichten: 2.\r\nBitte "
                              "Mailadressen prüfen."));
}

TEST_F(MailServerTest, GeneralMailGoesOutWithItsAttachment) {
  SmtpServerOptions o = startTls();
  // The server expects the same address and password that installation() stores below; the two
  // must be changed together.
  o.user = "noreply@hersteller.test";
  o.password = "Hersteller#Pw20Zeich";
  SmtpServer* started = serve(o, false);
  ASSERT_TRUE(started);
  // The port is known only once the server has started, so the installation's settings have to be
  // written after serve().
  installation({{"NoReplyServer", "127.0.0.1:" + std::to_string(started->port())},
                {"NoReplyAdresse", "noreply@hersteller.test"}, {"NoReplyPasswort", "Hersteller#Pw20Zeich"}});
  mv::testing::writeFile(data_ + "Liste.txt", "Zeile\r\n");
  BoxScript script;
  EXPECT_TRUE(CHILKATSENDMAILALLGEMEIN("Formulare", "Anbei die Liste.", "Grundschule Süd", "gs@schule.test",
                                       data_ + "Liste.txt"));
  const auto mails = started->events("mail");
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].value("from").toString(), "noreply@hersteller.test");
  EXPECT_EQ(SmtpServer::recipients(mails[0]), std::vector<std::string>{"gs@schule.test"});
  EXPECT_EQ(SmtpServer::header(mails[0], "To"), QString::fromUtf8("Grundschule Süd <gs@schule.test>"));
  EXPECT_EQ(SmtpServer::header(mails[0], "From"), "noreply@hersteller.test");
  // header() gives the bare address, so the raw text is searched as well to show the angle
  // brackets and that no name stands before them.
  EXPECT_NE(mails[0].value("raw").toString().indexOf("\r\nFrom: <noreply@hersteller.test>\r\n"), -1);
  const QJsonArray att = mails[0].value("attachments").toArray();
  ASSERT_EQ(att.size(), 1);
  // The call was given a full path, but the recipient sees the file name alone.
  EXPECT_EQ(att[0].toObject().value("filename").toString(), "Liste.txt");
  // A mail that went out leaves no error table behind, in contrast to the failures tested above.
  EXPECT_FALSE(std::filesystem::exists(folder_.withSep() + "Fehler/MailFehler.dbf"));
}

}  // namespace
}  // namespace mv::testing
