// The HTTP session against a server of the test on 127.0.0.1: addresses and names, the download with
// its blocks, every way a download fails (nothing kept, an older file untouched), cancel, proxy,
// redirects and TLS.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "platform/net/http_client.h"
#include "platform/os/files.h"
#include "tests/support/env_guard.h"
#include "tests/support/http_test_server.h"
#include "tests/support/outside_tool.h"
#include "tests/support/temp_folder.h"

namespace mv::net {
namespace {

using mv::testing::HttpTestServer;
using mv::testing::TempFolder;
using mv::testing::readFile;
using mv::testing::writeFile;

TEST(RemoteAddress, SplitsServerAndFolder) {
  struct Case {
    const char* address;
    const char* server;
    const char* folder;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080/updates/merovista9/", "http://127.0.0.1:8080", "/updates/merovista9/"},
      {"http://updates.halvoris.de/updates/tessaron9/", "http://updates.halvoris.de", "/updates/tessaron9/"},
      {"https://updates.halvoris.de/updates/zformulare9/", "https://updates.halvoris.de", "/updates/zformulare9/"},
      {"https://h.de:8443/a/b", "https://h.de:8443", "/a/b"},
      {"http://h.de", "http://h.de", "/"},
  };
  for (const Case& c : cases) {
    const auto a = splitRemoteAddress(c.address);
    ASSERT_TRUE(a) << c.address;
    EXPECT_EQ(a->server, c.server) << c.address;
    EXPECT_EQ(a->folder, c.folder) << c.address;
  }
  for (const char* bad : {"ftp://h.de/updates/", "file:///etc/passwd", "kein Verweis", "", "http://"})
    EXPECT_FALSE(splitRemoteAddress(bad)) << bad;
}

TEST(RemoteAddress, PlainNamesOnly) {
  for (const char* good : {"a.dll", "mrvupdate.exe", "Update.sha256", "a b.dat", "x..y"}) {
    // "x..y" holds "..": refused like a parent step, whatever lies around it.
    EXPECT_EQ(isPlainRemoteName(good), std::string(good) != "x..y") << good;
  }
  // A plain name must stay inside the download folder on both path styles: both slashes, the drive
  // colon, a leading dot and control characters up to DEL (0x7f) are refused. Spaces and inner
  // dots, as in "a b.dat" and "Update.sha256", are fine.
  for (const char* bad : {"", "../x", "..", "a/b", "a\\b", "c:x", ".hidden", "a\tb", "a\nb", "a\x7f"})
    EXPECT_FALSE(isPlainRemoteName(bad)) << bad;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<HttpTestServer>(root_.path());
    ASSERT_TRUE(server_->started());
    saved_ = httpLimits();
    // The limits are set through a free function and not on a session, so the old ones are read
    // first for TearDown to restore. Tight limits keep the stalled download of the failure test
    // short.
    setHttpLimits({2000, 2});
  }
  // Limits and certificate authority outlive the test object. Without this step, a test that
  // accepts its own certificate would influence the tests that run after it.
  void TearDown() override {
    setHttpLimits(saved_);
    setCertificateAuthority("");
  }
  // A file on the server in /updates/merovista9/.
  void serve(const std::string& name, const std::string& bytes) {
    writeFile(root_.path() / "updates/merovista9" / name, bytes);
  }
  // The proxy has to be set before CONNECTREMOTE, because connecting already goes through it. A
  // failed connect is only reported with EXPECT, since ASSERT cannot be used in a function that
  // returns a value; the caller then goes on with an unconnected session.
  std::unique_ptr<CHTTP> connected(const std::string& proxy = "") {
    auto http = std::make_unique<CHTTP>("Internetupdate");
    http->setProxy(proxy);
    EXPECT_TRUE(http->CONNECTREMOTE(server_->base())) << http->lastError();
    http->SETCURDIR("/updates/merovista9/");
    return http;
  }
  std::string local(const std::string& name) { return (out_.path() / name).string(); }
  // The temporary files of ours left in the download folder ("" none).
  std::string temporaries() const {
    std::string out;
    // The names are joined into one string instead of being counted, so a failing comparison with
    // "" shows which files were left behind.
    for (const auto& e : std::filesystem::directory_iterator(out_.path()))
      if (e.path().filename().string().starts_with(platform::kTempPrefix)) out += " " + e.path().filename().string();
    return out;
  }

  // Members are destroyed in reverse order, so the server goes before the folder it serves from.
  // Keep root_ declared above server_.
  TempFolder root_;
  TempFolder out_;
  std::unique_ptr<HttpTestServer> server_;
  HttpLimits saved_;
};

TEST_F(HttpClientTest, StoresTheBodyInBlocksOf2500) {
  struct Case {
    size_t size;
    std::vector<size_t> blocks;
  };
  // A body is reported in full blocks of 2500 bytes and one shorter rest: 5001 gives 2500, 2500
  // and 1. A body of 0 bytes causes no call of onBlock, yet the download still has to end as Done.
  const Case cases[] = {{2500, {2500}}, {5001, {2500, 2500, 1}}, {10, {10}}, {0, {}}};
  auto http = connected();
  // The body of a download killed before: the next download into the folder removes it.
  writeFile(local(".mvtmp-a.dll.0badf00d.tmp"), "halb");
  // All sizes run over one session and into the same local file. Going from 5001 bytes to 10 and
  // then to 0 shows that the new body replaces a longer older one instead of being written over
  // its start.
  for (const Case& c : cases) {
    const std::string body(c.size, 'x');
    serve("a.dll", body);
    std::vector<size_t> seen;
    DownloadOptions o;
    o.sizeCap = 1 << 20;
    o.onBlock = [&](size_t n) {
      seen.push_back(n);
      return true;
    };
    const DownloadResult r = http->download("a.dll", local("a.dll"), o);
    EXPECT_EQ(r.status, DownloadStatus::Done) << r.error;
    EXPECT_EQ(r.httpCode, 200);
    EXPECT_EQ(seen, c.blocks) << c.size;
    EXPECT_EQ(readFile(local("a.dll")), body);
    EXPECT_EQ(temporaries(), "");
  }
}

TEST_F(HttpClientTest, SendsNameAgentAndEncodedPath) {
  // The space and the plus are the interesting characters: the target must hold %20 and %2B,
  // because many servers read a bare plus as a space. The slashes of the folder stay as they are.
  serve("a b+c.dll", "inhalt");
  auto http = connected();
  EXPECT_EQ(http->GETCURDIR(), "/updates/merovista9/");
  EXPECT_TRUE(http->GETFILE("a b+c.dll", local("x.dll")));
  EXPECT_EQ(readFile(local("x.dll")), "inhalt");
  const auto requests = server_->requests();
  // One request in the record means that connecting itself sends none that the server notes. Other
  // tests rely on this when they expect an empty record after connected().
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/updates/merovista9/a%20b%2Bc.dll");
  // The agent is the text given to the constructor of CHTTP.
  EXPECT_EQ(requests[0].userAgent, "Internetupdate");
  EXPECT_EQ(requests[0].cacheControl, "no-cache");
}

TEST_F(HttpClientTest, RefusesNamesWithPathPartsBeforeAnyRequest) {
  auto http = connected();
  // Both entry points are tried with each name: GETFILE can only say false, while download tells a
  // refused name (Refused) from a transfer that went wrong (Failed).
  for (const char* name : {"../x", "a/b", "a\\b", "c:x", ".x", "", "a\rb"}) {
    EXPECT_FALSE(http->GETFILE(name, local("x"))) << name;
    EXPECT_EQ(http->download(name, local("x"), {}).status, DownloadStatus::Refused) << name;
  }
  EXPECT_TRUE(server_->requests().empty());
  EXPECT_FALSE(std::filesystem::exists(local("x")));
}

TEST_F(HttpClientTest, GetFileContract) {
  serve("a.dll", "neu");
  auto http = connected();
  EXPECT_FALSE(http->GETFILE("", local("a.dll")));
  EXPECT_FALSE(std::filesystem::exists(local("a.dll")));
  writeFile(local("a.dll"), "alt");
  // With true as third argument an existing local file makes the call fail and stays as it is;
  // with false the same call replaces it.
  EXPECT_FALSE(http->GETFILE("a.dll", local("a.dll"), true));
  EXPECT_EQ(readFile(local("a.dll")), "alt");
  EXPECT_TRUE(http->GETFILE("a.dll", local("a.dll"), false));
  EXPECT_EQ(readFile(local("a.dll")), "neu");
  // After CLOSEREMOTE the session no longer downloads, although the file is still on the server
  // and the local name is free.
  http->CLOSEREMOTE();
  EXPECT_FALSE(http->GETFILE("a.dll", local("b.dll")));
}

TEST_F(HttpClientTest, AFailedDownloadKeepsNothingAndLeavesTheOlderFile) {
  serve("a.dll", std::string(6000, 'n'));
  serve("loop.dll", "x");
  // rule is what the server does with a.dll, cap goes into sizeCap, and code is the HTTP status
  // expected in the result even though the download fails.
  struct Case {
    const char* rule;
    uint64_t cap;
    long code;
    const char* errorPart;
  };
  // In the cut, stall and size rows the status is already 200 when the failure comes, so a good
  // status alone must not count as success. The size row sets the cap to 5999 for a body of 6000
  // bytes, one byte too many.
  const Case cases[] = {
      {"status 404", 1 << 20, 404, "(HTTP 404)"},
      {"status 500", 1 << 20, 500, "(HTTP 500)"},
      {"cut 3000", 1 << 20, 200, "konnte nicht geladen werden"},
      {"stall 20", 1 << 20, 200, "konnte nicht geladen werden"},
      {"", 5999, 200, "größer als erwartet"},
      {"redirect /updates/merovista9/loop.dll", 1 << 20, 302, "konnte nicht geladen werden"},
  };
  // This file redirects to itself, so following it without a limit would not end. The rule stays
  // in place for the whole test.
  server_->rule("/updates/merovista9/loop.dll", "redirect /updates/merovista9/loop.dll");
  auto http = connected();
  for (const Case& c : cases) {
    server_->rule("/updates/merovista9/a.dll", c.rule);
    writeFile(local("a.dll"), "alt");
    DownloadOptions o;
    o.sizeCap = c.cap;
    const auto started = std::chrono::steady_clock::now();
    // Only the redirect row starts with 'r', and it asks for loop.dll; the other rows ask for
    // a.dll. The local target is a.dll in all of them, so the check for the older content fits
    // every row.
    const DownloadResult r = http->download(*c.rule == 'r' ? "loop.dll" : "a.dll", local("a.dll"), o);
    // The bound catches a session that waits on a silent server without a time limit of its own.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15)) << c.rule;
    EXPECT_EQ(r.status, DownloadStatus::Failed) << c.rule;
    EXPECT_EQ(r.httpCode, c.code) << c.rule;
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.rule << ": " << r.error;
    EXPECT_EQ(readFile(local("a.dll")), "alt") << c.rule;
    EXPECT_FALSE(std::filesystem::exists(local("a.dll.part"))) << c.rule;
    // A failed download leaves a session that goes on working.
  }
  // The same session is used once more after six failures, now with default options, and must
  // store all 6000 bytes.
  server_->rule("/updates/merovista9/a.dll", "");
  EXPECT_EQ(http->download("a.dll", local("a.dll"), {}).status, DownloadStatus::Done);
  // The loop stopped after five redirects: the first request and five more.
  int loops = 0;
  // The comparison adds 1 for a match and 0 otherwise.
  for (const std::string& t : server_->targets()) loops += t == "/updates/merovista9/loop.dll";
  EXPECT_EQ(loops, 6);
}

TEST_F(HttpClientTest, FollowsARedirectOnTheSameServer) {
  serve("neu/a.dll", "umgezogen");
  server_->rule("/updates/merovista9/a.dll", "redirect /updates/merovista9/neu/a.dll");
  auto http = connected();
  EXPECT_TRUE(http->GETFILE("a.dll", local("a.dll")));
  EXPECT_EQ(readFile(local("a.dll")), "umgezogen");
  // The full list is compared, so it also proves the order and that the redirect cost exactly one
  // further request. The local file keeps the name the caller gave, not that of the new place.
  EXPECT_EQ(server_->targets(),
            (std::vector<std::string>{"/updates/merovista9/a.dll", "/updates/merovista9/neu/a.dll"}));
}

TEST_F(HttpClientTest, CancelDuringTheThirdBlockKeepsNothing) {
  serve("a.dll", std::string(10000, 'c'));
  writeFile(local("a.dll"), "alt");
  auto http = connected();
  int blocks = 0;
  DownloadOptions o;
  // The 10000 bytes would make four blocks. The callback returns true for the first and second and
  // false for the third, because 3 < 3 does not hold; a count of exactly 3 afterwards shows that
  // no block is reported after the cancel.
  o.onBlock = [&](size_t n) {
    EXPECT_EQ(n, 2500u);
    return ++blocks < 3;
  };
  const DownloadResult r = http->download("a.dll", local("a.dll"), o);
  EXPECT_EQ(r.status, DownloadStatus::Cancelled);
  EXPECT_EQ(blocks, 3);
  EXPECT_EQ(readFile(local("a.dll")), "alt");
  EXPECT_EQ(temporaries(), "");
}

TEST_F(HttpClientTest, TheCallersCheckDecidesBeforeTheRename) {
  serve("a.dll", "falsch");
  auto http = connected();
  std::string seen;
  DownloadOptions o;
  // The check gets the path of the temporary file once the whole body is in it, which seen proves.
  // Its false gives Rejected, and the file must then vanish without having appeared under its
  // final name.
  o.check = [&](const std::filesystem::path& part) {
    seen = readFile(part);
    return false;
  };
  EXPECT_EQ(http->download("a.dll", local("a.dll"), o).status, DownloadStatus::Rejected);
  EXPECT_EQ(seen, "falsch");
  EXPECT_FALSE(std::filesystem::exists(local("a.dll")));
  EXPECT_EQ(temporaries(), "");
}

TEST_F(HttpClientTest, ConnectFailsForAClosedPortAndForOtherSchemes) {
  CHTTP http("Internetupdate");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(http.CONNECTREMOTE("http://127.0.0.1:" + std::to_string(mv::testing::closedPort())));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_FALSE(http.connected());
  EXPECT_NE(http.lastError().find("Keine Verbindung"), std::string::npos);
  // The port belongs to the running server, so this refusal comes from the scheme and not from an
  // address that nobody answers.
  EXPECT_FALSE(http.CONNECTREMOTE("ftp://127.0.0.1:" + std::to_string(server_->port())));
  EXPECT_FALSE(http.connected());
}

TEST_F(HttpClientTest, ProxyGetsTheRequestInAbsoluteForm) {
  TempFolder proxyRoot;
  // Only the proxy's folder holds the file. The content therefore tells who answered, and the
  // server behind it must have seen nothing.
  writeFile(proxyRoot.path() / "updates/merovista9/a.dll", "vom Proxy");
  HttpTestServer proxy(proxyRoot.path());
  ASSERT_TRUE(proxy.started());
  auto http = connected("127.0.0.1:" + std::to_string(proxy.port()));
  EXPECT_TRUE(http->GETFILE("a.dll", local("a.dll")));
  EXPECT_EQ(readFile(local("a.dll")), "vom Proxy");
  // A proxy gets the whole address in the request line, with scheme, host and port, where a server
  // asked directly gets only the path.
  EXPECT_EQ(proxy.targets(), std::vector<std::string>{server_->base() + "/updates/merovista9/a.dll"});
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(HttpClientTest, BlankProxyIsDirectWhateverTheEnvironmentSays) {
  TempFolder proxyRoot;
  HttpTestServer proxy(proxyRoot.path());
  ASSERT_TRUE(proxy.started());
  const std::string viaEnv = "http://127.0.0.1:" + std::to_string(proxy.port());
  mv::testing::EnvGuard a("http_proxy", viaEnv.c_str());
  mv::testing::EnvGuard b("HTTP_PROXY", viaEnv.c_str());
  mv::testing::EnvGuard c("no_proxy", "");
  serve("a.dll", "direkt");
  // A proxy of blanks only counts as none. Each pass opens a new session and downloads once, which
  // makes the two requests expected at the server.
  for (const char* blank : {"", "   "}) {
    auto http = connected(blank);
    EXPECT_TRUE(http->GETFILE("a.dll", local("a.dll")));
    EXPECT_EQ(readFile(local("a.dll")), "direkt");
  }
  EXPECT_TRUE(proxy.requests().empty());
  EXPECT_EQ(server_->requests().size(), 2u);
}

TEST_F(HttpClientTest, ErrorsNeverNameTheProxy) {
  CHTTP http("Internetupdate");
  const std::string proxy = "127.0.0.1:" + std::to_string(mv::testing::closedPort());
  http.setProxy(proxy);
  // The server itself is running, so the failure can only come from the closed proxy port.
  EXPECT_FALSE(http.CONNECTREMOTE(server_->base()));
  EXPECT_FALSE(http.lastError().empty());
  EXPECT_EQ(http.lastError().find(proxy), std::string::npos) << http.lastError();
  // The host alone must not show up either; the search for host and port would miss a text that
  // names just the host.
  EXPECT_EQ(http.lastError().find("127.0.0.1"), std::string::npos) << http.lastError();
}

// Adds a TLS server next to the plain one, both serving root_, so a file is reachable under either
// scheme. The members of this class are destroyed before those of the base, and the TLS server is
// gone before its certificate folder and root_.
class HttpsTest : public HttpClientTest {
 protected:
  void SetUp() override {
    // The base must run first: it starts the plain server, and it saves the limits that the
    // inherited TearDown restores.
    HttpClientTest::SetUp();
    MV_REQUIRE_TOOL(mv::testing::selfSignedCertificate(certs_.path()), "openssl");
    writeFile(root_.path() / "updates/merovista9/a.dll", "sicher");
    tls_ = std::make_unique<HttpTestServer>(root_.path(), certs_.file("cert.pem"), certs_.file("key.pem"));
    ASSERT_TRUE(tls_->started());
  }
  TempFolder certs_;
  std::unique_ptr<HttpTestServer> tls_;
};

TEST_F(HttpsTest, AThrowAwayCertificateIsRefusedUnlessItsAuthorityIsGiven) {
  CHTTP http("Internetupdate");
  EXPECT_FALSE(http.CONNECTREMOTE(tls_->base(true)));
  // A self-signed certificate is its own authority, so the server's cert.pem is enough. The same
  // CHTTP object connects now after being refused, so the authority counts at the connect and not
  // when the object is made.
  setCertificateAuthority(certs_.file("cert.pem"));
  ASSERT_TRUE(http.CONNECTREMOTE(tls_->base(true))) << http.lastError();
  http.SETCURDIR("/updates/merovista9/");
  EXPECT_TRUE(http.GETFILE("a.dll", local("a.dll")));
  EXPECT_EQ(readFile(local("a.dll")), "sicher");
}

TEST_F(HttpsTest, NoRedirectFromHttpsToHttp) {
  setCertificateAuthority(certs_.file("cert.pem"));
  // The target of the redirect exists on the plain server, because both share one folder. The
  // download can thus fail only because the step down to http is refused, and the empty record
  // shows that the request was not even sent.
  tls_->rule("/updates/merovista9/b.dll", "redirect " + server_->base() + "/updates/merovista9/a.dll");
  CHTTP http("Internetupdate");
  ASSERT_TRUE(http.CONNECTREMOTE(tls_->base(true))) << http.lastError();
  http.SETCURDIR("/updates/merovista9/");
  EXPECT_EQ(http.download("b.dll", local("b.dll"), {}).status, DownloadStatus::Failed);
  EXPECT_FALSE(std::filesystem::exists(local("b.dll")));
  EXPECT_TRUE(server_->requests().empty());
}

}  // namespace
}  // namespace mv::net
