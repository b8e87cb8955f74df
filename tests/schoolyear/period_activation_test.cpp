// The activation of a report period from the report periods window: the steps in their order with the
// registration switch among them, [Setup] and the settings store read back, the classes' grade type,
// the subject selection, the messages, the shell held still meanwhile, the fresh window; the refusals
// that change nothing; and a failure at each step in turn, after which the program is wholly on the
// old period or wholly on the new.
#include <cerrno>

#include "core/settings/globals.h"
#include "data/lookups_classes.h"
#include "platform/os/files.h"
#include "periods_fixture.h"

namespace mv::testing {
namespace {

using platform::gui::BOXREPLYOKAY;
using platform::gui::DIALOGWINDOW;

// The grade type stands in capitals, filled to eleven characters and followed by one blank:
// "INFONOTEN" has nine, so three blanks come before "eingetragen." The message is compared whole,
// so the blanks count.
const char* const kDoneText =
    "Als neues Datenverzeichnis wurde 2026_27-1. Halbjahr aktiviert.\r\nDieses wird nun standardmäßig benutzt.\r\n\r\n"
    "Bei allen Klassen wurde als Notenart\r\nINFONOTEN   eingetragen.";

// What trace_ holds after a full activation. The entries come from the step probe, except "switch
// ...", which the registration switch writes itself. The switch comes before "SETUP", and for that
// reason a failure at "SETUP" has to switch back.
const std::vector<std::string> kAllSteps = {
    "AKTIV",   "UMMELDUNG",          "switch MRVDaten > 2026_27-1. Halbjahr",
    "SETUP",   "SETZECAPTION",       "CHECKWRS",
    "KLASSEN_NOTENTYP", "FILECHECK", "HOLEKLASSEN",
    "UPDATEFAECHERKANON", "CHECK_NEUDBFS", "SETFAECHERKANON",
    "CHECKZEUGNISDATUM",  "ZEUGNISABSCHNITTE"};

// Each test queues what will happen in the windows, dispatches ZEUGNISABSCHNITTE once and then
// compares the program's state with the old or the new period as a whole. queueActivation picks
// the record by pfadOfNext_, so that member has to match the folder name stored in the table.
class ActivationTest : public PeriodsTest {
 protected:
  // Queues the window in which the next period is activated; keepOpen presses OK when the activation
  // left the window open (a refusal, a failure before the switch).
  void queueActivation(bool keepOpen = false) {
    // The folder is copied into the handler when it is queued. A test may change pfadOfNext_
    // afterwards, to queue another activation or to put the name back, without altering this one.
    openWindow([this, keepOpen, folder = pfadOfNext_](DLGZEUGNISABSCHNITTE& w) {
      select(w, folder);
      w.oDCPSHAKTIV().CLICK();
      // After a successful activation the window has already ended, so OK is pressed only where
      // the window is expected to stay; otherwise nobody would close it.
      if (keepOpen) {
        EXPECT_TRUE(w.ISVISIBLE() && w.isRunning()) << "the window stays or comes back";
        w.oDCPSHOK().CLICK();
      }
    });
  }
  // The fresh window after an activation, ended with OK.
  void queueFreshWindow() {
    openWindow([](DLGZEUGNISABSCHNITTE& w) { w.oDCPSHOK().CLICK(); });
  }
  void setPfad(const std::string& pfad) {
    // The record is found by its present folder name, so the lookup comes before the change.
    // pfadOfNext_ takes the new name last and can then find the same record again.
    const int64_t recno = recnoOf(pfadOfNext_);
    DBSERVER t(root_ + "Zeitabschnitt.dbf", true, false);
    ASSERT_TRUE(t.GOTO(recno));
    ASSERT_TRUE(t.FIELDPUT("PFAD", Usual(pfad)));
    pfadOfNext_ = pfad;
  }
  // Looks at every place where a period leaves its mark: the active record, the data folder,
  // [Setup], the half-year and the shell. A half-finished activation would show up as one of them
  // being out of step. The asterisk marks the active record.
  void expectOnOldPeriod() {
    EXPECT_EQ(periods(), (std::vector<std::string>{"*MRVDaten", kNextFolder}));
    EXPECT_EQ(dataFolder(), dir("001/MRVDaten"));
    EXPECT_EQ(setupNow(), oldSetup());
    EXPECT_EQ(globalInteger(key::NHALBJAHR), 2);
    EXPECT_TRUE(menuEnabled());
    EXPECT_TRUE(shell_->TOOLBAR().ISVISIBLE());
  }
  // The counterpart for the new period: the asterisk has moved to the new folder and the half-year
  // has gone from 2 to 1. Menu and toolbar have to be back here too, since the activation takes
  // them away while it runs.
  void expectOnNewPeriod() {
    EXPECT_EQ(periods(), (std::vector<std::string>{"MRVDaten", std::string("*") + kNextFolder}));
    EXPECT_EQ(dataFolder(), next_);
    EXPECT_EQ(setupNow(), (std::vector<std::pair<std::string, std::string>>{
                              {"Zeugnisdatum", "29.01.2027"},
                              {"Schuljahr", "2026/27"},
                              {"Datenverzeichnis", next_},
                              {"Zeitabschnitt", kNextFolder}}));
    EXPECT_EQ(globalString(key::CINIPFAD), root_);
    EXPECT_EQ(globalInteger(key::NHALBJAHR), 1);
    EXPECT_TRUE(menuEnabled());
    EXPECT_TRUE(shell_->TOOLBAR().ISVISIBLE());
  }

  // The folder name of the record to activate, as it stands in the table now. setPfad keeps it in
  // step; tests also set it to "MRVDaten" to choose the old period.
  std::string pfadOfNext_ = kNextFolder;
};

TEST_F(ActivationTest, MovesTheProgramToThePeriodStepByStep) {
  std::vector<std::string> freshRows;
  bool windowHiddenDuringSwitch = false;
  // Lets the registration switch look at the window that started the activation. It is set when
  // that window opens and cleared before its handler ends, so it never points to a window that is
  // gone.
  DLGZEUGNISABSCHNITTE* first = nullptr;
  // Besides the trace entry, this switch notes the state of menu, toolbar and window at the moment
  // it is called. They are back to normal by the end, so it cannot be checked later that they were
  // held still.
  provideRegistrationSwitch([&](std::string_view from, std::string_view to) {
    trace_.push_back("switch " + relative(from) + " > " + relative(to));
    menuDuringSwitch_ = menuEnabled();
    toolbarDuringSwitch_ = shell_->TOOLBAR().ISVISIBLE();
    windowHiddenDuringSwitch = first && !first->ISVISIBLE();
    return Status::ok();
  });
  openWindow([&](DLGZEUGNISABSCHNITTE& w) {
    first = &w;
    EXPECT_EQ(rows(w.BZEUGNISABSCHNITTE()),
              (std::vector<std::string>{"-|2026_27|1. Halbjahr|Infonoten|29.01.2027|01.06.2026",
                                        "x|2025_26|2. Halbjahr|Ganze Noten|01.07.2026|01.06.2026"}))
        << "the latest report date first";
    EXPECT_TRUE(saveScreenshot(w.widget(), "zeugnis_abschnitte"));
    select(w, kNextFolder);
    w.oDCPSHAKTIV().CLICK();
    // The click runs the activation, after which the window has given up its table; nothing may be
    // read from the grid from here on.
    EXPECT_EQ(w.periods(), nullptr) << "the window ended with its table closed";
    first = nullptr;
  });
  boxes().reply(BOXREPLYOKAY);
  // The second window is the fresh one the last step opens. Its rows are kept for later, to show
  // that the mark has moved to the new period.
  openWindow([&](DLGZEUGNISABSCHNITTE& w) {
    freshRows = rows(w.BZEUGNISABSCHNITTE());
    EXPECT_TRUE(saveScreenshot(w.widget(), "zeugnis_abschnitte_aktiviert"));
    w.oDCPSHOK().CLICK();
  });
  shell_->dispatch("ZEUGNISABSCHNITTE");

  // Compares names and order in one go: a step left out, run twice or moved fails here.
  EXPECT_EQ(trace_, kAllSteps);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text.toStdString(), kDoneText);
  EXPECT_EQ(messages()[0].caption.toStdString(), "Info");
  EXPECT_FALSE(menuDuringSwitch_);
  EXPECT_FALSE(toolbarDuringSwitch_) << "outside administrator mode the toolbar is hidden meanwhile";
  EXPECT_TRUE(windowHiddenDuringSwitch);
  expectOnNewPeriod();
  EXPECT_EQ(globalString(key::CREPPFAD), root_ + "Report/");
  EXPECT_EQ(globalString(key::CFORMPFAD), root_ + "Formulare/");
  EXPECT_EQ(globalString(key::CUPDATEPFAD), root_ + "Update/");
  EXPECT_NE(shell_->CAPTION().toStdString().find("(Zeugnisabschnitt: 2026/27-1. Halbjahr)"), std::string::npos);
  // Every class of the new folder has the period's grade type as stored; an empty report date got the
  // period's.
  EXPECT_EQ(live(next_ + "Klassen.dbf", "NOTENTYP"), (std::vector<std::string>{"Infonoten", "Infonoten"}));
  std::vector<std::string> dates;
  // The stored dates are turned into text, so a wrong or empty one can be read in the failure
  // message.
  for (const Values& v : readLive(next_ + "Klassen.dbf")) dates.push_back(platform::DTOC(v.at("Z_DATUM").asDate()));
  EXPECT_EQ(dates, (std::vector<std::string>{"29.01.2027", "29.01.2027"})) << "one class without a date gives every class the period's";
  // The first half-year's selection, and the class cache of the new folder.
  std::vector<bool> chosen;
  for (const Values& v : readLive(next_ + "FaecherKanon.dbf")) chosen.push_back(v.at("AUSWAHL").asLogic());
  EXPECT_EQ(chosen, (std::vector<bool>{true, false}));
  // The new folder has two classes, the old one four, so the size shows that the cache was filled
  // again from the new folder.
  EXPECT_EQ(GETKLASSEN().size(), 2u);
  EXPECT_EQ(freshRows, (std::vector<std::string>{"x|2026_27|1. Halbjahr|Infonoten|29.01.2027|01.06.2026",
                                                 "-|2025_26|2. Halbjahr|Ganze Noten|01.07.2026|01.06.2026"}));
  // The old folder is left as it was.
  EXPECT_EQ(live(data("Klassen.dbf"), "KLASSE"), (std::vector<std::string>{"5a", "10x", "2b", "9z"}));
}

TEST_F(ActivationTest, SeveralActiveRecordsLeaveOneAndAMissingHalfYearIsAskedFor) {
  {
    // The record number is looked up before the table is opened below. The block closes the table
    // again before the window works with it.
    const int64_t next = recnoOf(kNextFolder);
    // Record 3 is a deleted one, so deleted records are made visible until it has been recalled
    // and marked active. The setting is not tied to this table, hence it is put back before going
    // on.
    platform::setDeletedHidden(false);
    DBSERVER t(root_ + "Zeitabschnitt.dbf", false, false);
    ASSERT_TRUE(t.GOTO(3));
    ASSERT_TRUE(t.RECALL());
    ASSERT_TRUE(t.FIELDPUT("AKTIV", Usual(true)));
    platform::setDeletedHidden(true);
    ASSERT_TRUE(t.GOTO(next));
    // Without a half-year and a grade type the period can still be activated: the half-year
    // becomes 0 and the classes get the empty grade type.
    ASSERT_TRUE(t.FIELDPUT("F_KANON", Usual(int64_t{0})));
    ASSERT_TRUE(t.FIELDPUT("NOTENTYP", Usual("")));
  }
  queueActivation();
  // Two messages are expected: the report that the period is active and the request to enter the
  // half-year.
  boxes().reply(BOXREPLYOKAY).reply(BOXREPLYOKAY);
  queueFreshWindow();
  shell_->dispatch("ZEUGNISABSCHNITTE");
  // Two records were marked active before, the old period and the recalled one. Both lose the
  // mark, and only the chosen record carries it.
  EXPECT_EQ(periods(), (std::vector<std::string>{"MRVDaten", std::string("*") + kNextFolder, "2024_25-1. Halbjahr"}));
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_NE(messages()[0].text.toStdString().find("Notenart\r\n            eingetragen."), std::string::npos)
      << "an empty grade type stands as eleven blanks";
  EXPECT_EQ(messages()[1].text.toStdString(), "Bei diesem Zeugnisbabschnitt muss noch das Halbjahr angegeben werden!");
  EXPECT_EQ(messages()[1].caption.toStdString(), "Bitte beachten");
  EXPECT_EQ(globalInteger(key::NHALBJAHR), 0);
  EXPECT_EQ(live(next_ + "Klassen.dbf", "NOTENTYP"), (std::vector<std::string>{"", ""}));
  std::vector<bool> chosen;
  for (const Values& v : readLive(next_ + "FaecherKanon.dbf")) chosen.push_back(v.at("AUSWAHL").asLogic());
  EXPECT_EQ(chosen, (std::vector<bool>{false, true})) << "the selection is untouched";
}

// The bug of a school: class 5a set to "Infonoten" lost it when its period was activated a second
// time. Only a period's first activation enters its grade type into every class; every later one
// keeps each class's own and fills only the classes without one.
TEST_F(ActivationTest, APeriodActivatedAgainKeepsItsClassesGradeTypes) {
  {
    // Of the four classes of the old period only 5a gets a grade type of its own. That leaves
    // three without one, the number the message names.
    DBSERVER k(data("Klassen.dbf"), true, false);
    for (k.GOTOP(); !k.EOF(); k.SKIP())
      if (platform::ALLTRIM(k.FIELDGET("KLASSE").asString()) == "5a") {
        ASSERT_TRUE(k.FIELDPUT("NOTENTYP", Usual("Infonoten")));
      }
  }
  // The text for a later activation: it says that grade types are kept and counts the classes that
  // were filled. "GANZE NOTEN" already has eleven characters, so only the one separating blank
  // follows it.
  const std::string kept = "Als neues Datenverzeichnis wurde MRVDaten aktiviert.\r\nDieses wird nun standardmäßig "
                           "benutzt.\r\n\r\nDie Klassen behalten ihre Notenart.\r\nBei 3 Klassen ohne Notenart wurde\r\n"
                           "GANZE NOTEN eingetragen.";
  // The new period's first activation: every class gets its grade type.
  queueActivation();
  boxes().reply(BOXREPLYOKAY);
  // From the fresh window: back to the old period, activated a second time.
  pfadOfNext_ = "MRVDaten";
  // This handler meets the fresh window of the first activation, so no queueFreshWindow stands
  // between the two. The first handler keeps its own copy of the folder and still picks the new
  // period.
  queueActivation();
  boxes().reply(BOXREPLYOKAY);
  queueFreshWindow();
  shell_->dispatch("ZEUGNISABSCHNITTE");
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[0].text.toStdString(), kDoneText);
  EXPECT_EQ(messages()[1].text.toStdString(), kept);
  EXPECT_EQ(dataFolder(), dir("001/MRVDaten"));
  // In table order 5a, 10x, 2b, 9z: the first value was set by hand, the other three come from the
  // period.
  EXPECT_EQ(live(data("Klassen.dbf"), "NOTENTYP"),
            (std::vector<std::string>{"Infonoten", "Ganze Noten", "Ganze Noten", "Ganze Noten"}))
      << "5a keeps its own, the classes without one get the period's";
  EXPECT_EQ(live(next_ + "Klassen.dbf", "NOTENTYP"), (std::vector<std::string>{"Infonoten", "Infonoten"}));
  // The first activation leaves this entry in the settings file of the new folder itself, so the
  // information belongs to the period.
  EXPECT_EQ(iniString(next_ + "MerovistaUser.INI", "Zeitabschnitt", "ErsteAktivierung"), "Nein");

  // The class 7b of the new period goes to points, 7a loses its grade type; the new period is
  // activated a second time.
  {
    DBSERVER k(next_ + "Klassen.dbf", true, false);
    for (k.GOTOP(); !k.EOF(); k.SKIP()) {
      // Every class other than 7b is emptied, here only 7a. One class thus has its own grade type
      // and one has none, which covers both branches of a repeated activation.
      ASSERT_TRUE(k.FIELDPUT("NOTENTYP", Usual(platform::ALLTRIM(k.FIELDGET("KLASSE").asString()) == "7b" ? "Punkte (G)" : "")));
    }
  }
  // Forgets the messages of the first two activations, so the count and the index below concern
  // the third alone.
  platform::gui::DialogBroker::instance().clearShown();
  pfadOfNext_ = kNextFolder;
  queueActivation();
  boxes().reply(BOXREPLYOKAY);
  queueFreshWindow();
  shell_->dispatch("ZEUGNISABSCHNITTE");
  ASSERT_EQ(messages().size(), 1u);
  // With a single class to fill the message uses the singular, "Bei 1 Klasse".
  EXPECT_EQ(messages()[0].text.toStdString(),
            "Als neues Datenverzeichnis wurde 2026_27-1. Halbjahr aktiviert.\r\nDieses wird nun standardmäßig benutzt."
            "\r\n\r\nDie Klassen behalten ihre Notenart.\r\nBei 1 Klasse ohne Notenart wurde\r\nINFONOTEN   eingetragen.");
  // 7a is filled with the period's grade type and 7b keeps its points. The old folder, compared
  // next, is not touched.
  EXPECT_EQ(live(next_ + "Klassen.dbf", "NOTENTYP"), (std::vector<std::string>{"Infonoten", "Punkte (G)"}));
  EXPECT_EQ(live(data("Klassen.dbf"), "NOTENTYP"),
            (std::vector<std::string>{"Infonoten", "Ganze Noten", "Ganze Noten", "Ganze Noten"}));
}

TEST_F(ActivationTest, RefusalsChangeNothing) {
  // arrange spoils one thing and text is the exact message expected for it. The loop mends
  // everything before the next case, so each refusal has a single cause.
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string text;
  };
  const std::string stop = "\r\nDer Zeugnisabschnitt wird nicht aktiviert.";
  // Apart from the period that is already active, each case ends with the same closing sentence. A
  // PFAD has to be a plain folder name: "..\MRVDaten", "a/b" and ".." are refused because of their
  // form, while "2030_31-1. Halbjahr" passes that test and fails because the folder does not
  // exist.
  const Case cases[] = {
      {"already active", [] {}, "Dieser Zeugnisabschnitt ist bereits aktiviert."},
      {"empty PFAD", [&] { setPfad(""); }, "Für diesen Zeugnisabschnitt ist kein Datenverzeichnis eingetragen." + stop},
      {"PFAD up", [&] { setPfad("..\\MRVDaten"); },
       "Das Datenverzeichnis \"..\\MRVDaten\" dieses Zeugnisabschnitts ist kein Ordnername im Schulverzeichnis." + stop},
      {"PFAD with a folder", [&] { setPfad("a/b"); },
       "Das Datenverzeichnis \"a/b\" dieses Zeugnisabschnitts ist kein Ordnername im Schulverzeichnis." + stop},
      {"PFAD ..", [&] { setPfad(".."); },
       "Das Datenverzeichnis \"..\" dieses Zeugnisabschnitts ist kein Ordnername im Schulverzeichnis." + stop},
      {"missing folder", [&] { setPfad("2030_31-1. Halbjahr"); },
       "Das Datenverzeichnis " + root_ + "2030_31-1. Halbjahr/ dieses Zeugnisabschnitts fehlt." + stop},
      {"missing class table", [&] { fs::remove(next_ + "Klassen.dbf"); },
       "Im Datenverzeichnis " + next_ + " fehlt die Tabelle Klassen.dbf." + stop},
      {"missing pupil table", [&] { fs::remove(next_ + "Schueler.dbf"); },
       "Im Datenverzeichnis " + next_ + " fehlt die Tabelle Schueler.dbf." + stop},
  };
  // Copies of both tables are set aside in the old data folder, because the last two cases delete
  // the originals.
  for (const char* table : {"Klassen.dbf", "Schueler.dbf"}) fs::copy_file(next_ + table, data(std::string("Kopie_") + table));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Puts the good folder name back. It finds the record by the name the previous case left:
    // after "PFAD .." the member holds "..", that record is found, and it gets kNextFolder again.
    setPfad(kNextFolder);
    for (const char* table : {"Klassen.dbf", "Schueler.dbf"})
      fs::copy_file(data(std::string("Kopie_") + table), next_ + table, fs::copy_options::overwrite_existing);
    c.arrange();
    const std::string keep = pfadOfNext_;
    // This case needs no damage; it just picks the active record instead. The member is changed
    // only until the handler is queued.
    if (std::string(c.what) == "already active") pfadOfNext_ = "MRVDaten";
    platform::gui::DialogBroker::instance().clearShown();
    queueActivation(true);
    // Back to the name the record really has. Left at "MRVDaten", the next setPfad would change
    // the record of the old period.
    pfadOfNext_ = keep;
    boxes().reply(BOXREPLYOKAY);
    trace_.clear();
    shell_->dispatch("ZEUGNISABSCHNITTE");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text.toStdString(), c.text);
    EXPECT_EQ(messages()[0].caption.toStdString(), "Info");
    // An empty trace means the refusal came before the first step, so there was nothing to undo.
    EXPECT_TRUE(trace_.empty());
    EXPECT_EQ(dataFolder(), dir("001/MRVDaten"));
    EXPECT_EQ(setupNow(), oldSetup());
    EXPECT_TRUE(menuEnabled());
  }
}

TEST_F(ActivationTest, EncipheredTablesOfTheNewFolderAreTaken) {
  // Both tables are present only under the other extension. Were just the .dbf names looked for,
  // the activation would be refused with a missing table and the trace would stay empty.
  fs::rename(next_ + "Schueler.dbf", next_ + "Schueler.XQA");
  fs::rename(next_ + "Klassen.dbf", next_ + "Klassen.XQA");
  failAt_ = "SETUP";  // stops before the tables are read
  queueActivation(true);
  boxes().reply(BOXREPLYOKAY);
  shell_->dispatch("ZEUGNISABSCHNITTE");
  // The steps up to "SETUP" show that the folder was accepted. The last entry is the switch back
  // after the failure asked for above.
  EXPECT_EQ(trace_, (std::vector<std::string>{"AKTIV", "UMMELDUNG", "switch MRVDaten > 2026_27-1. Halbjahr", "SETUP",
                                              "switch 2026_27-1. Halbjahr > MRVDaten"}));
}

// A failure at each step in turn: up to [Setup] the program stays wholly on the old period, after it
// wholly on the new one.
class ActivationFault : public ActivationTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ActivationFault, LeavesTheProgramWhollyOnOnePeriod) {
  failAt_ = GetParam();
  // These three steps come before the point of no return. A failure in one leaves the old period
  // and the open window; after that the new period stays, whatever fails.
  const bool before = failAt_ == "AKTIV" || failAt_ == "UMMELDUNG" || failAt_ == "SETUP";
  queueActivation(before);
  boxes().reply(BOXREPLYOKAY);
  // Past that point two messages come up, the report of the activation and the one about the
  // failed step, hence the second reply. When "ZEUGNISABSCHNITTE" itself fails no fresh window
  // opens, so none is queued.
  if (!before) {
    boxes().reply(BOXREPLYOKAY);
    if (failAt_ != "ZEUGNISABSCHNITTE") queueFreshWindow();
  }
  shell_->dispatch("ZEUGNISABSCHNITTE");
  ASSERT_FALSE(messages().empty());
  const std::string first = messages()[0].text.toStdString();
  if (before) {
    expectOnOldPeriod();
    const std::string expected = "Der Zeugnisabschnitt 2026_27-1. Halbjahr wurde nicht aktiviert; es bleibt beim "
                                 "Datenverzeichnis " + dir("001/MRVDaten") + ".\r\nPrüffehler bei " + failAt_;
    // rfind with position 0 can only match at the beginning, so this tests that the message starts
    // with the expected text; more may follow.
    EXPECT_EQ(first.rfind(expected, 0), 0u) << first;
    std::vector<std::string> switches;
    for (const std::string& t : trace_)
      if (t.rfind("switch", 0) == 0) switches.push_back(t);
    // "AKTIV" and "UMMELDUNG" fail before the switch has been called, so there is none to undo. At
    // "SETUP" it has been done already and must be followed by one in the opposite direction.
    if (failAt_ == "SETUP") {
      EXPECT_EQ(switches, (std::vector<std::string>{"switch MRVDaten > 2026_27-1. Halbjahr",
                                                    "switch 2026_27-1. Halbjahr > MRVDaten"}));
    } else {
      EXPECT_TRUE(switches.empty());
    }
  } else {
    expectOnNewPeriod();
    std::vector<std::string> expected(kAllSteps.begin(), kAllSteps.end());
    // The failing step is in the trace too, because it is noted when it is reached and not when it
    // succeeds.
    EXPECT_EQ(trace_, expected) << "the other steps still ran";
    // The failure report is looked for among all messages, so its place relative to the others
    // does not matter.
    bool told = false;
    for (const auto& b : messages())
      told |= b.text.toStdString() == "Der Zeugnisabschnitt ist aktiviert, ein Schritt danach ist aber fehlgeschlagen (" +
                                          failAt_ + "):\r\nPrüffehler bei " + failAt_;
    EXPECT_TRUE(told);
  }
}

// The 13 steps of kAllSteps; the "switch" entry is no probed step and has its own test below. The
// last argument names each case after its step, which works because the names consist of letters
// and underscores only.
INSTANTIATE_TEST_SUITE_P(EachStep, ActivationFault,
                         ::testing::Values("AKTIV", "UMMELDUNG", "SETUP", "SETZECAPTION", "CHECKWRS",
                                           "KLASSEN_NOTENTYP", "FILECHECK", "HOLEKLASSEN", "UPDATEFAECHERKANON",
                                           "CHECK_NEUDBFS", "SETFAECHERKANON", "CHECKZEUGNISDATUM",
                                           "ZEUGNISABSCHNITTE"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_F(ActivationTest, ASwitchThatFailsAndASettingsFileThatCannotBeWrittenAreUndone) {
  // The switch tells its own failure; the activation only says it stays on the old period.
  failSwitch_ = true;
  // The window is expected to stay, as after any failure before [Setup] is written.
  queueActivation(true);
  boxes().reply(BOXREPLYOKAY);
  shell_->dispatch("ZEUGNISABSCHNITTE");
  expectOnOldPeriod();
  ASSERT_EQ(messages().size(), 1u);
  // The message ends after the folder; unlike a failure at a probed step, no reason is added.
  EXPECT_EQ(messages()[0].text.toStdString(),
            "Der Zeugnisabschnitt 2026_27-1. Halbjahr wurde nicht aktiviert; es bleibt beim Datenverzeichnis " +
                dir("001/MRVDaten") + ".");

  // A full disk at the first write of [Setup].
  failSwitch_ = false;
  trace_.clear();
  // Replaces the probe, which now reports success at every step but arranges at "SETUP" for the
  // next write to fail with "disk full". The probe runs before the step's work, so it is the real
  // writing of [Setup] that fails.
  setPeriodStepProbe([this](std::string_view step) {
    trace_.push_back(std::string(step));
    if (step == "SETUP") platform::failNextWritesForTesting(ENOSPC, 1);
    return Status::ok();
  });
  platform::gui::DialogBroker::instance().clearShown();
  queueActivation(true);
  boxes().reply(BOXREPLYOKAY);
  shell_->dispatch("ZEUGNISABSCHNITTE");
  // Clears the arranged failure, so that one not used up cannot strike a write of a later test in
  // the same program.
  platform::failNextWritesForTesting(0, 0);
  expectOnOldPeriod();
  // The same trace as for a failure reported by the probe: the write error also makes the
  // activation switch the registration back.
  EXPECT_EQ(trace_, (std::vector<std::string>{"AKTIV", "UMMELDUNG", "switch MRVDaten > 2026_27-1. Halbjahr", "SETUP",
                                              "switch 2026_27-1. Halbjahr > MRVDaten"}));
}

}  // namespace
}  // namespace mv::testing
