// The SMTP account: the password at rest (sealed, the old scrambled form, a wrong key), the transport
// a setting means, and the settings dialog "Mailversand einrichten": what it saves, what it keeps, what
// it shows on reopening, and its test mail against the tests' own server.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <algorithm>

#include "controls/inifile.h"
#include "internet/dlgmailsetup.h"
#include "tests/core/shell_fixture.h"
#include "tests/internet/mail_fixture.h"

namespace mv::testing {
namespace {

using namespace platform::gui;
using mv::testing::MailTest;
using mv::testing::SmtpServer;
using mv::testing::SmtpServerOptions;
using platform::gui::testing::BoxScript;

// As long as kTestMailKey and also made of hex digits, so the "wrong key" case differs from the
// "sealed" one in the key's value and not in its form.
const std::string kOtherKey(64, 'f');
// The old form carries this run of '#' behind the password, and opening it takes the run off
// again: "Pass wort" plus 100 times '#' gives "Pass wort".
const std::string kFiller(100, '#');

// openMailPassword gets both the stored text and its unscrambled reading. A text that starts with
// "S1:" is opened with the key; for the others the password comes from the unscrambled reading,
// which needs no key.
TEST(MailPassword, SealedOldAndUnreadableForms) {
  const std::string key = mv::testing::kTestMailKey;
  const auto sealed = sealMailPassword("geheim", key);
  ASSERT_TRUE(sealed);
  EXPECT_TRUE(sealed->starts_with("S1:"));
  EXPECT_EQ(sealed->find("geheim"), std::string::npos);
  EXPECT_NE(*sealMailPassword("geheim", key), *sealed) << "a fresh nonce for every seal";
  struct Case {
    const char* name;
    std::string stored;
    std::string unscrambled;
    std::string key;
    std::string password;
  };
  std::string changed = *sealed;
  // Swaps one character for 'A', or for 'B' where it is 'A' already, so the text is sure to differ
  // while its length and the "S1:" prefix stay as they were.
  changed[changed.size() - 3] = changed[changed.size() - 3] == 'A' ? 'B' : 'A';
  const std::vector<Case> cases = {
      {"sealed", *sealed, "", key, "geheim"},
      {"wrong key", *sealed, "", kOtherKey, ""},
      {"no key", *sealed, "", "", ""},
      {"changed byte", changed, "", key, ""},
      {"cut short", "S1:QUJD", "", key, ""},
      {"old form", "(scrambled)", "Pass wort" + kFiller, key, "Pass wort"},
      {"old form, no key needed", "(scrambled)", "abc" + kFiller, "", "abc"},
      {"old form shorter than the filler", "(scrambled)", std::string(40, '#'), key, ""},
      {"old form, filler only", "(scrambled)", kFiller, key, ""},
  };
  // A password that can't be opened comes back as an empty string, whatever the reason: wrong or
  // absent key, altered or truncated text, or an old form with too little filler.
  for (const Case& c : cases) EXPECT_EQ(openMailPassword(c.stored, c.unscrambled, c.key), c.password) << c.name;
  // Sealing gives no value for a malformed key: "abc" is too short, and 64 times 'g' has the right
  // length but no hex digits.
  EXPECT_FALSE(sealMailPassword("x", "abc"));
  EXPECT_FALSE(sealMailPassword("x", std::string(64, 'g')));
}

// A recognised setting wins over the port, so "SSL" on 587 stays Ssl and "starttls", in any case
// of letters shown here, stays StartTls on 465. The port decides when the setting is empty: 465
// means Ssl, 587 and 0 mean StartTls. An unknown word falls back to StartTls and not to an
// unencrypted connection.
TEST(MailPassword, TransportOfASetting) {
  struct Case {
    const char* security;
    int port;
    net::SmtpSecurity expected;
  };
  const std::vector<Case> cases = {
      {"", 465, net::SmtpSecurity::Ssl},          {"", 587, net::SmtpSecurity::StartTls},
      {"", 0, net::SmtpSecurity::StartTls},       {"SSL", 587, net::SmtpSecurity::Ssl},
      {"starttls", 465, net::SmtpSecurity::StartTls}, {"Keine", 465, net::SmtpSecurity::None},
      {"unbekannt", 25, net::SmtpSecurity::StartTls},
  };
  for (const Case& c : cases) EXPECT_EQ(mailSecurity(c.security, c.port), c.expected) << c.security << c.port;
  struct Port {
    const char* text;
    int value;
  };
  // Leading blanks are skipped and reading stops at the first character that is no digit, so "
  // 25x" gives 25. Text without a leading number and negative numbers give 0, which stands for no
  // usable port.
  for (const Port& p : std::vector<Port>{{"587", 587}, {" 25x", 25}, {"abc", 0}, {"", 0}, {"-5", 0}})
    EXPECT_EQ(mailPortValue(p.text), p.value) << p.text;
}

class MailSetupTest : public MailTest {
 protected:
  // Sets the dialog's edits: host, port, user, password, sender name, test recipient.
  static void fill(DLGMAILSETUP& d, const char* host, const char* port, const char* user, const char* pw,
                   const char* name, const char* to) {
    // The numbers of the edits don't follow the arguments: port is 5, sender name 6 and recipient
    // 4. A new field has to be matched by its meaning, not by counting on.
    d.SLEMAIL1().TEXTVALUE(QString::fromUtf8(host));
    d.SLEMAIL5().TEXTVALUE(QString::fromUtf8(port));
    d.SLEMAIL2().TEXTVALUE(QString::fromUtf8(user));
    d.SLEMAIL3().TEXTVALUE(QString::fromUtf8(pw));
    d.SLEMAIL6().TEXTVALUE(QString::fromUtf8(name));
    d.SLEMAIL4().TEXTVALUE(QString::fromUtf8(to));
  }
};

// Three dialogs work on the same "Merovista.ini" in turn: one saves, one is reopened and saved
// with emptied edits, one is cancelled. Each lives in its own block, so it is gone before the file
// is checked and the next one loads the stored values afresh.
TEST_F(MailSetupTest, SavesSealedAndKeepsWhatIsLeftEmpty) {
  WINSHELL shell(ShellMode::Admin);
  {
    DLGMAILSETUP d(&shell);
    // Host and password are entered with blanks around them and are expected back without them.
    // The '#' inside the password is the filler's character too, and must survive saving and
    // reading.
    fill(d, " smtp.schule.test ", "587", "admin@schule.test", "  Sehr#Geheim1 ", "Sekretariat", "test@schule.test");
    d.CBSICHERHEIT().SELECTITEM(3);  // STARTTLS
    d.PSHSAVE();
    EXPECT_EQ(d.RESULT(), 1);
  }
  EXPECT_EQ(mailIni("Host"), "smtp.schule.test");
  EXPECT_EQ(mailIni("Port"), "587");
  EXPECT_EQ(mailIni("User"), "admin@schule.test");
  EXPECT_EQ(mailIni("Adresse"), "test@schule.test");
  EXPECT_EQ(mailIni("AdminName"), "Sekretariat");
  EXPECT_EQ(mailIni("Sicherheit"), "STARTTLS");
  EXPECT_TRUE(mailIni("PW").starts_with("S1:"));
  // Reads back through the key that SetUp put into "Installation.ini", which shows that the sealed
  // text can be opened again and isn't merely present.
  EXPECT_EQ(readMailAccount().password, "Sehr#Geheim1");
  // Neither the password nor its old scrambled form is in the file.
  const std::string bytes = mv::testing::readFile(ini());
  EXPECT_EQ(bytes.find("Sehr#Geheim1"), std::string::npos);
  EXPECT_EQ(bytes.find(scramble("Sehr#Geheim1")), std::string::npos);

  // Reopened: the stored values, but no password in the edit, only the placeholder.
  {
    BoxScript script;
    DLGMAILSETUP d(&shell);
    EXPECT_EQ(d.SLEMAIL1().TEXTVALUE(), "smtp.schule.test");
    EXPECT_EQ(d.SLEMAIL5().TEXTVALUE(), "587");
    EXPECT_EQ(d.SLEMAIL3().TEXTVALUE(), "");
    EXPECT_EQ(d.SLEMAIL3().lineEdit()->placeholderText(), "(gespeichert)");
    EXPECT_EQ(d.SLEMAIL3().lineEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d.CBSICHERHEIT().CURRENTITEM(), "STARTTLS");
    // Emptied fields keep their keys; an empty sender name clears AdminName; a port of 0 is not saved.
    fill(d, "", "abc", "", "", "", "");
    // "abc" counts as port 0, so the stored 587 stays. No reply is scripted, because this save is
    // expected to finish without a message box.
    d.PSHSAVE();
    EXPECT_TRUE(script.shown().empty());
  }
  EXPECT_EQ(mailIni("Host"), "smtp.schule.test");
  EXPECT_EQ(mailIni("Port"), "587");
  EXPECT_EQ(mailIni("User"), "admin@schule.test");
  EXPECT_EQ(mailIni("Adresse"), "test@schule.test");
  EXPECT_EQ(mailIni("AdminName"), "");
  // An empty password edit means "unchanged". The edit never shows the stored password, so saving
  // it as empty would wipe the password whenever another field is edited.
  EXPECT_EQ(readMailAccount().password, "Sehr#Geheim1");
  // With AdminName cleared, the sender name falls back to a fixed one.
  EXPECT_EQ(mailSenderName(readMailAccount()), "MerovistaAdmin");

  // "Abbrechen" writes nothing.
  const std::string before = mv::testing::readFile(ini());
  {
    DLGMAILSETUP d(&shell);
    // Every edit gets a value other than the stored one, so a write of any of them would show in
    // the comparison of the whole file below.
    fill(d, "anders.test", "25", "x@y", "neu", "N", "a@b");
    d.PSHCANCEL();
    EXPECT_EQ(d.RESULT(), 2);
  }
  EXPECT_EQ(mv::testing::readFile(ini()), before);
}

TEST_F(MailSetupTest, WithoutTheKeyNoPasswordIsSaved) {
  // Replaces the installation that SetUp made with one that has no "MailSchluessel", so there is
  // nothing to seal with.
  installation({});
  WINSHELL shell(ShellMode::Admin);
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  DLGMAILSETUP d(&shell);
  fill(d, "smtp.schule.test", "465", "admin@schule.test", "geheim", "", "t@schule.test");
  d.PSHSAVE();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text,
            QString::fromUtf8("Das Passwort kann nicht gespeichert werden: In Installation.ini fehlt der Mail-Schlüssel."));
  EXPECT_EQ(script.shown()[0].caption, "Hinweis");
  // The missing key stops the password alone: the dialog still ends as saved, the host is written,
  // and PW stays empty instead of taking the password unsealed.
  EXPECT_EQ(d.RESULT(), 1);
  EXPECT_EQ(mailIni("PW"), "");
  EXPECT_EQ(mailIni("Host"), "smtp.schule.test");
}

TEST_F(MailSetupTest, TheOldScrambledFormIsReadAndSealedAtTheNextSave) {
  // Stores the password as the old form has it, with the filler behind it and then scrambled.
  ASSERT_TRUE(INIFILE(ini()).WRITESTRINGCRYPT("Mail", "PW", "altesPW" + kFiller));
  EXPECT_EQ(readMailAccount().password, "altesPW");
  WINSHELL shell(ShellMode::Admin);
  DLGMAILSETUP d(&shell);
  EXPECT_EQ(d.SLEMAIL3().TEXTVALUE(), "");
  // Nothing was typed, yet saving rewrites PW: the password kept for the empty edit is read from
  // the old form and stored sealed.
  d.PSHSAVE();
  EXPECT_TRUE(mailIni("PW").starts_with("S1:"));
  EXPECT_EQ(readMailAccount().password, "altesPW");
}

class MailSetupServerTest : public MailSetupTest {
 protected:
  // The server requirement stands here, after the base set-up, so the test bodies can call serve()
  // without repeating it.
  void SetUp() override {
    MailSetupTest::SetUp();
    MV_REQUIRE_SMTP_SERVER();
  }
};

TEST_F(MailSetupServerTest, TestMailWithTheValuesAsEntered) {
  // No account is written to [Mail], so whatever reaches the server must come from the edits.
  SmtpServer* started = serve(startTls(), false);
  ASSERT_TRUE(started);
  SmtpServer& server = *started;
  WINSHELL shell(ShellMode::Admin);
  DLGMAILSETUP d(&shell);
  // Has to outlive the table below, whose rows keep pointers into this string.
  const std::string port = std::to_string(server.port());
  // The refusal names the empty fields, in the order of their captions.
  struct Empty {
    const char* host;
    const char* port;
    const char* user;
    const char* to;
    const char* text;
  };
  // The password is empty in every row and none is stored to stand in for it, so it is always
  // listed. One empty field gives "Leer ist", several give "Leer sind".
  const std::vector<Empty> empties = {
      {"127.0.0.1", port.c_str(), "admin@schule.test", "test@schule.test",
       "Es müssen alle Felder ausgefüllt sein!\r\nLeer ist: „SMTP-Passwort“."},
      {"", port.c_str(), "admin@schule.test", "",
       "Es müssen alle Felder ausgefüllt sein!\r\nLeer sind: „SMTP-Host“, „SMTP-Passwort“, „Empfänger TestMail“."},
      {"127.0.0.1", "", "", "test@schule.test",
       "Es müssen alle Felder ausgefüllt sein!\r\nLeer sind: „SMTP-Port“, „SMTP-Benutzername / Mail-Adresse "
       "Merovista-Admin“, „SMTP-Passwort“."},
  };
  for (const Empty& e : empties) {
    // A new script for each round, so that the count of one box covers this press of the button
    // alone.
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    fill(d, e.host, e.port, e.user, "", "", e.to);
    d.PSHTESTMAIL();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, QString::fromUtf8(e.text));
    EXPECT_EQ(script.shown()[0].caption, "Hinweis");
  }
  // The refusals came before any connection was made.
  EXPECT_TRUE(server.events("connect").empty());
  {
    BoxScript script;
    script.reply(BOXREPLYOKAY);
    // The blanks around the password are dropped before log-in; the server is checked below for
    // "geheim".
    fill(d, "127.0.0.1", port.c_str(), "admin@schule.test", " geheim ", "", "test@schule.test");
    d.CBSICHERHEIT().SELECTITEM(3);
    d.PSHTESTMAIL();
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Testmail wurde versandt.");
    EXPECT_EQ(script.shown()[0].caption, "Info");
  }
  const auto mails = server.events("mail");
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(SmtpServer::header(mails[0], "Subject"), "Merovista: TestMail ");
  EXPECT_EQ(mails[0].value("body").toString(), "Testmail aus Merovista\r\n");
  EXPECT_EQ(SmtpServer::header(mails[0], "To"), "Merovista-Admin <test@schule.test>");
  // The sender name was left empty, so the header shows the same fallback name as a stored account
  // without AdminName.
  EXPECT_EQ(SmtpServer::header(mails[0], "From"), "MerovistaAdmin <admin@schule.test>");
  EXPECT_EQ(mails[0].value("from").toString(), "admin@schule.test");
  EXPECT_EQ(server.events("auth")[0].value("password").toString(), "geheim");
  EXPECT_EQ(mailIni("Host"), "") << "the test mail saves nothing";
}

// Without log-in ("Keine") a relay takes the test mail with no password: nothing is authenticated.
TEST_F(MailSetupServerTest, WithoutLogInNoPasswordIsNeeded) {
  SmtpServer* started = serve(SmtpServerOptions{}, false);
  ASSERT_TRUE(started);
  WINSHELL shell(ShellMode::Admin);
  DLGMAILSETUP d(&shell);
  const std::string port = std::to_string(started->port());
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  fill(d, "127.0.0.1", port.c_str(), "admin@schule.test", "", "", "test@schule.test");
  d.CBSICHERHEIT().SELECTITEM(4);
  // Checks that item 4 is still "Keine", so a reordered list fails here and not with a puzzling
  // mail error further down.
  ASSERT_EQ(d.CBSICHERHEIT().CURRENTITEM(), "Keine");
  d.PSHTESTMAIL();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text, "Testmail wurde versandt.");
  ASSERT_EQ(started->events("mail").size(), 1u);
  EXPECT_TRUE(started->events("auth").empty());
}

// The edits take the focus in the order of their captions: host, port, user, password, name, recipient.
TEST_F(MailSetupTest, FieldsInTheOrderOfTheirCaptions) {
  WINSHELL shell(ShellMode::Admin);
  DLGMAILSETUP d(&shell);
  const std::vector<QWidget*> expected = {d.SLEMAIL1().lineEdit(), d.SLEMAIL5().lineEdit(), d.SLEMAIL2().lineEdit(),
                                          d.SLEMAIL3().lineEdit(), d.SLEMAIL6().lineEdit(), d.SLEMAIL4().lineEdit()};
  std::vector<QWidget*> chain;
  QWidget* w = expected[0];
  // The focus chain is a ring that also passes through other widgets, so those are skipped and
  // each edit is taken at its first appearance. The limit of 200 steps ends the walk even if one
  // of the edits is not in the ring.
  for (int i = 0; i < 200 && chain.size() < expected.size(); ++i, w = w->nextInFocusChain())
    if (std::find(expected.begin(), expected.end(), w) != expected.end() &&
        std::find(chain.begin(), chain.end(), w) == chain.end())
      chain.push_back(w);
  EXPECT_EQ(chain, expected);
}

TEST_F(MailSetupServerTest, TheStoredPasswordServesAndNeverShows) {
  // The server refuses every log-in, and its account with the sealed password is written to
  // [Mail].
  SmtpServer* started = serve(startTls(true));
  ASSERT_TRUE(started);
  SmtpServer& server = *started;
  // account() writes no recipient, and without one the test mail would be refused for an empty
  // field. It is written before the dialog is built, which loads its edits from the file.
  writeMail("Adresse", "test@schule.test");
  WINSHELL shell(ShellMode::Admin);
  DLGMAILSETUP d(&shell);
  EXPECT_EQ(d.SLEMAIL3().TEXTVALUE(), "");
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  d.PSHTESTMAIL();  // the empty field takes the stored password; the server refuses it
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].caption, "Attention");
  // 535 is the SMTP reply code for rejected credentials: the box passes on the server's answer,
  // but not the password that was tried.
  EXPECT_TRUE(script.shown()[0].text.contains("535")) << script.shown()[0].text.toStdString();
  EXPECT_FALSE(script.shown()[0].text.contains("geheim"));
  // One refused log-in is final; there is no second attempt.
  ASSERT_EQ(server.events("auth").size(), 1u);
  EXPECT_EQ(server.events("auth")[0].value("password").toString(), "geheim");
}

TEST_F(MailSetupServerTest, NoSmtpLayer) {
  MailTransportForTesting t;
  t.available = false;
  // Makes the SMTP layer report itself as absent. TearDown resets this, so later tests get the
  // usual transport.
  setMailTransportForTesting(t);
  WINSHELL shell(ShellMode::Admin);
  DLGMAILSETUP d(&shell);
  // All fields the test mail needs are filled, so the box that appears is about the absent layer
  // and not about empty edits.
  fill(d, "127.0.0.1", "25", "admin@schule.test", "geheim", "", "test@schule.test");
  BoxScript script;
  script.reply(BOXREPLYOKAY);
  d.PSHTESTMAIL();
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].text,
            QString::fromUtf8("Die Chilkat-DLL wurde nicht gefunden!\r\n\r\nDieser Menüpunkt kann nicht ausgeführt werden!"));
  EXPECT_EQ(script.shown()[0].caption, "Info");
}

}  // namespace
}  // namespace mv::testing
