// CHTTP: the HTTP session of the update downloads, on libcurl. A session has a name (sent as the
// User-Agent), a proxy setting, a server it is connected to and a current remote folder; files are
// fetched by plain name from that folder into a local path.
//
// Rules it keeps:
//  - Only "http://" and "https://", for the first request and every redirect; at most five redirects,
//    none from https to http. TLS peer and host verification are always on; no setting turns them
//    off (a test may name the certificate authority to trust, see setCertificateAuthority).
//  - A proxy setting of blanks only means a direct connection: the environment's proxy variables are
//    ignored. The proxy never appears in an error text.
//  - A download goes to "<local>.part" beside its target and is renamed onto the target only after a
//    2xx status, a body complete to its announced length, no transfer error and the caller's check
//    of the finished file; otherwise the part file goes and an older target stays untouched. The
//    presence of the target after a download therefore means a complete copy.
//  - A remote name is a plain name: "/", "\", ":", "..", a leading ".", control characters and the
//    empty name are refused before anything is sent; the name is percent-encoded in the URL.
//  - Connect time-out, low-speed cut-off and a size cap per file, so a stalled or endless server
//    cannot hold the program.
//  - Absolute local paths only are meaningful; the process's current directory is never changed.
// Strings are UTF-8 std::string. Not thread-safe: one session belongs to one thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mv::net {

// The server ("http://host[:port]") and the folder (from the first "/" of the path to the end) of a
// full address; nullopt when the address is no http or https URL with a host.
struct RemoteAddress {
  std::string server;
  std::string folder;
};
std::optional<RemoteAddress> splitRemoteAddress(std::string_view address);

// Whether a name from a server may become a file name in a local folder (see the rules above).
bool isPlainRemoteName(std::string_view name);

// Time limits of every session, in milliseconds / seconds. Tests shorten them.
struct HttpLimits {
  long connectTimeoutMs = 15000;  // connecting to the server or proxy
  long lowSpeedSeconds = 30;      // a transfer that moves less than 1 byte/s this long is cut off
};
HttpLimits httpLimits();
void setHttpLimits(const HttpLimits& limits);

// A file of PEM certificates trusted instead of the system's store ("" = the system's store again).
// Only for tests against a local server with a throw-away certificate; verification stays on.
void setCertificateAuthority(std::string file);

// How one download went.
enum class DownloadStatus {
  Done,        // the target holds the complete body
  Refused,     // no request made: bad name, no connection, fail-if-exists
  Failed,      // status not 2xx, transfer error, body cut short or over the cap; nothing kept
  Cancelled,   // the block callback asked to stop; nothing kept
  Rejected,    // the caller's check of the finished file said no; nothing kept
  LocalError,  // the part file could not be written or renamed
};
struct DownloadResult {
  DownloadStatus status = DownloadStatus::Refused;
  long httpCode = 0;      // the last response's status, 0 when none came
  uint64_t bytes = 0;     // body bytes received
  std::string error;      // German text for the user: libcurl's error text and the HTTP code
};

// What a download does besides storing the body.
struct DownloadOptions {
  // Most bytes the body may have; 0 refuses any non-empty body.
  uint64_t sizeCap = 1u << 20;
  // Called with the byte count of every block of at most blockSize bytes after it was written (all
  // blocks but the last are full); false stops the transfer.
  std::function<bool(size_t bytes)> onBlock;
  size_t blockSize = 2500;
  // Called with the finished part file before it is renamed onto the target; false rejects it.
  std::function<bool(const std::filesystem::path& part)> check;
  // Asks proxies for a fresh copy ("Cache-Control: no-cache"), so no stale "version.inf" comes back.
  bool noCache = true;
};

class CHTTP {
 public:
  // An unconnected session; name is sent as the User-Agent.
  explicit CHTTP(std::string name);
  virtual ~CHTTP();
  CHTTP(const CHTTP&) = delete;
  CHTTP& operator=(const CHTTP&) = delete;

  const std::string& name() const { return name_; }
  // "host:port" (or "http://host:port") of the proxy; blanks only = direct.
  void setProxy(std::string proxy) { proxy_ = std::move(proxy); }
  const std::string& proxy() const { return proxy_; }

  // Checks that a connection to the server (to the proxy when one is set) can be made within the
  // connect time-out, and keeps the server for the downloads. False for an address that is no
  // "http://" or "https://" server, or when no connection comes; lastError says why.
  bool CONNECTREMOTE(std::string_view server);
  bool connected() const { return connected_; }
  // The remote folder later names are taken in ("/updates/merovista9/").
  void SETCURDIR(std::string_view folder) { folder_ = std::string(folder); }
  const std::string& GETCURDIR() const { return folder_; }
  // The URL of a remote name in the current folder (name percent-encoded); "" for a refused name.
  std::string urlOf(std::string_view remoteName) const;
  // Fetches the remote name into the local path (1 MB at most). False when the name or the path is
  // empty or the name refused, when failIfExists is set and the local file exists, or when the
  // download did not store the file.
  bool GETFILE(std::string_view remoteName, std::string_view localPath, bool failIfExists = false);
  // The download with its options and full result.
  DownloadResult download(std::string_view remoteName, const std::filesystem::path& localPath,
                          const DownloadOptions& options);
  // Drops the connection; downloads are refused until the next CONNECTREMOTE.
  void CLOSEREMOTE();

  // The last failure of CONNECTREMOTE or a download, in German ("" after a success).
  const std::string& lastError() const { return lastError_; }
  const DownloadResult& lastResult() const { return last_; }

 private:
  struct Transfer;
  std::string name_;
  std::string proxy_;
  std::string server_;
  std::string folder_;
  bool connected_ = false;
  void* handle_ = nullptr;  // the easy handle kept between downloads for connection reuse
  std::string lastError_;
  DownloadResult last_;
};

}  // namespace mv::net
