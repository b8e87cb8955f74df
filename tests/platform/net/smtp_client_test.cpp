// The SMTP client: the checks and header pieces on their own, then whole mails against the tests' own
// SMTP server on 127.0.0.1 (STARTTLS, TLS from the first byte, plain), its refusals, a drop and a stall,
// and hostile subjects, names and addresses that must not reach the server as headers or recipients.
#include "platform/net/smtp_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/smtp_fixture.h"
#include "tests/support/temp_folder.h"

namespace mv::net {
namespace {

using mv::testing::SmtpServer;
using mv::testing::SmtpServerOptions;

TEST(SmtpChecks, PlainAddresses) {
  struct Case {
    const char* address;
    bool plain;
  };
  // An address needs one @ with text on both sides, but no dot in the domain. Blanks, angle
  // brackets, list separators, quotes and control characters are refused, because the address is
  // put between < and > in the SMTP commands: "a@b>\r\nRCPT TO:<c@d" would close the bracket and
  // add a command of its own.
  const std::vector<Case> cases = {
      {"max.muster@schule.de", true},   {"a@b", true},
      {"", false},                      {"@schule.de", false},
      {"max@", false},                  {"a@b@c", false},
      {"a b@c", false},                 {"<a@b>", false},
      {"a@b>\r\nRCPT TO:<c@d", false},  {"a@b,c@d", false},
      {"a@b;c@d", false},               {"\"a\"@b", false},
      {"a@b\t", false},                 {"a\x7f@b", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isPlainAddress(c.address), c.plain) << c.address;
}

// Port 465 speaks TLS from the first byte. The other ports tried, even 0, fall to STARTTLS, so no
// default here sends mail in the clear.
TEST(SmtpChecks, SecurityOfAPort) {
  EXPECT_EQ(defaultSecurityForPort(465), SmtpSecurity::Ssl);
  EXPECT_EQ(defaultSecurityForPort(587), SmtpSecurity::StartTls);
  EXPECT_EQ(defaultSecurityForPort(25), SmtpSecurity::StartTls);
  EXPECT_EQ(defaultSecurityForPort(0), SmtpSecurity::StartTls);
}

TEST(SmtpHeaders, ValuesNamesAndSubjects) {
  // Line breaks are removed without a replacement. The injected text stays visible but becomes
  // part of the same value and can no longer start a header line.
  EXPECT_EQ(headerSafe("Hallo\r\nBcc: x@evil.test"), "HalloBcc: x@evil.test");
  // A tab turns into a space and other control characters vanish. The literal is split on purpose:
  // "\x01c" would be read as the single character 0x1c.
  EXPECT_EQ(headerSafe("a\tb\x01" "c"), "a bc");
  // The comma forces the quotes; unquoted, it would separate two recipients.
  EXPECT_EQ(mailbox("Muster, Max", "m@s.de"), "\"Muster, Max\" <m@s.de>");
  // Inside the quotes a quote or backslash gets a backslash in front. Without that, the backslash
  // at the end of this name would swallow the closing quote.
  EXPECT_EQ(mailbox("Der \"Chef\" \\", "m@s.de"), "\"Der \\\"Chef\\\" \\\\\" <m@s.de>");
  EXPECT_EQ(mailbox("", "m@s.de"), "<m@s.de>");
  // A name outside ASCII becomes a Base64 encoded word and needs no quotes, since its comma is
  // hidden in the encoding.
  EXPECT_EQ(mailbox("Müller, Jörg", "m@s.de"), "=?UTF-8?B?TcO8bGxlciwgSsO2cmc=?= <m@s.de>");
  EXPECT_EQ(encodedSubject("Merovista: TestMail "), "Merovista: TestMail ");
  EXPECT_EQ(encodedSubject("Prüfung"), "=?UTF-8?B?UHLDvGZ1bmc=?=");
  // A long subject becomes several words, none longer than 75 characters, none cutting a character.
  const std::string longSubject(60, 'x');
  // The text has 60 + 15 * 2 = 90 bytes in UTF-8. A word spends 12 characters on its frame, so at
  // most 60 Base64 characters fit into 75, which are 45 bytes. That gives two words of 72
  // characters, and the cut after byte 45 lies among the x.
  const std::string umlauts = longSubject + "äöüäöüäöüäöüäöü";
  const std::string encoded = encodedSubject(umlauts);
  size_t start = 0;
  int words = 0;
  while (start < encoded.size()) {
    // Words are separated by a folded line break, CR, LF and a space, hence the step of 3. After
    // the last word start lies beyond the end and the loop stops.
    size_t end = encoded.find("\r\n ", start);
    if (end == std::string::npos) end = encoded.size();
    EXPECT_LE(end - start, 75u);
    ++words;
    start = end + 3;
  }
  EXPECT_EQ(words, 2);
}

TEST(SmtpHeaders, MessageShape) {
  SmtpEmail e;
  e.From = "admin@schule.test";
  e.FromName = "MerovistaAdmin";
  e.Subject = "Betreff";
  // The body mixes bare LF with CRLF, and both must leave as CRLF. The equals sign is the escape
  // character of quoted-printable and becomes =3D. The line with the single dot stays as it is
  // here; doubling it belongs to the SMTP transfer and not to the message text.
  e.Body = "Zeile 1\n.\r\nEnde =\n";
  e.AddTo("Muster, Max", "max@schule.test");
  const std::string m = SmtpMailMan::buildMessage(e);
  // The line break in front ties the match to the start of a line, so the same text inside another
  // header would not count.
  EXPECT_NE(m.find("\r\nFrom: \"MerovistaAdmin\" <admin@schule.test>\r\n"), std::string::npos);
  EXPECT_NE(m.find("\r\nTo: \"Muster, Max\" <max@schule.test>\r\n"), std::string::npos);
  EXPECT_NE(m.find("\r\nSubject: Betreff\r\n"), std::string::npos);
  EXPECT_NE(m.find("Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
                   "Zeile 1\r\n.\r\nEnde =3D\r\n"),
            std::string::npos);
  std::string error;
  // The first recipient is still valid. One bad address is enough to refuse the whole message, so
  // it is not sent to the remaining recipients only.
  e.AddTo("x", "a b@c");
  EXPECT_EQ(SmtpMailMan::buildMessage(e, &error), "");
  EXPECT_EQ(error, "Ungültige Empfängeradresse: a b@c");
}

class SmtpServerTest : public ::testing::Test {
 protected:
  void SetUp() override { MV_REQUIRE_SMTP_SERVER(); }

  // A mail manager for the server, trusting only its certificate, with short time-outs.
  static SmtpMailMan manFor(const SmtpServer& server, SmtpSecurity security) {
    SmtpMailMan m;
    m.SmtpHost = "127.0.0.1";
    m.SmtpPort = server.port();
    m.SmtpUsername = "admin@schule.test";
    // Other tests search error texts and the server's record for this password, so it must be a
    // word that occurs nowhere else in them.
    m.SmtpPassword = "geheim";
    m.security = security;
    m.caFile = server.certificate();
    // Bounds for a server that does not answer; the test with the stall shortens the second one
    // further.
    m.connectTimeoutSeconds = 5;
    m.mailTimeoutSeconds = 5;
    return m;
  }
  static SmtpEmail mail() {
    SmtpEmail e;
    e.From = "admin@schule.test";
    e.FromName = "Schulleitung Süd";
    e.Subject = "Konferenz am Dienstag – Räume";
    // A line with a single dot ends the data phase in SMTP. The client has to double it in
    // transit, or the mail would stop there and "Grüße" would be lost.
    e.Body = "Liebe Kolleginnen,\r\n.\r\nGrüße\r\n";
    e.AddTo("Müller, Jörg", "joerg@schule.test");
    return e;
  }
};

TEST_F(SmtpServerTest, SendsOverStartTlsAndSmtps) {
  for (const char* tls : {"starttls", "smtps"}) {
    SmtpServerOptions o;
    o.tls = tls;
    SmtpServer server(o);
    ASSERT_TRUE(server.start()) << tls;
    // Both ways of TLS carry the same mail and must give the same record. Each pass has a server
    // of its own, so events of the first cannot satisfy the checks of the second.
    SmtpMailMan m = manFor(server, std::string(tls) == "smtps" ? SmtpSecurity::Ssl : SmtpSecurity::StartTls);
    ASSERT_EQ(m.SendEmail(mail()), 1) << tls << ": " << m.LastErrorText();
    EXPECT_EQ(m.CloseSmtpConnection(), 1);
    const auto auths = server.events("auth");
    // Exactly one login, and it must have come after the connection was encrypted, which the tls
    // value of the event tells.
    ASSERT_EQ(auths.size(), 1u) << tls;
    EXPECT_EQ(auths[0].value("login").toString(), "admin@schule.test");
    EXPECT_EQ(auths[0].value("password").toString(), "geheim");
    EXPECT_TRUE(auths[0].value("tls").toBool()) << tls;
    const auto mails = server.events("mail");
    ASSERT_EQ(mails.size(), 1u);
    const QJsonObject& got = mails[0];
    EXPECT_EQ(got.value("from").toString(), "admin@schule.test");
    EXPECT_EQ(SmtpServer::recipients(got), std::vector<std::string>{"joerg@schule.test"});
    // The expected text is the decoded form: the sender has no special character and stands bare,
    // while the comma puts the recipient in quotes.
    EXPECT_EQ(SmtpServer::header(got, "From"), QString::fromUtf8("Schulleitung Süd <admin@schule.test>"));
    EXPECT_EQ(SmtpServer::header(got, "To"), QString::fromUtf8("\"Müller, Jörg\" <joerg@schule.test>"));
    EXPECT_EQ(SmtpServer::header(got, "Subject"), QString::fromUtf8("Konferenz am Dienstag – Räume"));
    // The dot line is there once and the line ends are unchanged, so the doubling by the client
    // and its removal by the server cancel out.
    EXPECT_EQ(got.value("body").toString(), QString::fromUtf8("Liebe Kolleginnen,\r\n.\r\nGrüße\r\n"));
    EXPECT_TRUE(got.value("authenticated").toBool());
  }
}

TEST_F(SmtpServerTest, AttachmentArrives) {
  SmtpServerOptions o;
  o.tls = "starttls";
  SmtpServer server(o);
  ASSERT_TRUE(server.start());
  mv::testing::TempFolder files;
  const std::string path = files.file("Liste.txt");
  // The length is given because a string built from the bare literal would end at the zero byte.
  // Zero byte and line end check that the file travels as raw bytes and not as text.
  mv::testing::writeFile(path, std::string("A\0B\r\n", 5));
  SmtpEmail e = mail();
  e.AddFileAttachment(path);
  SmtpMailMan m = manFor(server, SmtpSecurity::StartTls);
  ASSERT_EQ(m.SendEmail(e), 1) << m.LastErrorText();
  const auto mails = server.events("mail");
  ASSERT_EQ(mails.size(), 1u);
  const QJsonArray att = mails[0].value("attachments").toArray();
  ASSERT_EQ(att.size(), 1);
  // Only the file name is sent; the local folder must not show in the mail.
  EXPECT_EQ(att[0].toObject().value("filename").toString(), "Liste.txt");
  // The five bytes 41 00 42 0D 0A in Base64: the first three give QQBC, the last two DQo=.
  EXPECT_EQ(att[0].toObject().value("data").toString(), "QQBCDQo=");
  EXPECT_EQ(mails[0].value("body").toString(), QString::fromUtf8("Liebe Kolleginnen,\r\n.\r\nGrüße\r\n"));
}

TEST_F(SmtpServerTest, RefusalsDropsAndStallsAreFailures) {
  struct Case {
    const char* name;
    SmtpServerOptions options;
    const char* inError;  // part of LastErrorText
  };
  // Builds the options of a row: STARTTLS as the common base, then the one fault that the row
  // sets.
  auto with = [](auto set) {
    SmtpServerOptions o;
    o.tls = "starttls";
    set(o);
    return o;
  };
  // The rows follow the course of a session: login, recipient, content, then a lost connection and
  // a silent server. For the three refusals the server's own reply has to reach the error text,
  // since it tells the user what to correct.
  const std::vector<Case> cases = {
      {"535", with([](SmtpServerOptions& o) { o.authFail = true; }), "535 5.7.8"},
      {"550", with([](SmtpServerOptions& o) { o.rejectRcpt = {"joerg@schule.test"}; }), "550 5.1.1 Mailbox unavailable"},
      {"554", with([](SmtpServerOptions& o) { o.rejectData = true; }), "554 5.6.0 Transaction failed"},
      {"drop", with([](SmtpServerOptions& o) { o.dropAfterRcpt = true; }), ""},
      {"stall", with([](SmtpServerOptions& o) { o.stall = true; }), "timeout"},
  };
  for (const Case& c : cases) {
    SmtpServer server(c.options);
    ASSERT_TRUE(server.start()) << c.name;
    SmtpMailMan m = manFor(server, SmtpSecurity::StartTls);
    // The stall row waits until this time-out runs out, so it is shorter than the one from manFor.
    m.mailTimeoutSeconds = 2;
    EXPECT_EQ(m.SendEmail(mail()), 0) << c.name;
    EXPECT_FALSE(m.LastErrorText().empty()) << c.name;
    EXPECT_NE(m.LastErrorText().find(c.inError), std::string::npos) << c.name << ": " << m.LastErrorText();
    // The text is shown to people, so the password must not be in it, not even after a refused
    // login.
    EXPECT_EQ(m.LastErrorText().find("geheim"), std::string::npos) << c.name;
    EXPECT_TRUE(server.events("mail").empty()) << c.name;
  }
}

TEST_F(SmtpServerTest, NoAuthWithoutTls) {
  // STARTTLS required, the server offers none: no AUTH, no mail.
  {
    SmtpServer server;
    ASSERT_TRUE(server.start());
    SmtpMailMan m = manFor(server, SmtpSecurity::StartTls);
    EXPECT_EQ(m.SendEmail(mail()), 0);
    // The connection was made, so the client gave up after it learned that the server offers no
    // STARTTLS, and not because it could not reach the server.
    EXPECT_EQ(server.events("connect").size(), 1u);
    EXPECT_TRUE(server.events("auth").empty());
    EXPECT_TRUE(server.events("mail").empty());
  }
  // A certificate nobody vouches for: refused before AUTH.
  {
    SmtpServerOptions o;
    o.tls = "starttls";
    SmtpServer server(o);
    ASSERT_TRUE(server.start());
    SmtpMailMan m = manFor(server, SmtpSecurity::StartTls);
    // Nothing writes none.pem, so there is no authority that could confirm the server's
    // certificate. The client must then stop instead of going on unchecked.
    m.caFile = mv::testing::TempFolder().file("none.pem");
    EXPECT_EQ(m.SendEmail(mail()), 0);
    EXPECT_TRUE(server.events("auth").empty());
    EXPECT_TRUE(server.events("mail").empty());
  }
  // "Keine": the mail goes in the clear without user name or password.
  {
    SmtpServer server;
    ASSERT_TRUE(server.start());
    // manFor still sets user name and password. They must be held back on a connection without
    // TLS, so the mail arrives while no login is recorded and the password is absent from the
    // server's whole record.
    SmtpMailMan m = manFor(server, SmtpSecurity::None);
    EXPECT_EQ(m.SendEmail(mail()), 1) << m.LastErrorText();
    EXPECT_TRUE(server.events("auth").empty());
    EXPECT_EQ(server.events("mail").size(), 1u);
    EXPECT_EQ(server.recordText().find("geheim"), std::string::npos);
  }
}

TEST_F(SmtpServerTest, HostileHeadersAndAddresses) {
  SmtpServerOptions o;
  o.tls = "starttls";
  SmtpServer server(o);
  ASSERT_TRUE(server.start());
  SmtpMailMan m = manFor(server, SmtpSecurity::StartTls);
  // Sender name, recipient name and subject each try to add a Bcc line. The mail is still sent, as
  // cleaning the values is enough here; only bad addresses stop a mail.
  SmtpEmail hostileName;
  hostileName.From = "admin@schule.test";
  hostileName.FromName = "Admin\r\nBcc: y@evil.test";
  hostileName.Subject = "Hallo\r\nBcc: x@evil.test";
  hostileName.Body = "x";
  hostileName.AddTo("Muster\r\nBcc: z@evil.test, Max", "max@schule.test");
  ASSERT_EQ(m.SendEmail(hostileName), 1) << m.LastErrorText();
  const auto mails = server.events("mail");
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(SmtpServer::recipients(mails[0]), std::vector<std::string>{"max@schule.test"});
  // Comparing the complete list of names catches any extra header, not just a Bcc.
  EXPECT_EQ(SmtpServer::headerNames(mails[0]),
            (std::vector<std::string>{"Date", "Message-ID", "From", "To", "Subject", "MIME-Version", "Content-Type",
                                      "Content-Transfer-Encoding"}));
  EXPECT_EQ(SmtpServer::header(mails[0], "Subject"), "HalloBcc: x@evil.test");
  // With the break removed, the rest of the line is part of the display name. The quotes keep its
  // comma and @ from being read as a second address.
  EXPECT_EQ(SmtpServer::header(mails[0], "To"), "\"MusterBcc: z@evil.test, Max\" <max@schule.test>");
  EXPECT_EQ(SmtpServer::header(mails[0], "From"), "\"AdminBcc: y@evil.test\" <admin@schule.test>");

  // Addresses that are no plain addr-spec are not tried at all: no connection.
  const size_t connections = server.events("connect").size();
  for (const char* bad : {"a@b>\r\nRCPT TO:<c@d", "a b@c", "<a@b>", ""}) {
    SmtpEmail b;
    b.From = "admin@schule.test";
    b.Subject = "x";
    b.Body = "x";
    b.AddTo("X", bad);
    EXPECT_EQ(m.SendEmail(b), 0) << bad;
    EXPECT_NE(m.LastErrorText().find("Ungültige Empfängeradresse"), std::string::npos) << bad;
  }
  // The sender goes into a command of its own, so it is checked like the recipients, before any
  // connection.
  SmtpEmail badFrom = mail();
  badFrom.From = "admin@schule.test>\r\nRCPT TO:<c@d";
  EXPECT_EQ(m.SendEmail(badFrom), 0);
  EXPECT_EQ(server.events("connect").size(), connections);
  EXPECT_EQ(server.events("mail").size(), 1u);
}

TEST_F(SmtpServerTest, BadHostAndClosedPort) {
  SmtpServer server;
  ASSERT_TRUE(server.start());
  SmtpMailMan m = manFor(server, SmtpSecurity::None);
  // The host is checked before it is used: with a slash and an @ in it, an address built from it
  // could lead to another server.
  m.SmtpHost = "127.0.0.1/x@evil.test";
  EXPECT_EQ(m.SendEmail(mail()), 0);
  EXPECT_EQ(m.LastErrorText(), "Ungültiger SMTP-Host: 127.0.0.1/x@evil.test");
  // The port is read while the server runs. After the stop it is a port that was just in use and
  // now has no listener.
  const int port = server.port();
  server.stop();
  m.SmtpHost = "127.0.0.1";
  m.SmtpPort = port;
  EXPECT_EQ(m.SendEmail(mail()), 0);
  EXPECT_FALSE(m.LastErrorText().empty());
}

}  // namespace
}  // namespace mv::net
