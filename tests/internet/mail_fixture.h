// Fixture of the mail tests: the command fixture's school (CINIPFAD, CDATPFAD, CPRGPFAD), an
// "Installation.ini" with the mail key, "Lehrer_Mail.dbf" made by the table check and filled with
// given teachers, the SMTP layer pointed at the tests' own server (trusting only its certificate, short
// time-outs), and readers of "Merovista.ini".
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/inifiles.h"
#include "core/settings/installation.h"
#include "core/settings/secrets.h"
#include "data/dblehrer_mail_vo.h"
#include "datacheck/structure_check.h"
#include "internet/mail_sending.h"
#include "internet/registration.h"
#include "tests/support/command_fixture.h"
#include "tests/support/smtp_fixture.h"

namespace mv::testing {

// The key of the tests' installation (64 hex digits).
inline constexpr const char* kTestMailKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

struct Teacher {
  const char* zuname;
  const char* vorname;
  const char* email;
  bool ticked;
};

class MailTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    registerInternetCommands();
    installation({{"MailSchluessel", kTestMailKey}});
  }
  void TearDown() override {
    setMailTransportForTesting(std::nullopt);
    clearAddedSecrets();
    CommandTest::TearDown();
  }

  // Writes "Installation.ini" of the program folder anew and reads it.
  void installation(const std::vector<std::pair<std::string, std::string>>& settings) {
    const std::string file = folder_.withSep() + "Installation.ini";
    std::filesystem::remove(file);
    for (const auto& [k, v] : settings) ASSERT_TRUE(iniWriteString(file, "Installation", k, v));
    if (settings.empty()) writeFile(file, "[Installation]\r\n");
    readInstallationSettings(folder_.withSep());
  }

  std::string ini() const { return folder_.withSep() + "Merovista.ini"; }
  std::string mailIni(const char* key) const { return iniString(ini(), "Mail", key); }
  void writeMail(const char* key, const std::string& value) { ASSERT_TRUE(iniWriteString(ini(), "Mail", key, value)); }

  // The account of a started server in [Mail]: host, port, user, password (sealed), STARTTLS.
  void account(const SmtpServer& server, const std::string& security = "STARTTLS") {
    writeMail("Host", "127.0.0.1");
    writeMail("Port", std::to_string(server.port()));
    writeMail("User", "admin@schule.test");
    writeMail("Sicherheit", security);
    ASSERT_TRUE(storeMailPassword("geheim"));
  }
  void trust(const SmtpServer& server) {
    MailTransportForTesting t;
    t.caFile = server.certificate();
    t.connectTimeoutSeconds = 5;
    t.mailTimeoutSeconds = 3;
    setMailTransportForTesting(t);
  }

  // Options of a server that offers STARTTLS (and refuses every AUTH when authFail).
  static SmtpServerOptions startTls(bool authFail = false) {
    SmtpServerOptions o;
    o.tls = "starttls";
    o.authFail = authFail;
    return o;
  }
  // Starts the tests' server, trusts its certificate and, withAccount, writes [Mail] for it; null when
  // it did not start. The server lives until the test ends.
  SmtpServer* serve(SmtpServerOptions options, bool withAccount = true) {
    server_ = std::make_unique<SmtpServer>(std::move(options));
    if (!server_->start()) return nullptr;
    trust(*server_);
    if (withAccount) account(*server_);
    return server_.get();
  }

  std::string teacherTable() const { return data_ + "Lehrer_Mail.dbf"; }
  // "Lehrer_Mail.dbf" as the table check makes it, with these teachers.
  void teachers(const std::vector<Teacher>& rows) {
    std::filesystem::remove(teacherTable());
    std::filesystem::remove(data_ + "LEHRER_MAIL.CDX");
    ASSERT_FALSE(DBCHECK(teacherTable(), platform::Symbol("DBLEHRER_MAIL")).failed);
    DBLEHRER_MAIL t(platform::Usual(teacherTable()), platform::Usual(true));
    ASSERT_TRUE(t.USED());
    for (const Teacher& r : rows) {
      ASSERT_TRUE(t.APPEND());
      t.ZUNAME(r.zuname);
      t.VORNAME(r.vorname);
      t.EMAIL(r.email);
      t.AUSWAHL(r.ticked);
    }
    ASSERT_TRUE(t.CLOSE());
  }
  // AUSWAHL of every row in record order.
  std::vector<bool> ticks() const {
    DBLEHRER_MAIL t(platform::Usual(teacherTable()), platform::Usual(true));
    t.SETORDER(0);
    std::vector<bool> out;
    for (t.GOTOP(); !t.EOF(); t.SKIP()) out.push_back(t.AUSWAHL());
    t.CLOSE();
    return out;
  }

  std::unique_ptr<SmtpServer> server_;
};

}  // namespace mv::testing
