// The teacher package through the registration as the program builds it: the administrator menu's
// item, the start window's choice 4 and the earlier package commands by their event names, on drive
// "E" mapped to a folder, with a fixed clock. The drive's listing, "Tessaron.ini" through crudini,
// the plain tables through dbfread, the sealed pupils and texts opened with the password, a grep for
// every pupil's name; the refusals; a failure injected at each copy and a full drive, each leaving the
// earlier package's data byte for byte; the earlier commands' differences; the teacher edition started
// from the stick accepting the package password only; and the package killed while it writes, whose
// next start leaves the earlier or the new data set byte for byte (kill trials, group exchange_kill).
#include <gtest/gtest.h>

#include <sodium.h>

#include <QApplication>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controls/inifile.h"
#include "core/common/fileutils.h"
#include "core/settings/settingsfiles.h"
#include "core/startup/startup.h"
#include "exchange/dlgpweingabe.h"
#include "exchange/dlgshowmissfz.h"
#include "exchange/teacher_package.h"
#include "exchange/transfer_cipher.h"
#include "helpers/media/removable_media.h"
#include "platform/gui/anchoring.h"
#include "platform/os/drives.h"
#include "platform/os/paths.h"
#include "platform/os/replacement.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/kill_trials.h"
#include "tests/support/outside_tool.h"
#include "tests/support/start_step.h"
#include "tests/support/registrations.h"
#include "users/backup.h"
#include "users/backup_dialogs.h"
#include "users/backup_sets.h"
#include "users/dlgrestore.h"
#include "users/restore.h"
#include "users/registration.h"
#include "platform/os/tree_copy.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/typing.h"
#include "tools/maintenance/maintenance_start.h"
#include "tools/maintenance/standardshellwindow.h"
#include "core/startup/sequencer.h"

namespace mv::testing {
namespace {

namespace gui = platform::gui;
using gui::testing::BoxScript;

// The space in the middle matters: a test looks for the whole password and for "Kl4sse" alone in
// the closing box, so a message that showed only the first word would still be caught. The wrong
// password used in the tests, "Kl4sse 5b", differs in its last character only.
constexpr const char* kPackagePassword = "Kl4sse 5a";
// The fixed clock's answer. It becomes the suffix of folders that are set aside, and the test of
// the second package spells those names out, for example "MRVDaten_20260112_14_05_09", so a change
// here has to be made there too.
constexpr const char* kPackageStamp = "20260112_14_05_09";
// The three messages tell which stage of the package failed: this one stands for the program
// files, the period table, the form version and the wording prints, the next for the data set and
// its swap into place, the last for the forms. The failure test pairs each copied file with one of
// them.
constexpr const char* kSaveError = "Es ist ein Fehler beim Speichern aufgetreten !";
constexpr const char* kDataError = "Es ist ein Fehler beim Speichern aufgetreten\r\noder der Vorgang wurde abgebrochen !";
constexpr const char* kFormsError =
    "Es ist ein Fehler beim Speichern der Formulare aufgetreten\r\noder der Vorgang wurde abgebrochen !";
// The pupils' surnames: none may stand in a file of the drive but the sealed ones.
const char* const kSurnames[] = {"Quirinius", "Zettelmeyer", "Wunderlich"};



// The files below folder, "/"-separated, relative.
std::set<std::string> listing(const fs::path& folder) {
  // A missing folder gives an empty set instead of an exception, so a refusal test can ask for
  // emptiness whether or not anything was created. Folders themselves are not listed: an empty
  // folder left on the drive does not show up here.
  std::set<std::string> out;
  if (!fs::exists(folder)) return out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out.insert(fs::relative(e.path(), folder).generic_string());
  return out;
}

// The list serves three purposes: the fixture creates these files, the expected layout names them,
// and the failure test lets the copy of each one fail in turn. A name added here therefore widens
// all three. "Tessaron.sh" is kept apart because it has contents of its own and does not belong to
// every package command.
const char* const kEditionFiles[] = {"GSB.RPT",       "Tessaron.chm",   "Tessaron.EXE",   "Tessaron.pdf",
                                     "Tessaron-Version.txt", "VERBAL.RPT", "Hinweis_Formulierungen.rtf",
                                     "VERBAL_WRS.RPT", "VERBAL_RS.RPT", "VERBAL_FS.RPT", "VERBAL_GY.RPT",
                                     "BitteLesen.txt"};
// The spelling counts, since the drive's listing is compared case by case: "Schueler.ex1" and
// "VERBAL.EX1" are both meant as written. There are 14 names, the number the kill trials demand of
// the earlier package before they begin.
const char* const kDataFiles[] = {"Faecherkanon.DBF", "Faecherkanon.CDX", "KLASSEN.DBF",  "KLASSEN.CDX",
                                  "VERBAL.EX1",       "VERBAL.EX2",       "VERBAL.EX3",   "Notenworte.dbf",
                                  "Notenworte.cdx",   "Schueler.ex1",     "Schueler.ex2", "Zeitabschnitt.dbf",
                                  "Zeitabschnitt.cdx", "Tessaron.ini"};

// The drive after a complete package: the layout of the package with the forms of the two forms
// the pupils carry.
std::set<std::string> packageListing() {
  // Comes to 42 files: 12 edition files, 5 more beside them, 7 in the forms folder, 4 for the
  // wording and 14 in the data set. "Unbenutzt.crd" is left out on purpose, as no pupil carries
  // its form; a package that took every form file would fail the comparison.
  std::set<std::string> out;
  for (const char* f : kEditionFiles) out.insert(std::string("Tessaron/") + f);
  for (const char* f : {"Tessaron.sh", "Hilfe.lng", "Tessaron.ini", ".Tessaron.ini.lock", "Formularversion.dbf"})
    out.insert(std::string("Tessaron/") + f);
  for (const char* f : {"Zeugnis_5.crd", "Zeugnis_6.crd", "WappenCL3.jpg", "Notenliste.lst", "Formulare.dbf",
                        "Formulare.cdx", "Zertifikat_ProjektArbeit_BP2016.crd"})
    out.insert(std::string("Tessaron/Formulare/") + f);
  for (const char* f : {"MRVTexte.dbf", "MRVTexte.cdx", "MRVTexte.lst", "MRVTexte.rpt"}) out.insert(std::string("Tessaron/Formulierungen/") + f);
  for (const char* f : kDataFiles) out.insert(std::string("XQ-Export/Tessaron/") + f);
  return out;
}

// Builds a small school with a program folder, maps "E" and "A" to folders below the same
// temporary folder, and replaces clock, free space and key derivation cost by fixed ones. Tests
// then drive the commands through a shell and a script of dialog answers and compare the folders
// afterwards. The replacements are global to the process, so each one set here has its counterpart
// in TearDown.
class TeacherPackage : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    conventions_ = applyRuntimeConventions();  // the helper classes reach the drives through the core
    registerUsersCommands();
    // Every sealed file and verifier needs a password derivation. libsodium's interactive limits
    // keep that cheap enough for tests that write dozens of packages; TearDown returns to the
    // normal cost and forgets the keys derived meanwhile.
    setTransferCostForTesting(TransferCost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE});
    stick_ = folder_.path() / "Stick";
    floppy_ = folder_.path() / "Diskette";
    fs::create_directories(stick_);
    fs::create_directories(floppy_);
    platform::setDriveRoot('E', stick_);
    platform::setDriveRoot('A', floppy_);
    // The mount table names the root file system only, so what the program learns about drives
    // does not depend on what is mounted on the machine running the test.
    platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
    setPackageTimestampForTesting([] { return std::string(kPackageStamp); });
    // The callback reads freeBytes_ at each question, so a test changes the room on the drive by
    // assigning the member, even between two packages. It holds this fixture's pointer and must
    // not stay installed after the test.
    setPackageFreeSpaceForTesting([this](std::string_view) { return freeBytes_; });
    layOutProgram();
    layOutSchool();
  }
  // Hooks that refer to the fixture go first, while the fixture still exists. The tree copy hook
  // is cleared here as well, in case a test left early with its own hook installed. The runtime
  // conventions end before the base class takes its environment down.
  void TearDown() override {
    platform::setTreeCopyHookForTesting({});
    setPackageTimestampForTesting({});
    setPackageFreeSpaceForTesting({});
    setTransferCostForTesting(std::nullopt);
    forgetTransferKeys();
    platform::setDriveRoot('E', {});
    platform::setDriveRoot('A', {});
    platform::setMountTableForTesting("");
    conventions_.reset();
    ExchangeTest::TearDown();
  }

  // The program folder (the school root here) with its edition folder of short files.
  void layOutProgram() {
    // Each file contains its own name, so a comparison of bytes also notices two files that were
    // exchanged, not just a missing one.
    for (const char* f : kEditionFiles) writeFile(folder_.path() / "Tessaron" / f, std::string("Inhalt von ") + f);
    writeFile(folder_.path() / "Tessaron" / "Tessaron.sh", "#!/bin/sh\nexec ./Tessaron.EXE\n");
    writeFile(folder_.path() / "Hilfe.lng", "Sprache");
  }
  // The school: settings, forms with their table, the wording library, the period table's index, the
  // form version, pupils with distinctive names and texts naming them.
  void layOutSchool() {
    // The values are chosen so that each rule of the package's settings shows: the school name has
    // blanks around it that must be trimmed, the table font size 14 must come out as 10 and
    // "Maximized" 0 as 1, while "Sortierung" 2 and the period must arrive unchanged.
    const std::string ini = root("Merovista.ini");
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"Schulname_Zeile1", "  Grundschule am Hang  "}, {"Schulleiter", "Frau Sommer"}, {"Schriftgroesse", "11"},
             {"Schriftgroese_in_Tabelle", "14"}, {"Maximized", "0"}, {"Sortierung", "2"}, {"Zeitabschnitt", "2025_26-2"},
             {"Tessaron", "1"}})
      ASSERT_TRUE(iniWriteString(ini, "Setup", key, value));
    ASSERT_TRUE(iniWriteString(ini, "Sprachniveau", "HS_E1", "A2"));
    {
      // Three forms, of which the pupils use 41 and 42. Form 43 separates the table from the
      // files: its row travels with "Formulare.dbf", but its file "Unbenutzt.crd" is packed only
      // by the command that takes every form file.
      DBFORMULARE_VO forms(Usual(folder_.withSep() + "Formulare/Formulare.dbf"));
      ASSERT_TRUE(forms.USED());
      for (const auto& [id, file] : std::vector<std::pair<int, std::string>>{
               {41, "Zeugnis_5.crd"}, {42, "Zeugnis_6.crd"}, {43, "Unbenutzt.crd"}}) {
        ASSERT_TRUE(forms.APPEND());
        forms.ID_FORM(Usual(int64_t{id}));
        forms.DATEINAME(Usual(file));
      }
      forms.CLOSE();
    }
    for (const char* f : {"Zeugnis_5.crd", "Zeugnis_6.crd", "Unbenutzt.crd", "WappenCL3.jpg", "Notenliste.lst",
                          "Zertifikat_ProjektArbeit_BP2016.crd"})
      writeFile(folder_.path() / "Formulare" / f, std::string("Formular ") + f);
    for (const char* f : {"MRVTexte.dbf", "MRVTexte.cdx"})
      if (!fs::exists(folder_.path() / "Formulierungen" / f)) writeFile(folder_.path() / "Formulierungen" / f, f);
    writeFile(folder_.path() / "Report" / "MRVTexte.lst", "Liste der Formulierungen");
    writeFile(folder_.path() / "Report" / "MRVTexte.rpt", "Druck der Formulierungen");
    if (!platform::fileExists(root("Zeitabschnitt.cdx"))) writeFile(folder_.path() / "Zeitabschnitt.cdx", "Index");
    if (!platform::fileExists(root("Formularversion.dbf"))) writeFile(folder_.path() / "Formularversion.dbf", "Version");
    {
      DBSCHUELER_VO s(Usual(data("Schueler.dbf")));
      ASSERT_TRUE(s.USED());
      int i = 0;
      // One surname is handed out per record, in record order. The school may hold no more pupils
      // than kSurnames has entries, which is three; a fixture with a fourth pupil needs a fourth
      // name, or the index runs past the array.
      for (s.GOTOP(); !s.EOF(); s.SKIP(1)) s.ZUNAME_S(kSurnames[i++]);
      s.CLOSE();
    }
    DBGESAMTVERBAL_VO v(Usual(data("Verbal.dbf")));
    ASSERT_TRUE(v.USED());
    int i = 0;
    // Each text names a pupil too, so the search for surnames on the drive covers the memo file as
    // well as the pupils' table. As above, the number of texts must not exceed the number of
    // surnames.
    for (v.GOTOP(); !v.EOF(); v.SKIP(1)) v.INHALT(std::string("{\\rtf1 ") + kSurnames[i++] + " arbeitet gern mit.}");
    v.CLOSE();
    // No table may stay open here: the tests go on to compare the files byte for byte, and the
    // kill trials copy the whole folder.
    platform::DBSERVER::closeAll();
  }

  // Answers the password dialog. Without a second argument the same text goes into both fields; a
  // different one would stand for a mistyped repetition. The closure keeps bare pointers and runs
  // only when the dialog opens, so the texts must live that long, as literals do.
  static gui::DialogBroker::DialogWork password(const char* first, const char* second = nullptr) {
    return [first, second](gui::DIALOGWINDOW& d) {
      auto& dialog = dynamic_cast<DLGPWEINGABE&>(d);
      typeInto(dialog.SLEPWNEU(), first);
      typeInto(dialog.SLEPWNEU2(), second ? second : first);
      dialog.oDCPSHOK().CLICK();
    };
  }
  // Answers the drive chooser. If the drive is not in the list, the assertion leaves the closure
  // before OK is pressed, so no package is written to some other drive by accident. The cast to a
  // reference throws if a different dialog opened at this point of the script.
  static gui::DialogBroker::DialogWork drive(const char* root) {
    return [root](gui::DIALOGWINDOW& d) {
      auto& chooser = dynamic_cast<DLGKOPIERZIEL&>(d);
      const int item = chooser.LSTDRIVES().FINDITEM(root);
      ASSERT_GT(item, 0) << root;
      chooser.LSTDRIVES().SELECTITEM(item);
      chooser.oDCPSHOK().CLICK();
    };
  }
  // A whole package through the menu item: confirmed, the password typed twice, drive E; the boxes
  // after the chooser answered with OK. Returns the texts of the message boxes.
  std::vector<std::string> package(WINSHELL& shell, int boxesAfter = 1) {
    // The replies must stand in the order in which the program asks. The first text returned is
    // the confirmation, so shown[1] is the first box after the chooser, and a run with the default
    // boxesAfter gives two texts. Callers pass 2 where a second box is due, such as the note about
    // a renamed folder or the space warning.
    BoxScript script;
    script.reply(gui::BOXREPLYYES).dialog(password(kPackagePassword)).dialog(drive("E:\\"));
    for (int i = 0; i < boxesAfter; ++i) script.reply(gui::BOXREPLYOKAY);
    EXPECT_TRUE(shell.menu().choose(shell.menu().idOf(platform::Symbol("TESSARONKOMPLETT1"))));
    return texts(script);
  }
  // The closing box; startFile: the package brought the Linux start file "Tessaron.sh".
  static std::string closing(const char* program = "TESSARON 9.", bool startFile = true) {
    return std::string("Im Verzeichnis E:\\Tessaron befindet sich nun das\r\nvon dort lauffähige Programm ") + program +
           "\r\n(Über Doppelklick auf die Datei Tessaron.exe wird das Programm gestartet.)\r\n" +
           (startFile ? "(Unter Linux wird es über die Datei Tessaron.sh gestartet.)\r\n" : "") + "\r\nDie Daten befinden "
           "sich im Verzeichnis E:\\XQ-Export\\Tessaron\r\nund können nach Aufruf von TESSARON von dort eingelesen "
           "werden.\r\n\r\nBitte geben Sie das hier festgelegte Passwort an die Benutzer von TESSARON weiter.";
  }
  // The data folder without the copy of "Tessaron.ini" the package leaves there.
  std::map<std::string, std::string> dataWithoutIni() const {
    // Erasing a name that is not there does nothing, so the same call serves for the state before
    // the first package and after it.
    auto t = tree(data_);
    t.erase("Tessaron.ini");
    return t;
  }
  // The school's tables: every table, index and memo file of the data folder, by name.
  std::map<std::string, std::string> tablesOf(const std::string& folder) const {
    auto out = tree(folder);
    // The extension is compared in upper case, so "Verbal.fpt" and "VERBAL.FPT" count alike. Other
    // files, such as the "Notizen.txt" of the restore test, drop out and have to be checked on
    // their own.
    std::erase_if(out, [](const auto& entry) {
      const std::string ext = platform::UPPER(fs::path(entry.first).extension().string());
      return ext != ".DBF" && ext != ".CDX" && ext != ".FPT";
    });
    return out;
  }
  // Opens a sealed file of the drive's package in a folder of its own; its bytes, or "" on failure.
  std::string opened(const char* sealed, const char* extension, const char* plain, const char* pw) {
    // The sealed file is opened from a copy in a freshly emptied folder. That keeps the drive's
    // package untouched, and no plain file from an earlier call can pass for the result of this
    // one, which matters when a wrong password is expected to give nothing.
    const fs::path work = folder_.path() / "Geoeffnet";
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy_file(stick_ / "XQ-Export" / "Tessaron" / sealed, work / sealed);
    if (!ZUMACH_BACKUP_TSR(sealed, 2, extension, pw, work.string() + "/")) return "";
    return readFile(platform::resolveNoCase(work / plain));
  }

  // Held by pointer so that TearDown can end the conventions at a definite point, before the base
  // class's own clean-up, instead of whenever the members happen to be destroyed.
  std::unique_ptr<platform::ScopedErrorHandler> conventions_;
  fs::path stick_;
  fs::path floppy_;
  // 4 GB, far above the 70 MB the package asks for, so the space check stays silent unless a test
  // lowers the value.
  uint64_t freeBytes_ = uint64_t{4} << 30;
};

// ---- the form list ----

TEST_F(TeacherPackage, TheFormListNamesTheFormsOfThePupilsInFirstAppearanceThenTheFixedFiles) {
  struct Case {
    const char* what;
    // One entry per pupil: the loop below reads an entry for every record, so the vector must be
    // at least as long as the table.
    std::vector<int> forms;  // ID_FORM of the pupils, in record order
    std::vector<std::string> expected;
  };
  const std::vector<std::string> fixed = {"WappenCL3.jpg", "Notenliste.lst", "Formulare.dbf", "Formulare.cdx",
                                          "Zertifikat_ProjektArbeit_BP2016.crd"};
  const auto with = [&fixed](std::vector<std::string> first) {
    first.insert(first.end(), fixed.begin(), fixed.end());
    return first;
  };
  // In the first case the ids 42, 41, 42 give "Zeugnis_6.crd", then "Zeugnis_5.crd", and the
  // repeated 42 adds nothing: the order follows the pupils, not the ids. In the second, 0 means no
  // form and 99 has no row in the form table, so only 41 yields a file.
  const Case cases[] = {
      {"first appearance, each once", {42, 41, 42}, with({"Zeugnis_6.crd", "Zeugnis_5.crd"})},
      {"no form and an unknown id leave nothing", {0, 99, 41}, with({"Zeugnis_5.crd"})},
      {"no pupil with a form", {0, 0, 0}, fixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      DBSCHUELER_VO s(Usual(data("Schueler.dbf")));
      size_t i = 0;
      for (s.GOTOP(); !s.EOF(); s.SKIP(1)) s.ID_FORM(c.forms[i++]);
      s.CLOSE();
    }
    EXPECT_EQ(TESSARONFORMULARE(folder_.withSep() + "Formulare/"), c.expected);
    // The same through the registration, as an array.
    WINSHELL shell(ShellMode::Admin);
    // Order and contents were settled by the direct call above. Here it is enough that the command
    // hands the list back as an array of the same length with the same first element.
    const Usual list = shell.send("TESSARONFORMULARE", Usual(folder_.withSep() + "Formulare/"));
    ASSERT_TRUE(list.isArray());
    ASSERT_EQ(list.asArray()->size(), c.expected.size());
    EXPECT_EQ((*list.asArray())[0].asString(), c.expected[0]);
  }
}

// ---- a complete package ----

TEST_F(TeacherPackage, TheMenuItemWritesTheWholePackageOntoTheDrive) {
  // A settings file that is already on the drive shows that the package merges instead of
  // replacing: the unknown key and the section "Lehrkraft" must survive, while "Maximized" has to
  // change from 0 to 1.
  writeFile(stick_ / "Tessaron" / "Tessaron.ini", "[Setup]\r\nEigenerSchluessel=bleibt\r\nMaximized=0\r\n[Lehrkraft]\r\nName=Frau Berg\r\n");
  const auto dataBefore = tree(data_);
  WINSHELL shell(ShellMode::Admin);
  const std::vector<std::string> shown = package(shell);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], closing());
  for (const char* name : {kPackagePassword, "Kl4sse"}) EXPECT_EQ(shown[1].find(name), std::string::npos) << "the password is never shown";

  // The drive holds exactly the package's layout.
  EXPECT_EQ(listing(stick_), packageListing());

  // "Tessaron.ini" through crudini: the keys of the school, trimmed where they are strings, the fixed
  // ones, the verifier; the keys an earlier package's file had stay.
  MV_REQUIRE_TOOL(!programOnPath("crudini").empty(), "crudini");
  const std::string ini = (stick_ / "Tessaron" / "Tessaron.ini").string();
  const auto get = [&ini](const char* section, const char* key) {
    // crudini ends its answer with a line break, which is stripped so that the values can be
    // compared directly. A value that is expected to be empty does not prove by itself that the
    // key exists; for "Schulname_Zeile2" the list of keys further down does that.
    std::string out = commandOutput("crudini --get '" + ini + "' " + section + " " + key);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  };
  // Read against the school's settings: the name has lost its blanks, the table font size is 10
  // although the school has 14, "Maximized" is 1 although both the school and the earlier file had
  // 0, and the teacher's own key is still there.
  const std::pair<const char*, const char*> expected[] = {
      {"Schulname_Zeile1", "Grundschule am Hang"}, {"Schulname_Zeile2", ""}, {"Schulleiter", "Frau Sommer"},
      {"Zeugnisdatum", "20.07.2026"},             {"Schriftgroesse", "11"},  {"Schriftgroese_in_Tabelle", "10"},
      {"LEB_Plus_Noten", "0"},                    {"Editor", "0"},           {"AlleVornamen", "0"},
      {"Zeitabschnitt", "2025_26-2"},             {"Maximized", "1"},        {"Sortierung", "2"},
      {"EigenerSchluessel", "bleibt"}};
  for (const auto& [key, value] : expected) EXPECT_EQ(get("Setup", key), value) << key;
  EXPECT_EQ(get("Sprachniveau", "HS_E1"), "A2");
  EXPECT_EQ(get("Sprachniveau", "GM_S2"), "");
  EXPECT_EQ(get("Lehrkraft", "Name"), "Frau Berg");
  const std::string verifier = get("Setup", "Passwort");
  // The file holds a salted Argon2id hash, not the password. Since the salt differs from run to
  // run, the value cannot be compared with a fixed text: the prefix is checked, then one password
  // that must match and one that must not.
  EXPECT_EQ(verifier.rfind("$argon2id$", 0), 0u) << verifier;
  EXPECT_TRUE(matchesPasswordVerifier(verifier, kPackagePassword));
  EXPECT_FALSE(matchesPasswordVerifier(verifier, "Kl4sse 5b"));
  // The key order of the section as written.
  const std::string keys = commandOutput("crudini --get '" + ini + "' Setup");
  EXPECT_EQ(keys.substr(0, keys.find("Schrift\n")),
            "EigenerSchluessel\nMaximized\nSchulname_Zeile1\nSchulname_Zeile2\nSchulname_Zeile3\nSBBZ_Foerderschwerpunkt\n"
            "OrtDatum_LEB\nSchuljahr\nSchulleiter\nZeugnisdatum\n");
  // The copies of the file in the data set and in the data folder are the same bytes.
  EXPECT_EQ(readFile(stick_ / "XQ-Export" / "Tessaron" / "Tessaron.ini"), readFile(ini));
  EXPECT_EQ(readFile(data_ + "Tessaron.ini"), readFile(ini));

  // The plain tables through dbfread.
  MV_REQUIRE_TOOL(commandSucceeds(systemPython() + " -c 'import dbfread'"), "python3-dbfread");
  // Reads a table with a program that shares no code with the one under test. It prints the number
  // of records and then one field of each, so two classes appear as "2 ['5a', '6b']". The field
  // name is pasted into the Python text and must therefore be a plain name; the path is passed as
  // an argument.
  const auto dbf = [](const fs::path& table, const char* field) {
    return commandOutput(systemPython() + " -c \"import dbfread,sys; t=dbfread.DBF(sys.argv[1], encoding='cp1252'); "
                                          "print(len(list(t)), [str(r['" + field + "']).strip() for r in t])\" '" +
                         table.string() + "'");
  };
  const fs::path set = stick_ / "XQ-Export" / "Tessaron";
  EXPECT_EQ(dbf(set / "KLASSEN.DBF", "KLASSE"), "2 ['5a', '6b']\n");
  EXPECT_EQ(dbf(set / "Zeitabschnitt.dbf", "ABSCHNITT"), "1 ['2025/26 2. Halbjahr']\n");
  EXPECT_EQ(dbf(stick_ / "Tessaron" / "Formulare" / "Formulare.dbf", "DATEINAME"),
            "3 ['Zeugnis_5.crd', 'Zeugnis_6.crd', 'Unbenutzt.crd']\n");

  // The pupils and the texts open with the password to the data folder's bytes, with no other.
  const struct {
    // The name on the drive, the extension the opening routine is told, and the file that comes
    // out. The plain names are in upper case while the data folder may spell them differently, so
    // both sides of the comparison look the file up without regard to case.
    const char* sealed;
    const char* extension;
    const char* plain;
  } sealed[] = {{"Schueler.ex1", ".EX1", "Schueler.DBF"}, {"Schueler.ex2", ".EX2", "Schueler.CDX"},
                {"VERBAL.EX1", ".EX1", "VERBAL.DBF"},     {"VERBAL.EX2", ".EX2", "VERBAL.CDX"},
                {"VERBAL.EX3", ".EX3", "VERBAL.FPT"}};
  for (const auto& s : sealed) {
    SCOPED_TRACE(s.sealed);
    EXPECT_EQ(opened(s.sealed, s.extension, s.plain, kPackagePassword), readFile(platform::nativePath(data_ + s.plain)));
    EXPECT_EQ(opened(s.sealed, s.extension, s.plain, "Kl4sse 5b"), "");
  }

  // No pupil's name in any file of the drive: the names are inside the sealed files only.
  for (const std::string& file : listing(stick_)) {
    // The search runs over raw bytes, so it also finds names in index files, memo files and
    // settings. The surnames are plain ASCII, which makes them look the same in any code page the
    // tables may use.
    const std::string bytes = readFile(stick_ / file);
    for (const char* name : kSurnames) EXPECT_EQ(bytes.find(name), std::string::npos) << name << " in " << file;
  }
  EXPECT_NE(readFile(data_ + "Schueler.dbf").find("Quirinius"), std::string::npos) << "the grep looks for what is there";

  // The school's data folder as before, but for the copy of "Tessaron.ini".
  EXPECT_EQ(dataWithoutIni(), dataBefore);
  EXPECT_TRUE(fs::exists(data_ + "Tessaron.ini"));
  // The shell is back, in its normal state as the school's settings say.
  EXPECT_TRUE(shell.ISVISIBLE());
}

// Between two packages the drive gains what a teacher would leave there: entered data, a backup
// made by the edition and the edition's record of it, next to a backup of the school itself. The
// second package must set the edition's things aside under the stamp and leave the school's folder
// alone, although both backups lie below "XQ-Backups".
TEST_F(TeacherPackage, ASecondPackageMovesTheEarlierDataAndTheEditionsBackupsAsideButNotTheSchools) {
  WINSHELL shell(ShellMode::Admin);
  ASSERT_EQ(package(shell).size(), 2u);
  writeFile(stick_ / "Tessaron" / "MRVDaten" / "Schueler.dbf", "die Eingaben der Lehrkraft");
  writeFile(stick_ / "XQ-Backups" / "Tessaron" / "Montag.TSR" / "__BACKUP.TSR", "12.01.202614:00:00E");
  writeFile(stick_ / "XQ-Backups" / "Merovista" / "Montag" / "__BACKUP.MRV", "die Sicherung der Schule");
  // The edition's record of that backup, which its "Backup-Info" shows.
  const std::string editionIni = (stick_ / "Tessaron" / "Tessaron.ini").string();
  for (const auto& [key, value] : {std::pair{"Datum", "12.01.2026"}, std::pair{"Uhrzeit", "14:00:00"},
                                   std::pair{"Laufwerk", "E"}, std::pair{"Diskette", "0"}})
    ASSERT_TRUE(iniWriteString(editionIni, "Sicherheitskopie", key, value));
  // The first package ran with 0. With 1 the shell must come back maximized after this run, which
  // the last line of the test reads from the real window.
  ASSERT_TRUE(iniWriteString(root("Merovista.ini"), "Setup", "Maximized", "1"));
  // Two boxes follow the chooser this time, the closing one and the note about the renamed data
  // folder, in that order; with the confirmation that makes three texts.
  const std::vector<std::string> shown = package(shell, 2);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[1], closing());
  EXPECT_EQ(shown[2], "Ein bereits vorhandenes Daten-Verzeichnis wurde umbenannt in \r\nE:\\Tessaron\\MRVDaten_20260112_14_05_09\\");
  EXPECT_EQ(readFile(stick_ / "Tessaron" / "MRVDaten_20260112_14_05_09" / "Schueler.dbf"), "die Eingaben der Lehrkraft");
  EXPECT_TRUE(fs::exists(stick_ / "XQ-Backups" / "Tessaron_20260112_14_05_09" / "Montag.TSR" / "__BACKUP.TSR"));
  EXPECT_FALSE(fs::exists(stick_ / "Tessaron" / "MRVDaten"));
  EXPECT_FALSE(fs::exists(stick_ / "XQ-Backups" / "Tessaron"));
  EXPECT_EQ(readFile(stick_ / "XQ-Backups" / "Merovista" / "Montag" / "__BACKUP.MRV"), "die Sicherung der Schule")
      << "the school's backups stay where its restore finds them";
  // The record names no backup that was set aside; its other keys stay.
  for (const char* key : {"Datum", "Uhrzeit", "Laufwerk"})
    EXPECT_FALSE(iniHasKey(editionIni, "Sicherheitskopie", key)) << key;
  EXPECT_EQ(iniString(editionIni, "Sicherheitskopie", "Diskette"), "0");
  EXPECT_TRUE(shell.ISVISIBLE());
  EXPECT_TRUE(platform::gui::windowFrame(shell)->isMaximized()) << "[Setup] \"Maximized\" is 1";
}

// The school's own backup on the stick, then a teacher package onto the same stick: the school's set
// stays where the restore finds it, and merovistauser, started as its main() starts it for this
// school, reads it back through its menu item "Sicherheitskopie einlesen": the school's tables byte for
// byte as they were saved.
TEST_F(TeacherPackage, APackageAfterTheSchoolsBackupOnTheSameStickLeavesTheBackupRestorable) {
  // The password the backup is sealed with. The installation settings written further down must
  // carry the same one, because the restore runs through the helper's own start and reads it from
  // there.
  SETGLOBAL(key::ZIPPW, std::string("Demos26"));
  // 12 January 2026 is a Monday, so the backup lands in the set "Montag". That is why the restore
  // dialog below is answered with the Monday button.
  setBackupClockForTesting([] { return BackupMoment{platform::Date::fromYmd(2026, 1, 12), "14:00:00"}; });
  writeFile(data_ + "Notizen.txt", "Notizen der Schule");
  {
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY).reply(gui::BOXREPLYOKAY);
    BACKUP_ZIP("E");
    ASSERT_EQ(texts(script).back(), "Sicherheitskopie wurde angelegt!\r\nLaufwerk E:\\");
  }
  const auto saved = tablesOf(data_);
  // Guards the comparison at the end: if these tables were not among the saved files, equal maps
  // would prove little.
  ASSERT_TRUE(saved.count("Schueler.dbf") && saved.count("Verbal.fpt"));
  const fs::path sets = stick_ / "XQ-Backups" / "Merovista";
  const auto setBefore = tree(sets.string() + "/");
  ASSERT_FALSE(setBefore.empty());
  {
    // The shell lives in a block of its own, so it is gone before the tables are changed and
    // before the helper program opens its window.
    WINSHELL shell(ShellMode::Admin);
    ASSERT_EQ(package(shell).size(), 2u);
  }
  EXPECT_EQ(tree(sets.string() + "/"), setBefore) << "the package leaves the school's backups alone";
  // Work after the package: a pupil renamed, a note changed.
  {
    DBSCHUELER_VO pupils(Usual(data("Schueler.dbf")));
    ASSERT_TRUE(pupils.USED());
    pupils.GOTOP();
    pupils.ZUNAME_S("Nachher");
    pupils.CLOSE();
  }
  writeFile(data_ + "Notizen.txt", "Später geändert");
  platform::DBSERVER::closeAll();
  // The school's data must really differ from the saved state now. Otherwise the final comparison
  // would also succeed if the restore had done nothing.
  ASSERT_NE(tablesOf(data_), saved);

  // merovistauser beside an installation whose school 001 is this school root; its installation
  // settings hold the school's backup password.
  TempFolder installationRoot;
  // The link makes this fixture's folder the school "001" of a second installation, so what the
  // helper restores goes into the very data folder that was saved.
  fs::create_directory_symlink(folder_.path(), installationRoot.path() / "001");
  const std::string helperFolder = installationRoot.withSep() + "Programm/";
  fs::create_directories(helperFolder);
  ASSERT_TRUE(iniWriteString(helperFolder + std::string(kMerovistaStartIni), "Setup", "IniPfad", installationRoot.withSep()));
  ASSERT_TRUE(iniWriteString(helperFolder + "Installation.ini", "Installation", "ZipPasswort", "Demos26"));
  ASSERT_TRUE(iniWriteString(root("Merovista.ini"), "Setup", "Datenverzeichnis", data_));
  setProgramPath(helperFolder + "merovistauser");

  BoxScript script;
  bool shot = false;
  script.dialog([&shot](gui::DIALOGWINDOW& d) {
    auto& dialog = dynamic_cast<DLGRESTORE&>(d);
    QComboBox* combo = dialog.CMBDRIVES().comboBox();
    const int e = combo->findText("E:\\");
    ASSERT_GE(e, 0);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is emitted by hand. Without it the dialog would not learn of the new drive through
    // that signal and could not offer its sets.
    combo->setCurrentIndex(e);
    emit combo->activated(e);
    EXPECT_TRUE(dialog.RBDMONTAG().ISENABLED()) << "the school's Monday set is offered";
    dialog.RBDMONTAG().CLICK();
    shot = saveScreenshot(d.dialog(), "package_then_school_restore");
    dialog.oDCPSHOK().CLICK();
  });
  script.reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
  std::vector<std::string> arguments = {helperFolder + "merovistauser", "/S:001"};
  // main-style arguments: the pointers lead into the strings of arguments, which must not change
  // any more. The closing null pointer is not counted, so argc is taken from arguments, 2, and not
  // from argv, 3.
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  bool ran = false;
  // Called with the helper's window once it is shown. It picks the restore item, which uses up the
  // scripted dialog and boxes, and then closes the window so that the start function can return.
  // The hook refers to a local variable and is removed right after the run.
  setHelperShellHookForTesting([&ran](STANDARDSHELLWINDOW& helper) {
    ran = true;
    EXPECT_TRUE(helper.menu().choose(11502));
    helper.FILEEXIT();
  });
  int argc = static_cast<int>(arguments.size());
  EXPECT_EQ(MEROVISTAUSER_START(argc, argv.data()), 0);
  setHelperShellHookForTesting({});
  setProgramPath("");
  ASSERT_TRUE(ran) << "merovistauser never showed its window";
  EXPECT_TRUE(shot);
  EXPECT_EQ(texts(script).back(), "Sicherheitskopie wurde eingelesen.");
  EXPECT_EQ(tablesOf(data_), saved) << "the school's tables as they were saved";
  EXPECT_EQ(readFile(data_ + "Notizen.txt"), "Notizen der Schule");
  setBackupClockForTesting({});
}

// A file where the package's folder must go: refused before anything is moved or written.
TEST_F(TeacherPackage, AFolderThatCannotBeWrittenIsRefusedBeforeAnythingIsWritten) {
  writeFile(stick_ / "Tessaron", "eine Datei im Weg");
  const auto before = tree(stick_);
  const auto dataBefore = tree(data_);
  WINSHELL shell(ShellMode::Admin);
  const std::vector<std::string> shown = package(shell);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], "In den Ordner E:\\Tessaron\\ kann nicht geschrieben werden!\r\nEs wurde nichts geändert.");
  EXPECT_EQ(tree(stick_), before);
  EXPECT_EQ(tree(data_), dataBefore);
}

// A print file that the installation does not have is passed over, and the package still ends with
// the closing box. This differs from a file that exists but cannot be copied: the failure test
// expects the save error for the same "MRVTexte.rpt".
TEST_F(TeacherPackage, AnInstallationWithoutTheWordingPrintStillGivesTheWholePackage) {
  fs::remove(folder_.path() / "Report" / "MRVTexte.rpt");
  WINSHELL shell(ShellMode::Admin);
  const std::vector<std::string> shown = package(shell);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], closing());
  std::set<std::string> expected = packageListing();
  expected.erase("Tessaron/Formulierungen/MRVTexte.rpt");
  EXPECT_EQ(listing(stick_), expected);
}

TEST_F(TeacherPackage, TheStartWindowsChoiceRunsItWithTheReleaseAndWithoutItRefuses) {
  // Outside administrator mode the command depends on the release key "Tessaron" in the school's
  // settings, which the fixture sets to 1. The global is set before the shell is created, as the
  // shell is built for the matching mode.
  SETGLOBAL(key::ADMIN, false);
  WINSHELL shell(ShellMode::User);
  {
    BoxScript script;
    script.reply(gui::BOXREPLYYES).dialog(password(kPackagePassword)).dialog(drive("E:\\")).reply(gui::BOXREPLYOKAY);
    EXPECT_EQ(shell.runStartWindowResult(4), "TESSARONKOMPLETT");
    const auto shown = texts(script);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], closing());
  }
  EXPECT_EQ(listing(stick_), packageListing());
}

TEST_F(TeacherPackage, OutsideAdministratorModeTheStartWindowFollowsEveryWayOut) {
  SETGLOBAL(key::ADMIN, false);
  standIn("DLGSTART");
  WINSHELL shell(ShellMode::User);
  {
    SCOPED_TRACE("refused: no release");
    ASSERT_TRUE(iniWriteString(root("Merovista.ini"), "Setup", "Tessaron", "0"));
    BoxScript script;
    script.reply(gui::BOXREPLYOKAY);
    shell.dispatch("TESSARONKOMPLETT", Usual(int64_t{0}));
    EXPECT_EQ(texts(script), std::vector<std::string>{"Funktion vom Merovista-Admin nicht freigegeben."});
    EXPECT_EQ(opened_, std::vector<std::string>{"DLGSTART"});
  }
  opened_.clear();
  {
    SCOPED_TRACE("a complete package");
    ASSERT_TRUE(iniWriteString(root("Merovista.ini"), "Setup", "Tessaron", "1"));
    BoxScript script;
    script.reply(gui::BOXREPLYYES).dialog(password(kPackagePassword)).dialog(drive("E:\\")).reply(gui::BOXREPLYOKAY);
    shell.dispatch("TESSARONKOMPLETT", Usual(int64_t{0}));
    EXPECT_EQ(texts(script).back(), closing());
    EXPECT_EQ(opened_, std::vector<std::string>{"DLGSTART"});
    EXPECT_TRUE(shell.ISVISIBLE());
  }
}

// ---- refusals before anything is written ----

TEST_F(TeacherPackage, EachRefusalShowsItsMessageAndWritesNothing) {
  // An empty table of workstations, in place before the shell is created. The loop rebuilds it for
  // each case, so the two registrations of one case do not block the next.
  makeTable(root("MerovistaUser.dbf"), {{"USER", 'C', 100, 0, ""}, {"CHECKED_IN", 'L', 1, 0, ""}, {"PFAD", 'C', 500, 0, ""}},
            {});
  // One refusal: prepare brings the school into the state that causes it and may be empty, answer
  // queues the replies up to the point where the command gives up, texts holds beginnings of the
  // expected boxes. Too many or too few boxes fail through the comparison of sizes.
  struct Case {
    const char* what;
    const char* event;
    Usual mode;
    std::function<void()> prepare;
    std::function<void(BoxScript&)> answer;
    std::vector<std::string> texts;
    const char* caption;  // of the last box
  };
  // Only the opening words, since the boxes are compared up to the length of the expected text.
  // The full wording can change further on without touching these cases.
  const std::string confirmation = "Über diesen Menüpunkt können Sie das Programm TESSARON 9 inklusive";
  const Case cases[] = {
      {"mode 0 without the release", "TESSARONKOMPLETT", Usual(int64_t{0}),
       [this] { ASSERT_TRUE(iniWriteString(root("Merovista.ini"), "Setup", "Tessaron", "0")); },
       [](BoxScript& s) { s.reply(gui::BOXREPLYOKAY); }, {"Funktion vom Merovista-Admin nicht freigegeben."}, "Hinweis"},
      {"mode 0 with the release key missing", "TESSARONKOMPLETT", Usual(int64_t{0}),
       [this] { ASSERT_TRUE(iniWriteString(root("Merovista.ini"), "Setup", "Tessaron", "")); },
       [](BoxScript& s) { s.reply(gui::BOXREPLYOKAY); }, {"Funktion vom Merovista-Admin nicht freigegeben."}, "Hinweis"},
      {"a second registered workstation", "TESSARONKOMPLETT1", Usual(),
       [this] {
         makeTable(root("MerovistaUser.dbf"), {{"USER", 'C', 100, 0, ""}, {"CHECKED_IN", 'L', 1, 0, ""}, {"PFAD", 'C', 500, 0, ""}},
                   {{{"USER", Usual("PC1")}, {"PFAD", Usual(data_)}, {"CHECKED_IN", Usual(true)}},
                    {{"USER", Usual("PC2")}, {"PFAD", Usual(data_)}, {"CHECKED_IN", Usual(true)}}});
       },
       [](BoxScript& s) { s.reply(gui::BOXREPLYOKAY); },
       {"Es sind noch andere Anwender aktiv.\r\nExport von Tessaron im Moment nicht möglich!"}, "Hinweis"},
      {"the confirmation declined", "TESSARONKOMPLETT1", Usual(), {}, [](BoxScript& s) { s.reply(gui::BOXREPLYNO); },
       {confirmation}, "Bitte unbedingt beachten"},
      {"the form dialog declined", "TESSARONKOMPLETT1", Usual(),
       [this] {
         // Taking the form away from the first pupil is what brings up the dialog about missing
         // forms; in the other cases every pupil has one and the password dialog comes directly
         // after the confirmation.
         DBSCHUELER_VO s(Usual(data("Schueler.dbf")));
         s.GOTOP();
         s.ID_FORM(0);
         s.CLOSE();
       },
       [](BoxScript& s) {
         s.reply(gui::BOXREPLYYES).dialog([](gui::DIALOGWINDOW& d) { dynamic_cast<DLGSHOWMISSFZ&>(d).PSHCANCEL(); });
       },
       {confirmation}, "Bitte unbedingt beachten"},
      {"the password cancelled", "TESSARONKOMPLETT1", Usual(), {},
       [](BoxScript& s) {
         s.reply(gui::BOXREPLYYES).dialog([](gui::DIALOGWINDOW& d) { dynamic_cast<DLGPWEINGABE&>(d).PSHCANCEL(); });
       },
       {confirmation}, "Bitte unbedingt beachten"},
      {"no drive chosen", "TESSARONKOMPLETT1", Usual(), {},
       [](BoxScript& s) {
         s.reply(gui::BOXREPLYYES).dialog(password(kPackagePassword)).dialog([](gui::DIALOGWINDOW& d) {
           dynamic_cast<DLGKOPIERZIEL&>(d).PSHCANCEL();
         }).reply(gui::BOXREPLYOKAY);
       },
       {confirmation, "Vorgang durch Anwender abgebrochen."}, "Info"},
      {"drive A", "TESSARONKOMPLETT1", Usual(), {},
       [](BoxScript& s) { s.reply(gui::BOXREPLYYES).dialog(password(kPackagePassword)).dialog(drive("A:\\")).reply(gui::BOXREPLYOKAY); },
       {confirmation, "Speichern auf Diskette ist wegen zu geringer Kapazität nicht möglich!"}, "Hinweis"},
  };
  WINSHELL shell(ShellMode::Admin);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::DBSERVER::closeAll();
    makeTable(root("MerovistaUser.dbf"), {{"USER", 'C', 100, 0, ""}, {"CHECKED_IN", 'L', 1, 0, ""}, {"PFAD", 'C', 500, 0, ""}}, {});
    ASSERT_TRUE(iniWriteString(root("Merovista.ini"), "Setup", "Tessaron", "1"));
    if (c.prepare) c.prepare();
    // Kept in a variable so that the registrations stay held through the dispatch and the checks
    // and are given up only at the end of this pass.
    const auto held = holdRegistrations(root("MerovistaUser.dbf"));
    platform::DBSERVER::closeAll();
    // Taken after prepare, so the changes a case makes to the pupils' table itself are not
    // mistaken for something the command wrote.
    const auto before = tree(data_);
    BoxScript script;
    c.answer(script);
    EXPECT_EQ(shell.dispatch(c.event, c.mode), DispatchResult::Command);
    const auto shown = texts(script);
    ASSERT_EQ(shown.size(), c.texts.size());
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].substr(0, c.texts[i].size()), c.texts[i]) << i;
    std::string caption;
    for (const auto& box : script.shown())
      if (box.kind == gui::ShownKind::MessageBox) caption = box.caption.toStdString();
    EXPECT_EQ(caption, c.caption);
    EXPECT_TRUE(listing(stick_).empty());
    EXPECT_TRUE(listing(floppy_).empty());
    EXPECT_EQ(tree(data_), before);
    // Gives the first pupil a form again. Without this, the case that removed it would make the
    // missing form dialog appear in all the cases after it, and their scripts would no longer fit.
    DBSCHUELER_VO s(Usual(data("Schueler.dbf")));
    s.GOTOP();
    s.ID_FORM(41);
    s.CLOSE();
  }
}

// ---- failures while the package is written ----

TEST_F(TeacherPackage, AFailedCopyEndsWithItsMessageAndKeepsTheEarlierPackagesData) {
  WINSHELL shell(ShellMode::Admin);
  ASSERT_EQ(package(shell).size(), 2u);
  // The sealed files contain random salts, so a newly written set would differ from this one even
  // with the same password and pupils. Equal bytes later on therefore mean that the earlier data
  // set is still there, not that a new one was completed.
  const auto earlier = tree(stick_ / "XQ-Export" / "Tessaron");
  // This local map hides the fixture's function data() for the rest of the test; a table path has
  // to be built from data_ here.
  const auto data = dataWithoutIni();
  struct Case {
    std::string file;     // the copy that fails
    std::string message;  // the box after the chooser
  };
  std::vector<Case> cases;
  for (const char* f : kEditionFiles) cases.push_back({f, kSaveError});
  for (const char* f : {"Tessaron.sh", "Zeitabschnitt.dbf", "Zeitabschnitt.cdx", "Formularversion.dbf", "MRVTexte.lst",
                        "MRVTexte.rpt"})
    cases.push_back({f, kSaveError});
  // The hook knows a copy by its bare file name, wherever it goes. The period table is copied at
  // an earlier stage too, so its first copy fails there with the save error; that is why it is
  // listed above and skipped here.
  for (const char* f : kDataFiles)
    if (std::string(f).rfind("Zeitabschnitt.", 0) != 0) cases.push_back({f, kDataError});  // those come in step 19
  for (const char* f : {"Zeugnis_5.crd", "Zeugnis_6.crd", "WappenCL3.jpg", "Notenliste.lst", "Formulare.dbf", "Formulare.cdx",
                        "Zertifikat_ProjektArbeit_BP2016.crd"})
    cases.push_back({f, kFormsError});
  // A full drive: every copy fails from the grade words on.
  cases.push_back({"*voll*", kDataError});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Latches the full drive: the copy of "Notenworte.dbf" sets it, and that copy and every later
    // one of the run fail, whatever their names. For the ordinary cases it stays false and only
    // the one named file fails. Each case starts with a fresh flag.
    bool full = false;
    platform::setTreeCopyHookForTesting([&](const std::string& name) {
      if (c.file == "*voll*" && name == "Notenworte.dbf") full = true;
      return !(full || name == c.file);
    });
    const std::vector<std::string> shown = package(shell);
    // Removed before the checks, because the closure refers to variables of this loop pass.
    platform::setTreeCopyHookForTesting({});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], c.message) << "no closing box";
    EXPECT_EQ(tree(stick_ / "XQ-Export" / "Tessaron"), earlier);
    EXPECT_EQ(dataWithoutIni(), data);
    // The new data set is built beside the old one, so a failed run has to clear away what it had
    // begun. Anything left next to "Tessaron" here would be such a remainder.
    for (const auto& e : fs::directory_iterator(stick_ / "XQ-Export"))
      EXPECT_EQ(e.path().filename().string(), "Tessaron") << "no staging folder or journal left";
    EXPECT_TRUE(shell.ISVISIBLE());
  }
}

// The two moves fail in different situations. If the first fails, the earlier folder has not left
// its place. If the second fails, it has already been put aside and must be moved back, or the
// drive would be left without a data set under its usual name.
TEST_F(TeacherPackage, ASwapThatFailsHalfWayPutsTheEarlierPackagesDataBack) {
  WINSHELL shell(ShellMode::Admin);
  ASSERT_EQ(package(shell).size(), 2u);
  const auto earlier = tree(stick_ / "XQ-Export" / "Tessaron");
  // The swap's moves: the earlier folder aside, the staged one into its place.
  for (int move : {1, 2}) {
    SCOPED_TRACE(move);
    // The hook answers false for the chosen move and true for every other step, so the moves that
    // undo the swap must not carry the same step name and number, or they would be stopped as
    // well.
    platform::setReplacementHookForTesting([move](std::string_view step, int n) { return !(step == "Zug" && n == move); });
    const std::vector<std::string> shown = package(shell);
    platform::setReplacementHookForTesting({});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], kDataError);
    EXPECT_EQ(tree(stick_ / "XQ-Export" / "Tessaron"), earlier);
    for (const auto& e : fs::directory_iterator(stick_ / "XQ-Export"))
      EXPECT_EQ(e.path().filename().string(), "Tessaron") << "no staging folder or journal left";
  }
}

TEST_F(TeacherPackage, LeftoversOfAKilledRunAreRemovedAtTheNextStart) {
  // The list comes from the program itself, so a work file added there is covered here without a
  // change to the test. The half-written file below is planted under its own name.
  for (const std::string& f : packageLeftovers()) writeFile(data_ + f, "vom abgebrochenen Lauf");
  writeFile(data_ + "Schueler.EX1.mvxt.tmp", "halb");
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  script.reply(gui::BOXREPLYNO);  // the confirmation declined: the clean-up came first
  shell.dispatch("TESSARONKOMPLETT1");
  for (const std::string& f : packageLeftovers()) EXPECT_FALSE(platform::fileExists(data_ + f)) << f;
  EXPECT_FALSE(fs::exists(data_ + "Schueler.EX1.mvxt.tmp"));
}

TEST_F(TeacherPackage, BelowSeventyMegabytesTheUserStopsAndTheAdministratorGoesOn) {
  // 73,399,296 bytes, exactly 1,024 short of 70 MB. Whole megabytes rounded down give 69, the
  // figure in the warning; rounding to the nearest would give 70 and let the package pass without
  // one.
  freeBytes_ = 69ull * 1024 * 1024 + 1023 * 1024;  // 69.99 MB: whole megabytes, rounded down
  const std::string warning =
      "Es müssen ca. 70 MB freier Speicherplatz vorhanden sein.\r\nAuf dem Laufwerk E: sind jedoch nur 69 MB\r\nfreier "
      "Speicher vorhanden.\r\n\r\nAnlegen von TESSARON ist nicht möglich!";
  {
    WINSHELL shell(ShellMode::Admin);
    // The administrator gets the warning and then a complete package, hence two boxes after the
    // chooser. In the second half the same warning is the last box for the user, and the drive
    // stays empty.
    const auto shown = package(shell, 2);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1], warning);
    EXPECT_EQ(shown[2], closing());
    EXPECT_EQ(listing(stick_), packageListing());
  }
  // The administrator's package is cleared away so that an empty listing at the end really says
  // that the user's run wrote nothing.
  fs::remove_all(stick_);
  fs::create_directories(stick_);
  SETGLOBAL(key::ADMIN, false);
  WINSHELL shell(ShellMode::User);
  BoxScript script;
  script.reply(gui::BOXREPLYYES).dialog(password(kPackagePassword)).dialog(drive("E:\\")).reply(gui::BOXREPLYOKAY);
  shell.dispatch("TESSARONKOMPLETT", Usual(int64_t{0}));
  const auto shown = texts(script);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], warning);
  EXPECT_TRUE(listing(stick_).empty());
  EXPECT_TRUE(shell.ISVISIBLE());
}

// ---- the earlier package commands ----

TEST_F(TeacherPackage, TheEarlierCommandsDifferAsTheirTableSays) {
  WINSHELL shell(ShellMode::Admin);
  {
    SCOPED_TRACE("V9: every form file, no form check, the stamp box, no form version");
    DBSCHUELER_VO s(Usual(data("Schueler.dbf")));
    s.GOTOP();
    s.ID_FORM(0);  // a pupil without a form: V9 does not ask
    s.CLOSE();
    // A data folder on the drive makes the command rename it, which takes a box of its own.
    // Together with the stamp and the closing box that makes three replies after the chooser and,
    // with the confirmation, four texts.
    writeFile(stick_ / "Tessaron" / "MRVDaten" / "x.dbf", "x");
    BoxScript script;
    script.reply(gui::BOXREPLYYES).dialog(password(kPackagePassword)).dialog(drive("E:\\"));
    for (int i = 0; i < 3; ++i) script.reply(gui::BOXREPLYOKAY);
    shell.dispatch("TESSARONKOMPLETT_V9", Usual(int64_t{1}));
    const auto shown = texts(script);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1], kPackageStamp);
    EXPECT_EQ(shown[2], closing());
    EXPECT_TRUE(fs::exists(stick_ / "Tessaron" / "Formulare" / "Unbenutzt.crd")) << "V9 packs every form file";
    EXPECT_FALSE(fs::exists(stick_ / "Tessaron" / "Formularversion.dbf"));
    // Both keys exist in the school's settings and reach the drive with the present command, so
    // their absence is a difference of this command and not of the school.
    EXPECT_FALSE(iniHasKey((stick_ / "Tessaron" / "Tessaron.ini").string(), "Setup", "Schriftgroese_in_Tabelle"));
    EXPECT_FALSE(iniHasKey((stick_ / "Tessaron" / "Tessaron.ini").string(), "Sprachniveau", "HS_E1"));
    EXPECT_TRUE(matchesPasswordVerifier(iniString((stick_ / "Tessaron" / "Tessaron.ini").string(), "Setup", "Passwort"), kPackagePassword));
    EXPECT_EQ(opened("Schueler.ex1", ".EX1", "Schueler.DBF", kPackagePassword), readFile(data_ + "Schueler.dbf"));
  }
  fs::remove_all(stick_);
  fs::create_directories(stick_);
  {
    SCOPED_TRACE("ALT: 7.2 and 7.0, seven edition files, the verifier, ends after the closing box");
    // Two further files this command takes along, one from a subfolder and one from the program
    // folder itself; both must arrive directly beside the program.
    writeFile(folder_.path() / "XQTextControlSetup" / "XQTextControl.msi", "msi");
    writeFile(folder_.path() / "LEB.exe", "leb");
    BoxScript script;
    script.reply(gui::BOXREPLYYES).dialog(password(kPackagePassword)).dialog(drive("E:\\"));
    script.reply(gui::BOXREPLYOKAY);
    shell.dispatch("TESSARONKOMPLETT_ALT");
    const auto shown = texts(script);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find("das Programm TESSARON 7.2 inklusive"), std::string::npos);
    EXPECT_NE(shown[0].find("in MEROVISTA 7.0 (oder höher)"), std::string::npos);
    EXPECT_EQ(shown[0].find("TESSARON 9"), std::string::npos);
    EXPECT_EQ(shown[1], closing("TESSARON 7.", false));
    // Only the files directly in the program folder are collected, so the subfolders with forms
    // and wording do not enter the comparison. It is an exact one: of the twelve edition files
    // just seven may appear, and "Tessaron.sh" not at all.
    std::set<std::string> program;
    for (const auto& e : fs::directory_iterator(stick_ / "Tessaron"))
      if (e.is_regular_file()) program.insert(e.path().filename().string());
    EXPECT_EQ(program, (std::set<std::string>{"GSB.RPT", "Tessaron.chm", "Tessaron.EXE", "Tessaron.pdf", "Tessaron-Version.txt",
                                              "VERBAL.RPT", "Hinweis_Formulierungen.rtf", "Hilfe.lng", "XQTextControl.msi",
                                              "LEB.exe", "Tessaron.ini", ".Tessaron.ini.lock"}));
    const std::string ini = (stick_ / "Tessaron" / "Tessaron.ini").string();
    INIFILE file(ini);
    // Comparing the whole list fixes both the order of the keys and the absence of others, such as
    // the font sizes that the present command writes.
    EXPECT_EQ(file.GETSECTION("Setup"),
              (std::vector<std::string>{"Schulname_Zeile1", "Schulname_Zeile2", "Schulname_Zeile3", "SBBZ_Foerderschwerpunkt",
                                        "Schuljahr", "Schulleiter", "Zeugnisdatum", "Notenkennzeichnung", "Zeitabschnitt",
                                        "Maximized", "Sortierung", "Passwort"}));
    EXPECT_TRUE(matchesPasswordVerifier(file.GETSTRING("Setup", "Passwort"), kPackagePassword));
  }
  {
    SCOPED_TRACE("ALT below 70 MB stops the administrator too");
    // Exactly 69 MB. Two texts instead of the three the present command shows to an administrator:
    // the warning ends this command in every mode, and nothing is written.
    freeBytes_ = 69ull * 1024 * 1024;
    fs::remove_all(stick_);
    fs::create_directories(stick_);
    BoxScript script;
    script.reply(gui::BOXREPLYYES).dialog(password(kPackagePassword)).dialog(drive("E:\\")).reply(gui::BOXREPLYOKAY);
    shell.dispatch("TESSARONKOMPLETT_ALT");
    const auto shown = texts(script);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].rfind("Es müssen ca. 70 MB freier Speicherplatz vorhanden sein.", 0), 0u);
    EXPECT_TRUE(listing(stick_).empty());
  }
}

// This command asks for no password and leaves the pupils readable. Its target depends on the
// drive: the export folder for "E", the root of the floppy for "A". Each half therefore checks
// that the other target was left alone.
TEST_F(TeacherPackage, TheOldestExportWritesPlainDataToAFloppyOrTheExportFolder) {
  const std::string confirmation =
      "Über diesen Menüpunkt können Sie Daten für TESSARON 6 exportieren, damit die Eingabe der Zeugnisdaten in\r\n"
      "TESSARON 6 erfolgen kann.\r\n\r\nBitte beachten: \r\n\r\n1. ALLE notwendigen Einstellungen (Fächerkanon, Notenart) "
      "müssen hier in MEROVISTA vorgenommen werden!\r\n2. Zum Zeugnisdruck können die Daten wieder in MEROVISTA "
      "eingelesen werden!\r\n3. Zum Eintragen der Noten in die Notenkarteikarte müssen die Daten wieder in MEROVISTA "
      "eingelesen werden!\r\n\r\nWollen Sie Daten exportieren?";
  // The wording folder: the library and the text kinds and areas the table check made, and a note.
  writeFile(folder_.path() / "Formulierungen" / "Hinweise.txt", "Hinweis");
  const auto dataBefore = tree(data_);
  WINSHELL shell(ShellMode::Admin);
  {
    SCOPED_TRACE("drive E: the export folder, the pupils plain, no password");
    BoxScript script;
    script.reply(gui::BOXREPLYYES).dialog(drive("E:\\")).reply(gui::BOXREPLYOKAY);
    shell.dispatch("TESSARON");
    const auto shown = texts(script);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], confirmation);
    EXPECT_EQ(script.shown()[0].caption.toStdString(), "Abfrage");
    EXPECT_EQ(script.shown()[0].defaultButton, gui::BOXREPLYNO);
    EXPECT_EQ(shown[1], "Es ist KEIN Fehler beim Speichern aufgetreten !");
    // 21 files: 14 of the data set, with the pupils and texts as plain tables, and 7 from the
    // wording folder. Those get the prefix "X_", so "Hinweise.txt" arrives as "X_Hinweise.txt" and
    // cannot collide with a table of the data set.
    std::set<std::string> expected;
    for (const char* f : {"Faecherkanon.DBF", "Faecherkanon.CDX", "KLASSEN.DBF", "KLASSEN.CDX", "VERBAL.DBF", "VERBAL.CDX",
                          "VERBAL.FPT", "Notenworte.dbf", "Notenworte.cdx", "Schueler.dbf", "Schueler.cdx",
                          "Zeitabschnitt.dbf", "Zeitabschnitt.cdx", "Tessaron.ini", "X_Hinweise.txt", "X_MRVTexte.dbf",
                          "X_MRVTexte.cdx", "X_Def_Bereiche.dbf", "X_Def_Bereiche.cdx", "X_Def_Texte.dbf", "X_Def_Texte.cdx"})
      expected.insert(std::string("XQ-Export/Tessaron/") + f);
    EXPECT_EQ(listing(stick_), expected);
    EXPECT_EQ(readFile(stick_ / "XQ-Export" / "Tessaron" / "Schueler.dbf"), readFile(data_ + "Schueler.dbf"));
    // Without a password there is nothing to verify, so the settings file must not contain a
    // verifier.
    EXPECT_FALSE(iniHasKey(root("Tessaron.ini"), "Setup", "Passwort"));
    EXPECT_EQ(iniString(root("Tessaron.ini"), "Setup", "Maximized"), "1");
    EXPECT_TRUE(listing(floppy_).empty()) << "never the floppy class";
    EXPECT_EQ(dataWithoutIni(), dataBefore);
  }
  {
    SCOPED_TRACE("drive A: the floppy's root after the room is tested");
    // 100 bytes are too few for any table, so the refusal has to come before the first file. The
    // earlier query is kept and put back for the second run, which must get past this check and
    // reach the copying.
    const FreeSpaceQuery previous = setFreeSpaceQueryForTesting([](std::string_view) { return uint64_t{100}; });
    BoxScript script;
    script.reply(gui::BOXREPLYYES).dialog(drive("A:\\")).reply(gui::BOXREPLYOKAY);
    shell.dispatch("TESSARON");
    auto shown = texts(script);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "Nicht genügend Platz auf der Diskette !");
    EXPECT_TRUE(listing(floppy_).empty());
    setFreeSpaceQueryForTesting(previous);
    // The export folder still holds what the first half wrote, so it is compared with this listing
    // and not with an empty one.
    const auto before = listing(stick_);
    // With room: the floppy's list (the class, teacher and transfer tables) is saved; the export
    // table and the teacher tables are not part of this school, so the save reports its failure.
    BoxScript again;
    again.reply(gui::BOXREPLYYES).dialog(drive("A:\\")).reply(gui::BOXREPLYOKAY);
    shell.dispatch("TESSARON");
    shown = texts(again);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], kSaveError);
    EXPECT_EQ(listing(stick_), before) << "never the export folder";
    EXPECT_EQ(dataWithoutIni(), dataBefore);
  }
}

// ---- killed while the package is written ----

// The randomness of the workers: the same bytes in every worker, so that every complete package of a
// trial is byte for byte the package of the run that was not killed (salts and the verifier's salt
// come from it).
uint64_t& workerDraws() {
  // Counts the draws of one process. Every worker is a process of its own and begins at zero, so
  // its nth draw uses the same seed as the nth draw of every other worker.
  static uint64_t n = 0;
  return n;
}
void workerRandom(void* buf, size_t size) {
  // The letters fill the first four bytes and the draw's number goes to bytes 8 to 15; the rest
  // stays zero. Draws 1 and 2 thus give different bytes within a worker, while draw 1 is equal in
  // all workers. This holds only as long as the package asks for its random bytes in a fixed order
  // and in fixed sizes.
  unsigned char seed[randombytes_SEEDBYTES] = {'k', 'i', 'l', 'l'};
  const uint64_t n = ++workerDraws();
  std::memcpy(seed + 8, &n, sizeof n);
  randombytes_buf_deterministic(buf, size, seed);
}
uint32_t workerRandomWord() {
  uint32_t w = 0;
  workerRandom(&w, sizeof w);
  return w;
}
const char* workerRandomName() { return "kill-trials"; }
// In libsodium's order: name, random word, stir, uniform, buffer, close. The three null entries
// are optional, and libsodium derives uniform numbers from the random word itself. The library
// keeps the pointer to this structure, so it has to outlive every draw.
randombytes_implementation kWorkerRandom = {workerRandomName, workerRandomWord, nullptr, nullptr, workerRandom, nullptr};

// Differs from the password of the earlier package, so the earlier and the new data set cannot be
// confused when a trial's result is compared.
constexpr const char* kNewPassword = "Neu 6b!";

// The school copied to dir as the package fixture has it for its own folder, drive E on dir/Stick.
void usePackageSchool(const fs::path& dir, bool admin) {
  // Shared by the worker and by the start that follows the kill, so both see the school under the
  // same conditions. Keys derived for another folder are forgotten first. The free space is left
  // to the callers, since the worker needs plenty and the next start none.
  useSchoolCopy(dir, admin);
  forgetTransferKeys();
  registerUsersCommands();
  setTransferCostForTesting(TransferCost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE});
  platform::setDriveRoot('E', dir / "Stick");
  platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
  setPackageTimestampForTesting([] { return std::string(kPackageStamp); });
}

// Adds an earlier package on the drive and the description of a trial: copy the school, let a
// worker write a new package, kill it, run the next start, compare the state. The two answers to
// dialogs are made public because the worker's registration stands outside the class.
class KilledPackage : public TeacherPackage {
 public:
  using TeacherPackage::drive;
  using TeacherPackage::password;

 protected:
  void SetUp() override {
    TeacherPackage::SetUp();
    MV_KILL_TRIALS_ONLY();
    // The earlier package on the drive, built here with randomness of its own and another password.
    WINSHELL shell(ShellMode::Admin);
    ASSERT_EQ(package(shell).size(), 2u);
    // The trials copy this folder, so no table may be open while they do.
    platform::DBSERVER::closeAll();
    earlier_ = tree(stick_ / "XQ-Export" / "Tessaron");
    // One file per entry of kDataFiles. An incomplete earlier package is noticed here and not
    // later as a puzzling result of some trial.
    ASSERT_EQ(earlier_.size(), 14u);
  }
  // The drive's folder lies below the school's, so copying the school also brings the earlier
  // package into every trial. Two of the functions hold this fixture's pointer, so the scenario
  // may only be used while the test runs.
  KillScenario scenario() {
    KillScenario s;
    s.operation = "tessaronpaket";
    s.arguments = [](const fs::path& dir) { return std::vector<std::string>{dir.string()}; };
    s.arrange = [this](const fs::path& dir) { copySchool(folder_.path(), dir); };
    s.start = [this](const fs::path& dir) { nextStart(dir); };
    s.state = packageState;
    s.check = leftovers;
    s.recoveryFolders = [](const fs::path& dir) { return std::vector<std::string>{(dir / "Stick" / "XQ-Export").string()}; };
    return s;
  }

  // The next start: the recovery step, then the package command's own start (started outside
  // administrator mode and ended by the space check, after its clean-up and the drive's recovery).
  void nextStart(const fs::path& dir) {
    usePackageSchool(dir, false);
    standIn("DLGSTART");
    // No free space at all makes the command stop at its space check. It comes far enough to clean
    // up and to repair the drive, yet writes no new package that would cover up the state the
    // trial wants to see.
    setPackageFreeSpaceForTesting([](std::string_view) { return uint64_t{0}; });
    // Runs before the shell exists, as at a real start, so the general recovery has done its part
    // before the command begins its own.
    runStartupStep(Sequence::Merovista, "WIEDERHERSTELLEN");
    gui::DialogBroker& broker = gui::DialogBroker::instance();
    broker.clearTestMode();
    broker.setTestMode([](const std::string&) {});
    // The password and the drive must be answered although no package results: the command learns
    // only from the chooser which drive it has to repair. The four spare replies leave room for
    // boxes whose number depends on the moment of the kill.
    broker.queueReply(gui::BOXREPLYYES);
    broker.queueDialog(password(kNewPassword));
    broker.queueDialog(drive("E:\\"));
    for (int i = 0; i < 4; ++i) broker.queueReply(gui::BOXREPLYOKAY);
    {
      WINSHELL shell(ShellMode::User);
      shell.dispatch("TESSARONKOMPLETT", Usual(int64_t{0}));
    }
    std::string last;
    for (const auto& shown : broker.shown())
      if (shown.kind == gui::ShownKind::MessageBox) last = shown.text.toStdString();
    broker.clearTestMode();
    // The last box proves that the command went all the way to the space check. Had it stopped
    // sooner, for example at a refusal, the drive's recovery would not have been tried and the
    // comparison would say little.
    EXPECT_EQ(last.rfind("Es müssen ca. 70 MB freier Speicherplatz vorhanden sein.", 0), 0u) << last;
    platform::DBSERVER::closeAll();
    // Returns to the fixture's own answer, as the next trial and the other checks expect ample
    // room.
    setPackageFreeSpaceForTesting([this](std::string_view) { return freeBytes_; });
  }

  // The drive's data set and the school's data folder: the copy of "Tessaron.ini" the package leaves
  // there, lock files and the error log aside.
  static TreeState packageState(const fs::path& dir) {
    // Both folders go into one map, kept apart by a prefix, so that a single comparison covers
    // them. The data set on the drive may be the earlier or the new one; the school's tables must
    // be the same in either case.
    TreeState out;
    for (const auto& [name, bytes] : treeState(dir / "Stick" / "XQ-Export" / "Tessaron")) out["XQ-Export/Tessaron/" + name] = bytes;
    // Names the files to leave out, compared in upper case so that the spelling does not matter.
    // The settings copy in the data folder is left out because it may be old or new independently
    // of the drive; the one inside the drive's data set is compared.
    const TreeState data = treeState(dir / "MRVDaten", [](const std::string& r) {
      const std::string u = platform::UPPER(r);
      return u == "TESSARON.INI" || u.ends_with(".LCK") || u.ends_with(".LOCK") || u == "VOERROR.LOG";
    });
    for (const auto& [name, bytes] : data) out["MRVDaten/" + name] = bytes;
    return out;
  }
  // No staging folder anywhere and no work file of the package in the data folder.
  static std::string leftovers(const fs::path& dir) {
    // An empty text means that all is well. Otherwise every finding is collected, so one failed
    // trial names all its remainders at once. The walk covers the whole trial folder, the drive
    // included, and the last loop also reports files missing from the data set.
    std::string wrong;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with(std::string(platform::kStagingPrefix)) || name.ends_with(".mvxt.tmp"))
        wrong += " " + e.path().lexically_relative(dir).generic_string();
    }
    for (const std::string& f : packageLeftovers())
      if (fs::exists(platform::resolveNoCase(dir / "MRVDaten" / f))) wrong += " MRVDaten/" + f;
    for (const char* f : kDataFiles)
      if (!fs::exists(dir / "Stick" / "XQ-Export" / "Tessaron" / f)) wrong += std::string(" fehlt ") + f;
    return wrong;
  }

  std::map<std::string, std::string> earlier_;
};

// The body of the worker process that gets killed. The predictable random source is installed
// before anything can draw from the library, and the school is the trial's copy, handed over as
// the only argument.
const RegisterKillOperation kPackage("tessaronpaket", [](const std::vector<std::string>& a) {
  randombytes_set_implementation(&kWorkerRandom);
  // Static, so the conventions stay in force until the process ends, however it ends.
  static const auto conventions = applyRuntimeConventions();
  usePackageSchool(a.at(0), true);
  setPackageFreeSpaceForTesting([](std::string_view) { return uint64_t{4} << 30; });
  gui::DialogBroker& broker = gui::DialogBroker::instance();
  broker.setTestMode([](const std::string&) {});
  broker.queueReply(gui::BOXREPLYYES);
  broker.queueDialog(KilledPackage::password(kNewPassword));
  broker.queueDialog(KilledPackage::drive("E:\\"));
  // More replies than a smooth run needs, so an unexpected box is answered and the worker ends
  // with a result and does not wait for input.
  for (int i = 0; i < 4; ++i) broker.queueReply(gui::BOXREPLYOKAY);
  WINSHELL shell(ShellMode::Admin);
  // Marks the end of the preparation. What follows is the package itself, the part in which the
  // kill is meant to fall.
  killWorkerReady();
  shell.menu().choose(shell.menu().idOf(platform::Symbol("TESSARONKOMPLETT1")));
  platform::DBSERVER::closeAll();
  std::string last;
  for (const auto& shown : broker.shown())
    if (shown.kind == gui::ShownKind::MessageBox) last = shown.text.toStdString();
  // Success only if the closing box was the last one. An error message, or any box after the
  // closing one, gives 1, so a run that was not killed cannot pass with an incomplete package.
  return last.find("Im Verzeichnis E:\\Tessaron befindet sich nun das") == 0 ? 0 : 1;
});

TEST_F(KilledPackage, TheDrivesDataSetIsTheEarlierOrTheNewPackageAndNothingIsLeft) {
  const KillScenario s = scenario();
  runKillTrials(s, folder_.path() / "versuche");
}


}  // namespace
}  // namespace mv::testing
