// The error handler: quiet lock and sharing failures, the log entry read back, the error text, the
// buttons offered and what each answer does, and failures raised through the platform hook.
#include "core/errors/errorhandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/startup/conventions.h"
#include "core/errors/errorlog.h"
#include "core/settings/globals.h"
#include "core/settings/secrets.h"
#include "platform/runtime/codepage.h"
#include "tests/support/temp_folder.h"

namespace mv {

using platform::Usual;

namespace {

using platform::Failure;
using platform::FailureKind;

// Dialog and program end are both replaced by hooks. The dialog hook keeps the latest request in
// shown_, counts the calls and returns answer_, so a test sets answer_ first and then looks at
// what was asked. Both hooks capture the fixture and must be taken out again before it goes.
class ErrorHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AXITGLOBAL();
    setDefaultFolder(folder_.path().string());
    setErrorLogging(true);
    setNetErr(false);
    previousDialog_ = setErrorDialog([this](const ErrorDialogRequest& r) {
      shown_ = r;
      ++dialogs_;
      return answer_;
    });
    previousTerminate_ = setTerminate([this](int code) { exitCode_ = code; });
  }
  void TearDown() override {
    setErrorDialog(previousDialog_);
    setTerminate(previousTerminate_);
    setDefaultFolder("");
    clearAddedSecrets();
    AXITGLOBAL();
  }
  std::filesystem::path logPath() const { return folder_.path() / "VOERROR.LOG"; }
  // The log is stored in code page 1252, while the expected texts in this file are UTF-8, so the
  // content is converted before it is searched.
  std::string logText() const { return platform::cp1252ToUtf8(mv::testing::readFile(logPath())); }

  mv::testing::TempFolder folder_;
  int answer_ = 1;
  int dialogs_ = 0;
  // Empty until the terminate hook runs, so any exit code, zero included, can be told from no exit
  // at all.
  std::optional<int> exitCode_;
  ErrorDialogRequest shown_;
  ErrorDialogFn previousDialog_;
  TerminateFn previousTerminate_;
};

// The operation is always "OPEN", which the log test below expects as a row of its own.
Failure failure(FailureKind kind, int os, int sub, std::string file = "", std::string text = "") {
  Failure f;
  f.kind = kind;
  f.osCode = os;
  f.subCode = sub;
  f.file = std::move(file);
  f.operation = "OPEN";
  f.description = std::move(text);
  return f;
}

TEST_F(ErrorHandlerTest, LockAndSharingFailuresAreQuiet) {
  // A failure counts as quiet by its kind or by its codes: the last two have the general kind, yet
  // 32 with the open subcode and 33 with the lock subcode are treated like the first two.
  const Failure quiet[] = {
      failure(FailureKind::Sharing, 32, platform::kSubOpen, "Schueler.dbf"),
      failure(FailureKind::Lock, 33, platform::kSubLockFailed, "Schueler.dbf"),
      failure(FailureKind::General, 32, platform::kSubOpen, "Klassen.dbf"),  // sharing by its codes
      failure(FailureKind::General, 33, platform::kSubLockFailed, "Klassen.dbf"),
  };
  for (const Failure& f : quiet) {
    // Reset for each failure, so that NETERR() being true afterwards is the work of this one and
    // not of the one before.
    setNetErr(false);
    EXPECT_EQ(answerFailure(f), platform::FailureAnswer::Fail);
    EXPECT_TRUE(NETERR());
  }
  // Checked once after the loop: none of the four failures may have shown a dialog or even created
  // the log file.
  EXPECT_EQ(dialogs_, 0);
  EXPECT_FALSE(std::filesystem::exists(logPath()));
}

TEST_F(ErrorHandlerTest, OtherErrorIsLoggedInDefaultFolderAndShown) {
  SETGLOBAL(key::XQPRGNAME, "Merovista");
  SETGLOBAL(key::XQVERSION, "9.2.006");
  SETGLOBAL(key::ERSTELLUNGSDATUM, "16.05.2023");
  SETGLOBAL(key::XQEXE, "merovista");
  {
    // The frames last until the end of this block. The innermost comes first in the stack, so
    // DTAZEUGNIS:POSTINIT is entry 0 and WINSHELL:ZEUGNIS entry 1.
    MV_CALLFRAME("WINSHELL:ZEUGNIS");
    MV_CALLFRAME("DTAZEUGNIS:POSTINIT");
    Failure f = failure(FailureKind::General, 2, platform::kSubMemoMissing,
                        (folder_.path() / "Verbal.fpt").string(), "Die Memodatei fehlt.");
    EXPECT_EQ(answerFailure(f), platform::FailureAnswer::Fail);  // answer 1: ignore
  }
  // The flag is set only for lock and sharing failures; an ordinary error that is logged and shown
  // leaves it alone.
  EXPECT_FALSE(NETERR());
  ASSERT_EQ(dialogs_, 1);
  EXPECT_EQ(shown_.caption, "Fehler");
  ASSERT_EQ(shown_.callStack.size(), 2u);
  EXPECT_NE(shown_.callStack[0].find("DTAZEUGNIS:POSTINIT (Zeile: "), std::string::npos);

  const std::string log = logText();
  const std::string header = std::string(60, '*') + "Fehler :";
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // log begins with the header.
  ASSERT_EQ(log.rfind(header, 0), 0u) << log;
  const std::string rowsInOrder[] = {
      "\r\nDatum: ", "  Uhrzeit: ", "\r\n\r\nProgrammname: Merovista 9.2.006\r\n",
      "Erstellungsdatum: 16.05.2023\r\n", "Programmdatei: merovista\r\n", "Betriebssystem: ",
      "Prozessortyp: ", "Arbeitsspeicher: ", " MB / ", " MB\r\n\r\n",
      "Fehlermeldung: FEHLER BEIM ÖFFNEN\r\nDie Memodatei fehlt.\r\n", "Subsystem: DBFCDX\r\n",
      "Error Subcode: 2035\r\n", "Operation: OPEN\r\n", "Datei: Verbal.fpt\r\n", "Pfad: ",
      "Erläuterung: Die Memodatei fehlt.\r\n\r\n", "Callstack: \r\n", "DTAZEUGNIS:POSTINIT (Zeile: ",
      "WINSHELL:ZEUGNIS (Zeile: "};
  // Each search starts where the last hit ended, so the rows must appear in this order. What
  // stands between them, such as date, memory size and line numbers, is left open because it
  // differs from run to run.
  size_t at = 0;
  for (const std::string& row : rowsInOrder) {
    size_t found = log.find(row, at);
    ASSERT_NE(found, std::string::npos) << "missing after " << at << ": " << row << "\n" << log;
    at = found + row.size();
  }
  // The file is in code page 1252: "Ö" is one byte.
  EXPECT_NE(mv::testing::readFile(logPath()).find("\xD6"), std::string::npos);

  // A second error appends a second entry.
  MYDEFERROR(errorFromValue(Usual("x")));
  const std::string twice = logText();
  EXPECT_NE(twice.find(header, header.size()), std::string::npos);
  EXPECT_EQ(twice.rfind(log, 0), 0u);
}

TEST_F(ErrorHandlerTest, ErrorMessageRows) {
  ErrorInfo plain;
  // Without a general code there is no standard text, so the description takes its place in the
  // first row and still appears again as the explanation.
  plain.genCode = kGenNone;
  plain.description = "Kein Drucker";
  EXPECT_EQ(ERRORMESSAGE(plain), "Fehlermeldung: Kein Drucker\r\nErläuterung: Kein Drucker\r\n");

  ErrorInfo warn;
  // Severity 1 turns the heading into "Warnung" and the dialog caption with it. Only rows whose
  // fields are filled appear, and the type numbers are written as names: 3 as INTEGER, 2 as
  // STRING.
  warn.severity = 1;
  warn.genCode = kGenArg;
  warn.arg = "7";
  warn.argType = 3;
  warn.argNum = 2;
  warn.argTypeReq = 2;
  warn.funcSym = "SUBSTR";
  warn.subCode = 5;
  warn.subCodeText = "zu lang";
  EXPECT_EQ(ERRORMESSAGE(warn),
            "Warnung :  UNGÜLTIGES ARGUMENT\r\nError Subcode: 5 (zu lang)\r\nFunktion: SUBSTR\r\n"
            "Argument: 7\r\nTyp: INTEGER\r\n2. Argument \r\nErwarteter Typ: STRING\r\n");

  ErrorInfo file;
  file.genCode = kGenCreate;
  // The blanks around the name are cut off, and it is split at the last slash into file and
  // folder.
  file.fileName = " /daten/MRVDaten/Klassen.dbf ";
  const std::string text = ERRORMESSAGE(file);
  EXPECT_NE(text.find("Datei: Klassen.dbf\r\nPfad: /daten/MRVDaten/\r\n"), std::string::npos) << text;

  answer_ = 1;
  // Answer 1 counts only if ignore is offered, and this flag offers it; otherwise the answer would
  // be taken as abort.
  warn.canDefault = true;
  MYDEFERROR(warn);
  EXPECT_EQ(shown_.caption, "Warnung");
  EXPECT_EQ(shown_.text.rfind("Warnung : ", 0), 0u);
}

TEST_F(ErrorHandlerTest, ButtonsOffered) {
  struct Case { bool canDefault, canSubstitute, canRetry; int gen; bool ignore, retry; };
  // Ignore is offered when a default or a substitute is possible, retry when canRetry is set.
  // Abort is there in each case, even when nothing else is.
  const Case cases[] = {
      {false, false, false, kGenArg, false, false}, {true, false, false, kGenArg, true, false},
      {false, true, false, kGenArg, true, false},   {false, false, true, kGenOpen, false, true},
      {true, false, true, kGenNoVar, true, false},  // code 14 never offers retry
  };
  // Answer 0 ends the program in real use; here the terminate hook only notes it, so the loop can
  // go on to the next case.
  answer_ = 0;
  for (const Case& c : cases) {
    ErrorInfo e;
    e.genCode = c.gen;
    e.canDefault = c.canDefault;
    e.canSubstitute = c.canSubstitute;
    e.canRetry = c.canRetry;
    MYDEFERROR(e);
    EXPECT_EQ(shown_.ignore, c.ignore) << c.gen;
    EXPECT_EQ(shown_.retry, c.retry) << c.gen;
    EXPECT_TRUE(shown_.abort);
  }
}

TEST_F(ErrorHandlerTest, AnswersDecideWhatHappens) {
  ErrorInfo e;
  e.genCode = kGenWrite;
  e.canDefault = true;
  e.canRetry = true;
  struct Case { int answer; bool substitute; ErrorReply reply; bool ended; };
  // The same answer 1 gives Fail or Substitute depending on canSubstitute. Answers 3 and 0 both
  // end the program with the error's general code, and the reply is Fail because the hook returns.
  const Case cases[] = {
      {1, false, ErrorReply::Fail, false}, {1, true, ErrorReply::Substitute, false},
      {2, false, ErrorReply::Retry, false}, {3, false, ErrorReply::Fail, true},
      {0, false, ErrorReply::Fail, true},
  };
  for (const Case& c : cases) {
    exitCode_.reset();
    answer_ = c.answer;
    e.canSubstitute = c.substitute;
    EXPECT_EQ(MYDEFERROR(e), c.reply) << c.answer;
    EXPECT_EQ(exitCode_.has_value(), c.ended) << c.answer;
    if (c.ended) {
      EXPECT_EQ(*exitCode_, kGenWrite);
    }
  }
  // Abort inside a recovery scope unwinds to it instead of ending the program.
  exitCode_.reset();
  answer_ = 3;
  // Declared after the loop on purpose: while the scope is open, abort no longer ends the program
  // but comes back as the reply Abort and marks the scope.
  RecoveryScope scope;
  EXPECT_EQ(MYDEFERROR(e), ErrorReply::Abort);
  EXPECT_TRUE(scope.aborted());
  EXPECT_FALSE(exitCode_.has_value());
  // An answer for a button that was not offered counts as abort.
  e.canRetry = false;
  answer_ = 2;
  // The scope is still open, so the refused retry shows up as Abort and not as an exit.
  EXPECT_EQ(MYDEFERROR(e), ErrorReply::Abort);
}

TEST_F(ErrorHandlerTest, PlainValueBecomesCode28) {
  answer_ = 1;
  // A value that is no error object is wrapped in one: the message names the wrong class, the
  // function row says DEFERROR, and the value itself appears as the argument with its type.
  MYDEFERROR(Usual("kein Fehlerobjekt"));
  EXPECT_EQ(shown_.text.rfind("Fehlermeldung: FALSCHE KLASSE\r\n", 0), 0u) << shown_.text;
  EXPECT_NE(shown_.text.find("Funktion: DEFERROR\r\n"), std::string::npos);
  EXPECT_NE(shown_.text.find("Argument: kein Fehlerobjekt\r\nTyp: STRING\r\n"), std::string::npos);
  EXPECT_NE(logText().find("Argument: kein Fehlerobjekt"), std::string::npos);
  ErrorInfo e = errorFromValue(Usual(42));
  EXPECT_EQ(e.genCode, 28);
  EXPECT_EQ(e.arg, "42");
}

TEST_F(ErrorHandlerTest, UnwritableLogStillShowsDialog) {
  std::filesystem::create_directory(logPath());  // a folder where the file should go
  ErrorInfo e;
  e.genCode = kGenRead;
  // Neither ignore nor retry is offered here, so the preset answer 1 counts as abort. The hook
  // returns and the reply is Fail. The blocked log must not keep the dialog from coming up.
  EXPECT_EQ(MYDEFERROR(e), ErrorReply::Fail);
  EXPECT_EQ(dialogs_, 1);
  // Logging off: no file at all.
  std::filesystem::remove(logPath());
  setErrorLogging(false);
  MYDEFERROR(e);
  EXPECT_FALSE(std::filesystem::exists(logPath()));
  EXPECT_EQ(dialogs_, 2);
}

TEST_F(ErrorHandlerTest, NoSecretInLogOrDialog) {
  // Secrets come from two sources, certain globals and explicit registration, and are then placed
  // in the argument, the description and the call stack, so each way into the log and the dialog
  // is covered.
  SETGLOBAL(key::CWP, "Tsr#Start9");
  SETGLOBAL(key::ZIPPW, "Abcde12");
  addSecret("Vorgabe-PW");
  ErrorInfo e;
  e.genCode = kGenArg;
  e.arg = "Tsr#Start9";
  e.description = "Archiv mit Abcde12 und Vorgabe-PW nicht lesbar";
  e.callStack = {{"ZIPPEN Abcde12", 10}};
  MYDEFERROR(e);
  const std::string log = logText();
  for (const char* secret : {"Tsr#Start9", "Abcde12", "Vorgabe-PW"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    EXPECT_EQ(shown_.text.find(secret), std::string::npos) << secret;
    EXPECT_EQ(shown_.callStack[0].find(secret), std::string::npos) << secret;
  }
  // The row itself has to remain with the value replaced, so masking cannot pass by dropping the
  // argument altogether.
  EXPECT_NE(log.find("Argument: ********"), std::string::npos);
}

TEST_F(ErrorHandlerTest, InstalledHandlerAnswersRaisedFailures) {
  auto installed = INSTALLERRORHANDLER();
  answer_ = 2;  // retry
  // Code 5 is neither a lock nor a sharing failure, so it reaches the dialog. Answer 2 coming back
  // as Retry also shows that retry was offered for it.
  Failure f = failure(FailureKind::General, 5, platform::kSubOpen, "Klassen.dbf", "Zugriff verweigert");
  EXPECT_EQ(platform::raiseFailure(f), platform::FailureAnswer::Retry);
  EXPECT_EQ(dialogs_, 1);
  {
    // An operation's own handler for a section, then MYDEFERROR again.
    platform::ScopedErrorHandler own([](const Failure&) { return platform::FailureAnswer::Fail; });
    EXPECT_EQ(platform::raiseFailure(f), platform::FailureAnswer::Fail);
    EXPECT_EQ(dialogs_, 1);
  }
  EXPECT_EQ(platform::raiseFailure(f), platform::FailureAnswer::Retry);
  EXPECT_EQ(dialogs_, 2);
}

}  // namespace
}  // namespace mv
