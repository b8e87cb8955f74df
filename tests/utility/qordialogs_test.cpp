// The folder picker and the file dialogs: options and results answered by names, and the real Qt
// dialogs worked through the broker (German texts and dates, replaced control texts, extra controls,
// screenshots in the test's working folder).
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTreeView>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/gui/app.h"
#include "platform/gui/testing.h"
#include "platform/os/folders.h"
#include "platform/os/paths.h"
#include "tests/support/file_times.h"
#include "tests/support/temp_folder.h"
#include "utility/qorchoosefolder.h"
#include "utility/qorfiledialogs.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
using mv::testing::TempFolder;
using platform::gui::testing::BoxScript;
namespace gui = platform::gui;

QString q(const std::string& s) { return QString::fromStdString(s); }

// Qt's texts in German, as the program has them.
class FolderPicker : public ::testing::Test {
 protected:
  // The fixture is built anew for each test, so the German texts are in place before any dialog is
  // made.
  FolderPicker() { gui::useGermanQtTexts(); }
};
// The same preparation under a second suite name for the tests of the file dialogs.
class FileDialogs : public FolderPicker {};

// The file list of a file dialog once its folder has been read (the model reads in the background).
QTreeView* loadedList(QFileDialog& d) {
  // Finds the list by its object name in Qt's own widget dialog. The result is null if there is
  // none, so callers check it before use.
  auto* view = d.findChild<QTreeView*>(QStringLiteral("treeView"));
  QElapsedTimer clock;
  clock.start();
  // The rows arrive through the event loop, so events must be processed while waiting; sleeping
  // alone would never fill the list. An empty folder uses up the whole five seconds and still
  // returns the view.
  while (view && view->model()->rowCount(view->rootIndex()) == 0 && clock.elapsed() < 5000) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  return view;
}

// The text of one column in the row whose first column is the name, or an empty text when no row
// has it. Rows are taken below the view's root index, because the model is a tree and the view
// shows one folder of it.
QString cell(QTreeView* view, const QString& name, int column) {
  const QAbstractItemModel* m = view->model();
  for (int row = 0; row < m->rowCount(view->rootIndex()); ++row) {
    if (m->index(row, 0, view->rootIndex()).data().toString() == name) {
      return m->index(row, column, view->rootIndex()).data().toString();
    }
  }
  return QString();
}

TEST_F(FolderPicker, OptionsAndResults) {
  BoxScript boxes;
  TempFolder dir;
  QORCHOOSEFOLDER picker(nullptr, 16);
  EXPECT_EQ(picker.STARTFOLDER, 16);
  // The switch sets start folder and flags together, so the 16 from the constructor is gone
  // afterwards.
  EXPECT_TRUE(picker.WANTFOLDERS(true));
  EXPECT_EQ(picker.STARTFOLDER, 0);
  EXPECT_EQ(picker.BIFLAGS, 0x0001);

  // Answers are queued before the dialog is shown and used up in order, one for each dialog.
  boxes.cancel();
  picker.SHOW();
  EXPECT_EQ(picker.FOLDER(), "") << "a cancelled fresh picker";
  EXPECT_EQ(picker.PATH(), "");
  const std::string target = dir.file("Sicherung");
  fs::create_directories(target);
  // Two answers for the next two SHOW calls: the first chooses the folder, the second cancels and
  // must not disturb that choice.
  boxes.files({q(target)}).cancel();
  EXPECT_EQ(picker.SHOW().FOLDER(), "Sicherung");
  EXPECT_EQ(picker.PATH(), target);
  picker.SHOW();
  EXPECT_EQ(picker.FOLDER(), "Sicherung") << "a cancel keeps the first choice";
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[0].kind, gui::ShownKind::Folder);
  EXPECT_EQ(boxes.shown()[0].caption, "Ordner suchen");
  EXPECT_EQ(boxes.shown()[0].text, q(platform::specialFolder(0))) << "start folder 0 is the home folder";

  // Makes the temporary folder the root of drive E:, so that choosing it counts as choosing a
  // whole drive.
  platform::setDriveRoot('E', dir.path());
  boxes.files({q(dir.path().string() + "/")});
  EXPECT_EQ(picker.SHOW().FOLDER(), "Lokaler Datenträger (E:)") << "a drive shows its label, not its path";
  platform::setDriveRoot('E', {});

  EXPECT_TRUE(picker.WANTPRINTERS(true));
  EXPECT_EQ(picker.STARTFOLDER, 4);
  EXPECT_EQ(picker.BIFLAGS, 0x2001);
  // No answer is queued for this call, as no dialog may appear: the count stays at the three from
  // before plus the one for the drive.
  picker.SHOW();
  EXPECT_EQ(boxes.shown().size(), 4u) << "printers have no folders: no dialog";
  // An odd value beforehand shows that switching printers off really sets the start folder back to
  // 0 and does not just leave it.
  picker.STARTFOLDER = 77;
  EXPECT_FALSE(picker.WANTPRINTERS(false));
  EXPECT_EQ(picker.STARTFOLDER, 0);
  EXPECT_EQ(picker.BIFLAGS, 0x0001);
  picker.WANTCOMPUTERS(true);
  picker.SHOW();
  EXPECT_EQ(boxes.shown().size(), 4u) << "computers have no folders: no dialog";
}

TEST_F(FolderPicker, TheRealDialogShowsCaptionAndInstruction) {
  BoxScript boxes;
  TempFolder dir;
  const std::string target = dir.file("Daten");
  fs::create_directories(target);
  // Points start folder 16 at the temporary folder, so the place where the dialog opens is known.
  platform::setSpecialFolder(16, dir.path());
  QORCHOOSEFOLDER picker(nullptr, 16);
  picker.CAPTION = "Verzeichnis wählen";
  picker.HELP = "Wählen Sie den Ordner der Sicherung.";
  // The function gets the real dialog while SHOW is running, checks it and then closes it as a
  // user would.
  boxes.fileDialog([&](QFileDialog& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Verzeichnis wählen"));
    auto* line = d.findChild<QLabel*>(QStringLiteral("topLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QString::fromUtf8("Wählen Sie den Ordner der Sicherung."));
    EXPECT_EQ(d.directory().absolutePath(), q(dir.path().string()));
    // The listing is read in the background; without this wait the screenshot could show an empty
    // list.
    loadedList(d);
    d.grab().save(QStringLiteral("qorchoosefolder.png"));
    // Going into the folder and accepting with nothing selected there makes that folder the
    // choice.
    d.setDirectory(q(target));
    // QFileDialog declares accept as protected, QDialog as public. The call through the base class
    // is allowed and, accept being virtual, still runs the file dialog's own version.
    static_cast<QDialog&>(d).accept();
  });
  picker.SHOW();
  platform::setSpecialFolder(16, {});
  EXPECT_EQ(picker.PATH(), target);
  EXPECT_EQ(picker.FOLDER(), "Daten");
  EXPECT_TRUE(fs::exists("qorchoosefolder.png"));
}

TEST_F(FileDialogs, ResultsFiltersAndStyles) {
  BoxScript boxes;
  QOROPENDIALOGEX wording(nullptr, QStringLiteral("*.txt"));
  wording.CAPTION(QString::fromUtf8("Einzulesender Text wählen"));
  // The path need not exist, since the scripted answer stands in for the dialog.
  boxes.files({QStringLiteral("/daten/Texte/Lob.txt")}).cancel();
  ASSERT_TRUE(wording.SHOW());
  EXPECT_EQ(wording.FILENAME(), QStringLiteral("/daten/Texte/Lob.txt"));
  EXPECT_FALSE(wording.SHOW());
  // A cancel clears the former name here, whereas the folder picker keeps its last choice.
  EXPECT_EQ(wording.FILENAME(), QString());
  EXPECT_EQ(boxes.shown()[0].caption, QString::fromUtf8("Einzulesender Text wählen"));

  QOROPENDIALOG open;
  EXPECT_EQ(open.STYLE(), 0x80030u);
  EXPECT_TRUE(open.FILENAME().isNil()) << "nothing before a dialog";
  open.SETFILTER({"*.txt", "*.*"}, {"Texte", "Alle Dateien"}, 2);
  // Two descriptions for one pattern: the call is ignored as a whole.
  open.SETFILTER({"*.dbf"}, {"a", "b"}, 1);
  // The filter is kept as one flat list, each description followed by its pattern.
  EXPECT_EQ(open.FILTERS(), (std::vector<std::string>{"Texte", "*.txt", "Alle Dateien", "*.*"}))
      << "lists of unequal length keep the old filter";
  // A number is not taken as a folder.
  open.INITIALDIRECTORY(platform::Usual(5));
  EXPECT_EQ(open.INITIALDIRECTORY(), "");
  open.INITIALDIRECTORY("/daten");
  EXPECT_EQ(open.INITIALDIRECTORY(), "/daten");

  open.SETSTYLE(QORSTANDARDFILEDIALOG::kAllowMultiSelect);
  boxes.files({QStringLiteral("/daten/a.txt"), QStringLiteral("/daten/b.txt")});
  ASSERT_TRUE(open.SHOW());
  // Several files come back as an array with the folder first and bare names after it; a single
  // one comes as plain text with its full path, even with multiple selection on. Callers have to
  // ask isArray first.
  const platform::Usual names = open.FILENAME();
  ASSERT_TRUE(names.isArray());
  EXPECT_EQ(names.arrayGet(1).asString(), "/daten") << "the folder, then the names";
  EXPECT_EQ(names.arrayGet(2).asString(), "a.txt");
  EXPECT_EQ(names.arrayGet(3).asString(), "b.txt");
  boxes.files({QStringLiteral("/daten/c.txt")});
  ASSERT_TRUE(open.SHOW());
  EXPECT_EQ(open.FILENAME().asString(), "/daten/c.txt");

  QORSAVEDIALOG save;
  // Differs from the open dialog's 0x80030 only by the bit 0x4.
  EXPECT_EQ(save.STYLE(), 0x80034u) << "the save dialog hides the read-only box";
  boxes.cancel();
  EXPECT_FALSE(save.SHOW());
  EXPECT_EQ(boxes.shown().back().kind, gui::ShownKind::SaveFile);
  EXPECT_EQ(boxes.shown().back().caption, "Speichern unter");
}

TEST_F(FileDialogs, ReplacedTextsChangeExactlyTheirControls) {
  BoxScript boxes;
  TempFolder dir;
  QOROPENDIALOG open;
  open.INITIALDIRECTORY(dir.path().string());
  open.SETFILTER({"*.txt", "*.*"}, {"Texte", "Alle Dateien"}, 2);
  open.OKTEXT = "&Einlesen";
  open.EDITTEXT = "Textdatei:";
  boxes.fileDialog([](QFileDialog& d) {
    // Only the two texts set above may differ; the other labels must still show the German
    // defaults.
    EXPECT_EQ(d.labelText(QFileDialog::Accept), "&Einlesen");
    EXPECT_EQ(d.labelText(QFileDialog::FileName), "Textdatei:");
    EXPECT_EQ(d.labelText(QFileDialog::LookIn), "Suchen in:");
    EXPECT_EQ(d.labelText(QFileDialog::FileType), "Dateityp:");
    EXPECT_EQ(d.labelText(QFileDialog::Reject), "Abbrechen");
    auto* help = d.findChild<QPushButton*>(QStringLiteral("helpButton"));
    auto* check = d.findChild<QCheckBox*>(QStringLiteral("readOnlyBox"));
    ASSERT_NE(help, nullptr) << "a fresh open dialog has the help button";
    ASSERT_NE(check, nullptr) << "and the read-only box";
    EXPECT_EQ(help->text(), "&Hilfe");
    EXPECT_EQ(check->text(), QString::fromUtf8("Schreibgeschützt öffnen"));
    // No text was set for this line, so the label must not exist at all, not merely be empty.
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("topLine")), nullptr);
    auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    // SETFILTER counts from 1, Qt's combo box from 0, so 2 becomes 1.
    EXPECT_EQ(types->currentIndex(), 1) << "index 2 preselects the second pair";
    EXPECT_EQ(types->currentText(), "Alle Dateien") << "the description alone";
    // Closes the dialog without a choice, which makes SHOW answer false.
    d.reject();
  });
  EXPECT_FALSE(open.SHOW());

  QORSAVEDIALOG save;
  // Setting a text for a control the save dialog does not have must not bring that control into
  // being.
  save.CHECKTEXT = "bleibt ungenutzt";
  save.LISTBOXTEXT = "Bitte einen Namen wählen";
  boxes.fileDialog([](QFileDialog& d) {
    EXPECT_EQ(d.findChild<QCheckBox*>(QStringLiteral("readOnlyBox")), nullptr) << "the save dialog has none";
    EXPECT_NE(d.findChild<QPushButton*>(QStringLiteral("helpButton")), nullptr);
    auto* line = d.findChild<QLabel*>(QStringLiteral("topLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QString::fromUtf8("Bitte einen Namen wählen"));
    d.reject();
  });
  EXPECT_FALSE(save.SHOW());

  // Only the cancel text is replaced here; the accept button keeps the save dialog's own wording.
  QORSAVEASDIALOGEX saveAs(nullptr);
  saveAs.CANCELTEXT = "Zurück";
  boxes.fileDialog([](QFileDialog& d) {
    EXPECT_EQ(d.labelText(QFileDialog::Reject), QString::fromUtf8("Zurück"));
    EXPECT_EQ(d.labelText(QFileDialog::Accept), "&Speichern");
    d.reject();
  });
  EXPECT_FALSE(saveAs.SHOW());
}

// A dialog that counts its hooks.
class HookedDialog : public QOROPENDIALOG {
 public:
  // Records whether the read-only box already exists at this moment, which together with
  // ENDINITDLG shows where the hooks lie around the adding of the extra controls.
  void INITDLG(QFileDialog& d) override {
    ++inits;
    sawBoxAtStart = d.findChild<QCheckBox*>(QStringLiteral("readOnlyBox")) != nullptr;
  }
  void ENDINITDLG(QFileDialog& d) override { endSawBox = d.findChild<QCheckBox*>(QStringLiteral("readOnlyBox")) != nullptr; }
  bool HELP() override { return ++helps > 0; }
  // Reads FILENAME inside the hook itself; "<nichts>" marks a name that was not yet there as text.
  void ONCLOSE() override { atClose = FILENAME().isString() ? FILENAME().asString() : "<nichts>"; }
  // The two flags start with the opposite of what the test expects, so a hook that is never called
  // fails the test as well.
  int inits = 0, helps = 0;
  bool sawBoxAtStart = true, endSawBox = false;
  std::string atClose;
};

TEST_F(FileDialogs, HooksAndDefaultExtension) {
  BoxScript boxes;
  TempFolder dir;
  HookedDialog open;
  open.DEFEXT = ".txt";
  open.INITIALDIRECTORY(dir.path().string());
  const std::string chosen = dir.file("neu.txt");
  // Written before the dialog opens, so the file to choose really exists.
  TempFolder::write(chosen, "n");
  boxes.fileDialog([&](QFileDialog& d) {
    // The leading dot of DEFEXT is dropped, as Qt reports the suffix without it.
    EXPECT_EQ(d.defaultSuffix(), "txt");
    // A click on the real button, so the count of HELP also proves that the button is connected to
    // the hook.
    d.findChild<QPushButton*>(QStringLiteral("helpButton"))->click();
    platform::gui::testing::chooseFile(d, q(chosen));
    static_cast<QDialog&>(d).accept();
  });
  ASSERT_TRUE(open.SHOW());
  EXPECT_EQ(open.inits, 1);
  EXPECT_FALSE(open.sawBoxAtStart) << "INITDLG comes before the library's controls";
  EXPECT_TRUE(open.endSawBox) << "ENDINITDLG after them";
  EXPECT_EQ(open.helps, 1);
  EXPECT_EQ(open.atClose, chosen) << "FILENAME is readable when ONCLOSE runs";
}

// The open dialog in German: column headers, dates in German form, a screenshot; the read-only box's
// state comes back in the style.
TEST_F(FileDialogs, OpenDialogReadsGermanWithScreenshot) {
  BoxScript boxes;
  TempFolder dir;
  const std::string zeugnis = dir.file("Zeugnis.txt");
  // 1536 bytes are 1.5 * 1024, which the size column must show as "1,50 KiB" with a German comma.
  TempFolder::write(zeugnis, std::string(1536, 'z'));
  // A fixed local write time, so the date column has a known text: 5 March 2001 reads "05.03.01
  // 13:45".
  ASSERT_TRUE(mv::testing::setWriteTime(zeugnis, mv::testing::localTime(2001, 3, 5, 13, 45)));
  QOROPENDIALOG open(nullptr, "*.txt");
  open.CAPTION = "Zeugnistext öffnen";
  open.INITIALDIRECTORY(dir.path().string());
  boxes.fileDialog([&](QFileDialog& d) {
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Zeugnistext öffnen"));
    // The cells compared below exist only once the folder has been read.
    QTreeView* list = loadedList(d);
    ASSERT_NE(list, nullptr);
    QStringList headers;
    for (int c = 0; c < 4; ++c) headers << list->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Name", QString::fromUtf8("Größe"), "Typ", QString::fromUtf8("Änderungsdatum")}));
    EXPECT_EQ(cell(list, "Zeugnis.txt", 3), "05.03.01 13:45");
    EXPECT_EQ(cell(list, "Zeugnis.txt", 1), "1,50 KiB");
    // A fixed size keeps the screenshot from depending on the dialog's default one.
    d.resize(720, 420);
    d.grab().save(QStringLiteral("qoropendialog.png"));
    // Ticked before accepting, because its state is carried into STYLE when the dialog ends; the
    // test reads the bit after SHOW.
    d.findChild<QCheckBox*>(QStringLiteral("readOnlyBox"))->setChecked(true);
    platform::gui::testing::chooseFile(d, q(zeugnis));
    static_cast<QDialog&>(d).accept();
  });
  ASSERT_TRUE(open.SHOW());
  EXPECT_EQ(open.FILENAME().asString(), zeugnis);
  EXPECT_TRUE(open.STYLE() & QORSTANDARDFILEDIALOG::kReadOnly) << "the ticked read-only box";
  EXPECT_TRUE(fs::exists("qoropendialog.png"));
}

}  // namespace
}  // namespace mv
