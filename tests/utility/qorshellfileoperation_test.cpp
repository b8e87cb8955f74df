// QORSHELLFILEOPERATION: runs and refusals, the source list, the options, the shell's questions through
// the broker, and deletion into the trash.
#include "utility/qorshellfileoperation.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/gui/testing.h"
#include "platform/os/trash.h"
#include "tests/support/temp_folder.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
using mv::testing::TempFolder;
using platform::gui::testing::BoxScript;
namespace gui = platform::gui;

// The trash lies inside the temporary folder, so deletions stay out of the user's own. boxes_
// answers the message boxes with the replies queued beforehand and records each one. shown() is
// not reset between operations, so the counts and indexes in a test run on from its start.
class ShellOperationTest : public ::testing::Test {
 protected:
  ShellOperationTest() { platform::setTrashFolder(dir_.path() / "Trash"); }
  ~ShellOperationTest() override { platform::setTrashFolder({}); }
  std::string file(const std::string& name, const std::string& bytes = "x") const {
    const std::string p = dir_.file(name);
    TempFolder::write(p, bytes);
    return p;
  }
  TempFolder dir_;
  BoxScript boxes_;
};

TEST_F(ShellOperationTest, RefusalsAndTheSourceList) {
  QORSHELLFILEOPERATION op;
  EXPECT_EQ(op.OPERATION(), QORSHELLFILEOPERATION::kCopy);
  op.COPY();
  EXPECT_FALSE(op.SUCCESS()) << "no sources";
  op.FILES = {file("a.txt"), file("b.txt")};
  op.COPY();
  EXPECT_FALSE(op.SUCCESS()) << "a copy without a target folder does not run";
  op.RENAME();
  EXPECT_FALSE(op.SUCCESS());
  // These refusals are silent: they show up in SUCCESS alone and not in an error box.
  EXPECT_TRUE(boxes_.shown().empty());
  op.FILES = {"a", "b"};
  // Each name ends with a null and one more null closes the list, so a and b take 2 + 2 + 1 = 5
  // bytes. The explicit count keeps the nulls in the expected string.
  EXPECT_EQ(op.SOURCELIST(), std::string("a\0b\0\0", 5));

  EXPECT_TRUE(op.SILENT(true));
  EXPECT_FALSE(op.SILENT(false));
  EXPECT_EQ(op.FLAGS(), 0) << "TRUE then FALSE leaves the flags as before";
  op.ALLOWUNDO(true);
  op.NOCONFIRMMKDIR(true);
  // Two options set two bits, 0x0200 and 0x0040. The bit of SILENT must not be among them any
  // more.
  EXPECT_EQ(op.FLAGS(), 0x0240);
}

TEST_F(ShellOperationTest, DeleteAsksUnlessToldNotToAndRunsWithoutATarget) {
  const std::string a = file("a.txt");
  QORSHELLFILEOPERATION op;
  op.FILES = {a};
  // A refused question leaves the file alone and counts as both aborted and unsuccessful. With one
  // source the question names the file; with several it gives their number, as the trash test
  // shows.
  boxes_.reply(gui::BOXREPLYNO);
  op.DELETE();
  EXPECT_TRUE(op.ABORTED());
  EXPECT_FALSE(op.SUCCESS());
  EXPECT_TRUE(fs::exists(a));
  ASSERT_EQ(boxes_.shown().size(), 1u);
  EXPECT_EQ(boxes_.shown()[0].text, QString::fromUtf8("Möchten Sie \"a.txt\" wirklich endgültig löschen?"));

  boxes_.reply(gui::BOXREPLYYES);
  op.DELETE();
  EXPECT_TRUE(op.SUCCESS());
  EXPECT_FALSE(op.ABORTED());
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(dir_.path() / "Trash")) << "without ALLOWUNDO nothing goes to the trash";

  op.FILES = {file("b.txt"), file("c.txt")};
  // The option stays on the object, so the deletion of the missing file below runs without boxes
  // too, until it is switched off again.
  op.NOCONFIRMATION(true);
  op.DELETE();
  EXPECT_TRUE(op.SUCCESS());
  EXPECT_EQ(boxes_.shown().size(), 2u) << "NOCONFIRMATION asks nothing";

  op.FILES = {dir_.file("fehlt.txt")};
  op.DELETE();
  EXPECT_FALSE(op.SUCCESS());
  EXPECT_EQ(boxes_.shown().size(), 2u) << "no error box with NOCONFIRMATION";
  op.NOCONFIRMATION(false);
  // Two replies are needed because the question comes before the missing file is noticed: Yes
  // answers the question and Okay closes the error box. That takes the count from 2 to 4 and puts
  // the error box at index 3.
  boxes_.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
  op.DELETE();
  EXPECT_FALSE(op.SUCCESS());
  ASSERT_EQ(boxes_.shown().size(), 4u);
  EXPECT_EQ(boxes_.shown()[3].icon, gui::BoxIcon::Stop) << "the shell's error box";
}

TEST_F(ShellOperationTest, AllowUndoPutsFileAndFolderIntoTheTrash) {
  const std::string zeugnis = file("Zeugnis 1.txt", "Inhalt");
  file("Ordner/innen.txt");
  QORSHELLFILEOPERATION op;
  op.FILES = {zeugnis, dir_.file("Ordner")};
  op.ALLOWUNDO(true);
  boxes_.reply(gui::BOXREPLYYES);
  op.DELETE();
  ASSERT_TRUE(op.SUCCESS());
  EXPECT_EQ(boxes_.shown()[0].text,
            QString::fromUtf8("Möchten Sie diese 2 Elemente wirklich in den Papierkorb verschieben?"));
  const fs::path trash = dir_.path() / "Trash";
  EXPECT_FALSE(fs::exists(zeugnis));
  EXPECT_EQ(TempFolder::read(trash / "files" / "Zeugnis 1.txt"), "Inhalt");
  EXPECT_TRUE(fs::exists(trash / "files" / "Ordner" / "innen.txt"));
  const std::string info = TempFolder::read(trash / "info" / "Zeugnis 1.txt.trashinfo");
  // The space in the name is written as %20 in the Path line, while the file in the trash keeps
  // its plain name.
  const std::string escaped = (dir_.path() / "Zeugnis%201.txt").string();
  EXPECT_EQ(info.substr(0, info.find("DeletionDate=")), "[Trash Info]\nPath=" + escaped + "\n");
  // 13 is the length of "DeletionDate=". The rest is 19 characters of date and time plus the line
  // end, 20 in all, and the T stands at index 10, right after YYYY-MM-DD.
  const std::string date = info.substr(info.find("DeletionDate=") + 13);
  EXPECT_EQ(date.size(), 20u) << date;  // YYYY-MM-DDThh:mm:ss and the line end
  EXPECT_EQ(date[10], 'T');
  EXPECT_TRUE(fs::exists(trash / "info" / "Ordner.trashinfo"));

  // The same name is deleted a second time while the first one is still in the trash. The number
  // goes in front of the extension, giving Zeugnis 1.2.txt, and the info file follows the new name
  // so that the two still match.
  file("Zeugnis 1.txt", "zweites");
  op.FILES = {zeugnis};
  op.NOCONFIRMATION(true);
  op.DELETE();
  ASSERT_TRUE(op.SUCCESS());
  EXPECT_EQ(TempFolder::read(trash / "files" / "Zeugnis 1.2.txt"), "zweites") << "a taken name gets a number";
  EXPECT_TRUE(fs::exists(trash / "info" / "Zeugnis 1.2.txt.trashinfo"));
}

TEST_F(ShellOperationTest, CopyMoveAndRenameWithTheShellsQuestions) {
  const std::string a = file("a.txt", "neu");
  const std::string b = file("b.txt", "b");
  file("Ziel/a.txt", "alt");
  QORSHELLFILEOPERATION op;
  // Only a.txt exists in the target. Answering No skips that file and the copy goes on with b.txt,
  // so the operation is successful and aborted at once, unlike a refused deletion.
  op.FILES = {a, b};
  op.FOLDER = dir_.file("Ziel");
  boxes_.reply(gui::BOXREPLYNO);
  op.COPY();
  EXPECT_TRUE(op.SUCCESS());
  EXPECT_TRUE(op.ABORTED()) << "a file the user did not let replace";
  EXPECT_EQ(TempFolder::read(dir_.file("Ziel/a.txt")), "alt");
  EXPECT_EQ(TempFolder::read(dir_.file("Ziel/b.txt")), "b");
  EXPECT_EQ(boxes_.shown()[0].text,
            QString::fromUtf8("Die Datei \"a.txt\" ist bereits vorhanden.\nMöchten Sie sie ersetzen?"));

  // Now both names are taken in Ziel. No reply is queued because the copy must choose a new name
  // by itself instead of asking.
  op.RENAMEONCOLLISION(true);
  op.COPY();
  EXPECT_TRUE(op.SUCCESS());
  EXPECT_EQ(TempFolder::read(dir_.file("Ziel/a - Kopie.txt")), "neu");

  // The target folder does not exist, so the first move asks whether to create it. After No the
  // sources must still be in place, since the second move takes them from there.
  op.FOLDER = dir_.file("Neu");
  boxes_.reply(gui::BOXREPLYNO);
  op.MOVE();
  EXPECT_TRUE(op.ABORTED()) << "the missing folder was not to be made";
  EXPECT_FALSE(fs::exists(dir_.file("Neu")));
  op.NOCONFIRMMKDIR(true);
  op.MOVE();
  EXPECT_TRUE(op.SUCCESS());
  EXPECT_EQ(TempFolder::read(dir_.file("Neu/a.txt")), "neu");
  EXPECT_FALSE(fs::exists(a));

  op.FILES = {dir_.file("Neu/b.txt")};
  // For RENAME, FOLDER holds the new name and not a folder.
  op.FOLDER = "c.txt";
  op.RENAME();
  EXPECT_TRUE(op.SUCCESS()) << "a bare new name stays in the source's folder";
  EXPECT_EQ(TempFolder::read(dir_.file("Neu/c.txt")), "b");
  op.FILES = {dir_.file("Neu/c.txt")};
  op.FOLDER = "a.txt";
  boxes_.reply(gui::BOXREPLYOKAY);
  op.RENAME();
  // RENAMEONCOLLISION is still on here and does not help: a rename does not evade to another name.
  EXPECT_FALSE(op.SUCCESS()) << "renaming onto an existing name fails";
  EXPECT_EQ(boxes_.shown().back().icon, gui::BoxIcon::Stop);
  op.SILENT(true);
  op.RENAME();
  EXPECT_FALSE(op.SUCCESS());
  // The three boxes are the question about replacing, the question about the new folder and the
  // error box of the first failed rename.
  EXPECT_EQ(boxes_.shown().size(), 3u) << "SILENT shows no error box";
}

}  // namespace
}  // namespace mv
