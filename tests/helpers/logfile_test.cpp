// Tests of the log file and the library version: file names, append and fresh start with backup, the
// debug output, the open retry while another writer holds the file, the error block against golden
// texts (an ordinary error and a Windows exception), and the version numbers.
#include "helpers/log/logfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QStringList>
#include <QtGlobal>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "platform/os/paths.h"
#include "platform/os/registry.h"
#include "platform/runtime/codepage.h"
#include "tests/helpers/core_standin.h"
#include "tests/support/temp_folder.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
using mv::testing::readFile;
using mv::testing::writeFile;
using platform::Usual;

// A Qt message handler is a plain function without a context argument, so the captured lines have
// to live outside the fixture. A test clears the list before it installs the handler.
QStringList gDebugLines;
void captureDebug(QtMsgType, const QMessageLogContext&, const QString& text) { gDebugLines << text; }

// Points drive L:, the registry and the program path into a temporary folder. These settings
// outlive the fixture object, so TearDown has to take them back, and it does so before the members
// go: first core_, which puts the previous services back, then dir_.
class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // INIT does not create folders, so the program's folder must exist before a log can be opened
    // in it.
    fs::create_directories(dir_.path() / "Prog");
    platform::setDriveRoot('L', dir_.path());
    platform::setRegistryFolder(dir_.path() / "reg");
    setLogProgramPathForTesting("L:\\Prog\\App.exe");
  }
  void TearDown() override {
    setLogProgramPathForTesting({});
    platform::setDriveRoot('L', {});
    platform::setRegistryFolder({});
    ::unsetenv("SystemRoot");
  }
  fs::path logFile() const { return dir_.path() / "Prog" / "App.log"; }
  // An ASSERT that fails in here leaves only this helper; the calling test runs on without the
  // registry value.
  static void setWebLogFolder(const std::string& value) {
    platform::RegKey key;
    ASSERT_EQ(platform::regCreateKey(platform::kHkeyLocalMachine, "SYSTEM\\CurrentControlSet\\Services\\W3SVC\\Parameters",
                                     "", platform::kKeyAllAccess, &key),
              platform::kRegOk);
    // Registry strings are stored with their terminating zero, and the size passed below counts
    // it.
    const std::string data = value + '\0';
    // The expandable type goes with values that contain a placeholder such as %SystemRoot%.
    platform::regSetValue(key, "LogFileDirectory", platform::kRegExpandSz, data.data(),
                          static_cast<uint32_t>(data.size()));
  }

  mv::testing::TempFolder dir_;
  mv::testing::CoreStandIn core_;
};

TEST_F(LogFileTest, TheFileNameFollowsTheProgramOrTheGivenName) {
  // Both folders are needed because INIT opens the file at once and LOG2FILE is expected to be
  // true for each case.
  fs::create_directories(dir_.path() / "Prog.2");
  fs::create_directories(dir_.path() / "Andere");
  // The expected name always ends in .log, whatever extension came in. A name without a folder
  // goes next to the program, one with a folder stays there, and an empty or non-text name falls
  // back to the program's own name.
  struct Case { const char* program; Usual name; Usual server; const char* file; };
  const Case cases[] = {
      {"L:\\Prog\\App.exe", Usual(), Usual(), "L:\\Prog\\App.log"},
      {"L:\\Prog\\App.exe", Usual("trace.txt"), Usual(), "L:\\Prog\\trace.log"},
      {"L:\\Prog\\App.exe", Usual("trace"), Usual(), "L:\\Prog\\trace.log"},
      {"L:\\Prog\\App.exe", Usual("L:\\Andere\\Protokoll.txt"), Usual(), "L:\\Andere\\Protokoll.log"},
      {"L:\\Prog\\App.exe", Usual(""), Usual(), "L:\\Prog\\App.log"},
      {"L:\\Prog\\App.exe", Usual(5), Usual(), "L:\\Prog\\App.log"},
      {"L:\\Prog.2\\App", Usual(), Usual(), "L:\\Prog.2\\App.log"},  // a dot in the folder is no extension
      {"L:/Prog/app.bin", Usual(), Usual(), "L:/Prog/app.log"},
      {"L:\\Prog\\App.exe", Usual(), Usual(true), "L:\\Prog\\App.log"},  // no web server: the program folder
      {"L:\\Prog\\App.exe", Usual("trace.txt"), Usual("ja"), "L:\\Prog\\trace.log"},
  };
  for (const Case& c : cases) {
    setLogProgramPathForTesting(c.program);
    LOGFILE log;
    log.INIT(c.name, c.server);
    EXPECT_EQ(log.FNAME(), c.file) << c.program;
    EXPECT_TRUE(log.LOG2FILE()) << c.file;
    EXPECT_TRUE(log.APPEND());
  }
  setLogProgramPathForTesting("L:\\Prog\\App.exe");
  LOGFILE log;
  EXPECT_FALSE(log.LOG2FILE()) << "false until INIT opened the file";
  log.INIT();
  // Outside server mode both paths name the program's folder, SERVERPATH with the closing
  // backslash and LOGPATH without it.
  EXPECT_EQ(log.SERVERPATH(), "L:\\Prog\\");
  EXPECT_EQ(log.LOGPATH(), "L:\\Prog");
  EXPECT_TRUE(fs::exists(logFile()));
}

TEST_F(LogFileTest, ServerModeTakesTheWebServersLogFolder) {
  fs::create_directories(dir_.path() / "inetpub" / "logs");
  fs::create_directories(dir_.path() / "Windows" / "System32" / "LogFiles");
  setWebLogFolder("L:\\inetpub\\logs");
  LOGFILE direct;
  direct.INIT(Usual("Dienst.txt"), Usual(true));
  EXPECT_EQ(direct.FNAME(), "L:\\inetpub\\logs\\Dienst.log");
  EXPECT_TRUE(direct.LOG2FILE());

  setWebLogFolder("%SystemRoot%\\System32\\LogFiles");
  ::setenv("SystemRoot", "L:\\Windows", 1);
  LOGFILE placeholder;
  // No name is given, so App.log comes from the program path while the folder comes from the
  // registry value with the variable filled in.
  placeholder.INIT(Usual(), Usual(true));
  EXPECT_EQ(placeholder.FNAME(), "L:\\Windows\\System32\\LogFiles\\App.log");
  EXPECT_TRUE(fs::exists(dir_.path() / "Windows" / "System32" / "LogFiles" / "App.log"));
  ::unsetenv("SystemRoot");
  // A second INIT on the same object works out the name anew. With the variable unset, a fixed
  // folder takes the place of the placeholder, and its doubled backslash after the colon is part
  // of the expected text. Only the name is checked here, as the fixture maps no drive C:.
  placeholder.INIT(Usual(), Usual(true));
  EXPECT_EQ(placeholder.FNAME(), "c:\\\\winnt\\System32\\LogFiles\\App.log");
}

TEST_F(LogFileTest, AppendOrStartAfreshWithABackup) {
  writeFile(logFile(), "alt\r\n");
  LOGFILE log;
  // The third argument chooses between appending and starting afresh. With true the old line
  // stays, and each message is added behind it with its own line end.
  log.INIT(Usual(), Usual(false), Usual(true));
  EXPECT_TRUE(log.DEBUGMSG("eins"));
  EXPECT_TRUE(log.DEBUGMSG("zwei äö"));
  EXPECT_EQ(readFile(logFile()), "alt\r\neins\r\nzwei \xE4\xF6\r\n") << "CR LF, code page 1252";

  LOGFILE fresh;
  // With false the old content goes to a file with the extension .bak, and the log is there again
  // but empty.
  fresh.INIT(Usual(), Usual(), Usual(false));
  EXPECT_FALSE(fresh.APPEND());
  EXPECT_EQ(fresh.BACKUPNAME(), "L:\\Prog\\App.bak");
  EXPECT_EQ(readFile(dir_.path() / "Prog" / "App.bak"), "alt\r\neins\r\nzwei \xE4\xF6\r\n");
  EXPECT_EQ(readFile(logFile()), "");
  EXPECT_TRUE(fresh.DEBUGMSG("neu"));
  LOGFILE again;
  again.INIT(Usual(), Usual(), Usual(false));
  EXPECT_EQ(readFile(dir_.path() / "Prog" / "App.bak"), "neu\r\n") << "a second start replaces the backup";
  EXPECT_EQ(readFile(logFile()), "");

  LOGFILE notThere;
  // Without an earlier file there is no backup, and BACKUPNAME stays empty instead of naming a
  // file that does not exist.
  notThere.INIT(Usual("Neu.log"), Usual(), Usual(false));
  EXPECT_TRUE(fs::exists(dir_.path() / "Prog" / "Neu.log"));
  EXPECT_FALSE(fs::exists(dir_.path() / "Prog" / "Neu.bak")) << "nothing to back up";
  EXPECT_EQ(notThere.BACKUPNAME(), "");

  // The assignments take only a value of their type.
  EXPECT_EQ(log.FNAME(Usual(5)), "L:\\Prog\\App.log");
  // Each call returns the value in force after it. A text and the number 0 are no logic values, so
  // APPEND and LOG2FILE stay true; only a real false is taken.
  EXPECT_TRUE(log.APPEND(Usual("nein")));
  EXPECT_FALSE(log.APPEND(Usual(false)));
  EXPECT_TRUE(log.LOG2FILE(Usual(0)));
  EXPECT_EQ(log.BACKUPNAME(Usual("L:\\Prog\\Alt.sik")), "L:\\Prog\\Alt.sik");
}

TEST_F(LogFileTest, WithoutAFileLinesGoToTheDebugOutput) {
  gDebugLines.clear();
  // The handler is put back further down. Only EXPECT checks stand in between, because an ASSERT
  // that fails would leave the test early with the capturing handler still installed.
  QtMessageHandler previous = qInstallMessageHandler(captureDebug);
  LOGFILE missing;
  missing.INIT(Usual("L:\\Fehlt\\Protokoll.txt"));
  EXPECT_FALSE(missing.LOG2FILE());
  EXPECT_FALSE(missing.DEBUGMSG("")) << "nothing to send";
  EXPECT_TRUE(missing.DEBUGMSG("an den Debugger"));
  // The error block is not sent to the debug output: the list checked at the end holds just the
  // two messages.
  missing.DUMPERROR(LogErrorObject{});
  EXPECT_FALSE(fs::exists(dir_.path() / "Fehlt"));

  writeFile(logFile(), "geschützt\r\n");
  // Takes away all write bits. Root could still open such a file for writing, so the refusal must
  // come from looking at the bits if the test is to pass for root too.
  fs::permissions(logFile(), fs::perms::owner_read | fs::perms::group_read);
  LOGFILE readOnly;
  readOnly.INIT();
  EXPECT_FALSE(readOnly.LOG2FILE()) << "a file without write bits cannot be used";
  EXPECT_TRUE(readOnly.DEBUGMSG("auch an den Debugger"));
  qInstallMessageHandler(previous);
  EXPECT_EQ(gDebugLines, (QStringList{"an den Debugger", "auch an den Debugger"}));
  fs::permissions(logFile(), fs::perms::owner_write, fs::perm_options::add);
}

TEST_F(LogFileTest, AWriterHoldingTheFileIsWaitedForAndThenGivenUp) {
  LOGFILE log;
  log.INIT();
  ASSERT_TRUE(log.LOG2FILE());
  const int other = ::open(logFile().c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  // The zeroed fields matter: start 0 and length 0 lock the whole file, however far it grows, and
  // this kind of lock requires a process id of 0.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  // The lock belongs to this open file description, not to the process. An ordinary process lock
  // would not conflict with the log's own access, since both happen in the same process.
  ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);
  EXPECT_FALSE(log.DEBUGMSG("blockiert")) << "ten attempts, then given up";
  log.DUMPERROR(LogErrorObject{});
  // Neither the message nor the error block reached the file while it was locked.
  EXPECT_EQ(readFile(logFile()), "");
  LOGFILE during;
  during.INIT();
  EXPECT_TRUE(during.LOG2FILE()) << "a sharing conflict at INIT still counts as a usable file";
  ::close(other);
  // Closing the only descriptor released the lock, and the same object writes again without a new
  // INIT. The given up line is not made up for: the file holds only the new one.
  EXPECT_TRUE(log.DEBUGMSG("frei"));
  EXPECT_EQ(readFile(logFile()), "frei\r\n");
}

// The file as written, with the date line after the version line checked and replaced by "<Datum>".
std::string blockOf(const fs::path& file) {
  // The log is written in code page 1252 while the expected texts are UTF-8, so it is converted
  // before comparing.
  std::string text = platform::cp1252ToUtf8(readFile(file));
  const std::string version = "Merovista C++ Runtime 1.0\r\n";
  const size_t from = text.find(version);
  // Without the version line the text comes back unchanged, so the caller's comparison fails and
  // shows what was really written.
  if (from == std::string::npos) return text;
  const size_t start = from + version.size();
  const size_t end = text.find("\r\n", start);
  const std::string date = text.substr(start, end - start);
  EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)"))) << date;
  return text.replace(start, end - start, "<Datum>");
}

TEST_F(LogFileTest, AnErrorBlockIsWrittenAsLabelledLines) {
  LogErrorObject e;
  e.SUBSYSTEM = "DBFCDX";
  e.SUBCODE = 1001;
  e.GENCODE = 21;
  e.OSCODE = 2;
  e.ARGTYPE = 2;
  e.FUNCPTR = 0;
  e.ARGNUM = 1;
  e.FUNCSYM = "DBUSEAREA";
  e.SEVERITY = 2;
  e.CANDEFAULT = true;
  e.CANRETRY = true;
  e.CANSUBSTITUTE = false;
  e.OPERATION = "OPEN";
  e.DESCRIPTION = "Datei nicht gefunden";
  e.FILENAME = "C:\\Daten\\Schüler.dbf";
  e.TRIES = 1;
  e.FILEHANDLE = 0;
  e.SUBCODETEXT = "Öffnen";
  e.ARG = "Schueler";
  e.ARGTYPEREQ = 2;
  e.MAXSIZE = 0;
  e.SUBSTITUTETYPE = 0;
  e.CALLFUNCSYM = "WINSHELL:ZEUGNIS";
  // The stack text is split at its line ends. Each part gets quotes and a line of its own, and
  // only the first carries the label. The block prints it after GenCode, whatever the order of
  // assignment here.
  e.STACK = Usual("ZEUGNIS (12)\r\nSTART (3)\r\nMAIN (1)");
  LOGFILE log;
  log.INIT();
  // An earlier line shows that the block is appended and that the version line need not stand near
  // the start of the file.
  log.DEBUGMSG("davor");
  log.DUMPERROR(e);
  EXPECT_EQ(blockOf(logFile()),
            "davor\r\n"
            "***********************ERROR********************************\r\n"
            "Merovista C++ Runtime 1.0\r\n"
            "<Datum>\r\n"
            " \r\n"
            "Error Object created:\r\n"
            "--------------------\r\n"
            "SubSystem       :DBFCDX\r\n"
            "SubCode         :1001\r\n"
            "GenCode         :Fehler beim Öffnen\r\n"
            "Stack           :'ZEUGNIS (12)'\r\n"
            "                :'START (3)'\r\n"
            "                :'MAIN (1)'\r\n"
            "OsCode          :2\r\n"
            "ArgType         :STRING\r\n"
            "FuncPtr         :0\r\n"
            "ArgNum          :1\r\n"
            "FuncSym         :DBUSEAREA\r\n"
            "Severity        :2\r\n"
            "CanDefault      :.T.\r\n"
            "CanRetry        :.T.\r\n"
            "CanSubstitute   :.F.\r\n"
            "Operation       :OPEN\r\n"
            "Description     :Datei nicht gefunden\r\n"
            "FileName        :C:\\Daten\\Schüler.dbf\r\n"
            "Tries           :1\r\n"
            "FileHandle      :0\r\n"
            "SubCodeText     :Öffnen\r\n"
            "Arg             :Schueler\r\n"
            "ArgTypeReq      :STRING\r\n"
            "MaxSize         :0\r\n"
            "SubstituteType  :TYP 0\r\n"
            "CallFuncSym     :WINSHELL:ZEUGNIS\r\n"
            "--------------------\r\n");
}

TEST_F(LogFileTest, AWindowsExceptionShowsItsFieldsInHex) {
  LogErrorObject e;
  e.SUBSYSTEM = "BASE";
  e.SUBCODE = 5333;
  e.GENCODE = 0;
  // Going through an unsigned value keeps the number positive in 64 bits; it is printed as the
  // eight hex digits C0000005.
  e.OSCODE = static_cast<int64_t>(0xC0000005u);
  e.ARGTYPE = 0;
  // 4198400 is 401000 in hex and is printed with eight digits as the exception address.
  e.FUNCPTR = 4198400.0;
  e.ARGNUM = 2;
  // In this block the text is shown byte by byte in hex: A and B become 41 and 42.
  e.FUNCSYM = "AB";
  e.STACK = Usual("");  // an empty stack text gives no stack lines
  LOGFILE log;
  log.INIT();
  log.DUMPERROR(e);
  // Fields that were not set print as NIL, but the two type codes ArgTypeReq and SubstituteType go
  // through the type name lookup and show TYP 0.
  EXPECT_EQ(blockOf(logFile()),
            "***********************ERROR********************************\r\n"
            "Merovista C++ Runtime 1.0\r\n"
            "<Datum>\r\n"
            " \r\n"
            "Error Object created:\r\n"
            "--------------------\r\n"
            "SubSystem       :BASE\r\n"
            "SubCode         :5333\r\n"
            "GenCode         :Code 0\r\n"
            "ExceptionCode   :C0000005\r\n"
            "ExceptionFlags  :00000000\r\n"
            "ExceptionAddress:00401000\r\n"
            "ParamNumber     :2\r\n"
            "ExceptionInfo   :41 42 \r\n"
            "Severity        :NIL\r\n"
            "CanDefault      :NIL\r\n"
            "CanRetry        :NIL\r\n"
            "CanSubstitute   :NIL\r\n"
            "Operation       :NIL\r\n"
            "Description     :NIL\r\n"
            "FileName        :NIL\r\n"
            "Tries           :NIL\r\n"
            "FileHandle      :NIL\r\n"
            "SubCodeText     :NIL\r\n"
            "Arg             :NIL\r\n"
            "ArgTypeReq      :TYP 0\r\n"
            "MaxSize         :NIL\r\n"
            "SubstituteType  :TYP 0\r\n"
            "CallFuncSym     :NIL\r\n"
            "--------------------\r\n");
}

TEST(WinDllVersion, TheCommonControlsReportVersionSix) {
  // The name counts with or without its extension and in upper or lower case, and DLL() gives it
  // back as passed. A name without version data starts with 0.0 and no NT flag.
  struct Case { const char* dll; uint32_t major, minor; bool nt; };
  const Case cases[] = {{"COMCTL32", 6, 10, true}, {"comctl32.dll", 6, 10, true}, {"KERNEL32", 0, 0, false},
                        {"", 0, 0, false}};
  for (const Case& c : cases) {
    WINDLLVERSION v(c.dll);
    EXPECT_EQ(v.DLL(), c.dll);
    EXPECT_EQ(v.MAJORVERSION, c.major) << c.dll;
    EXPECT_EQ(v.MINORVERSION, c.minor) << c.dll;
    EXPECT_EQ(v.ISWINNT(), c.nt) << c.dll;
  }
  WINDLLVERSION v;
  EXPECT_FALSE(v.ISWINNT()) << "false before a version was read";
  v.DLL("COMCTL32");
  // The new name is taken although no version is found for it, so name and numbers no longer
  // belong together. A fresh object would show 0 here.
  v.DLL("NICHTGELADEN.DLL");
  EXPECT_EQ(v.CDLLNAME, "NICHTGELADEN.DLL");
  EXPECT_EQ(v.MAJORVERSION, 6u) << "an unknown library leaves the numbers as they were";
}

}  // namespace
}  // namespace mv
