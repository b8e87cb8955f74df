// Fixture of the teacher edition's package tests: the school of the exchange tests with a third class
// builds its package through the administrator menu's item onto drive "E" (a mapped folder); then the
// settings store is the teacher edition's, in the folder "Lehrer" with its data folder "MRVDATEN",
// its settings file and earlier tables.
#pragma once
#include <gtest/gtest.h>

#include <sodium.h>

#include <QListWidget>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/settings/globals.h"
#include "core/startup/conventions.h"
#include "core/startup/startup.h"
#include "core/startup/sequencer.h"
#include "exchange/dlgpweingabe.h"
#include "exchange/teacher_package.h"
#include "exchange/transfer_cipher.h"
#include "helpers/media/removable_media.h"
#include "platform/os/drives.h"
#include "platform/os/paths.h"
#include "platform/os/replacement.h"
#include "teacheredition/class_package.h"
#include "teacheredition/edition_drive.h"
#include "teacheredition/registration.h"
#include "teacheredition/return_set.h"
#include "teacheredition/selection_dialogs.h"
#include "tests/exchange/exchange_fixture.h"
#include "tests/support/outside_tool.h"
#include "tests/support/typing.h"
#include "users/backup_dialogs.h"
#include "users/registration.h"

namespace mv::testing {

namespace gui = platform::gui;
using gui::testing::BoxScript;

inline constexpr const char* kPassword = "Kl4sse 5a";

inline std::string fileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
inline void putFile(const fs::path& p, const std::string& text) {
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}
inline std::set<std::string> names(const fs::path& folder) {
  std::set<std::string> out;
  if (fs::exists(folder))
    for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}
inline bool anyStaging(const fs::path& folder) {
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.path().filename().string().rfind(".mvstage-", 0) == 0 || e.path().filename().string().rfind(".mvjournal-", 0) == 0)
      return true;
  return false;
}

class TeacherEditionPackage : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    conventions_ = applyRuntimeConventions();
    registerUsersCommands();
    registerTeacherEditionCommands();
    setTransferCostForTesting(TransferCost{crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE});
    stick_ = folder_.path() / "Stick";
    fs::create_directories(stick_);
    platform::setDriveRoot('E', stick_);
    platform::setMountTableForTesting("/dev/root / ext4 rw 0 0\n");
    setPackageTimestampForTesting([] { return std::string("20260112_14_05_09"); });
    setPackageFreeSpaceForTesting([](std::string_view) { return uint64_t{4} << 30; });
    forgetPackageDrive();
    layOutSchool();
    buildPackage();
    useTeacherEdition();
  }
  void TearDown() override {
    setPackageStepHookForTesting({});
    setReturnSetCopyHookForTesting({});
    platform::setReplacementHookForTesting({});
    setFreeSpaceQueryForTesting({});
    setPackageTimestampForTesting({});
    setPackageFreeSpaceForTesting({});
    setTransferCostForTesting(std::nullopt);
    forgetTransferKeys();
    forgetPackageDrive();
    platform::setDriveRoot('E', {});
    platform::setDriveRoot('F', {});
    platform::setMountTableForTesting("");
    conventions_.reset();
    ExchangeTest::TearDown();
  }

  // The school: the fixture's classes 5a and 6b and a third class 7c with one pupil; every text
  // with a subject number and a two-letter level.
  void layOutSchool() {
    for (const char* f : {"GSB.RPT", "Tessaron.chm", "Tessaron.EXE", "Tessaron.pdf", "Tessaron-Version.txt", "VERBAL.RPT",
                          "Hinweis_Formulierungen.rtf", "VERBAL_WRS.RPT", "VERBAL_RS.RPT", "VERBAL_FS.RPT", "VERBAL_GY.RPT",
                          "BitteLesen.txt"})
      putFile(folder_.path() / "Tessaron" / f, std::string("Inhalt von ") + f);
    for (const char* f : {"WappenCL3.jpg", "Notenliste.lst", "Zertifikat_ProjektArbeit_BP2016.crd"})
      putFile(folder_.path() / "Formulare" / f, std::string("Formular ") + f);
    putFile(folder_.path() / "Report" / "MRVTexte.lst", "Liste der Formulierungen");
    if (!platform::fileExists(root("Formularversion.dbf"))) putFile(folder_.path() / "Formularversion.dbf", "Version");
    ASSERT_TRUE(iniWriteString(root("Merovista.ini"), "Setup", "Tessaron", "1"));
    {
      DBFORMULARE_VO forms(Usual(folder_.withSep() + "Formulare/Formulare.dbf"));
      ASSERT_TRUE(forms.USED());
      for (const auto& [id, file] : std::vector<std::pair<int, std::string>>{
               {41, "Zeugnis_5.crd"}, {42, "Zeugnis_6.crd"}, {43, "Zeugnis_7.crd"}}) {
        ASSERT_TRUE(forms.APPEND());
        forms.ID_FORM(Usual(int64_t{id}));
        forms.DATEINAME(Usual(file));
        putFile(folder_.path() / "Formulare" / file, "Formular " + file);
      }
      forms.CLOSE();
    }
    for (const char* f : {"MRVTexte.dbf", "MRVTexte.cdx"}) putFile(folder_.path() / "Formulierungen" / f, f);
    if (!platform::fileExists(root("Zeitabschnitt.cdx"))) putFile(folder_.path() / "Zeitabschnitt.cdx", "Index");
    {
      DBKLASSEN_VO k(Usual(data("Klassen.dbf")));
      ASSERT_TRUE(k.APPEND());
      k.ID_KLASSE(300);
      k.KLASSE("7c");
      k.ART("2");
      for (k.GOTOP(); !k.EOF(); k.SKIP(1)) k.ES_KLASSE("Kl. " + platform::ALLTRIM(k.KLASSE()));
      k.CLOSE();
    }
    {
      DBSCHUELER_VO s(Usual(data("Schueler.dbf")));
      ASSERT_TRUE(s.APPEND());
      s.BARCODE("3001");
      s.ID_KLASSE(300);
      s.ZUNAME_S("Sieben");
      s.ID_FORM(43);
      s.CLOSE();
    }
    DBGESAMTVERBAL_VO v(Usual(data("Verbal.dbf")));
    ASSERT_TRUE(v.APPEND());
    v.BARCODE("3001");
    v.ID_FACH(1);
    v.INHALT("{\\rtf1 Text 3001}");
    ASSERT_TRUE(v.APPEND());
    v.BARCODE("1001");
    v.ID_FACH(2);
    v.INHALT("{\\rtf1 }");
    int n = 0;
    for (v.GOTOP(); !v.EOF(); v.SKIP(1)) {
      ASSERT_TRUE(v.FIELDPUT("FACH_NR", Usual(int64_t{10 + n++})));
      ASSERT_TRUE(v.FIELDPUT("NIVEAU", Usual("E2")));
    }
    v.CLOSE();
    platform::DBSERVER::closeAll();
  }
  // The package through the administrator menu's item onto E; its data set kept for the cases.
  void buildPackage() {
    WINSHELL shell(ShellMode::Admin);
    BoxScript script;
    script.reply(gui::BOXREPLYYES)
        .dialog([](gui::DIALOGWINDOW& d) {
          auto& dialog = dynamic_cast<DLGPWEINGABE&>(d);
          typeInto(dialog.SLEPWNEU(), kPassword);
          typeInto(dialog.SLEPWNEU2(), kPassword);
          dialog.oDCPSHOK().CLICK();
        })
        .dialog(drive("E:\\"))
        .reply(gui::BOXREPLYOKAY);
    ASSERT_TRUE(shell.menu().choose(shell.menu().idOf(platform::Symbol("TESSARONKOMPLETT1"))));
    ASSERT_TRUE(fs::exists(stick_ / "XQ-Export" / "Tessaron" / "Schueler.ex1")) << ::testing::PrintToString(texts(script));
    platform::DBSERVER::closeAll();
    kept_ = folder_.path() / "Paket";
    fs::copy(stick_ / "XQ-Export" / "Tessaron", kept_, fs::copy_options::recursive);
  }
  void restorePackage() {
    fs::remove_all(stick_ / "XQ-Export" / "Tessaron");
    fs::copy(kept_, stick_ / "XQ-Export" / "Tessaron", fs::copy_options::recursive);
  }
  // The teacher edition's folder "Lehrer" with its data folder, settings file and earlier tables.
  void useTeacherEdition() {
    teacher_ = folder_.path() / "Lehrer";
    fs::create_directories(teacher_ / "MRVDATEN");
    const std::string base = (teacher_ / "").string();
    SETGLOBAL(key::CINIPFAD, base);
    SETGLOBAL(key::CPRGPFAD, base);
    SETGLOBAL(key::ADMIN, false);
    setDataFolder(base + "MRVDATEN/");
    data_ = base + "MRVDATEN/";
    SETGLOBAL(key::CWP, Usual(platform::PADR(kPassword, 10)));
    SETGLOBAL(key::LGMS, false);
    putFile(teacher_ / "Tessaron.ini", "[Setup]\r\nSicherung=1\r\nSortierung=2\r\nZeitabschnitt=alt\r\n");
    putFile(teacher_ / "MRVDATEN" / "Schueler.dbf", "frühere Schüler");
    putFile(teacher_ / "MRVDATEN" / "Eigenes.txt", "bleibt");
    HOLEKLASSEN();
  }

 public:
  static gui::DialogBroker::DialogWork drive(const char* root) {
    return [root](gui::DIALOGWINDOW& d) {
      auto& chooser = dynamic_cast<DLGKOPIERZIEL&>(d);
      const int item = chooser.LSTDRIVES().FINDITEM(root);
      ASSERT_GT(item, 0) << root;
      chooser.LSTDRIVES().SELECTITEM(item);
      chooser.oDCPSHOK().CLICK();
    };
  }
  // The class choice taking the entries given, then Ok (or Abbruch without entries).
  static gui::DialogBroker::DialogWork classes(std::vector<std::string> entries) {
    return [entries](gui::DIALOGWINDOW& d) {
      auto& choice = dynamic_cast<DLGSELEKTION&>(d);
      EXPECT_EQ(choice.CAPTION(), QString::fromUtf8("Bitte die Klasse(n) auswählen"));
      for (const std::string& e : entries) {
        const int row = choice.LSTVORRAT().FINDITEM(QString::fromStdString(e)) - 1;
        ASSERT_GE(row, 0) << e;
        choice.LSTVORRAT().listWidget()->setCurrentRow(row);
        emit choice.LSTVORRAT().listWidget()->itemDoubleClicked(choice.LSTVORRAT().listWidget()->item(row));
      }
      if (entries.empty())
        choice.oDCPSHCANCEL().CLICK();
      else
        choice.oDCPSHOK().CLICK();
    };
  }

 protected:
  // IMPORT_MEROVISTA from the menu: Yes, drive E, then as the script goes on.
  std::vector<std::string> readPackage(const std::function<void(BoxScript&)>& more) {
    WINSHELL shell(ShellMode::Teacher);
    BoxScript script;
    script.reply(gui::BOXREPLYYES).dialog(drive("E:\\"));
    more(script);
    shell.dispatch("IMPORT_MEROVISTA");
    platform::DBSERVER::closeAll();
    return texts(script);
  }
  std::vector<std::string> readOneClass() {
    return readPackage([](BoxScript& s) {
      s.dialog(classes({"6b   (Kl. 6b)"})).reply(gui::BOXREPLYYES).reply(gui::BOXREPLYOKAY);
    });
  }
  // The tables of a folder through dbfread: each record's fields as "NAME=value" joined by ";".
  static std::string dbfread(const std::string& table, const std::string& fields) {
    const std::string script = "import dbfread,sys\nt=dbfread.DBF(sys.argv[1],encoding='cp1252',char_decode_errors='strict')\n"
                               "print(','.join(t.field_names))\n"
                               "for r in t:\n  print(';'.join(f+'='+str(r[f]).strip() for f in sys.argv[2].split(',')))\n";
    putFile("dbfread_script.py", script);
    return commandOutput(systemPython() + " dbfread_script.py '" + table + "' '" + fields + "'");
  }

  std::unique_ptr<platform::ScopedErrorHandler> conventions_;
  fs::path stick_, kept_, teacher_;
};

}  // namespace mv::testing
