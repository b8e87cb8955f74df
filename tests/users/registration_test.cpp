// User registration: the user table at the first start and after an older release, log-in and
// log-out with the deciphering and enciphering they decide, the boxes of the log-out, one user name on
// two workstations, stale registrations, the data-lock wait of the start-up and the registration
// switch of a period activation. Other workstations are live locks held here (another handle counts
// as another program) or, where the test says so, worker processes.
#include "users/user_registration.h"

#include <signal.h>

#include <chrono>
#include <functional>
#include <thread>

#include "core/settings/settingsfiles.h"
#include "data/all_declarations.h"
#include "data/user_count.h"
#include "users/registration.h"
#include "users/transition_lock.h"
#include "users_fixture.h"
#include "worker.h"

namespace mv {

using platform::Usual;
namespace {

using platform::gui::BOXREPLYCANCEL;
using platform::gui::BOXREPLYNO;
using platform::gui::BOXREPLYOKAY;
using platform::gui::BOXREPLYRETRY;
using platform::gui::BOXREPLYYES;
using platform::gui::testing::BoxScript;
using testing::folderBytes;

// The defaulted equality compares user, flag and path, so one comparison of lists also checks the
// number and the order of the rows.
struct UserRecord {
  std::string user;
  bool in;
  std::string path;
  friend bool operator==(const UserRecord&, const UserRecord&) = default;
};

class Registration : public testing::UsersTest {
 protected:
  // The base class prepares the folders first. The copy in plain_ is taken before a test logs in,
  // so it is the plain state that deciphering has to restore.
  void SetUp() override {
    UsersTest::SetUp();
    makeTables(data_);
    plain_ = folderBytes(data_);
  }
  std::string users() const { return root_ + "MerovistaUser.dbf"; }
  // Rows come in table order, so expected lists name the earlier registered user first. The
  // character fields are padded with blanks to their width, hence the trimming.
  std::vector<UserRecord> records() const {
    std::vector<UserRecord> out;
    DBMEROVISTAUSER_VO t(Usual(users()), Usual(true), Usual(true));
    for (bool more = t.GOTOP(); more && !t.EOF(); more = t.SKIP(1))
      out.push_back({platform::ALLTRIM(t.USER()), t.CHECKED_IN(), platform::ALLTRIM(t.PFAD())});
    return out;
  }
  // A record of another workstation, registered on folder.
  void addRecord(const std::string& user, const std::string& folder, bool in = true) {
    // A test may add a record before any log-in has run, so the table is made here if need be
    // before it is opened.
    CHECKMEROVISTAUSERDBF();
    DBMEROVISTAUSER_VO t(Usual(users()), Usual(true), Usual(false));
    // A failed ASSERT leaves just this function; the calling test runs on with the failure
    // recorded.
    ASSERT_TRUE(t.APPEND());
    t.USER(user);
    t.CHECKED_IN(in);
    t.PFAD(folder);
    ASSERT_TRUE(t.COMMIT());
  }
  // Another workstation that runs: its record and its live lock.
  std::unique_ptr<LiveRegistration> otherRunning(const std::string& user, const std::string& folder) {
    addRecord(user, folder);
    // The caller owns the lock and must keep the pointer for as long as the other workstation is
    // to count as running. Dropping it leaves the record checked in but stale.
    return std::move(LiveRegistration::take(user, folder)).value();
  }
  // The default of -1 keeps a missing counter apart from a counter that stands at 0.
  int64_t count() const { return iniInt(data_ + "MerovistaUser.INI", "Benutzer", "UserZahl", -1); }
  // Caption and text in the order shown, so comparing the whole list also catches a box too many
  // or too few.
  std::vector<std::pair<std::string, std::string>> boxes(const BoxScript& script) const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& r : script.shown()) out.emplace_back(r.caption.toStdString(), r.text.toStdString());
    return out;
  }
  std::map<std::string, std::string> plain_;
};

TEST_F(Registration, FirstStartCreatesTheUserTableAndTheLastOneOutEnciphers) {
  BoxScript script;
  ASSERT_TRUE(ANMELDUNG());
  {
    platform::DBSERVER t(users(), true, true);
    const platform::DbStruct s = t.DBSTRUCT();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(std::make_tuple(s[0].name, s[0].type, s[0].length), std::make_tuple(std::string("USER"), 'C', 100));
    EXPECT_EQ(std::make_tuple(s[1].name, s[1].type, s[1].length), std::make_tuple(std::string("CHECKED_IN"), 'L', 1));
    EXPECT_EQ(std::make_tuple(s[2].name, s[2].type, s[2].length), std::make_tuple(std::string("PFAD"), 'C', 500));
  }
  EXPECT_EQ(records(), (std::vector<UserRecord>{{"Lehrer1", true, data_}}));
  // count() reads the number stored in the settings file, while GETUSERANZAHL goes by live
  // registrations; after a killed workstation the two differ, so both are checked.
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(GETUSERANZAHL(), 1);
  EXPECT_TRUE(holdsLiveRegistration());

  ABMELDUNG();  // no backup is offered without one
  EXPECT_TRUE(script.shown().empty());
  EXPECT_EQ(records(), (std::vector<UserRecord>{{"Lehrer1", false, data_}}));  // PFAD stays
  EXPECT_EQ(count(), 0);
  EXPECT_TRUE(dataEnciphered(data_));
  EXPECT_FALSE(holdsLiveRegistration());

  // The next one in is alone and deciphers; the same user reuses the record.
  ASSERT_TRUE(ANMELDUNG());
  EXPECT_FALSE(dataEnciphered(data_));
  const auto back = folderBytes(data_);
  // Goes through the original files instead of comparing the two maps, because the log-in keeps
  // its counter in a file of the same folder. A file that did not come back makes at() throw,
  // which fails the test.
  for (const auto& [name, bytes] : plain_) EXPECT_EQ(back.at(name), bytes) << name;
  EXPECT_EQ(records().size(), 1u);
}

TEST_F(Registration, AUserTableOfAnOlderReleaseIsUpgradedWithItsRecords) {
  // The fields match today's table except that PFAD has 254 characters instead of 500; this width
  // is what the log-in has to change.
  ASSERT_TRUE(platform::DBSERVER::DBCREATE(users(), {{"USER", 'C', 100, 0, ""}, {"CHECKED_IN", 'L', 1, 0, ""},
                                                     {"PFAD", 'C', 254, 0, ""}}));
  {
    platform::DBSERVER t(users(), false);
    ASSERT_TRUE(t.APPEND());
    t.FIELDPUT("USER", Usual(std::string("Lehrer2")));
    t.FIELDPUT("CHECKED_IN", Usual(true));
    t.FIELDPUT("PFAD", Usual(data_));
  }
  // The lock has to be held across the log-in: a checked-in record without a live registration is
  // signed off there, and the count would then be 1 instead of 2.
  auto other = LiveRegistration::take("Lehrer2", data_);  // it works on
  BoxScript script;
  ASSERT_TRUE(ANMELDUNG());
  platform::DBSERVER t(users(), true, true);
  EXPECT_EQ(t.DBSTRUCT()[2].length, 500);
  t.CLOSE();
  EXPECT_EQ(records(), (std::vector<UserRecord>{{"Lehrer2", true, data_}, {"Lehrer1", true, data_}}));
  EXPECT_EQ(count(), 2);
}

TEST_F(Registration, EncipheredDataWithALiveSecondUserEndTheLogInAndSignItOff) {
  // A second workstation runs on the plain data; the data are then enciphered under it, as a program
  // without this registration could do.
  const std::string ready = folder_.withSep() + "bereit";
  // A process of its own is needed here, because it is later ended by a signal without any chance
  // to log out.
  testing::WorkerGuard second(
      testing::startWorker({"stay", prog_, root_, data_, "Lehrer2", folder_.withSep() + "bericht", ready}));
  // Waits until the worker has logged in. Enciphering earlier would race with its log-in, which
  // might then meet enciphered data itself.
  ASSERT_EQ(testing::waitUntilReady(ready), "angemeldet");
  // Calls the cipher directly, since a log-out would refuse to encipher while the second user is
  // live.
  ASSERT_TRUE(ZU(kEncipher));
  const auto enciphered = folderBytes(data_);

  {
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    EXPECT_FALSE(ANMELDUNG());
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].caption, "Warnung");
    EXPECT_EQ(script.shown()[0].icon, platform::gui::BoxIcon::Stop);
    EXPECT_EQ(script.shown()[0].text.toStdString(),
              "Die Daten liegen verschlüsselt auf der Festplatte vor.\r\nTrotzdem sind Anwender im Moment als aktiv "
              "angemeldet!\r\n\r\nMEROVISTA muss nun abgebrochen werden!!!");
  }
  EXPECT_FALSE(holdsLiveRegistration());
  // The refused log-in had already made its record; it stays in the table, signed off and with its
  // path, and the counter is back at the one user who remains.
  EXPECT_EQ(records(), (std::vector<UserRecord>{{"Lehrer2", true, data_}, {"Lehrer1", false, data_}}));
  EXPECT_EQ(count(), 1);
  // The same bytes as before the log-in show that the refusal came before any deciphering.
  EXPECT_EQ(folderBytes(data_).at("SCHUELER.XQA"), enciphered.at("SCHUELER.XQA"));

  // The second workstation is switched off: its registration is stale and blocks nobody.
  EXPECT_EQ(second.kill(), 128 + SIGKILL);
  EXPECT_EQ(GETUSERANZAHL(), 0);
  BoxScript script;
  ASSERT_TRUE(ANMELDUNG());
  EXPECT_TRUE(script.shown().empty());
  // The log-in itself signs off the stale record of Lehrer2, then counts as alone and deciphers.
  EXPECT_EQ(records(), (std::vector<UserRecord>{{"Lehrer2", false, data_}, {"Lehrer1", true, data_}}));
  EXPECT_FALSE(dataEnciphered(data_));
  ABMELDUNG();
  EXPECT_TRUE(dataEnciphered(data_));
}

TEST_F(Registration, TheLastOneOutIsAskedForABackupFirst) {
  int backups = 0;
  bool plainDuringBackup = false;
  setLogoutBackup([&] {
    ++backups;
    // The backup has to run between two steps of the log-out: after the user's own registration is
    // gone, so the count is 0, and before the enciphering, so that it copies plain files.
    plainDuringBackup = !dataEnciphered(data_) && GETUSERANZAHL() == 0;
  });
  // An answer of 0 means that no box is expected, so none is queued.
  struct Case {
    int sicherung;
    int answer;
    int backups;
  };
  // With the setting at 0 the box appears, and Yes makes one backup while No makes none. With 1
  // there is neither box nor backup. Every round ends enciphered, so the second and third log-in
  // start from enciphered data.
  for (const Case& c : {Case{0, BOXREPLYYES, 1}, Case{0, BOXREPLYNO, 0}, Case{1, 0, 0}}) {
    SCOPED_TRACE(c.sicherung);
    backups = 0;
    ASSERT_TRUE(iniWriteInt(root_ + "Merovista.ini", "Setup", "Sicherung", c.sicherung));
    BoxScript script;
    ASSERT_TRUE(ANMELDUNG());
    if (c.answer) script.reply(c.answer);
    ABMELDUNG();
    if (c.answer) {
      ASSERT_EQ(script.shown().size(), 1u);
      EXPECT_EQ(script.shown()[0].caption, "Abfrage");
      EXPECT_EQ(script.shown()[0].text.toStdString(), "Wollen Sie eine Sicherheitskopie anlegen?\r\nTipp: empfehlenswert!");
      EXPECT_EQ(script.shown()[0].icon, platform::gui::BoxIcon::Question);
    } else {
      EXPECT_TRUE(script.shown().empty());
    }
    EXPECT_EQ(backups, c.backups);
    EXPECT_TRUE(dataEnciphered(data_));
  }
  // Checked after the loop because the hook alone sets the flag, and it runs just in the round
  // answered with Yes.
  EXPECT_TRUE(plainDuringBackup);
}

TEST_F(Registration, LogOutThatCannotEncipherLeavesTheDataPlainWithItsBox) {
  const std::string head = "Verschlüsselung der Daten nicht möglich.\r\n";
  struct Case {
    const char* what;
    // The untyped shared pointer can hold a live registration or an open table and still destroys
    // each correctly. A case that holds nothing returns an empty one.
    std::function<std::shared_ptr<void>()> arrange;
    const char* caption;
    std::string text;
  };
  const Case cases[] = {
      {"another user works on", [&] { return std::shared_ptr<void>(otherRunning("Lehrer2", data_)); }, "Hinweis",
       "Verschlüsselung nicht möglich, da\r\nnoch Anwender aktiv in MEROVISTA!"},
      {"pupil table open", [&] { return std::make_shared<platform::DBSERVER>(data_ + "Schueler.dbf", true, true); },
       "Hinweis", head + "Schüler-Datei noch im Zugriff!"},
      {"text table open", [&] { return std::make_shared<platform::DBSERVER>(data_ + "Verbal.dbf", true, true); },
       "Hinweis", head + "Verbal-Datei noch im Zugriff!"},
      {"text table missing",
       [&] {
         std::filesystem::rename(data_ + "Verbal.dbf", data_ + "Verbal.weg");
         return std::shared_ptr<void>();
       },
       "Hinweis", head + "Verbal-Datei nicht vorhanden oder\r\neventuell bereits verschlüsselt!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoxScript script;
    ASSERT_TRUE(ANMELDUNG());
    // The obstacle is set up after the log-in, so that it meets the log-out alone, and held must
    // live until ABMELDUNG has returned.
    auto held = c.arrange();
    script.reply(BOXREPLYOKAY);
    ABMELDUNG();
    EXPECT_EQ(boxes(script), (std::vector<std::pair<std::string, std::string>>{{c.caption, c.text}}));
    EXPECT_FALSE(dataEnciphered(data_));
    // The pupil table must still be there under its plain name even when the text table is the
    // obstacle: a log-out that cannot encipher both leaves both plain.
    EXPECT_EQ(folderBytes(data_).count("SCHUELER.DBF"), 1u);
    // Frees the table or the lock for the next round. The record of Lehrer2 stays checked in, but
    // without its lock it no longer blocks the enciphering.
    held.reset();
    if (std::filesystem::exists(data_ + "Verbal.weg")) std::filesystem::rename(data_ + "Verbal.weg", data_ + "Verbal.dbf");
  }
}

TEST_F(Registration, AfterTheServiceExitTheLogOutNeitherEnciphersNorTells) {
  // This flag suppresses the enciphering and its boxes, but not the sign-off: the record below is
  // still set to checked out.
  SETGLOBAL(key::GLUPDATERAUS, true);
  BoxScript script;
  ASSERT_TRUE(ANMELDUNG());
  ABMELDUNG();
  EXPECT_TRUE(script.shown().empty());
  EXPECT_FALSE(dataEnciphered(data_));
  EXPECT_EQ(records(), (std::vector<UserRecord>{{"Lehrer1", false, data_}}));
}

TEST_F(Registration, OneUserNameOnTwoWorkstationsStaysRegisteredUntilBothLeave) {
  BoxScript script;
  auto otherDesk = LiveRegistration::take("Lehrer1", data_);  // the same user at another workstation
  ASSERT_TRUE(ANMELDUNG());
  EXPECT_EQ(records().size(), 1u);
  EXPECT_EQ(GETUSERANZAHL(), 1);  // one record, one user
  script.reply(BOXREPLYOKAY);
  ABMELDUNG();
  EXPECT_EQ(boxes(script), (std::vector<std::pair<std::string, std::string>>{
                               {"Hinweis", "Verschlüsselung nicht möglich, da\r\nnoch Anwender aktiv in MEROVISTA!"}}));
  // Both desks share this one record, so the first log-out must leave it checked in while the
  // other lock lives.
  EXPECT_EQ(records(), (std::vector<UserRecord>{{"Lehrer1", true, data_}}));
  EXPECT_FALSE(dataEnciphered(data_));
  otherDesk.value().reset();  // the other workstation ends without its log-out
  // The record still says checked in; the count drops to 0 because the last live lock is gone.
  EXPECT_EQ(GETUSERANZAHL(), 0);
}

TEST_F(Registration, TheStartUpWaitsWhileAnotherWorkstationHoldsTheDataFolder) {
  // Has to come before the search below, which needs the step's built-in function to be provided.
  registerUsersCommands();
  // The pointer is used after the loop, so the plan returned by sequencePlan has to outlive it.
  const StepPlan* zugang = nullptr;
  for (const StepPlan& p : sequencePlan(Sequence::Merovista))
    if (p.name == "ZUGANG") zugang = &p;
  ASSERT_TRUE(zugang && zugang->builtIn);
  StepContext context;
  const std::string ini = data_ + "MerovistaUser.INI";
  const QString wait = QString::fromUtf8(
      "Zugang zum Programm im Moment nicht möglich!\r\nUrsache: Daten werden gerade gelesen / geschrieben!");

  for (bool admin : {false, true}) {
    SCOPED_TRACE(admin);
    SETGLOBAL(key::ADMIN, admin);
    ASSERT_TRUE(iniWriteString(ini, "Benutzer", "Zugang", "Nein"));
    auto other = TransitionLock::take(data_);  // another workstation deciphers
    ASSERT_TRUE(other);
    BoxScript script;
    // Retry meets the lock still held and brings the same box again, Cancel gives up, and the last
    // reply closes the message that the program ends.
    script.reply(BOXREPLYRETRY).reply(BOXREPLYCANCEL).reply(BOXREPLYOKAY);
    EXPECT_EQ(zugang->builtIn(context), StepOutcome::End);
    ASSERT_EQ(script.shown().size(), 3u);
    EXPECT_EQ(script.shown()[0].text, wait);
    EXPECT_EQ(script.shown()[1].text, wait);
    EXPECT_EQ(script.shown()[2].text, "Programm wird nun beendet.");
    EXPECT_EQ(iniString(ini, "Benutzer", "Zugang"), "Nein");  // the administrator did not free a held lock
  }

  // Free again: a "Nein" that nobody holds keeps users waiting; the administrator releases it.
  SETGLOBAL(key::ADMIN, false);
  {
    BoxScript script;
    // No retry this time: the lock is free, but the "Nein" left from the loop is enough to stop a
    // user who is not an administrator.
    script.reply(BOXREPLYCANCEL).reply(BOXREPLYOKAY);
    EXPECT_EQ(zugang->builtIn(context), StepOutcome::End);
  }
  SETGLOBAL(key::ADMIN, true);
  {
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    EXPECT_EQ(zugang->builtIn(context), StepOutcome::Continue);
    EXPECT_EQ(boxes(script), (std::vector<std::pair<std::string, std::string>>{{"Info", "Zugang wieder frei gegeben."}}));
    EXPECT_EQ(iniString(ini, "Benutzer", "Zugang"), "Ja");
  }
  // A "Nein" left by a run that stopped does not keep users out: their log-in finishes the run.
  SETGLOBAL(key::ADMIN, false);
  ASSERT_TRUE(iniWriteString(ini, "Benutzer", "Zugang", "Nein"));
  // This entry is the one difference from the refused case above: it marks a run that was under
  // way, so the same "Nein" with a free lock now lets the user through without a box.
  ASSERT_TRUE(iniWriteString(ini, "Benutzer", "Datenzustand", "verschluesseln"));
  BoxScript script;
  EXPECT_EQ(zugang->builtIn(context), StepOutcome::Continue);
  EXPECT_TRUE(script.shown().empty());
}

TEST_F(Registration, TheLogInWaitsForATransitionOfAnotherWorkstation) {
  auto other = TransitionLock::take(data_);
  BoxScript script;
  // Cancel ends the waiting and the second reply closes the box that follows; the lock is held to
  // the end of the test, so the log-in cannot succeed.
  script.reply(BOXREPLYCANCEL).reply(BOXREPLYOKAY);
  EXPECT_FALSE(ANMELDUNG());
  ASSERT_EQ(script.shown().size(), 2u);
  EXPECT_EQ(script.shown()[0].caption, "Programm-Start");
  EXPECT_FALSE(std::filesystem::exists(users()));  // nothing was registered
}

TEST_F(Registration, ThePeriodSwitchMovesTheRegistrationAndTheEnciphering) {
  const std::string next = root_ + "2025_26-1. Halbjahr/";
  std::filesystem::create_directories(next);
  makeTables(next);
  const auto nextPlain = folderBytes(next);
  // The target starts enciphered, so the switch has to decipher it; nextPlain was taken before
  // this and is the measure for that.
  ASSERT_TRUE(ZU_SWITCH(kEncipher, next));
  registerUsersCommands();  // provides the switch
  BoxScript script;
  ASSERT_TRUE(ANMELDUNG());
  ASSERT_TRUE(switchRegistration(data_, next));
  EXPECT_TRUE(script.shown().empty());
  const auto entered = folderBytes(next);
  for (const auto& [name, bytes] : nextPlain) EXPECT_EQ(entered.at(name), bytes) << name;
  // Each data folder has its own counter, so one goes up and the other down. The user table is
  // shared in the root, so there the same record just changes its path.
  EXPECT_EQ(iniInt(next + "MerovistaUser.INI", "Benutzer", "UserZahl"), 1);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(records(), (std::vector<UserRecord>{{"Lehrer1", true, next}}));
  EXPECT_TRUE(registrationLive("Lehrer1", next));
  EXPECT_FALSE(registrationLive("Lehrer1", data_));
  // The folder left lies enciphered whole, its classes too.
  const auto left = folderBytes(data_);
  // The plain names must be gone, not merely joined by enciphered files.
  for (const auto& [name, bytes] : plain_) EXPECT_EQ(left.count(name), 0u) << name;
  EXPECT_EQ(left.count("KLASSEN.XQA"), 1u);

  // Back, while another workstation works on the folder left: it stays plain.
  auto other = otherRunning("Lehrer2", next);
  script.reply(BOXREPLYOKAY);
  ASSERT_TRUE(switchRegistration(next, data_));
  // The script is the one from the first switch, which showed nothing, so this list holds just the
  // box of the way back.
  EXPECT_EQ(boxes(script), (std::vector<std::pair<std::string, std::string>>{
                               {"Info", "Da noch Benutzer angemeldet sind, werden die Daten beim Verlassen nicht verschlüsselt."}}));
  EXPECT_FALSE(dataEnciphered(next));
  // The first switch enciphered this folder, so coming back must have deciphered it, even though
  // the folder left stays plain.
  EXPECT_FALSE(dataEnciphered(data_));
}

TEST_F(Registration, SwitchHelpersMoveCountsAndRecords) {
  // Gives the counter a definite start, since count() would return -1 for a missing one.
  ASSERT_TRUE(iniWriteInt(data_ + "MerovistaUser.INI", "Benutzer", "UserZahl", 0));
  ANABMELDEN_SWITCH(1, data_);
  EXPECT_EQ(count(), 0);  // never below 0
  // A first argument of 2 counts up and 1 counts down: from 0 two calls give 2, and the 1 after
  // them gives 1.
  ANABMELDEN_SWITCH(2, data_);
  ANABMELDEN_SWITCH(2, data_);
  EXPECT_EQ(count(), 2);
  ANABMELDEN_SWITCH(1, data_);
  EXPECT_EQ(count(), 1);

  addRecord("Lehrer2", data_);
  ANMELDEN(data_);  // a user without a record stays without one
  EXPECT_EQ(records(), (std::vector<UserRecord>{{"Lehrer2", true, data_}}));
  addRecord("Lehrer1", data_);
  ABMELDEN();
  // ABMELDEN empties the path as well, unlike the full log-out, which keeps it. The record of the
  // other user is not touched.
  EXPECT_EQ(records(), (std::vector<UserRecord>{{"Lehrer2", true, data_}, {"Lehrer1", false, ""}}));
  // The test never creates this folder; the helper writes the path into the user's existing record
  // and checks it in again.
  ANMELDEN(root_ + "Anderswo/");
  EXPECT_EQ(records(), (std::vector<UserRecord>{{"Lehrer2", true, data_}, {"Lehrer1", true, root_ + "Anderswo/"}}));
}

}  // namespace
}  // namespace mv
