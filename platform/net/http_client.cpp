// The HTTP session on libcurl (see http_client.h).
#include "platform/net/http_client.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "platform/net/curl_global.h"
#include "platform/os/files.h"

namespace mv::net {
namespace {

// Downloads files over HTTP or HTTPS with libcurl, one session at a time, and puts each on disk
// only once it is complete. A session first probes its server with CONNECTREMOTE, then reuses one
// easy handle for its downloads; GETFILE is download with default options. Body data runs from
// libcurl through Transfer::onData into fixed-size blocks, then into a temporary file that is
// renamed onto the target after the checks. Time limits and the certificate file are shared by the
// whole process and guarded by one mutex, while the rest of the state belongs to the session.
std::mutex& settingsMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}
// Allocated once and never deleted, so the reference stays valid while other static objects are
// destroyed at exit. Hold settingsMutex() while using it.
HttpLimits& limits() {
  static HttpLimits* l = new HttpLimits;
  return *l;
}
std::string& caFile() {
  static std::string* f = new std::string;
  return *f;
}

// True for the empty string too, so an unset proxy counts as a direct connection.
bool blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// Only s is lower-cased, so prefix must be given in lower case. The cast keeps bytes above 0x7F
// from reaching tolower as negative values.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// The settings every handle of ours gets: protocols, redirects, TLS, proxy, time limits, no output.
void applyCommon(CURL* h, const std::string& url, const std::string& userAgent, const std::string& proxy) {
  const bool secure = startsWithNoCase(url, "https://");
  // Copies are taken so that the lock is not held while libcurl is set up; a later change of the
  // settings reaches the next transfer, not this one.
  HttpLimits l;
  std::string ca;
  {
    std::lock_guard lock(settingsMutex());
    l = limits();
    ca = caFile();
  }
  // libcurl copies string options, so the caller may pass a temporary URL and the local ca may end
  // with this function.
  curl::easy_setopt(h, CURLOPT_URL, url.c_str());
  curl::easy_setopt(h, CURLOPT_VERBOSE, 0L);
  // Without this libcurl may use SIGALRM to time out name lookups, which does not go well with
  // threads.
  curl::easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl::easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  // The scheme of the first URL decides: from https a redirect may lead only to https, from http
  // to either.
  curl::easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl::easy_setopt(h, CURLOPT_USERAGENT, userAgent.c_str());
  curl::easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  curl::easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca.empty()) curl::easy_setopt(h, CURLOPT_CAINFO, ca.c_str());
  // An empty proxy string makes libcurl ignore the environment's proxy variables: blank = direct.
  curl::easy_setopt(h, CURLOPT_PROXY, blank(proxy) ? "" : proxy.c_str());
  curl::easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, l.connectTimeoutMs);
  // There is no limit on the total time: a slow transfer goes on as long as it keeps moving, and
  // only a stall of lowSpeedSeconds ends it.
  curl::easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl::easy_setopt(h, CURLOPT_LOW_SPEED_TIME, l.lowSpeedSeconds);
}

// libcurl's generic text for a code: it names no host, so neither the server nor the proxy shows.
std::string curlText(CURLcode code) { return curl::easy_strerror(code); }

}  // namespace

std::optional<RemoteAddress> splitRemoteAddress(std::string_view address) {
  if (!ensureCurlGlobal()) return std::nullopt;
  CURLU* u = curl::url();
  if (!u) return std::nullopt;
  std::optional<RemoteAddress> out;
  const std::string text(address);
  // With flags 0 the parser does not guess a scheme, so an address without one is refused here.
  if (curl::url_set(u, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    char* port = nullptr;
    char* path = nullptr;
    curl::url_get(u, CURLUPART_SCHEME, &scheme, 0);
    curl::url_get(u, CURLUPART_HOST, &host, 0);
    // The port stays null when the address names none; the server text then carries no port
    // either.
    curl::url_get(u, CURLUPART_PORT, &port, 0);
    curl::url_get(u, CURLUPART_PATH, &path, 0);
    const std::string s = scheme ? scheme : "";
    if ((s == "http" || s == "https") && host && *host) {
      RemoteAddress a;
      a.server = s + "://" + host + (port ? std::string(":") + port : std::string());
      a.folder = path && *path ? path : "/";
      out = a;
    }
    curl::free(scheme);
    curl::free(host);
    curl::free(port);
    curl::free(path);
  }
  curl::url_cleanup(u);
  return out;
}

// The ".." test looks anywhere in the name, so "a..b" is refused as well. Bytes from 0x80 up pass,
// which lets UTF-8 names through.
bool isPlainRemoteName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

HttpLimits httpLimits() {
  std::lock_guard lock(settingsMutex());
  return limits();
}
void setHttpLimits(const HttpLimits& l) {
  std::lock_guard lock(settingsMutex());
  limits() = l;
}
void setCertificateAuthority(std::string file) {
  std::lock_guard lock(settingsMutex());
  caFile() = std::move(file);
}

// One running download: the part file, the block being filled and what stopped it.
struct CHTTP::Transfer {
  std::FILE* out = nullptr;
  const DownloadOptions* options = nullptr;
  std::string block;
  uint64_t received = 0;
  bool cancelled = false;
  bool overCap = false;
  bool writeFailed = false;

  // Writes the block and reports it; false stops the transfer.
  bool flush() {
    // Nothing pending is a success and does not call onBlock, so an empty body or one that ended
    // on a block boundary reports no block of 0 bytes.
    if (block.empty()) return true;
    if (std::fwrite(block.data(), 1, block.size(), out) != block.size()) {
      writeFailed = true;
      return false;
    }
    const size_t n = block.size();
    block.clear();
    if (options->onBlock && !options->onBlock(n)) {
      cancelled = true;
      return false;
    }
    return true;
  }

  // libcurl's write callback: it cuts the incoming data into blocks of blockSize and keeps the
  // rest for the next call. With 2500-byte blocks, 16384 bytes give six full blocks and leave 1384
  // waiting. Returning less than length makes libcurl end the transfer with a write error; the
  // flags tell download why.
  static size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t length = size * count;
    // Counted before the cap is tested, so a body of exactly sizeCap bytes passes and the first
    // byte beyond it stops the transfer.
    t->received += length;
    if (t->received > t->options->sizeCap) {
      t->overCap = true;
      return 0;
    }
    // A blockSize of 0 would make take 0 and the loop endless, so it counts as 1.
    const size_t blockSize = std::max<size_t>(1, t->options->blockSize);
    size_t at = 0;
    while (at < length) {
      const size_t take = std::min(length - at, blockSize - t->block.size());
      t->block.append(data + at, take);
      at += take;
      if (t->block.size() == blockSize && !t->flush()) return 0;
    }
    return length;
  }
};

CHTTP::CHTTP(std::string name) : name_(std::move(name)) {}

CHTTP::~CHTTP() { CLOSEREMOTE(); }

// The old connection goes first, so a failed attempt leaves the session unconnected rather than on
// the former server.
bool CHTTP::CONNECTREMOTE(std::string_view server) {
  CLOSEREMOTE();
  lastError_.clear();
  const auto address = splitRemoteAddress(server);
  // Tested before the address, because splitRemoteAddress also answers nullopt when the library
  // cannot be loaded, and the user should then read that reason.
  if (!ensureCurlGlobal()) {
    lastError_ = curlLoadError();
    return false;
  }
  if (!address) {
    lastError_ = "Die Adresse des Update-Servers ist keine http- oder https-Adresse.";
    return false;
  }
  CURL* probe = curl::easy_init();
  if (!probe) {
    lastError_ = "Die Internetverbindung konnte nicht vorbereitet werden.";
    return false;
  }
  applyCommon(probe, address->server + "/", name_, proxy_);
  // Connects, with proxy and TLS set-up where they apply, but sends no request for a file. The
  // probe handle is thrown away; the kept one opens its own connection at the first download.
  curl::easy_setopt(probe, CURLOPT_CONNECT_ONLY, 1L);
  const CURLcode code = curl::easy_perform(probe);
  curl::easy_cleanup(probe);
  if (code != CURLE_OK) {
    lastError_ = "Keine Verbindung zum Update-Server: " + curlText(code);
    return false;
  }
  handle_ = curl::easy_init();
  if (!handle_) {
    lastError_ = "Die Internetverbindung konnte nicht vorbereitet werden.";
    return false;
  }
  server_ = address->server;
  connected_ = true;
  return true;
}

// May be called repeatedly: the null handle keeps the destructor from freeing it twice. Server,
// folder and proxy stay stored.
void CHTTP::CLOSEREMOTE() {
  if (handle_) curl::easy_cleanup(static_cast<CURL*>(handle_));
  handle_ = nullptr;
  connected_ = false;
}

std::string CHTTP::urlOf(std::string_view remoteName) const {
  if (!isPlainRemoteName(remoteName) || !ensureCurlGlobal()) return {};
  // The length is passed because a string_view need not end in a zero byte. A length of 0 would
  // make libcurl measure the text itself, but empty names are already refused above.
  char* escaped = curl::easy_escape(nullptr, remoteName.data(), static_cast<int>(remoteName.size()));
  if (!escaped) return {};
  std::string folder = folder_.empty() ? "/" : folder_;
  // Slashes are added only where missing: the folder "updates" and the name "a b.inf" give
  // "/updates/a%20b.inf" after the server.
  if (folder.front() != '/') folder.insert(folder.begin(), '/');
  if (folder.back() != '/') folder.push_back('/');
  std::string url = server_ + folder + escaped;
  curl::free(escaped);
  return url;
}

bool CHTTP::GETFILE(std::string_view remoteName, std::string_view localPath, bool failIfExists) {
  if (remoteName.empty() || localPath.empty()) return false;
  const std::filesystem::path local{std::string(localPath)};
  std::error_code ec;
  if (failIfExists && std::filesystem::exists(local, ec)) return false;
  return download(remoteName, local, DownloadOptions()).status == DownloadStatus::Done;
}

DownloadResult CHTTP::download(std::string_view remoteName, const std::filesystem::path& localPath,
                               const DownloadOptions& options) {
  DownloadResult r;
  const std::string name(remoteName);
  const std::string url = urlOf(remoteName);
  // Each return of this function goes through here, so lastResult() and lastError() match the
  // result handed back.
  auto finish = [&](DownloadResult result) {
    last_ = result;
    lastError_ = result.error;
    return result;
  };
  if (url.empty()) {
    r.error = "Der Dateiname \"" + name + "\" ist kein einfacher Dateiname und wird nicht geladen.";
    return finish(r);
  }
  if (!connected_ || !handle_) {
    r.error = "Keine Verbindung zum Update-Server.";
    return finish(r);
  }
  // The body goes to a temporary file of ours beside the target, locked until it is renamed into
  // place (a killed download's is removed by the next one into this folder, or by a recovery there).
  platform::removeStaleTemporaries(localPath.parent_path());
  std::filesystem::path part;
  const int partFd = platform::openTempBeside(localPath, 0666, &part);
  // The duplicate keeps the open file alive after fclose has closed partFd; keep closes it when
  // the function returns, after the rename or removal.
  const int held = partFd >= 0 ? ::dup(partFd) : -1;
  struct Held {
    int fd;
    ~Held() {
      if (fd >= 0) ::close(fd);
    }
  } keep{held};
  Transfer t;
  t.options = &options;
  t.out = held >= 0 ? ::fdopen(partFd, "wb") : nullptr;
  if (!t.out && partFd >= 0) {
    ::close(partFd);
    std::error_code gone;
    std::filesystem::remove(part, gone);
  }
  if (!t.out) {
    r.status = DownloadStatus::LocalError;
    r.error = "Die Datei " + localPath.string() + " kann nicht angelegt werden.";
    return finish(r);
  }
  CURL* h = static_cast<CURL*>(handle_);
  curl::easy_reset(h);  // keeps the connections for reuse
  applyCommon(h, url, name_, proxy_);
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl::easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
  curl::easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl::easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl::easy_setopt(h, CURLOPT_FAILONERROR, 1L);
  // 0 means "no limit" to libcurl, so it is not passed on; onData then refuses the first byte. The
  // option can refuse an announced length early, while onData counts what really arrives.
  if (options.sizeCap > 0)
    curl::easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.sizeCap));
  curl::easy_setopt(h, CURLOPT_WRITEFUNCTION, &Transfer::onData);
  curl::easy_setopt(h, CURLOPT_WRITEDATA, &t);
  curl_slist* headers = nullptr;
  if (options.noCache) headers = curl::slist_append(headers, "Cache-Control: no-cache");
  if (headers) curl::easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  CURLcode code = curl::easy_perform(h);
  curl::easy_getinfo(h, CURLINFO_RESPONSE_CODE, &r.httpCode);
  // The handle outlives this call, but the header list and the error buffer do not, so both are
  // detached before the list is freed.
  curl::easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
  curl::easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
  curl::slist_free_all(headers);
  const bool ok2xx = r.httpCode >= 200 && r.httpCode < 300;
  // The last block, shorter than the others, once the body is known to be complete.
  if (code == CURLE_OK && ok2xx && !t.flush()) code = CURLE_WRITE_ERROR;
  r.bytes = t.received;
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file. fclose stands first in the next line so that it runs even after a failed
  // flush.
  bool flushed = std::fflush(t.out) == 0 && ::fsync(fileno(t.out)) == 0;
  flushed = std::fclose(t.out) == 0 && flushed;
  std::error_code ec;
  auto drop = [&](DownloadStatus status, std::string error) {
    std::filesystem::remove(part, ec);
    r.status = status;
    r.error = std::move(error);
    return finish(r);
  };
  const std::string codeText = r.httpCode ? " (HTTP " + std::to_string(r.httpCode) + ")" : std::string();
  // The order matters: a cancelled, failed or oversized write reaches code as the same libcurl
  // write error, so the flags are asked before the general message.
  if (t.cancelled) return drop(DownloadStatus::Cancelled, "Die Übertragung von " + name + " wurde abgebrochen.");
  if (t.writeFailed || !flushed)
    return drop(DownloadStatus::LocalError, "Die Datei " + localPath.string() + " kann nicht geschrieben werden.");
  if (t.overCap || code == CURLE_FILESIZE_EXCEEDED)
    return drop(DownloadStatus::Failed, "Die Datei " + name + " ist größer als erwartet" + codeText + ".");
  if (code != CURLE_OK)
    return drop(DownloadStatus::Failed, "Die Datei " + name + " konnte nicht geladen werden: " + curlText(code) + codeText + ".");
  // Catches answers that are no libcurl error and yet no 2xx, such as a 304.
  if (!ok2xx)
    return drop(DownloadStatus::Failed, "Die Datei " + name + " konnte nicht geladen werden" + codeText + ".");
  if (options.check && !options.check(part))
    return drop(DownloadStatus::Rejected, "Die Datei " + name + " ist beschädigt oder nicht echt.");
  // The temporary file lies beside the target, so the rename replaces an older target in one step.
  std::filesystem::rename(part, localPath, ec);
  if (ec) return drop(DownloadStatus::LocalError, "Die Datei " + localPath.string() + " kann nicht geschrieben werden.");
  r.status = DownloadStatus::Done;
  return finish(r);
}

}  // namespace mv::net
