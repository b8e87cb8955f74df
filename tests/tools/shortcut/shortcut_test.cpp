// The shortcut creator beside "merovista" and "xqadmin" in a folder whose path holds a blank, "$",
// "%" and a quote: the four entries pass desktop-file-validate, their Exec, unquoted as a desktop
// unquotes it, gives the program's path, the desktop copies are executable, a second run
// replaces them; started elsewhere it writes nothing; a fresh account gets its folders made; what
// cannot be written is told with a warning and the other entries are made.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "core/common/fileutils.h"
#include "platform/gui/dialog_broker.h"
#include "platform/gui/testing.h"
#include "tests/core/shell_fixture.h"
#include "platform/os/folders.h"
#include "tests/support/outside_tool.h"
#include "tests/support/env_guard.h"
#include "tests/support/temp_folder.h"
#include "tools/shortcut/shortcut_creator.h"

namespace mv::testing {
namespace {

namespace fs = std::filesystem;
namespace gui = platform::gui;
using gui::testing::BoxScript;

// The value of key in a desktop entry's text ("" when missing).
std::string value(const std::string& entry, const std::string& key) {
  // The line break in front ties the key to the start of a line, so a search for "Exec" cannot hit
  // the end of a longer key such as "TryExec". The entry gets a break in front as well, so that
  // its first line can match.
  const std::string start = "\n" + key + "=";
  const size_t at = ("\n" + entry).find(start);
  if (at == std::string::npos) return "";
  // The position found counts the added line break, hence the minus one. For the entry "Name=x"
  // the search text has 6 characters and is found at 0, so the value starts at 5, the "x".
  const size_t from = at + start.size() - 1;
  // On a last line without a line break find() gives npos, and substr() cuts the huge length down
  // to the end of the text.
  return entry.substr(from, entry.find('\n', from) - from);
}

// A string value read back as a desktop reads it: "\s", "\n", "\t", "\r" and "\\".
std::string unescapeString(const std::string& v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    // A backslash at the very end has no character to act on and is kept as it is.
    if (v[i] != '\\' || i + 1 == v.size()) {
      out += v[i];
      continue;
    }
    // The character after the backslash is consumed together with it. Two backslashes followed by
    // "s" therefore give one backslash and an "s", not a blank.
    const char c = v[++i];
    out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
  }
  return out;
}

// The arguments of an Exec value once unescaped: blanks separate, double quotes group, inside quotes
// a backslash takes the next character as it is; "%%" is a literal "%".
std::vector<std::string> execArguments(const std::string& exec) {
  std::vector<std::string> args;
  std::string cur;
  // The second flag remembers that an argument has begun even when it holds no characters yet, so
  // that an empty pair of quotes still counts as an argument.
  bool quoted = false, any = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    // This case has to come before the one for the quote: an escaped quote inside a group belongs
    // to the argument and must not close the group.
    if (quoted && c == '\\' && i + 1 < exec.size()) {
      cur += exec[++i];
    } else if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
      cur += '%';
      ++i;
    } else if (c == ' ' && !quoted) {
      // Several blanks in a row add nothing, because after the first of them the argument is empty
      // and the flag is down.
      if (any || !cur.empty()) args.push_back(cur);
      cur.clear();
      any = false;
    } else {
      cur += c;
      any = true;
    }
  }
  // The last argument has no blank behind it, so it is added here.
  if (any || !cur.empty()) args.push_back(cur);
  return args;
}

// An Exec value is escaped twice, first for the quoting and then as a string. A "$" becomes
// backslash and "$", and the second pass doubles that backslash. One backslash in a path therefore
// ends up as four in the file, which the two readers above reduce to two and then to one.
TEST(DesktopEntryValues, StringsAndExecAreEscapedSoADesktopReadsThemBack) {
  struct Case {
    const char* text;
    // The form for plain string keys, where only the string escaping applies: "$", "%" and quotes
    // stay, while a leading blank needs its escape. In the Exec form the opening quote already
    // protects that blank.
    const char* string;
    const char* exec;
  } cases[] = {
      {"/opt/mv/merovista", "/opt/mv/merovista", "\"/opt/mv/merovista\""},
      {"/opt/M V/mero$vista", "/opt/M V/mero$vista", "\"/opt/M V/mero\\\\$vista\""},
      {"/opt/100%/a\"b", "/opt/100%/a\"b", "\"/opt/100%%/a\\\\\"b\""},
      {"/opt/a\\b`c", "/opt/a\\\\b`c", "\"/opt/a\\\\\\\\b\\\\`c\""},
      {" Zeile\nzwei\tdrei", "\\sZeile\\nzwei\\tdrei", "\" Zeile\\nzwei\\tdrei\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(desktopEntryString(c.text), c.string);
    EXPECT_EQ(desktopEntryExec(c.text), c.exec);
    // The expected list has exactly one element, so a path with blanks that fell apart into
    // several arguments would fail even if its characters were all there.
    EXPECT_EQ(execArguments(unescapeString(c.exec)), std::vector<std::string>{c.text});
  }
}

class ShortcutCreator : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name holds one of each character that needs care: blanks, a "$" before a real
    // variable name, a percent sign and double quotes. Every entry written in these tests has to
    // carry it unharmed.
    program_ = folder_.withSep() + "Pro gramm $HOME 100% \"neu\"/";
    fs::create_directories(program_);
    for (const char* p : {"merovista", "xqadmin", "merovistalink"}) writeFile(program_ + p, "#!/bin/sh\n");
    applications_ = folder_.withSep() + "applications";
    desktop_ = folder_.withSep() + "Schreibtisch";
    fs::create_directories(applications_);
    fs::create_directories(desktop_);
    // The creator's two target folders are redirected into the temporary folder, so no test
    // touches the desktop of the account it runs under. The redirection lasts beyond the single
    // test and must be taken back in TearDown().
    platform::setSpecialFolder(23, applications_);
    platform::setSpecialFolder(25, desktop_);
    // The creator is called as a function inside the test program, so it has to be told which
    // program it is; its folder is where the other two programs are looked for.
    setProgramPath(program_ + "merovistalink");
  }
  void TearDown() override {
    setProgramPath("");
    platform::setSpecialFolder(23, {});
    platform::setSpecialFolder(25, {});
  }
  // The creator's run; the text of the one box it shows.
  std::string run() {
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    // The exit code is 0 in every use of this helper, the failing cases included: failures are
    // told by the box's text and icon, not by the code.
    EXPECT_EQ(MEROVISTALINK_START(), 0);
    EXPECT_EQ(script.shown().size(), 1u);
    // The expectation above does not stop the function, so an empty list has to be caught before
    // its first element is read.
    if (script.shown().empty()) return "";
    EXPECT_EQ(script.shown()[0].caption, "") << "a plain box without caption";
    icon_ = script.shown()[0].icon;
    return script.shown()[0].text.toStdString();
  }
  std::vector<std::string> entries(const std::string& folder) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    // A directory is listed in no fixed order; sorting makes the comparisons with the expected
    // lists dependable.
    std::sort(out.begin(), out.end());
    return out;
  }

  TempFolder folder_;
  std::string program_, applications_, desktop_;
  gui::BoxIcon icon_ = gui::BoxIcon::None;  // of the last run's box
};

TEST_F(ShortcutCreator, FourEntriesThatValidateAndStartTheProgramsOfTheFolder) {
  EXPECT_EQ(run(), "Die Verknüpfungen wurden angelegt.");
  const std::string validate = programOnPath("desktop-file-validate");
  struct Entry {
    const char* file;
    const char* program;
    const char* comment;
    const char* hotKey;
  } expected[] = {
      {"Merovista.desktop", "merovista", "Merovista Zeugniserstellungsprogramm", "CTRL+SHIFT+Z"},
      {"MerovistaAdmin.desktop", "xqadmin", "Merovista ADMIN", "CTRL+SHIFT+A"},
  };
  for (const std::string& folder : {applications_, desktop_}) {
    // The exact list also shows that nothing else, such as a temporary file, stays behind in the
    // folder.
    EXPECT_EQ(entries(folder), (std::vector<std::string>{"Merovista.desktop", "MerovistaAdmin.desktop"}));
    for (const Entry& e : expected) {
      SCOPED_TRACE(folder + "/" + e.file);
      const fs::path file = fs::path(folder) / e.file;
      const std::string entry = readFile(file);
      EXPECT_TRUE(entry.starts_with("[Desktop Entry]\nType=Application\n")) << entry;
      // Written out: the folder's characters escaped for the quoting, then every backslash doubled.
      EXPECT_EQ(value(entry, "Exec"), "\"" + folder_.withSep() + "Pro gramm \\\\$HOME 100%% \\\\\"neu\\\\\"/" + e.program + "\"");
      EXPECT_EQ(execArguments(unescapeString(value(entry, "Exec"))), std::vector<std::string>{program_ + e.program});
      // Path is a plain string without quoting, so only the string escaping is undone here.
      // Running it through execArguments() would split it at its blanks.
      EXPECT_EQ(unescapeString(value(entry, "Path")), program_);
      EXPECT_EQ(value(entry, "Comment"), e.comment);
      // Compared without unescaping, since none of the folder's special characters is changed in a
      // plain string.
      EXPECT_EQ(value(entry, "Icon"), program_ + "merovista.png");
      EXPECT_EQ(value(entry, "X-Merovista-Hotkey"), e.hotKey);
      const bool executable = (fs::status(file).permissions() & fs::perms::owner_exec) != fs::perms::none;
      // The expectation works both ways: the copy on the desktop must have the owner's execute
      // bit, the one among the applications must not.
      EXPECT_EQ(executable, folder == desktop_) << "the desktop starts executable entries only";
      // The tool is asked for only after the other checks of the entry, so these have already run
      // on a machine that lacks it.
      MV_REQUIRE_TOOL(!validate.empty(), "desktop-file-validate (desktop-file-utils)");
      // Error output is merged in and the exit code printed as the last line. The result equals
      // "rc=0" alone only if the validator had nothing to say, so a mere warning fails the test as
      // well.
      const std::string out = commandOutput("'" + validate + "' '" + file.string() + "' 2>&1; echo rc=$?");
      EXPECT_EQ(out, "rc=0\n") << out;
    }
  }
}

TEST_F(ShortcutCreator, TheBoxAsTheUserSeesIt) {
  // Without the test mode the box is a real window, which the scripts of the other tests would
  // have answered unseen.
  gui::DialogBroker::instance().clearTestMode();
  QString text;
  bool saved = false;
  // The timer has to be set before the start, because that call returns only when the box is
  // closed. The shot fires once the box runs its event loop.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible()) continue;
      text = box->text();
      saved = saveScreenshot(box, "shortcut_box");
      // The click comes last, as it ends the box; text and picture have to be taken before it.
      box->buttons().front()->click();
    }
  });
  EXPECT_EQ(MEROVISTALINK_START(), 0);
  EXPECT_EQ(text, QString::fromUtf8("Die Verknüpfungen wurden angelegt."));
  EXPECT_TRUE(saved);
}

TEST_F(ShortcutCreator, ASecondRunReplacesTheEntries) {
  EXPECT_EQ(run(), "Die Verknüpfungen wurden angelegt.");
  const std::string first = readFile(desktop_ + "/Merovista.desktop");
  // A valid entry with other contents stands in the way, so equality with the first run's bytes
  // proves that the file was rewritten and not merely left alone because it existed.
  writeFile(desktop_ + "/Merovista.desktop", "[Desktop Entry]\nType=Application\nName=alt\nExec=/bin/false\n");
  EXPECT_EQ(run(), "Die Verknüpfungen wurden angelegt.");
  EXPECT_EQ(readFile(desktop_ + "/Merovista.desktop"), first);
  EXPECT_EQ(entries(desktop_), (std::vector<std::string>{"Merovista.desktop", "MerovistaAdmin.desktop"}));
  EXPECT_EQ(entries(applications_), (std::vector<std::string>{"Merovista.desktop", "MerovistaAdmin.desktop"}));
}

TEST_F(ShortcutCreator, StartedElsewhereItWritesNothing) {
  // The admin program and the creator itself remain in the folder; the absence of "merovista"
  // alone must be enough for the refusal.
  fs::remove(program_ + "merovista");
  EXPECT_EQ(run(), "Programm kann nur aus dem Verzeichnis von Merovista 9 aufgerufen werden!");
  EXPECT_TRUE(entries(applications_).empty());
  EXPECT_TRUE(entries(desktop_).empty());
}

// A fresh account: HOME without ".local/share/applications" and without a desktop folder, the folders
// found as the desktop finds them (XDG_DATA_HOME, "user-dirs.dirs" of XDG_CONFIG_HOME, else below
// HOME). The creator makes them and writes every entry.
TEST_F(ShortcutCreator, AFreshAccountGetsItsFoldersMadeAndEveryEntry) {
  // The redirection from SetUp() is lifted, so that the folders are looked up through the
  // environment variables set below.
  platform::setSpecialFolder(23, {});
  platform::setSpecialFolder(25, {});
  const std::string home = folder_.withSep() + "konto";
  const std::string data = folder_.withSep() + "daten-xdg";
  const std::string config = folder_.withSep() + "konfig-xdg";
  struct Case {
    const char* what;
    const char* dataHome;    // XDG_DATA_HOME, null: unset
    const char* configHome;  // XDG_CONFIG_HOME with a user-dirs.dirs naming the desktop, null: unset
    std::string applications, desktop;
  } cases[] = {
      {"only HOME", nullptr, nullptr, home + "/.local/share/applications", home + "/Desktop"},
      {"the XDG folders", data.c_str(), config.c_str(), data + "/applications", home + "/Schreibtisch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from nothing. Folders left by the case before would hide a creator that
    // fails to make them.
    fs::remove_all(home);
    fs::remove_all(data);
    fs::remove_all(config);
    fs::create_directories(home);
    // The text "$HOME" is written literally and has to be expanded by whoever reads the file. The
    // desktop is therefore expected below the home folder although the file lies in the
    // configuration folder.
    if (c.configHome) writeFile(std::string(c.configHome) + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    // A null pointer becomes an unset variable, which is not the same as an empty one.
    const auto orUnset = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
    EnvGuard homeVar("HOME", home);
    EnvGuard dataVar("XDG_DATA_HOME", orUnset(c.dataHome));
    EnvGuard configVar("XDG_CONFIG_HOME", orUnset(c.configHome));
    EXPECT_EQ(run(), "Die Verknüpfungen wurden angelegt.");
    EXPECT_EQ(icon_, gui::BoxIcon::Information);
    for (const std::string& f : {c.applications, c.desktop})
      EXPECT_EQ(entries(f), (std::vector<std::string>{"Merovista.desktop", "MerovistaAdmin.desktop"})) << f;
  }
}

TEST_F(ShortcutCreator, WhatCannotBeWrittenIsToldWithAWarningAndTheOtherEntriesAreMade) {
  const std::vector<std::string> both = {"Merovista.desktop", "MerovistaAdmin.desktop"};
  struct Case {
    const char* what;
    std::function<void()> arrange;
    // Only the beginning of the text, because the reason that follows a failure comes from the
    // system and is not fixed here.
    std::string told;
    std::vector<std::string> inApplications, onDesktop;  // the entries there afterwards
    // Counts entries, not folders: a desktop folder that cannot be made costs both of its entries
    // and gives 2, a single blocked entry gives 1.
    size_t failures = 0;                                 // the entries told as failed
  } cases[] = {
      {"no desktop folder: it is made", [&] { fs::remove_all(desktop_); }, "Die Verknüpfungen wurden angelegt.", both, both},
      {"no applications folder: it is made", [&] { fs::remove_all(applications_); }, "Die Verknüpfungen wurden angelegt.",
       both, both},
      {"a file where the desktop folder must be", [&] {
         fs::remove_all(desktop_);
         // A plain file with the folder's name can be neither used nor replaced by a folder, so
         // the creator has to name the folder and the reason. The applications must still get both
         // entries.
         writeFile(desktop_, "kein Ordner");
       },
       "Die Verknüpfung Merovista.desktop in " + desktop_ + " konnte nicht angelegt werden.\r\nDer Ordner " + desktop_ +
           " kann nicht angelegt werden: ",
       both, {}, 2},
      {"the entry's name taken by a folder", [&] { fs::create_directories(desktop_ + "/MerovistaAdmin.desktop/x"); },
       "Die Verknüpfung MerovistaAdmin.desktop in " + desktop_ + " konnte nicht angelegt werden.\r\n", both, both, 1},
      {"a read-only entry", [&] {
         writeFile(desktop_ + "/Merovista.desktop", "alt");
         // The folder itself stays writable; the missing write permission of the file alone must
         // make this entry fail. The old file stays, which is why both names are still expected on
         // the desktop.
         fs::permissions(desktop_ + "/Merovista.desktop", fs::perms::owner_read | fs::perms::group_read);
       },
       "Die Verknüpfung Merovista.desktop in " + desktop_ + " konnte nicht angelegt werden.\r\n", both, both, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // remove_all() also clears away what an earlier case left under these names, be it the plain
    // file in place of the desktop folder or the read-only entry.
    fs::remove_all(applications_);
    fs::remove_all(desktop_);
    fs::create_directories(applications_);
    fs::create_directories(desktop_);
    c.arrange();
    const std::string told = run();
    EXPECT_TRUE(told.starts_with(c.told)) << told;
    EXPECT_EQ(icon_, c.failures > 0 ? gui::BoxIcon::Exclamation : gui::BoxIcon::Information);
    size_t named = 0;
    // The blank at the end of the search text matters: it keeps the sentence of success, which
    // begins with "Die Verknüpfungen", from being counted as a failure.
    for (size_t at = told.find("Die Verknüpfung "); at != std::string::npos; at = told.find("Die Verknüpfung ", at + 1))
      ++named;
    EXPECT_EQ(named, c.failures) << told;
    if (c.failures > 0) {
      // As soon as one entry fails, the sentence of success must not appear at all, even though
      // other entries were made.
      EXPECT_EQ(told.find("Die Verknüpfungen wurden angelegt."), std::string::npos);
    }
    EXPECT_EQ(entries(applications_), c.inApplications);
    // In the case with the plain file there is no folder to list, and the directory iterator would
    // throw.
    if (fs::is_directory(desktop_)) {
      EXPECT_EQ(entries(desktop_), c.onDesktop);
    }
  }
}

}  // namespace
}  // namespace mv::testing
