// The local HTTP server of the download tests: tests/support/http_test_server.py on Python's
// http.server, started by the test on 127.0.0.1 (a free port), serving the files of a folder, with
// per-path misbehaviour (status, redirect, cut-off body, stall, slow) and a log of every request. The
// server process is ended when the object goes. An HTTPS server gets a throw-away certificate made
// with openssl (selfSignedCertificate).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/outside_tool.h"
#include "tests/support/temp_folder.h"

namespace mv::testing {

class HttpTestServer {
 public:
  struct Request {
    std::string method;
    std::string target;
    std::string userAgent;
    std::string cacheControl;
  };

  // Serves root; with cert and key (PEM files) over TLS. started() says whether it runs.
  explicit HttpTestServer(const std::filesystem::path& root, const std::string& cert = "",
                          const std::string& key = "")
      : log_((work_.path() / "requests.log").string()), rules_((work_.path() / "rules.txt").string()) {
    std::ofstream(rules_).flush();
    int out[2];
    if (::pipe(out) != 0) return;
    std::vector<std::string> args = {systemPython(), MEROVISTA_SOURCE_DIR "/tests/support/http_test_server.py",
                                     root.string(), log_, rules_};
    if (!cert.empty()) {
      args.push_back(cert);
      args.push_back(key);
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      std::FILE* null = std::fopen("/dev/null", "w");
      if (null) ::dup2(fileno(null), 2);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    ::close(out[0]);
    port_ = std::atoi(line.c_str());
  }
  ~HttpTestServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  bool started() const { return port_ > 0; }
  int port() const { return port_; }
  // "http://127.0.0.1:<port>" (or https).
  std::string base(bool secure = false) const {
    return std::string(secure ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
  }
  // Sets the answer for a path ("status 404", "redirect /x", "cut 100", "stall 30", "slow 0.05");
  // "" takes it back.
  void rule(const std::string& path, const std::string& action) {
    if (action.empty()) rules_map_.erase(path);
    else rules_map_[path] = action;
    std::ofstream out(rules_ + ".new");
    for (const auto& [p, a] : rules_map_) out << p << ' ' << a << '\n';
    out.close();
    std::filesystem::rename(rules_ + ".new", rules_);
  }
  std::vector<Request> requests() const {
    std::vector<Request> out;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> f;
      std::stringstream s(line);
      for (std::string part; std::getline(s, part, '\t');) f.push_back(part);
      f.resize(4);
      out.push_back({f[0], f[1], f[2], f[3]});
    }
    return out;
  }
  std::vector<std::string> targets() const {
    std::vector<std::string> out;
    for (const Request& r : requests()) out.push_back(r.target);
    return out;
  }
  void clearLog() { std::ofstream(log_, std::ios::trunc).flush(); }

 private:
  TempFolder work_;
  std::string log_;
  std::string rules_;
  std::map<std::string, std::string> rules_map_;
  pid_t pid_ = -1;
  int port_ = 0;
};

// A port on 127.0.0.1 that nobody listens on: bound, read and closed again.
inline int closedPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(s);
  return port;
}

// A self-signed certificate for 127.0.0.1 made with openssl in folder ("cert.pem", "key.pem"); false
// when openssl is missing or failed.
inline bool selfSignedCertificate(const std::filesystem::path& folder) {
  const std::string cert = (folder / "cert.pem").string();
  const std::string key = (folder / "key.pem").string();
  const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                              "-addext subjectAltName=IP:127.0.0.1 -keyout '" + key + "' -out '" + cert + "'";
  return commandSucceeds(command) && std::filesystem::exists(cert) && std::filesystem::exists(key);
}

}  // namespace mv::testing
