// Tests of the removable-media save on drive letters mapped to temporary folders: the export folders
// and their files, the overwrite question of the diskette, the success flag, refused names, the
// write probe, the room test with 64-bit sizes and the teacher edition's program and forms.
#include "helpers/media/removable_media.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gui/testing.h"
#include "platform/os/paths.h"
#include "tests/helpers/core_standin.h"
#include "tests/support/temp_folder.h"

namespace mv {
namespace {

namespace fs = std::filesystem;
using mv::testing::readFile;
using mv::testing::writeFile;
using platform::gui::testing::BoxScript;

// The first factor is a 64-bit number, so the product and multiples such as 5 * kGiB are computed
// without overflow.
constexpr uint64_t kGiB = 1024ull * 1024 * 1024;

class RemovableMedia : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.path() / "001";
    data_ = root_ / "Daten2024_1";
    stick_ = dir_.path() / "stick";
    floppy_ = dir_.path() / "floppy";
    for (const fs::path& p : {data_, root_ / "NKK", root_ / "Formulare", dir_.path() / "prg" / "Tessaron", stick_, floppy_}) {
      fs::create_directories(p);
    }
    // Appending an empty name leaves a separator at the end of the path, so a file name can be put
    // directly behind the global's text.
    core_.globals["CDATPFAD"] = (data_ / "").string();
    core_.globals["CPRGPFAD"] = (dir_.path() / "prg" / "").string();
    platform::setDriveRoot('E', stick_);
    platform::setDriveRoot('A', floppy_);
    // Each file's content carries its own name. A test can thus tell a new copy from an "alt" file
    // and also notice when two files were mixed up.
    for (const char* name : {"Schueler.dbf", "Schueler.cdx", "Klassen.dbf"}) writeFile(data_ / name, std::string("neu ") + name);
  }
  void TearDown() override {
    // The drive letters and the free-space query are set outside this object and would otherwise
    // stay in force for the next test, pointing at a folder that is gone.
    platform::setDriveRoot('E', {});
    platform::setDriveRoot('A', {});
    setFreeSpaceQueryForTesting(nullptr);
    // The read-only test takes the owner's write permission from the stick folder; entries in it
    // can only be removed again once the permission is back.
    fs::permissions(stick_, fs::perms::owner_all, fs::perm_options::add, ec_);
  }

  fs::path exportFolder(const std::string& name) const { return stick_ / "XQ-Export" / name; }

  mv::testing::TempFolder dir_;
  mv::testing::CoreStandIn core_;
  fs::path root_, data_, stick_, floppy_;
  std::error_code ec_;
};

TEST_F(RemovableMedia, StickSaveMakesTheExportFoldersAndReplacesFiles) {
  BoxScript boxes;
  // One of the three files is already on the stick with old content, so the save below has to
  // create two files and replace one.
  writeFile(exportFolder("Klasse5a") / "Klassen.dbf", "alt");
  DISKUSB usb("write", "E", "Klasse5a");
  EXPECT_TRUE(usb.MYDISKETTE_OK());
  // The probe has already run in the constructor, exactly once and for the bare letter.
  EXPECT_EQ(core_.callsOf("DRIVEISWRITABLE"), std::vector<std::string>{"DRIVEISWRITABLE E"});
  EXPECT_FALSE(usb.MYERFOLG()) << "false until a save ran";
  const std::vector<std::string> files{"Schueler.dbf", "Schueler.cdx", "Klassen.dbf"};
  // SPEICHERN returns the object, so MYERFOLG in the same expression reads the result of this very
  // save.
  EXPECT_TRUE(usb.SPEICHERN(files).MYERFOLG());
  for (const std::string& name : files) EXPECT_EQ(readFile(exportFolder("Klasse5a") / name), "neu " + name);
  EXPECT_EQ(core_.callsOf("COPY").front(),
            "COPY " + (data_ / "Schueler.dbf").string() + " -> E:/XQ-Export/Klasse5a/Schueler.dbf");
  EXPECT_TRUE(usb.VORHANDEN(files).MYDATEIENDA());
  EXPECT_FALSE(usb.VORHANDEN({"Schueler.dbf", "Fehlt.dbf", "Klassen.dbf"}).MYDATEIENDA());
  // An empty list counts as completely present, while saving an empty list counts as no success.
  EXPECT_TRUE(usb.VORHANDEN({}).MYDATEIENDA());
  EXPECT_TRUE(boxes.shown().empty()) << "the stick save asks nothing";

  DISKUSB other("read", " e:\\ ", "Klasse5b");
  EXPECT_EQ(other.driveLetter(), "E");
  EXPECT_TRUE(other.MYDISKETTE_OK()) << "the mode is not used";
}

TEST_F(RemovableMedia, IndexCardSaveTakesTheNkkFolder) {
  writeFile(root_ / "NKK" / "NKK_Noten.dbf", "karten");
  DISKUSB usb("write", "E", "NKK");
  EXPECT_TRUE(usb.SPEICHERNNKK({"NKK_Noten.dbf"}).MYERFOLG());
  EXPECT_EQ(readFile(exportFolder("NKK") / "NKK_Noten.dbf"), "karten");
  // The file does exist in the data folder, so the failure shows that this save looks in the NKK
  // folder alone.
  EXPECT_FALSE(usb.SPEICHERNNKK({"Schueler.dbf"}).MYERFOLG()) << "not in the NKK folder";
}

TEST_F(RemovableMedia, SuccessOnlyWhenEveryListedFileWasCopied) {
  // The file stands one level above the data folder, exactly where "..\geheim.txt" leads. The
  // refusal below therefore comes from the name and not from a missing file.
  writeFile(root_ / "geheim.txt", "daneben");
  struct Case { std::vector<std::string> files; const char* failing; bool success; };
  const Case cases[] = {
      {{}, "", false},
      {{"Schueler.dbf"}, "", true},
      {{"Schueler.dbf", "Schueler.cdx", "Klassen.dbf"}, "Schueler.cdx", false},  // the last one succeeds
      {{"Schueler.dbf", "Fehlt.dbf"}, "", false},
      {{"Schueler.dbf", "..\\geheim.txt"}, "", false},
      {{"Schueler.dbf", "../geheim.txt"}, "", false},
      {{"..", "Klassen.dbf"}, "", false},
  };
  for (const Case& c : cases) {
    core_.failCopies = {c.failing};
    // Cases without a planned failure need an empty list, not a list holding an empty name.
    if (std::string(c.failing).empty()) core_.failCopies.clear();
    DISKUSB usb("write", "E", "Liste");
    EXPECT_EQ(usb.SPEICHERN(c.files).MYERFOLG(), c.success) << c.files.size() << " " << c.failing;
  }
  // Starting from the folder "Liste", a name with ".." would have ended up in this place, one
  // level higher.
  EXPECT_FALSE(fs::exists(stick_ / "XQ-Export" / "geheim.txt")) << "nothing outside the export folder";
  EXPECT_TRUE(fs::exists(exportFolder("Liste") / "Klassen.dbf")) << "the failing copy does not stop the others";
  // Refused names do not even reach the core's copy function, in either spelling of the separator.
  for (const std::string& call : core_.callsOf("COPY")) EXPECT_EQ(call.find(".."), std::string::npos) << call;
  DISKUSB usb("write", "E", "Liste");
  EXPECT_FALSE(usb.VORHANDEN({"..\\geheim.txt"}).MYDATEIENDA());

  // An export folder named ".." would lead from "XQ-Export" back to the root of the stick, which
  // is where the last check looks.
  DISKUSB outside("write", "E", "..");
  EXPECT_FALSE(outside.SPEICHERN({"Schueler.dbf"}).MYERFOLG()) << "an export name must be a bare name too";
  EXPECT_FALSE(fs::exists(stick_ / "Schueler.dbf"));
}

TEST_F(RemovableMedia, AReadOnlyStickIsNotReadyAndNothingIsAsked) {
  BoxScript boxes;
  // Read and execute remain, so the folder can still be opened and listed and only writing fails.
  fs::permissions(stick_, fs::perms::owner_read | fs::perms::owner_exec);
  DISKUSB usb("write", "E", "Klasse5a");
  EXPECT_FALSE(usb.MYDISKETTE_OK());
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(core_.callsOf("DISK_OK").empty()) << "the stick takes the silent probe";
  // A missing letter and a letter without a folder both end as "not ready", just like a
  // write-protected stick.
  EXPECT_FALSE(DISKUSB("write", "", "Klasse5a").MYDISKETTE_OK());
  EXPECT_FALSE(DISKUSB("write", "Q", "Klasse5a").MYDISKETTE_OK()) << "a letter without folder";
}

TEST_F(RemovableMedia, AFolderThatCannotBeMadeFailsTheCopies) {
  // A plain file already occupies the name "XQ-Export", so no folder can be created there. The
  // save has to report this through its success flag.
  writeFile(stick_ / "XQ-Export", "eine Datei, kein Ordner");
  DISKUSB usb("write", "E", "Klasse5a");
  EXPECT_FALSE(usb.SPEICHERN({"Schueler.dbf"}).MYERFOLG());
}

TEST_F(RemovableMedia, RoomIsComparedInSixtyFourBits) {
  writeFile(data_ / "gross.dbf", "");
  fs::resize_file(data_ / "gross.dbf", 5 * kGiB);  // sparse: takes no room on the disk
  writeFile(data_ / "klein.dbf", "0123456789");
  uint64_t free = 0;
  // The query holds a reference to the local variable, so each case changes the answer by
  // assigning it. Any root other than "E:/" gets 0, which also checks the spelling of the root.
  setFreeSpaceQueryForTesting([&free](std::string_view root) { return root == "E:/" ? free : 0; });
  struct Case { uint64_t free; std::vector<std::string> files; bool room; };
  // The two files need 5 GiB + 10 bytes. In the low 32 bits that is 1 GiB + 10, so the fourth case
  // would pass if the size were cut to 32 bits.
  const Case cases[] = {
      {5 * kGiB + 10, {"gross.dbf", "klein.dbf"}, true},  // equal is enough
      {5 * kGiB + 9, {"gross.dbf", "klein.dbf"}, false},
      {6 * kGiB, {"gross.dbf"}, true},                   // more than 4 GB free
      {1 * kGiB + 10, {"gross.dbf", "klein.dbf"}, false},  // the low 32 bits of the size alone would fit
      {10, {"klein.dbf", "fehlt.dbf", "..\\gross.dbf"}, true},  // missing and refused names count 0
      {0, {}, true},
      {0, {"klein.dbf"}, false},
  };
  for (const Case& c : cases) {
    free = c.free;
    DISKUSB usb("write", "E", "X");
    EXPECT_EQ(usb.PLATZ(c.files).MYPLATZ_OK(), c.room) << c.free;
  }
  // From here on the real query answers again. An unknown drive counts as 0 bytes, which is too
  // little for 10 bytes but enough for an empty list.
  setFreeSpaceQueryForTesting(nullptr);
  DISKUSB nowhere("write", "Q", "X");
  EXPECT_FALSE(nowhere.PLATZ({"klein.dbf"}).MYPLATZ_OK()) << "a drive that cannot be queried has 0 bytes";
  EXPECT_TRUE(nowhere.PLATZ({}).MYPLATZ_OK());
  DISKETTE floppy("write");
  EXPECT_TRUE(floppy.PLATZ({"klein.dbf"}).MYPLATZ_OK()) << "the mapped folder's real free space";
}

TEST_F(RemovableMedia, DisketteAsksOnceBeforeReplacing) {
  const std::vector<std::string> files{"Schueler.dbf", "Schueler.cdx", "Klassen.dbf"};
  // The question names the first listed file that is already there. Schueler.dbf comes earlier in
  // the list but is not on the diskette, so it is copied without a question.
  const QString question = QString::fromUtf8(
      "Die Datei Schueler.cdx ist\r\nbereits auf der Diskette vorhanden!\r\nSoll sie (und die folgenden) "
      "überschrieben werden ?");
  {
    writeFile(floppy_ / "Schueler.cdx", "alt");
    writeFile(floppy_ / "Klassen.dbf", "alt");
    BoxScript boxes;
    // The answer has to be ready before the save, because the box is opened within that call.
    boxes.reply(platform::gui::BOXREPLYYES);
    DISKETTE d("write");
    // The diskette is checked through DISK_OK with the mode passed on, whereas the stick uses the
    // write probe and ignores the mode.
    EXPECT_EQ(core_.callsOf("DISK_OK"), std::vector<std::string>{"DISK_OK A: write"});
    EXPECT_TRUE(d.MYDISKETTE_OK());
    EXPECT_TRUE(d.SPEICHERN(files).MYERFOLG());
    ASSERT_EQ(boxes.shown().size(), 1u) << "Yes holds for the later files";
    EXPECT_EQ(boxes.shown()[0].caption, "Warnung");
    EXPECT_EQ(boxes.shown()[0].text, question);
    EXPECT_EQ(boxes.shown()[0].icon, platform::gui::BoxIcon::Question);
    EXPECT_EQ(boxes.shown()[0].buttons, (std::vector<int>{platform::gui::BOXREPLYYES, platform::gui::BOXREPLYNO}));
    for (const std::string& name : files) EXPECT_EQ(readFile(floppy_ / name), "neu " + name);
    EXPECT_TRUE(d.VORHANDEN(files).MYDATEIENDA());
  }
  {
    // The first part left all three files in their new state. Removing one and resetting the
    // others restores the starting position, so the answer No can be judged by the contents.
    fs::remove(floppy_ / "Schueler.dbf");
    writeFile(floppy_ / "Schueler.cdx", "alt");
    writeFile(floppy_ / "Klassen.dbf", "alt");
    BoxScript boxes;
    boxes.reply(platform::gui::BOXREPLYNO);
    DISKETTE d("write");
    EXPECT_FALSE(d.SPEICHERN(files).MYERFOLG()) << "a declined overwrite is no success";
    EXPECT_EQ(readFile(floppy_ / "Schueler.dbf"), "neu Schueler.dbf") << "the first copy was made";
    EXPECT_EQ(readFile(floppy_ / "Schueler.cdx"), "alt");
    EXPECT_EQ(readFile(floppy_ / "Klassen.dbf"), "alt") << "No stops the save";
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_FALSE(d.VORHANDEN({"Schueler.dbf", "Fehlt.dbf"}).MYDATEIENDA());
  }
  core_.diskOkAnswer = false;
  EXPECT_FALSE(DISKETTE("read").MYDISKETTE_OK());
}

TEST_F(RemovableMedia, TeacherEditionProgramAndForms) {
  writeFile(dir_.path() / "prg" / "Tessaron" / "Tessaron.exe", "programm");
  writeFile(dir_.path() / "prg" / "Tessaron" / "Tessaron.ini", "einstellungen");
  writeFile(root_ / "Formulare" / "Zeugnis.lst", "formular");
  BoxScript boxes;
  // The name decides both source and target: "Tessaron" copies from the program folder to
  // E:\Tessaron, and "TessaronFormulare" below copies from "Formulare" to a subfolder of it. The
  // "XQ-Export" folder is not used.
  DISKUSB_PRG program("write", "E", "Tessaron");
  EXPECT_TRUE(program.SPEICHERN({"Tessaron.exe", "Tessaron.ini"}).MYERFOLG());
  EXPECT_EQ(readFile(stick_ / "Tessaron" / "Tessaron.exe"), "programm");
  EXPECT_EQ(core_.callsOf("SHOWINFO"),
            std::vector<std::string>{"SHOWINFO Info: Es wird ein Unterverzeichnis E:\\Tessaron\r\n"
                                     "zum Abspeichern des Programms TESSARON angelegt!"});
  writeFile(dir_.path() / "prg" / "Tessaron" / "Tessaron.exe", "neues programm");
  EXPECT_TRUE(program.SPEICHERN({"Tessaron.exe"}).MYERFOLG());
  EXPECT_EQ(readFile(stick_ / "Tessaron" / "Tessaron.exe"), "neues programm") << "replaced without asking";
  EXPECT_EQ(core_.callsOf("SHOWINFO").size(), 1u) << "the folder is there now";

  DISKUSB_PRG forms("write", "E", "TessaronFormulare");
  EXPECT_TRUE(forms.SPEICHERN({"Zeugnis.lst"}).MYERFOLG());
  EXPECT_EQ(readFile(stick_ / "Tessaron" / "Formulare" / "Zeugnis.lst"), "formular");
  // The forms folder is new although E:\Tessaron exists by now, so a second message appears, with
  // its own wording.
  EXPECT_EQ(core_.callsOf("SHOWINFO").back(),
            "SHOWINFO Info: Es wird ein Unterverzeichnis E:\\Tessaron\\Formulare\r\n"
            "zum Abspeichern der Formulare für TESSARON angelegt!");
  EXPECT_FALSE(forms.SPEICHERN({"Zeugnis.lst", "Fehlt.lst"}).MYERFOLG());

  // The name is compared exactly, including case and a trailing blank. The requested file exists,
  // so it is the name that makes these saves fail, and the unchanged message count below shows
  // that no folder was announced.
  for (const char* name : {"tessaron", "TESSARON", "Tessaron "}) {
    DISKUSB_PRG other("write", "E", name);
    EXPECT_FALSE(other.SPEICHERN({"Tessaron.exe"}).MYERFOLG()) << name;
  }
  EXPECT_EQ(core_.callsOf("SHOWINFO").size(), 2u);
  EXPECT_TRUE(boxes.shown().empty()) << "the information box is the core's";
  // The call through the base reference has to reach the subclass. The base save would have
  // written to "XQ-Export/Tessaron", which is checked to be absent.
  DISKUSB& asBase = program;
  EXPECT_TRUE(asBase.SPEICHERN({"Tessaron.ini"}).MYERFOLG()) << "the subclass's save through the base";
  EXPECT_FALSE(fs::exists(exportFolder("Tessaron")));
}

}  // namespace
}  // namespace mv
