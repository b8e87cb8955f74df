// The mail tests' SMTP server: tests/support/smtp_server.py (python3-aiosmtpd) started by the test on
// 127.0.0.1 with a port of its own, a throw-away certificate for 127.0.0.1 made with openssl, and the
// server's record read back as JSON lines. The server process is the test's own child and ends with
// the fixture object (or with the test program).
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/outside_tool.h"
#include "tests/support/temp_folder.h"

namespace mv::testing {

// Whether the server can run here: the system Python with aiosmtpd, and openssl for the certificate.
inline bool smtpServerAvailable() {
  return commandSucceeds(systemPython() + " -c 'import aiosmtpd'") && !programOnPath("openssl").empty();
}

// Ends the test (skip, or failure under CI) when the server cannot run.
#define MV_REQUIRE_SMTP_SERVER() MV_REQUIRE_TOOL(::mv::testing::smtpServerAvailable(), "python3-aiosmtpd and openssl")

// What the server is told to do.
struct SmtpServerOptions {
  std::string tls = "plain";  // "plain", "starttls" or "smtps"
  std::string user = "admin@schule.test";
  std::string password = "geheim";
  bool authFail = false;                 // 535 on every AUTH
  std::vector<std::string> rejectRcpt;   // 550 for these recipients
  bool rejectData = false;               // 554 after DATA
  bool dropAfterRcpt = false;            // the connection is cut after the first RCPT
  bool stall = false;                    // DATA is never answered
};

class SmtpServer {
 public:
  explicit SmtpServer(SmtpServerOptions options = {}) : options_(std::move(options)) {}
  ~SmtpServer() { stop(); }
  SmtpServer(const SmtpServer&) = delete;
  SmtpServer& operator=(const SmtpServer&) = delete;

  // Starts the server; false when it did not come up within ten seconds.
  bool start() {
    const std::string dir = folder_.withSep();
    cert_ = dir + "cert.pem";
    key_ = dir + "key.pem";
    if (options_.tls != "plain") {
      const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
                               "subjectAltName=IP:127.0.0.1 -keyout '" + key_ + "' -out '" + cert_ + "'";
      if (!commandSucceeds(make)) return false;
    }
    portFile_ = dir + "port";
    record_ = dir + "record.jsonl";
    std::vector<std::string> a = {systemPython(), std::string(MEROVISTA_SOURCE_DIR) + "/tests/support/smtp_server.py",
                                  "--port-file", portFile_, "--record", record_, "--tls", options_.tls,
                                  "--user", options_.user, "--password", options_.password};
    if (options_.tls != "plain") a.insert(a.end(), {"--cert", cert_, "--key", key_});
    if (options_.authFail) a.push_back("--auth-fail");
    for (const std::string& r : options_.rejectRcpt) a.insert(a.end(), {"--reject-rcpt", r});
    if (options_.rejectData) a.push_back("--reject-data");
    if (options_.dropAfterRcpt) a.push_back("--drop-after-rcpt");
    if (options_.stall) a.push_back("--stall");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      std::vector<char*> argv;
      for (std::string& s : a) argv.push_back(s.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    for (int i = 0; i < 200; ++i) {
      std::ifstream in(portFile_);
      if (in >> port_ && port_ > 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  void stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }

  int port() const { return port_; }
  // The certificate that the server presents (the tests' only trusted authority).
  const std::string& certificate() const { return cert_; }

  // The recorded events in order; with a kind only those of it ("connect", "auth", "mail", "refused",
  // "rejected", "dropped", "stall").
  std::vector<QJsonObject> events(const char* kind = nullptr) const {
    std::vector<QJsonObject> out;
    std::ifstream in(record_);
    std::string line;
    while (std::getline(in, line)) {
      const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
      if (!kind || o.value("event").toString() == QLatin1String(kind)) out.push_back(o);
    }
    return out;
  }
  // Everything the server received and recorded, as one text (to look for a password in it).
  std::string recordText() const {
    std::ifstream in(record_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // A header of a recorded mail, decoded ("" when missing); the names of all its headers.
  static QString header(const QJsonObject& mail, const char* name) {
    for (const QJsonValue& h : mail.value("headers").toArray())
      if (h.toArray().at(0).toString().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
        return h.toArray().at(1).toString();
    return {};
  }
  static std::vector<std::string> headerNames(const QJsonObject& mail) {
    std::vector<std::string> names;
    for (const QJsonValue& h : mail.value("headers").toArray()) names.push_back(h.toArray().at(0).toString().toStdString());
    return names;
  }
  static std::vector<std::string> recipients(const QJsonObject& mail) {
    std::vector<std::string> r;
    for (const QJsonValue& v : mail.value("rcpt").toArray()) r.push_back(v.toString().toStdString());
    return r;
  }

 private:
  SmtpServerOptions options_;
  TempFolder folder_;
  std::string cert_, key_, portFile_, record_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace mv::testing
