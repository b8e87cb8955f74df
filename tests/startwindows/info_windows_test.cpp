// The operating system's version text from injected version records, the start-up step that keeps it,
// and the system information: its text byte for byte in both editions, the folders of administrator
// mode opened through the launcher fake, the window geometry kept only by OK, and the screenshots.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <cmath>
#include <set>
#include <QSysInfo>
#include <string>
#include <vector>

#include "core/common/fileutils.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "core/shell/fenster.h"
#include "platform/gui/app.h"
#include "startwindows/dlgsysinfo.h"
#include "startwindows/osversion.h"
#include "startwindows/sysinfo.h"
#include "tests/startwindows/startwindows_fixture.h"
#include "tests/support/env_guard.h"
#include "tests/support/fake_launcher.h"
#include "tests/support/start_step.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using platform::gui::testing::BoxScript;

// Checks the version text and the system information against made-up values. The provider puts
// itself in place for as long as it lives, so it has to exist before an OSVERSION is built, which
// asks for its record at once and again on REFRESH. The start-up step puts that name into the
// global MYOS, and the window shows MYOS among the other values. The window tests run the command
// "SYSTEMINFO" with a script that works the dialog, and compare its text with one put together
// from the same settings.
class RecordProvider : public VersionProvider {
 public:
  explicit RecordProvider(VersionRecord r) : record(std::move(r)) { setVersionProvider(this); }
  // Takes the pointer back, so no later query reaches an object that is gone.
  ~RecordProvider() override { setVersionProvider(nullptr); }
  // Hands out a copy of the record as it is now; a test can change the member and have the next
  // query see it.
  VersionRecord query() override { return record; }
  VersionRecord record;
};

// Builds a successful answer. The defaults, no service pack and product type 1, let most rows of
// the tables below name just platform, major and minor.
VersionRecord record(uint32_t platform, uint32_t major, uint32_t minor, const char* servicePack = "",
                     uint8_t productType = 1) {
  VersionRecord r;
  r.platform = platform;
  r.major = major;
  r.minor = minor;
  r.servicePack = servicePack;
  r.productType = productType;
  // The same in each record, which is why the loop below can expect 7601 in every case.
  r.build = 7601;
  return r;
}

// The name hangs on platform, then major, then minor; a combination without a name gives an empty
// text and no error, as 2, 10, 0 does.
TEST(OsVersion, NamesOfTheVersionTable) {
  struct Case {
    VersionRecord r;
    const char* name;
  };
  // Two pairs need more than the numbers. For 1, 4, 10 the second character of the service pack
  // decides: " A" is the Second Edition, while "A" and " B" are not. For 2, 6, 0 the product type
  // does: 1 gives Vista, 3 the server's name.
  const Case cases[] = {
      {record(0, 3, 10), "Win32S  Version on Windows 3.1 "},
      {record(1, 4, 0), "Windows 95"},
      {record(1, 4, 10, " A"), "Windows 98 Second Edition"},
      {record(1, 4, 10, " B"), "Windows 98"},
      {record(1, 4, 10, "A"), "Windows 98"},
      {record(1, 4, 90), "Windows ME"},
      {record(1, 4, 20), ""},
      {record(2, 3, 10), "Windows NT 3.51"},
      {record(2, 3, 50), "Windows NT 3.51"},
      {record(2, 4, 0), "Windows NT4"},
      {record(2, 5, 0), "Windows 2000"},
      {record(2, 5, 1), "Windows XP"},
      {record(2, 5, 2), "Windows Server 2003"},
      {record(2, 6, 0, "", 1), "Windows Vista"},
      {record(2, 6, 0, "", 3), "Windows Server Longhorn"},
      {record(2, 6, 1), "Windows 7"},
      {record(2, 6, 2), "Windows 8"},
      {record(2, 6, 3), ""},
      {record(2, 10, 0), ""},
      {record(2, 0, 0), ""},
      {record(3, 6, 1), ""},
  };
  for (const Case& c : cases) {
    // Made anew in each round and before the OSVERSION, which reads its record while it is
    // constructed.
    RecordProvider provider(c.r);
    const OSVERSION v;
    EXPECT_EQ(v.SOSNAME, c.name) << c.r.platform << " " << c.r.major << "." << c.r.minor << " " << c.r.servicePack;
    EXPECT_EQ(v.DWMAJORVERSION, c.r.major);
    EXPECT_EQ(v.DWMINORVERSION, c.r.minor);
    EXPECT_EQ(v.DWPLATFORMID, c.r.platform);
    EXPECT_EQ(v.DWBUILDNUMBER, 7601u);
  }
}

// Covers the notes added to the name and the reading of a failed query.
TEST(OsVersion, SessionNotesAndFailure) {
  struct Case {
    VersionRecord r;
    bool control;
    bool session;
    const char* name;
  };
  // Each note brings its own leading blanks and is added to the end, the services note before the
  // session note. An unknown system has an empty name, so its text starts with those blanks.
  const Case cases[] = {
      {record(2, 6, 1), true, false, "Windows 7       Terminal Services currently Running"},
      {record(2, 6, 1), false, true, "Windows 7       App running on a Remote Session"},
      {record(2, 6, 1), true, true,
       "Windows 7       Terminal Services currently Running       App running on a Remote Session"},
      {record(2, 10, 0), true, true, "       Terminal Services currently Running       App running on a Remote Session"},
  };
  for (const Case& c : cases) {
    VersionRecord r = c.r;
    r.remoteControl = c.control;
    r.remoteSession = c.session;
    RecordProvider provider(r);
    EXPECT_EQ(OSVERSION().SOSNAME, c.name);
  }
  // A failed query: the fixed text and zero numbers, without notes; REFRESH asks again.
  VersionRecord failed = record(2, 6, 1, "Service Pack 1");
  failed.succeeded = false;
  // Set on purpose: a failed query must not add the session note that this would otherwise bring.
  failed.remoteSession = true;
  RecordProvider provider(record(2, 6, 1, "Service Pack 1"));
  OSVERSION v;
  EXPECT_EQ(v.SOSNAME, "Windows 7");
  // Changed inside the provider already in place; v keeps the name "Windows 7" until REFRESH asks
  // again.
  provider.record = failed;
  v.REFRESH();
  EXPECT_EQ(v.SOSNAME, "Error in Getting Windows Version");
  EXPECT_EQ(v.DWMAJORVERSION, 0u);
  EXPECT_EQ(v.DWMINORVERSION, 0u);
  EXPECT_EQ(v.DWBUILDNUMBER, 0u);
  EXPECT_EQ(v.DWPLATFORMID, 0u);
  EXPECT_EQ(v.SZCSDVERSION, "Service Pack 1") << "the other fields keep their values";
}

// Looks first at the answer without an injected record, then at the step that stores the name for
// both start sequences.
TEST(OsVersion, ThisSystemAndTheStartUpStep) {
  registerStartWindowCommands();
  for (const char* variable : {"SSH_CONNECTION", "XRDP_SESSION"}) {
    // Both variables are removed in each round. Otherwise a test run from a remote session would
    // bring the note by itself, and the loop could not tell which variable caused it.
    mv::testing::EnvGuard ssh("SSH_CONNECTION", std::nullopt);
    mv::testing::EnvGuard rdp("XRDP_SESSION", std::nullopt);
    {
      // With neither variable set the system counts as platform 2, version 0.0, which has no name,
      // so the text is empty.
      const OSVERSION v;
      EXPECT_EQ(v.DWPLATFORMID, 2u);
      EXPECT_EQ(v.DWMAJORVERSION, 0u);
      EXPECT_EQ(v.DWMINORVERSION, 0u);
      EXPECT_EQ(v.SOSNAME, "");
    }
    // One variable at a time, so each is shown to be enough by itself. The note stands alone
    // because the name is empty.
    mv::testing::EnvGuard set(variable, std::string("10.0.0.1 22"));
    EXPECT_EQ(OSVERSION().SOSNAME, "       App running on a Remote Session") << variable;
  }
  // From here the injected record answers: 2, 6, 2 is "Windows 8" in the table above.
  RecordProvider provider(record(2, 6, 2));
  for (const Sequence s : {Sequence::Merovista, Sequence::Tessaron}) {
    // Emptied for each sequence, so the second cannot pass on the value left by the first.
    SETGLOBAL(key::MYOS, "");
    EXPECT_EQ(mv::testing::runStartupStep(s, "OSVERSION"), StepOutcome::Continue);
    EXPECT_EQ(globalString(key::MYOS), "Windows 8");
  }
}

// Calls the text builder with fixed values, so the result does not depend on the machine, its
// screen or its user.
TEST(SystemInfoText, LinesByteForByte) {
  SystemInfoValues v;
  v.computer = "SEKRETARIAT1";
  v.programName = "merovista";
  v.programFolder = "/opt/merovista/";
  v.schoolRoot = "/srv/schule/";
  v.dataFolder = "/srv/schule/MRVDaten/";
  v.updateFolder = "/srv/schule/Update/";
  v.colourDepth = 24;
  v.fontSize = 96;
  v.screenWidth = 1280;
  v.screenHeight = 1024;
  v.user = "mueller";
  v.osText = "Windows 8";
  v.osShortName = "debian 12";
  v.formsVersion = "3.0.001";
  v.halfYear = 2;
  // Two tabs follow most labels, but one follows the long "Version Zeugnisformulare:", so that its
  // value still starts in the same column. The last line has no line end.
  const std::string school =
      "Computername: \t\tSEKRETARIAT1\r\n"
      "Programm-Datei: \t\tmerovista.exe\r\n"
      "Programm-Pfad: \t\t/opt/merovista/\r\n"
      "Stamm-Pfad: \t\t/srv/schule/\r\n"
      "Daten-Pfad: \t\t/srv/schule/MRVDaten/\r\n"
      "Update-Pfad: \t\t/srv/schule/Update/\r\n"
      "Farbqualität: \t\t24 Bit\r\n"
      "Systemschriftgröße: \t\t96 DPI  (96=normal bzw. klein)\r\n"
      "Monitorauflösung: \t\t1280 x 1024 Pixel\r\n"
      "Benutzername: \t\tmueller\r\n"
      "Betriebssystem: \t\tWindows 8    (debian 12)\r\n"
      "Version Zeugnisformulare: \t3.0.001\r\n"
      "Aktuelles Halbjahr: \t\t2";
  EXPECT_EQ(systemInfoText(v), school);
  // The teacher edition ends with the forms line; empty root and data folders show "---", an empty
  // update folder stays empty.
  v.teacherEdition = true;
  // v goes on from the first check, so only the changed values differ. The half-year stays 2 but
  // is not shown in this edition, and the text then ends with the line break of the forms line.
  v.schoolRoot.clear();
  v.dataFolder.clear();
  v.updateFolder.clear();
  // An empty system name leaves the four blanks before the bracket as they are.
  v.osText.clear();
  EXPECT_EQ(systemInfoText(v),
            "Computername: \t\tSEKRETARIAT1\r\n"
            "Programm-Datei: \t\tmerovista.exe\r\n"
            "Programm-Pfad: \t\t/opt/merovista/\r\n"
            "Stamm-Pfad: \t\t---\r\n"
            "Daten-Pfad: \t\t---\r\n"
            "Update-Pfad: \t\t\r\n"
            "Farbqualität: \t\t24 Bit\r\n"
            "Systemschriftgröße: \t\t96 DPI  (96=normal bzw. klein)\r\n"
            "Monitorauflösung: \t\t1280 x 1024 Pixel\r\n"
            "Benutzername: \t\tmueller\r\n"
            "Betriebssystem: \t\t    (debian 12)\r\n"
            "Version Zeugnisformulare: \t3.0.001\r\n");
}

// Sets up and describes one and the same window: the globals set in SetUp appear as fixed words in
// expected(), so a change to one needs the same change in the other.
class SystemInfoWindow : public mv::testing::StartWindowsTest {
 protected:
  // The window's text with the settings of the test school, as the window must show it: the values of
  // the process, the offscreen screen (800 x 800, 32 bits, 96 dpi) and the keys set here.
  std::string expected(bool teacher) const {
    // Names of the computer, program and user are asked from the same functions as the program's,
    // since they differ from machine to machine.
    std::string text = "Computername: \t\t" + SYSINFO_GETCOMPUTERNAME() + "\r\nProgramm-Datei: \t\t" +
                       SYSINFO_GETEXENAME() + ".exe\r\nProgramm-Pfad: \t\t" + SYSINFO_GETEXEPATH() +
                       "\r\nStamm-Pfad: \t\t" + folder_.withSep() + "\r\nDaten-Pfad: \t\t" + data_ +
                       "\r\nUpdate-Pfad: \t\t\r\nFarbqualität: \t\t32 Bit\r\nSystemschriftgröße: \t\t96 DPI  "
                       "(96=normal bzw. klein)\r\nMonitorauflösung: \t\t800 x 800 Pixel\r\nBenutzername: \t\t" +
                       SYSINFO_GETUSERNAME() + "\r\nBetriebssystem: \t\tWindows 7    (" +
                       (QSysInfo::productType() + " " + QSysInfo::productVersion()).toStdString() +
                       ")\r\nVersion Zeugnisformulare: \t3.0.004\r\n";
    // The half-year line is the one difference between the editions, and it comes without a line
    // end.
    if (!teacher) text += "Aktuelles Halbjahr: \t\t1";
    return text;
  }
  void SetUp() override {
    StartWindowsTest::SetUp();
    SETGLOBAL(key::MYOS, "Windows 7");
    SETGLOBAL(key::CFORMULARVERSION, "3.0.004");
    SETGLOBAL(key::NHALBJAHR, int64_t(1));
    // An empty update folder, which expected() shows as a line with nothing after its tabs.
    SETGLOBAL(key::CUPDATEPFAD, "");
  }
};

TEST_F(SystemInfoWindow, TextAndFoldersByMode) {
  mv::testing::FakeLauncher launcher;
  struct Case {
    bool admin;
    bool teacher;
    const char* screenshot;
  };
  // Administrator, user and teacher. The empty name in the last case means that no picture is
  // taken.
  const Case cases[] = {{true, false, "systeminfo_admin"}, {false, false, "systeminfo_benutzer"}, {false, true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screenshot);
    // Both globals are set before the shell is made and the window opened, so the window finds the
    // mode of this case.
    SETGLOBAL(key::ADMIN, c.admin);
    SETGLOBAL(key::LTESSARON, c.teacher);
    WINSHELL shell(c.admin ? ShellMode::Admin : c.teacher ? ShellMode::Teacher : ShellMode::User);
    // The launcher lives through all three cases, so calls of an earlier one must not count here.
    launcher.calls.clear();
    BoxScript script;
    script.dialog([&](DIALOGWINDOW& d) {
      auto& w = dynamic_cast<DLGSYSINFO&>(d);
      EXPECT_EQ(w.CAPTION(), "Systeminfo");
      EXPECT_EQ(w.infoText(), expected(c.teacher));
      // The edit gives its lines back with a plain line feed, while infoText() keeps the carriage
      // returns.
      EXPECT_EQ(w.MLINFO().TEXTVALUE(), QString::fromStdString(expected(c.teacher)).replace("\r\n", "\n"));
      EXPECT_TRUE(w.MLINFO().READONLY());
      // Every value starts in one column, and the edit is high enough for every line.
      {
        // Works out where each value starts from the font and tab width really used, since the
        // number of tabs in the text fits only if the labels' widths suit them.
        QPlainTextEdit* edit = w.MLINFO().textEdit();
        const QFontMetricsF m(edit->font());
        const qreal d = edit->tabStopDistance();
        ASSERT_GT(d, 0);
        std::set<qreal> columns;
        const QStringList lines = QString::fromStdString(expected(c.teacher)).split(QStringLiteral("\r\n"));
        for (const QString& line : lines) {
          const qsizetype tab = line.indexOf(QChar('\t'));
          // Lines without a tab have no value to place, such as the empty one after the last line
          // break of the teacher's text.
          if (tab < 0) continue;
          const int tabs = line.mid(tab).startsWith(QStringLiteral("\t\t")) ? 2 : 1;
          // A tab jumps to the next multiple of the tab width d. With d = 80, a label 100 wide and
          // two tabs gives (1 + 2) * 80 = 240; a label 170 wide and one tab gives (2 + 1) * 80 =
          // 240, the same column.
          columns.insert((std::floor(m.horizontalAdvance(line.left(tab)) / d) + tabs) * d);
        }
        // Equal columns fall together in the set, so one entry means that every value lines up.
        EXPECT_EQ(columns.size(), 1u);
        EXPECT_GE(edit->minimumHeight(), static_cast<int>(lines.size() * m.lineSpacing()));
      }
      // Button and folder list are shown to the administrator alone.
      EXPECT_EQ(w.oDCPSHEXPLORER().ISVISIBLE(), c.admin);
      EXPECT_EQ(w.CMBPFADE().ISVISIBLE(), c.admin);
      if (c.admin) {
        EXPECT_EQ(w.CMBPFADE().ITEMCOUNT(), 4);
        // The list counts from 1, which leaves 0 for "nothing chosen" two lines below.
        EXPECT_EQ(w.CMBPFADE().GETITEM(1), "Programm-Pfad");
        EXPECT_EQ(w.CMBPFADE().GETITEM(4), "Formulierungen");
        EXPECT_EQ(w.CMBPFADE().CURRENTITEMNO(), 0);
        w.oDCPSHEXPLORER().CLICK();  // nothing chosen: nothing
        EXPECT_TRUE(launcher.calls.empty());
        // Entry 3 is the data folder, and entry 4 the folder "Formulierungen" below the school
        // root. The launcher's list grows with each click, so the comparison checks the order too.
        w.CMBPFADE().SELECTITEM(3);
        w.oDCPSHEXPLORER().CLICK();
        w.CMBPFADE().SELECTITEM(4);
        w.oDCPSHEXPLORER().CLICK();
        EXPECT_EQ(launcher.calls, (std::vector<std::string>{"open " + data_, "open " + folder_.withSep() + "Formulierungen/"}));
      }
      if (*c.screenshot) {
        EXPECT_TRUE(mv::testing::saveScreenshot(w.widget(), c.screenshot));
      }
      // Ends the dialog, so that the dispatch below can return.
      w.oDCPSHOK().CLICK();
    });
    EXPECT_EQ(shell.dispatch("SYSTEMINFO"), DispatchResult::Command);
    EXPECT_EQ(script.shown().size(), 1u);
  }
}

// Opens the window three times on one ini file: left by its frame, left by OK, then opened again
// to see what was kept.
TEST_F(SystemInfoWindow, GeometryKeptOnlyByOk) {
  SETGLOBAL(key::ADMIN, true);
  ASSERT_TRUE(iniWriteString(schoolIniFile(), "Setup", "Fenstersicherung", "1"));
  // The section carries the computer's name, so each machine has its own size and place in the
  // shared file.
  const std::string section = SYSINFO_GETCOMPUTERNAME() + "_SystemInfoFenster";
  WINSHELL shell(ShellMode::Admin);
  {  // closed by its frame: nothing kept
    BoxScript script;
    script.dialog([](DIALOGWINDOW& d) {
      // A size that differs from what is kept later; if closing stored it, 900 would stand below
      // in place of 0.
      d.dialog()->resize(900, 300);
      d.CLOSE();
    });
    shell.dispatch("SYSTEMINFO");
    EXPECT_EQ(iniInt(schoolIniFile(), section, "Width"), 0) << "asked for (written as 0), not kept";
  }
  {  // OK keeps size and place
    BoxScript script;
    script.dialog([](DIALOGWINDOW& d) {
      // Set just before OK, so the numbers found in the file must be those at the time of the
      // click.
      d.dialog()->setGeometry(40, 50, 910, 320);
      dynamic_cast<DLGSYSINFO&>(d).oDCPSHOK().CLICK();
    });
    shell.dispatch("SYSTEMINFO");
    EXPECT_EQ(iniInt(schoolIniFile(), section, "Width"), 910);
    EXPECT_EQ(iniInt(schoolIniFile(), section, "Height"), 320);
  }
  // The next window opens with them; its text grows with it.
  BoxScript script;
  script.dialog([](DIALOGWINDOW& d) {
    auto& w = dynamic_cast<DLGSYSINFO&>(d);
    EXPECT_EQ(w.dialog()->width(), 910);
    EXPECT_EQ(w.dialog()->height(), 320);
    const int before = w.MLINFO().widget()->width();
    // 100 pixels more each way than the kept 910 x 320, so the edit has room to grow.
    w.dialog()->resize(1010, 420);
    // The layout follows the resize through events; without handling them the width could still be
    // the old one.
    platform::gui::APP::pumpPendingEvents();
    EXPECT_GT(w.MLINFO().widget()->width(), before);
    w.CLOSE();
  });
  shell.dispatch("SYSTEMINFO");
}

// Pins the screen values that expected() takes for granted: 800 x 800, 32 bits, 96 dpi. If this
// test fails, look here before the window's text.
TEST(SystemQueries, ScreenAndRecord) {
  EXPECT_EQ(SYSINFO_GETSCREENX(), 800);
  EXPECT_EQ(SYSINFO_GETSCREENY(), 800);
  EXPECT_EQ(SYSINFO_GETSCREENCOLORDEPTH(), 32);
  EXPECT_EQ(SYSINFO_GETSCREENFONTSIZE(), 96);
  EXPECT_EQ(SYSINFO_GETSCREENWORKAREA(), (BoundingBox{0, 0, 800, 800}));
  // A folder number without a folder gives an empty text, so callers have to check for that.
  EXPECT_EQ(SYSINFO_GETFOLDERLOCATION(1234), "");
  // Gathers its values while it is constructed, so they can be compared at once with what the
  // single functions return.
  const SYSTEMINFORMATION info;
  EXPECT_EQ(info.COMPUTERNAME, SYSINFO_GETCOMPUTERNAME());
  EXPECT_EQ(info.SCREENSIZE_WIDTH, 800);
  EXPECT_EQ(info.SCREENSIZE_HEIGHT, 800);
  EXPECT_EQ(info.SCREENCOLORDEPTH, 32u);
  EXPECT_EQ(info.EXENAME, SYSINFO_GETEXENAME());
}

}  // namespace
}  // namespace mv::testing
