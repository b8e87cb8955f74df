// Real file dialogs through the broker: worked by the test, German columns and questions, a dialog the
// test leaves open; Qt's own texts in German.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPushButton>
#include <QThread>
#include <QTreeView>

#include "platform/gui/app.h"
#include "platform/gui/boxes.h"
#include "platform/gui/testing.h"
#include "tests/support/file_times.h"
#include "tests/support/temp_folder.h"

namespace mv::platform::gui {
namespace {

using mv::testing::TempFolder;
namespace gui = mv::platform::gui;

// The row of a file in a real file dialog's list, once the folder has been read in the background.
QStringList rowOf(QFileDialog& d, const QString& name) {
  // "treeView" is the object name of the detail list inside Qt's own file dialog. Without it the
  // result is an empty list, whose value(n) is an empty string, so the caller's comparison fails
  // cleanly.
  auto* view = d.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!view) return {};
  QElapsedTimer clock;
  clock.start();
  // The file model reads the folder in another thread and passes the result on through the event
  // loop, so events must be processed while waiting. It waits for the first row, at most about
  // five seconds, and the short sleep keeps the loop from using up the processor.
  while (view->model()->rowCount(view->rootIndex()) == 0 && clock.elapsed() < 5000) {
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  const QAbstractItemModel* m = view->model();
  for (int row = 0; row < m->rowCount(view->rootIndex()); ++row) {
    if (m->index(row, 0, view->rootIndex()).data().toString() != name) continue;
    QStringList cells;
    // The four columns of Qt's file model are name, size, type and date, so a caller finds the
    // size at 1 and the date at 3.
    for (int c = 0; c < 4; ++c) cells << m->index(row, c, view->rootIndex()).data().toString();
    return cells;
  }
  return {};
}

TEST(CommonDialogs, RealDialogsAreWorkedByTheTestAndShowGermanColumns) {
  TempFolder dir;
  const std::string table = dir.file("Klassen.dbf");
  // 2048 bytes are exactly 2 KiB, which the German size column shows as "2,00 KiB". The write time
  // set next fixes the date column at "29.02.24 08:05".
  TempFolder::write(table, std::string(2048, 'k'));
  ASSERT_TRUE(mv::testing::setWriteTime(table, mv::testing::localTime(2024, 2, 29, 8, 5)));
  const QString path = QString::fromStdString(table);

  gui::testing::BoxScript script;
  // This function runs while SHOW has the dialog open. It has to end the dialog itself, since one
  // still open on return is reported as a failure.
  script.fileDialog([&](QFileDialog& d) {
    EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog)) << "Qt's own dialog";
    EXPECT_EQ(rowOf(d, "Klassen.dbf").value(3), "29.02.24 08:05") << "German dates whatever the locale";
    EXPECT_EQ(rowOf(d, "Klassen.dbf").value(1), "2,00 KiB");
    gui::testing::chooseFile(d, path);
    // accept is protected in QFileDialog but public in QDialog, hence the cast. The call is
    // virtual, so the file dialog's own accept with its checks still runs.
    static_cast<QDialog&>(d).accept();
  });
  OPENDIALOG open(nullptr);
  open.INITIALDIRECTORY(QString::fromStdString(dir.path().string()));
  open.SETFILTER("*.dbf", "Tabellen");
  ASSERT_TRUE(open.SHOW());
  EXPECT_EQ(open.FILENAME(), path);

  // The same existing file is chosen for saving, which makes the dialog ask whether to replace it.
  script.fileDialog([&](QFileDialog& d) {
    gui::testing::chooseFile(d, path);
    static_cast<QDialog&>(d).accept();
  });
  // Answers that question, which comes up while the save dialog is being accepted. It must be
  // queued before SHOW, or the question would be an unexpected box.
  script.reply(BOXREPLYYES);
  SAVEASDIALOG save(nullptr);
  save.INITIALDIRECTORY(QString::fromStdString(dir.path().string()));
  ASSERT_TRUE(save.SHOW());
  EXPECT_EQ(save.FILENAME(), path);
  // The three records are the open dialog, the save dialog and then the question, so the
  // question's text is in entry 2.
  ASSERT_EQ(script.shown().size(), 3u) << "the real save dialog asks before replacing";
  EXPECT_EQ(script.shown()[2].text, QString::fromUtf8("Klassen.dbf ist bereits vorhanden.\nMöchten Sie sie ersetzen?"));
}

TEST(CommonDialogs, AFileDialogLeftOpenIsAFailure) {
  std::vector<std::string> failures;
  DialogBroker::instance().clearTestMode();
  DialogBroker::instance().setTestMode([&](const std::string& m) { failures.push_back(m); });
  // The queued function returns without accepting or rejecting the dialog. SHOW must still come
  // back, with false, and report one failure.
  DialogBroker::instance().queueFileDialog([](QFileDialog&) {});
  EXPECT_FALSE(STANDARDFOLDERDIALOG(nullptr).SHOW());
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("left open"), std::string::npos) << failures[0];
  DialogBroker::instance().clearTestMode();
}

TEST(QtTexts, StandardButtonsAndMenusReadGerman) {
  // This has to come first: the button box below takes its texts when its buttons are made.
  ASSERT_TRUE(useGermanQtTexts()) << "Qt's German translations (qt6-translations-l10n) are installed";
  QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
  EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
  EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text(), "&Ja");
  // The text of the edit's context menu is looked up directly under Qt's context "QLineEdit", so
  // no menu has to be opened.
  EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Undo"), QString::fromUtf8("&Rückgängig"));
  EXPECT_EQ(QLocale().language(), QLocale::German);
}

}  // namespace
}  // namespace mv::platform::gui
