// The hooked file dialog: its flags, the answers as string or array (one separator after a root
// folder), cancel, the read-only box, the help button, the event hook, the filter chosen, and the
// questions of the save dialog (replace, missing folder).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>

#include "controls/toolbar/sefiledialog.h"
#include "platform/gui/testing.h"
#include "tests/support/temp_folder.h"

namespace mv {
namespace {

namespace gui = platform::gui;
using gui::testing::BoxScript;
using platform::Usual;
using testing::TempFolder;

// Runs SEFILEDIALOG against scripted answers in place of a user. BoxScript is given its answers
// before SHOW, as file names, a cancel, a box reply or a function that operates the real
// QFileDialog, and they are used up in the order they were queued. What was displayed is then read
// from the script's records, and the outcome from FILENAME, FLAGS and FILTERINDEX. Counting
// overrides the hooks to show that events and the help click reach a derived class.
std::vector<std::string> strings(const Usual& array) {
  std::vector<std::string> out;
  // Usual arrays count from 1, so the loop includes arrayLength itself.
  for (size_t i = 1; i <= array.arrayLength(); ++i) out.push_back(array.arrayGet(i).asString());
  return out;
}

QString touch(const QString& folder, const char* name) {
  const QString path = QDir(folder).filePath(QString::fromUtf8(name));
  QFile f(path);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and would not compile in a
  // function that returns a QString.
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  return path;
}

// Counts what reaches the hooks.
class Counting : public SEFILEDIALOG {
 public:
  using SEFILEDIALOG::SEFILEDIALOG;
  bool DISPATCH(gui::DispatchEvent& event, QWidget* dialog) override {
    ++events;
    // Stays true once a single event has arrived with both a Qt event and a dialog; later events
    // without them do not reset it.
    if (event.qtEvent && dialog) sawDialog = true;
    EXPECT_EQ(shownDialog(), this) << "the hook finds the dialog being shown";
    return false;
  }
  void HELP() override { ++helps; }
  int events = 0;
  int helps = 0;
  bool sawDialog = false;
};

TEST(SeFileDialogTest, OpenAndSaveFlags) {
  const SEFILEDIALOG open(nullptr, QStringLiteral("*.exe"));
  EXPECT_EQ(open.FLAGS(), OFN_EXPLORER | OFN_ENABLESIZING | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST);
  EXPECT_TRUE(open.ISOPEN());
  EXPECT_EQ(open.FILENAME().asString(), "*.exe") << "before SHOW the initial pattern";
  const SEFILEDIALOG save(nullptr, QString(), false);
  // A save dialog may name a new file, so the flag that demands an existing file is absent, and
  // the read-only box is hidden instead.
  EXPECT_EQ(save.FLAGS(), OFN_EXPLORER | OFN_ENABLESIZING | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
  EXPECT_FALSE(save.ISOPEN());
}

TEST(SeFileDialogTest, AnswersAsStringOrArrayAndCancelGivesEmptyAndFalse) {
  BoxScript script;
  SEFILEDIALOG one(nullptr, QStringLiteral("*.dbf"));
  one.CAPTION(QStringLiteral("Tabelle wählen"));
  one.SETSTYLE(OFN_ALLOWMULTISELECT);
  script.files({QStringLiteral("/daten/Schueler.dbf")});
  ASSERT_TRUE(one.SHOW());
  EXPECT_EQ(one.FILENAME().asString(), "/daten/Schueler.dbf") << "one file of a multiple selection is a string";
  EXPECT_EQ(SEFILEDIALOG::shownDialog(), nullptr) << "the reference goes when SHOW returns";
  ASSERT_FALSE(script.shown().empty());
  EXPECT_EQ(script.shown().back().kind, gui::ShownKind::OpenFile);
  EXPECT_EQ(script.shown().back().caption, QStringLiteral("Tabelle wählen"));
  EXPECT_EQ(script.shown().back().filters, QStringList{QStringLiteral("*.dbf (*.dbf)")});

  SEFILEDIALOG several(nullptr);
  several.SETSTYLE(OFN_ALLOWMULTISELECT);
  script.files({QStringLiteral("/a.txt"), QStringLiteral("/b.txt")});
  ASSERT_TRUE(several.SHOW());
  ASSERT_TRUE(several.FILENAME().isArray());
  EXPECT_EQ(strings(several.FILENAME()), (std::vector<std::string>{"/a.txt", "/b.txt"}))
      << "in the root folder one separator";

  struct Case { const char* folder; std::vector<std::string> expected; };
  // A folder that already ends in a separator gets no second one: "C:\" and "a.txt" give
  // "C:\a.txt", whereas "C:\Daten" has one added. selectionResult is static and works on strings
  // alone, so drive paths can be checked on any platform.
  const Case cases[] = {
      {"C:\\", {"C:\\a.txt", "C:\\b.txt"}},
      {"C:\\Daten", {"C:\\Daten\\a.txt", "C:\\Daten\\b.txt"}},
      {"/", {"/a.txt", "/b.txt"}},
      {"/srv/schule/", {"/srv/schule/a.txt", "/srv/schule/b.txt"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(strings(SEFILEDIALOG::selectionResult(QString::fromUtf8(c.folder), {"a.txt", "b.txt"})), c.expected)
        << c.folder;
  }

  SEFILEDIALOG cancelled(nullptr, QString(), false);
  script.cancel();
  EXPECT_FALSE(cancelled.SHOW());
  // Cancelling leaves an empty string, not an empty Usual, so callers can go on treating the
  // answer as text.
  EXPECT_TRUE(cancelled.FILENAME().isString());
  EXPECT_EQ(cancelled.FILENAME().asString(), "");
}

TEST(SeFileDialogTest, TheRealOpenDialogHooksReadOnlyHelpAndFilter) {
  TempFolder dir;
  const QString folder = QString::fromStdString(dir.path().string());
  const QString file = touch(folder, "liste.txt");
  touch(folder, "liste.dbf");
  BoxScript script;
  Counting open(nullptr);
  open.SETFILTER(QStringLiteral("*.dbf"), QStringLiteral("Tabellen"));
  open.SETFILTER(QStringLiteral("*.txt"), QStringLiteral("Texte"));
  open.INITIALDIRECTORY(folder);
  open.SETSTYLE(OFN_SHOWHELP);
  script.fileDialog([&](QFileDialog& d) {
    auto* readOnly = d.findChild<QCheckBox*>(QStringLiteral("readOnlyBox"));
    // A failing ASSERT leaves only this lambda, not the test; the dialog would then not be
    // accepted here.
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(readOnly->text(), QStringLiteral("Schreibgeschützt öffnen"));
    readOnly->setChecked(true);
    auto* help = d.findChild<QPushButton*>(QStringLiteral("helpButton"));
    ASSERT_NE(help, nullptr);
    help->click();
    // Qt counts its filters from 0 and FILTERINDEX from 1, so at(1), the "*.txt" filter added
    // second, is reported as 2 below.
    d.selectNameFilter(d.nameFilters().at(1));
    gui::testing::chooseFile(d, file);
    // QFileDialog declares accept as protected, so the call goes through the public QDialog one;
    // being virtual, it still runs the file dialog's own version.
    static_cast<QDialog&>(d).accept();
  });
  ASSERT_TRUE(open.SHOW());
  EXPECT_EQ(open.FILENAME().asString(), file.toStdString());
  EXPECT_EQ(open.helps, 1);
  EXPECT_GT(open.events, 0);
  EXPECT_TRUE(open.sawDialog);
  EXPECT_EQ(open.FILTERINDEX(), 2);
  // The test itself sets only OFN_SHOWHELP. An open dialog starts without OFN_READONLY, so the
  // flag must come from the ticked box.
  EXPECT_TRUE(open.FLAGS() & OFN_READONLY);
  EXPECT_TRUE(open.FLAGS() & OFN_ENABLEHOOK);
  EXPECT_EQ(SEFILEDIALOG::shownDialog(), nullptr);
}

TEST(SeFileDialogTest, TheSaveDialogAsksBeforeReplacingAndWantsAnExistingFolder) {
  TempFolder dir;
  const QString folder = QString::fromStdString(dir.path().string());
  const QString existing = touch(folder, "export.txt");
  BoxScript script;
  SEFILEDIALOG save(nullptr, QString(), false);
  save.INITIALDIRECTORY(folder);
  const auto choose = [](const QString& name) {
    // Captures the name by value: the returned function runs later, inside SHOW, when a temporary
    // passed to choose is already gone.
    return [name](QFileDialog& d) {
      EXPECT_EQ(d.findChild<QCheckBox*>(QStringLiteral("readOnlyBox")), nullptr) << "a save dialog hides it";
      gui::testing::chooseFile(d, name);
      static_cast<QDialog&>(d).accept();
    };
  };
  // replacing: No goes back to the dialog, which is then cancelled
  script.fileDialog(choose(existing)).reply(gui::BOXREPLYNO).cancel();
  EXPECT_FALSE(save.SHOW());
  EXPECT_EQ(save.FILENAME().asString(), "");
  bool asked = false;
  // Searches all records, so the check does not depend on the question's position among the
  // dialogs shown.
  for (const gui::ShownRecord& r : script.shown()) asked |= r.text.contains(QStringLiteral("export.txt ist bereits vorhanden"));
  EXPECT_TRUE(asked);
  // Yes replaces
  script.fileDialog(choose(existing)).reply(gui::BOXREPLYYES);
  ASSERT_TRUE(save.SHOW());
  EXPECT_EQ(save.FILENAME().asString(), existing.toStdString());
  // a folder that does not exist: a message, and the dialog again
  gui::DialogBroker::instance().clearShown();
  // Three answers are needed: the choice in the missing folder, OK for the message, and a cancel
  // for the dialog that comes back.
  script.fileDialog(choose(QDir(folder).filePath(QStringLiteral("fehlt/neu.txt")))).reply(gui::BOXREPLYOKAY).cancel();
  EXPECT_FALSE(save.SHOW());
  // An ASSERT, since the next line reads index 1 and must not run on a shorter list.
  ASSERT_GE(script.shown().size(), 2u);
  EXPECT_TRUE(script.shown()[1].text.contains(QStringLiteral("Der Pfad existiert nicht.")));
}

TEST(SeFileDialogTest, ScreenshotOfTheOpenDialog) {
  TempFolder dir;
  const QString folder = QString::fromStdString(dir.path().string());
  touch(folder, "Schueler.dbf");
  BoxScript script;
  SEFILEDIALOG open(nullptr, QStringLiteral("*.dbf"));
  open.CAPTION(QStringLiteral("Programm wählen"));
  open.INITIALDIRECTORY(folder);
  // Runs while the dialog is open, so grab captures it with the folder's contents. The test checks
  // that the picture can be saved, not how it looks.
  script.fileDialog([](QFileDialog& d) {
    const QDir artefacts(QStringLiteral(MEROVISTA_BINARY_DIR "/testwork/artefacts"));
    QDir().mkpath(artefacts.path());
    EXPECT_TRUE(d.grab().save(artefacts.filePath(QStringLiteral("sefiledialog_open.png"))));
    // Ends the dialog without a choice, which is why SHOW is expected to return false.
    d.reject();
  });
  EXPECT_FALSE(open.SHOW());
}

}  // namespace
}  // namespace mv
