// The demo school: a fresh installation that opens without a single message, with an active report
// period, its tables and sample classes and pupils.
#include "app/merovista/demo_school.h"
#include "app/merovista/registration.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <regex>
#include <set>

#include "assessment/promotion_tables.h"
#include "core/startup/demo_installation.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "data/lookups_canon.h"
#include "data/lookups_curriculum.h"
#include "core/shell/registry.h"
#include "core/shell/winshell.h"
#include "exchange/dlgimporttype.h"
#include "platform/os/folders.h"
#include "schoolyear/report_periods.h"
#include "data/lookups_periods.h"
#include "datacheck/delivered_files.h"
#include "datacheck/reorganisation.h"
#include "indexcard/registration.h"
#include "printing/runs/index_card_run.h"
#include "schoolyear/class_cache.h"
#include "printing/print_forms.h"
#include "printing/runs/report_card_command.h"
#include "internet/dlgmail.h"
#include "internet/dlgmaillehrer.h"
#include "internet/dlgmailsetup.h"
#include "internet/mail_sending.h"
#include "tests/core/shell_fixture.h"
#include "tests/support/smtp_fixture.h"
#include "tests/printengine/engine_fixture.h"
#include "tests/support/outside_tool.h"
#include "platform/gui/testing.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"
#include "platform/table/table_settings.h"
#include "tests/support/temp_folder.h"

namespace mv {

using platform::Usual;

namespace {

class DemoSchool : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::freshTestFolder("mvdemo_");
    platform::setExclusiveDefault(false);
    platform::setDeletedHidden(true);
  }
  void TearDown() override {
    AXITGLOBAL();
    std::filesystem::remove_all(root_);
  }
  std::string root() const { return (root_ / "").string(); }
  // The demo school "001" laid out below root() as the settings the program's windows read.
  void useDemoSchool() const {
    const std::string school = root() + "001/";
    SETGLOBAL(key::CINIPFAD, Usual(school));
    SETGLOBAL(key::CDATPFAD, Usual(iniString(school + "Merovista.INI", "Setup", "Datenverzeichnis")));
    SETGLOBAL(key::CFORMPFAD, Usual(school + "Formulare/"));
  }
  // The delivered folder of the repository; with a report form for the demo's levels where the
  // repository delivers none yet, so the demo's form assignment has a row to find.
  std::string delivered() const {
    namespace fs = std::filesystem;
    const fs::path to = root_ / "delivered";
    if (!fs::exists(to)) {
      fs::copy(MEROVISTA_SOURCE_DIR "/forms/delivered", to, fs::copy_options::recursive);
      if (!fs::exists(to / "tables/Formulare/Neu_Formulare.tsv")) {
        testing::writeFile(to / "tables/Formulare/Neu_Formulare.tsv",
                           "ID_FORM\tBESCHREIB\tDATEINAME\tSCHULART\tJ_ZEUGNIS\tSYSTEM\tID_BILD\tAKTUELL\tVON\tBIS\n"
                           "99990\tHalbjahresinformation Test\tTest_HJ.crd\t1\tF\tT\t590\tT\t3\t4\n"
                           "99991\tJahreszeugnis Test\tTest_JZ.crd\t1\tT\tT\t590\tT\t3\t4\n");
        const std::string card =
            "{\"format\": \"mrv-report\", \"version\": 1, \"kind\": \"card\",\n"
            " \"page\": {\"width\": 210, \"height\": 297, \"margins\": [20, 15, 20, 15]},\n"
            " \"objects\": [\n"
            "  {\"type\": \"text\", \"rect\": [20, 20, 170, 8], \"text\": \"Zeugnis für {{Schuelerdaten.Vorname_s}} "
            "{{Schuelerdaten.Zuname_s}}, Klasse {{Schuelerdaten.Klasse}}\"},\n"
            "  {\"type\": \"text\", \"rect\": [20, 30, 170, 8], \"text\": \"Deutsch: {{Noten.D}}, Mathematik: {{Noten.M}}\"},\n"
            "  {\"type\": \"richtext\", \"rect\": [20, 40, 170, 40], \"source\": \"=Texte.BEM\"}\n"
            " ]}\n";
        for (const char* file : {"Test_HJ.crd", "Test_JZ.crd"}) testing::writeFile(to / "Formulare" / file, card);
      }
    }
    return to.string();
  }
  platform::Status layOut(int* furnished = nullptr) {
    return layOutDemoInstallation(
        root(),
        [furnished] {
          if (furnished) ++*furnished;
          return furnishDemoSchool();
        },
        [this](const std::string& templ) { return layDeliveredFiles(delivered(), templ); });
  }
  std::filesystem::path root_;
};

TEST_F(DemoSchool, FirstStartFindsEveryTableAndTheSampleData) {
  int furnished = 0;
  const platform::Status laid = layOut(&furnished);
  ASSERT_TRUE(laid) << laid.message();
  EXPECT_EQ(furnished, 1);
  EXPECT_TRUE(GETGLOBAL(key::CINIPFAD).isNil());  // the keys are as before

  // The program then points at the period's data folder, as the settings file says.
  const std::string school = root() + "001/";
  const std::string data = iniString(school + "Merovista.INI", "Setup", "Datenverzeichnis");
  EXPECT_EQ(data, school + "2025_26-2. Halbjahr/");
  SETGLOBAL(key::CINIPFAD, Usual(school));
  SETGLOBAL(key::CDATPFAD, Usual(data));
  SETGLOBAL(key::CFORMPFAD, Usual(school + "Formulare/"));

  auto period = activePeriod();
  ASSERT_TRUE(period);
  EXPECT_EQ(platform::ALLTRIM(period->PFAD), "2025_26-2. Halbjahr");
  {
    platform::DBSERVER pupils(data + "Schueler.dbf", true, true);
    std::set<std::string> barcodes;
    for (pupils.GOTOP(); !pupils.EOF(); pupils.SKIP(1)) barcodes.insert(pupils.FIELDGET("BARCODE").asString());
    EXPECT_EQ(barcodes.size(), 6u);
    platform::DBSERVER classes(data + "Klassen.dbf", true, true);
    EXPECT_EQ(classes.RECCOUNT(), 2);
  }

  // The promotion check's report in both report folders, and core subjects to check by.
  EXPECT_TRUE(std::filesystem::exists(school + "Report/versetzung.rpt"));
  EXPECT_TRUE(std::filesystem::exists(root() + "000/Report/versetzung.rpt"));
  const std::vector<PromotionColumn> columns = promotionColumns(1);
  ASSERT_GE(columns.size(), 4u);
  EXPECT_TRUE(columns[2].core && columns[3].core) << "D and M";

  // The start-up's reorganisation finds every table: no box, every protocol line "OK".
  platform::gui::testing::BoxScript noBox;
  EXPECT_EQ(REORGANISATION(), ReorganisationOutcome::Done);
  for (int group = 1; group <= 3; ++group) {
    std::ifstream in(protocolPath(group), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(":  OK"), std::string::npos) << group;
    EXPECT_EQ(text.find("Nicht OK"), std::string::npos) << group;
  }

  // A second lay-out leaves the school as it is.
  ASSERT_TRUE(layOut(&furnished));
  EXPECT_EQ(furnished, 1);
}


// A new school year on the demo: the period made anew has no classes, and the direct import takes the
// next year's master data that the demo carries beside the installation (the folder picked as a new
// user picks it), so its entry window has pupils to open.
TEST_F(DemoSchool, ANewSchoolYearIsFilledFromTheDemosMasterData) {
  ASSERT_TRUE(layOut());
  const std::string school = root() + "001/";
  const std::string delivery = demoAdministrationFolder(root());
  EXPECT_EQ(delivery, root() + "Velmarkiste/Daten/");
  for (const char* file : {"BESTAND.dbf", "BESTAND.cdx", "Klassen.dbf", "Klassen.cdx", "Lehrer.dbf", "Lehrer.cdx",
                           "Adressen.dbf", "Adressen.cdx"})
    EXPECT_TRUE(std::filesystem::exists(delivery + file)) << file;
  SETGLOBAL(key::CINIPFAD, Usual(school));
  SETGLOBAL(key::CDATPFAD, Usual(school + "2025_26-2. Halbjahr/"));
  SETGLOBAL(key::CFORMPFAD, Usual(school + "Formulare/"));
  // No settings of the administration program on this computer: the import asks for its folder.
  platform::setSpecialFolder(platform::kCsidlCommonAppData, root_ / "appdata");

  // The next period, made as "Neu" makes it, and active as its activation leaves it.
  const std::string next = school + "2026_27-1. Halbjahr/";
  {
    DBZEITABSCHNITT_VO periods(Usual(school + "Zeitabschnitt.dbf"), Usual(true), Usual(false));
    ASSERT_TRUE(periods.USED());
    const CreationOutcome made =
        createPeriod(periods, {"2026_27", 1, platform::Date::fromYmd(2027, 1, 29), 2}, nullptr);
    ASSERT_EQ(made.kind, CreationOutcome::Created) << made.message;
    for (periods.GOTOP(); !periods.EOF(); periods.SKIP(1))
      ASSERT_TRUE(periods.FIELDPUT("AKTIV", Usual(platform::ALLTRIM(periods.PFAD()) == "2026_27-1. Halbjahr")));
    periods.CLOSE();
  }
  SETGLOBAL(key::CDATPFAD, Usual(next));
  EXPECT_EQ(platform::DBSERVER(next + "Klassen.dbf", true, true).RECCOUNT(), 0) << "a new period starts without classes";

  CommandRegistry::instance().clear();
  registerSubsystems();
  WINSHELL shell(ShellMode::User);
  platform::gui::testing::BoxScript script;
  script.dialog([](platform::gui::DIALOGWINDOW& d) {
    auto& dialog = dynamic_cast<DLGIMPORTTYPE&>(d);
    dynamic_cast<platform::gui::RADIOBUTTON*>(dialog.controlByName("RBDLOESCHEN"))->CLICK();
    EXPECT_TRUE(testing::saveScreenshot(d.widget(), "demo_stammdaten_import"));
    dialog.oDCPSHOK().CLICK();
  });
  script.reply(platform::gui::BOXREPLYYES);   // the rebuild
  script.reply(platform::gui::BOXREPLYOKAY);  // no data found: the folder is asked for
  script.files({QString::fromStdString(delivery)});
  script.reply(platform::gui::BOXREPLYYES);   // "Wollen Sie diese Daten einlesen?"
  script.reply(platform::gui::BOXREPLYOKAY);  // the import is done
  EXPECT_EQ(shell.dispatch("EINLESENDIREKT"), DispatchResult::Command);
  ASSERT_FALSE(script.shown().empty());
  EXPECT_EQ(script.shown().back().text, QString::fromUtf8("Die Übernahme der Daten aus VELMARKISTE ist beendet."));

  std::vector<std::string> classes, teachers, pupils;
  {
    platform::DBSERVER k(next + "Klassen.dbf", true, true);
    for (k.GOTOP(); !k.EOF(); k.SKIP(1)) {
      if (k.DELETED()) continue;
      classes.push_back(platform::ALLTRIM(k.FIELDGET("KLASSE").asString()));
      teachers.push_back(platform::ALLTRIM(k.FIELDGET("KUERZEL1").asString()));
    }
    platform::DBSERVER p(next + "Schueler.dbf", true, true);
    for (p.GOTOP(); !p.EOF(); p.SKIP(1))
      if (!p.DELETED())
        pupils.push_back(platform::ALLTRIM(p.FIELDGET("VORNAME_S").asString()) + " " +
                         platform::ALLTRIM(p.FIELDGET("ZUNAME_S").asString()));
  }
  EXPECT_EQ(classes, (std::vector<std::string>{"4a", "3a"}));
  EXPECT_EQ(teachers.size(), 2u);
  EXPECT_EQ(pupils, (std::vector<std::string>{"Erika Mustermann", "Emre Özdemir", "Lena Schäfer", "Paul Hoffmann",
                                              "Elif Kaya", "Greta Wagner"}));
  platform::setSpecialFolder(platform::kCsidlCommonAppData, {});
  CommandRegistry::instance().clear();
}

TEST_F(DemoSchool, TheTemplateGetsTheDeliveredFilesAndTheDemoClassesTheirRows) {
  const platform::Status laid = layOut();
  ASSERT_TRUE(laid) << laid.message();
  const std::string templ = root() + "000/";
  const std::string school = root() + "001/";
  // The template holds the delivered projects and tables; the school got its forms folder.
  for (const std::string& file : {templ + "Formulare/WappenCL3.jpg", templ + "Formulare/Notenliste.lst",
                                  templ + "Formulare/Neu_Deckblaetter.dbf", templ + "Formulare/Neu_Beiblaetter.dbf",
                                  templ + "Formulare/Neu_Formulare.dbf", templ + "MRVDaten/NotenWorte.dbf",
                                  templ + "Formulierungen/Def_Texte.dbf", templ + "Formulierungen/Def_Bereiche.dbf",
                                  school + "Formulare/WappenCL3.jpg", school + "Formulare/Deckblatt_Zeugnismappe.crd",
                                  school + "Formulierungen/Def_Bereiche.dbf"})
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
  // The fresh school took the delivered catalogues as they are: no merge (and no box) left for the start.
  for (const char* name : {"Formulare", "Deckblaetter", "Beiblaetter"}) {
    EXPECT_FALSE(std::filesystem::exists(school + "Formulare/Neu_" + std::string(name) + ".dbf")) << name;
    platform::DBSERVER catalogue(school + "Formulare/" + name + ".dbf", true, true);
    EXPECT_GT(catalogue.RECCOUNT(), 0) << name;
  }

  const std::string data = iniString(school + "Merovista.INI", "Setup", "Datenverzeichnis");
  SETGLOBAL(key::CINIPFAD, Usual(school));
  SETGLOBAL(key::CDATPFAD, Usual(data));
  SETGLOBAL(key::CFORMPFAD, Usual(school + "Formulare/"));
  auto count = [](const std::string& path, const std::function<bool(platform::DBSERVER&)>& where) {
    platform::DBSERVER t(path, true, true);
    EXPECT_TRUE(t.USED()) << path;
    int n = 0;
    for (t.GOTOP(); t.USED() && !t.EOF(); t.SKIP(1)) n += where(t) ? 1 : 0;
    return n;
  };
  auto all = [](platform::DBSERVER&) { return true; };
  // Grade words of every grade type in the period's data folder: the grade-words command opens.
  for (const char* type : {"G", "I", "V", "P"})
    EXPECT_GT(count(data + "NotenWorte.dbf", [&](platform::DBSERVER& t) { return platform::ALLTRIM(t.FIELDGET("NOTENTYP").asString()) == type; }), 0) << type;

  // Each class carries the annual form of its track and level, and so does every pupil.
  for (int64_t classId : {1, 2}) {
    SCOPED_TRACE(classId);
    int64_t formId = 0, level = 0;
    {
      platform::DBSERVER classes(data + "Klassen.dbf", true, true);
      for (classes.GOTOP(); !classes.EOF(); classes.SKIP(1))
        if (classes.FIELDGET("ID_KLASSE").asInteger() == classId) {
          formId = classes.FIELDGET("ID_FORM").asInteger();
          level = classes.FIELDGET("STUFE").asInteger();
        }
    }
    ASSERT_NE(formId, 0);
    EXPECT_EQ(count(school + "Formulare/Formulare.dbf", [&](platform::DBSERVER& t) {
                return t.FIELDGET("ID_FORM").asInteger() == formId && t.FIELDGET("ID_BILD").asInteger() == 590 &&
                       t.FIELDGET("J_ZEUGNIS").asLogic() && t.FIELDGET("VON").asInteger() <= level &&
                       t.FIELDGET("BIS").asInteger() >= level;
              }),
              1);
    const PupilForms forms = HOLEFORMULARVONSCHUELER(classId);
    ASSERT_EQ(forms.forms.size(), 1u);
    EXPECT_EQ(forms.forms[0].id, formId);
    EXPECT_EQ(forms.withoutForm, 0);
    EXPECT_EQ(forms.pupils, 3);
  }
  // Class 3a prints three report cards: three pupils, each with grades and a verbal text.
  EXPECT_EQ(count(data + "Schueler.dbf", [](platform::DBSERVER& t) {
              return t.FIELDGET("ID_KLASSE").asInteger() == 1 && !platform::ALLTRIM(t.FIELDGET("NOTE03").asString()).empty() &&
                     !platform::ALLTRIM(t.FIELDGET("NOTE01").asString()).empty();
            }),
            3);
  EXPECT_GE(count(data + "Verbal.dbf", all), 6);
  EXPECT_EQ(count(school + "NKK/NKK_Schueler.dbf", all), 6);
  EXPECT_EQ(count(school + "NKK/NKK_Noten.dbf", all), 6);
  EXPECT_GT(count(school + "NKK/NKK_Faecher.dbf", all), 0);
  // The grade index card of each demo class heads its subjects (the card's subjects are those of the
  // class's curriculum), and its rows name the period as the period list keys it (its folder).
  for (int64_t classId : {1, 2}) {
    const std::vector<std::string> heads = GETKOPF(590, ISTNEUERBILDUNGSPLAN(classId));
    EXPECT_NE(std::find(heads.begin(), heads.end(), "D"), heads.end()) << classId;
    EXPECT_NE(std::find(heads.begin(), heads.end(), "M"), heads.end()) << classId;
    EXPECT_EQ(std::set<std::string>(heads.begin(), heads.end()).size(), heads.size()) << "each subject once";
  }
  EXPECT_EQ(count(school + "NKK/NKK_Noten.dbf", [](platform::DBSERVER& t) {
              return platform::ALLTRIM(t.FIELDGET("ZEITABSCHN").asString()) == "2025_26-1. Halbjahr";
            }),
            6);
  EXPECT_EQ(count(data + "Beurteilung.dbf", all), 3);
  EXPECT_EQ(count(data + "Beurteilung_S.dbf", all), 9);
}


// What "Zeugnisdruck" shows for class 3a of the demo: its three report cards, one pupil each, on the
// delivered form the class was given, signed by the head teacher at the place of issue. Leaves testwork/artefacts/demo_zeugnis_3a.png.
TEST_F(DemoSchool, ClassThreeAPrintsItsThreeReportCards) {
  MV_REQUIRE_TOOL(!testing::programOnPath("pdftotext").empty(), "pdftotext");
  ASSERT_TRUE(layOut());
  useDemoSchool();
  SETGLOBAL(key::ADMIN, Usual(false));
  CommandRegistry::instance().clear();
  registerCoreCommands(CommandRegistry::instance());
  registerPrintEngineCommands();
  const std::string pdf = root() + "zeugnisse_3a.pdf";
  const ReportJobFactory previous = setReportJobFactory([pdf] { return std::make_unique<testing::PdfReportJob>(QString::fromStdString(pdf)); });
  {
    WINSHELL shell(ShellMode::Admin);
    ASSERT_TRUE(openShellJob(shell));
    ReportCardChoice choice;
    choice.art = 1;
    choice.klasse = "3a";
    choice.klassenId = 1;
    platform::gui::testing::BoxScript noBox;
    printReportCards(shell, choice);
    for (const auto& box : noBox.shown()) ADD_FAILURE() << box.text.toStdString();
    closeShellJob(shell);
  }
  setReportJobFactory(previous);
  CommandRegistry::instance().clear();
  const std::string text = testing::pdfText(pdf);
  std::vector<std::string> pages(1);
  for (char c : text) {
    if (c == '\f') pages.emplace_back();
    else pages.back() += c;
  }
  if (pages.back().find_first_not_of(" \n") == std::string::npos) pages.pop_back();
  ASSERT_EQ(pages.size(), 3u) << text;
  // In the order of the sort setting (boys first), each pupil on a page of her or his own, each page
  // with the place of issue and date and the head teacher's name above the signature line.
  const char* const names[] = {"Özdemir", "Mustermann", "Schäfer"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NE(pages[i].find(names[i]), std::string::npos) << pages[i];
    EXPECT_NE(pages[i].find("Musterstadt, den 24.07.2026"), std::string::npos) << pages[i];
    EXPECT_NE(pages[i].find("Frau Sommer"), std::string::npos) << pages[i];
    for (size_t j = 0; j < 3; ++j)
      if (j != i) {
        EXPECT_EQ(pages[i].find(names[j]), std::string::npos) << pages[i];
      }
  }
  const std::string folder = MEROVISTA_BINARY_DIR "/testwork/artefacts/";
  std::filesystem::create_directories(folder);
  testing::commandOutput("pdftoppm -r 60 -singlefile -png '" + pdf + "' '" + folder + "demo_zeugnis_3a' 2>/dev/null");
  EXPECT_TRUE(std::filesystem::exists(folder + "demo_zeugnis_3a.png"));
}

// The grade index card of the demo's class 3a from the administrator menu: the window heads the
// subjects' columns (screenshot demo_notenkarteikarte.png), and "Drucken aktuelle Klasse" prints the
// class's three cards as one print, each with the subject abbreviations and its period's average.
TEST_F(DemoSchool, TheIndexCardOfClassThreeAHeadsItsSubjectsAndPrintsTheClassAsOnePrint) {
  MV_REQUIRE_TOOL(!testing::programOnPath("pdftotext").empty(), "pdftotext");
  ASSERT_TRUE(layOut());
  useDemoSchool();
  SETGLOBAL(key::ADMIN, Usual(true));
  ASSERT_TRUE(HOLEKLASSEN());
  CommandRegistry::instance().clear();
  registerCoreCommands(CommandRegistry::instance());
  registerPrintEngineCommands();
  registerIndexCardCommands();
  registerIndexCardPrintCommands();
  const std::string folder = root();
  const ReportJobFactory previous =
      setReportJobFactory([folder] { return std::make_unique<testing::NumberedPdfJob>(folder, "karten"); });
  {
    WINSHELL shell(ShellMode::Admin);
    ASSERT_TRUE(openShellJob(shell));
    shell.SHOW();
    platform::gui::testing::BoxScript script;
    const int id = shell.menu().idOf(platform::Symbol("NOTENKARTEIKARTE"));
    ASSERT_GT(id, 0);
    shell.menu().action(id)->trigger();
    QPushButton* printClass = nullptr;
    for (QWidget* w : QApplication::allWidgets())
      if (auto* b = qobject_cast<QPushButton*>(w); b && b->text() == QStringLiteral("Drucken aktuelle Klasse")) printClass = b;
    ASSERT_NE(printClass, nullptr);
    QWidget* window = printClass->parentWidget();
    while (window->parentWidget() && window->windowTitle() != QStringLiteral("Notenkarteikarte")) window = window->parentWidget();
    QApplication::processEvents();
    EXPECT_TRUE(testing::saveScreenshot(window, "demo_notenkarteikarte"));
    printClass->click();
    for (const auto& box : script.shown())
      if (box.kind == platform::gui::ShownKind::MessageBox) ADD_FAILURE() << box.text.toStdString();
    closeShellJob(shell);
  }
  setReportJobFactory(previous);
  CommandRegistry::instance().clear();
  ASSERT_TRUE(std::filesystem::exists(folder + "karten1.pdf"));
  EXPECT_FALSE(std::filesystem::exists(folder + "karten2.pdf")) << "one print for the class";
  const std::string text = testing::pdfText(folder + "karten1.pdf");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 3) << text;
  for (const char* name : {"Mustermann, Erika", "Özdemir, Emre", "Schäfer, Lena"})
    EXPECT_NE(text.find(name), std::string::npos) << name;
  for (const std::string& heading : GETKOPF(590, ISTNEUERBILDUNGSPLAN(1)))
    EXPECT_NE(text.find(" " + heading + " "), std::string::npos) << heading << "\n" << text;
  EXPECT_NE(text.find("2025_26-1. Halbjahr"), std::string::npos) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("[1-6],[0-9][0-9]"))) << "an average with the decimal comma\n" << text;
}

// The demo's teachers are mail recipients as an import leaves them, and a relay without log-in
// ("Keine", no password) takes the test mail and one mail to each of them.
TEST_F(DemoSchool, MailReachesTheDemosTeachersWithoutLogIn) {
  MV_REQUIRE_SMTP_SERVER();
  ASSERT_TRUE(layOut());
  const std::string school = root() + "001/";
  SETGLOBAL(key::CINIPFAD, Usual(school));
  SETGLOBAL(key::CDATPFAD, Usual(iniString(school + "Merovista.INI", "Setup", "Datenverzeichnis")));
  SETGLOBAL(key::ADMIN, Usual(true));
  mv::testing::SmtpServer server;
  ASSERT_TRUE(server.start());
  using namespace platform::gui;
  WINSHELL shell(ShellMode::Admin);
  DLGMAIL d(&shell);
  EXPECT_EQ(d.FTCHOSEN().CAPTION(), QString::fromUtf8("Ausgewählt: 3"));
  {
    platform::gui::testing::BoxScript script;
    script.dialog([&](DIALOGWINDOW& w) {
      auto& grid = dynamic_cast<DLGMAILLEHRER&>(w);
      BBROWSER& b = grid.BBROWSER1();
      const char* const rows[][2] = {{"Lämpel", "hedwig.laempel@example.org"},
                                     {"Bolte", "karl.bolte@example.org"},
                                     {"Sommer", "anna.sommer@example.org"}};
      for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(b.cellText(r, 2).trimmed(), QString::fromUtf8(rows[r][0]));
        EXPECT_EQ(b.cellText(r, 4).trimmed(), QString::fromUtf8(rows[r][1]));
        EXPECT_TRUE(b.cellChecked(r, 1));
      }
      mv::testing::saveScreenshot(grid.widget(), "demo_mail_empfaenger");
      grid.PSHOK();
    });
    d.PSHSENDTO();
  }
  {
    platform::gui::testing::BoxScript script;
    script.dialog([&](DIALOGWINDOW& w) {
      auto& setup = dynamic_cast<DLGMAILSETUP&>(w);
      setup.SLEMAIL1().TEXTVALUE("127.0.0.1");
      setup.SLEMAIL5().TEXTVALUE(QString::number(server.port()));
      setup.SLEMAIL2().TEXTVALUE("sekretariat@example.org");
      setup.SLEMAIL4().TEXTVALUE("sekretariat@example.org");
      setup.CBSICHERHEIT().SELECTITEM(4);
      script.reply(BOXREPLYOKAY);
      setup.PSHTESTMAIL();
      setup.PSHSAVE();
    });
    d.PSHMAILSETUP();
    std::vector<QString> boxes;
    for (const auto& r : script.shown())
      if (r.kind == platform::gui::ShownKind::MessageBox) boxes.push_back(r.text);
    EXPECT_EQ(boxes, std::vector<QString>{"Testmail wurde versandt."});
  }
  EXPECT_EQ(readMailAccount().security, "Keine");
  EXPECT_FALSE(readMailAccount().passwordStored);
  {
    platform::gui::testing::BoxScript script;
    script.reply(BOXREPLYOKAY);
    d.SLEBETREFF().TEXTVALUE("Merovista: Konferenz");
    d.MLENACHRICHT().TEXTVALUE("Am Dienstag um 14 Uhr.");
    d.PSHSEND();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, QString::fromUtf8("Nachricht wurde an 3 Empfänger versandt."));
  }
  const auto mails = server.events("mail");
  ASSERT_EQ(mails.size(), 4u);
  EXPECT_EQ(mv::testing::SmtpServer::recipients(mails[0]), std::vector<std::string>{"sekretariat@example.org"});
  EXPECT_EQ(mv::testing::SmtpServer::recipients(mails[1]), std::vector<std::string>{"hedwig.laempel@example.org"});
  EXPECT_EQ(mv::testing::SmtpServer::recipients(mails[2]), std::vector<std::string>{"karl.bolte@example.org"});
  EXPECT_EQ(mv::testing::SmtpServer::recipients(mails[3]), std::vector<std::string>{"anna.sommer@example.org"});
  EXPECT_TRUE(server.events("auth").empty());
}

}  // namespace
}  // namespace mv
