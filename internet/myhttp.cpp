// The download clients of the update machinery (see myhttp.h).
#include "internet/myhttp.h"

#include "core/settings/globals.h"
#include "data/school_files.h"
#include "platform/gui/app.h"
#include "platform/gui/controls.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"

namespace mv {

// Equips HTTP sessions with the proxy read from a settings file and, for the wizard, ties a
// download to a progress bar and a cancel query. Both constructors set the proxy, so it is in
// place before a caller connects. MYHTTP::GETFILE passes a callback to the session's download,
// which reports each block to the owner and the bar and answers whether to go on.
std::string proxyOfFolder(std::string_view folder) {
  const LUMOINIFILE file(std::string(folder) + std::string(proxySettingsFile()));
  const std::string value = file.GETSTRING("Lumo_PC", "Proxy");
  return platform::ALLTRIM(value).empty() ? std::string() : value;
}

MYHTTP::MYHTTP(std::string name, platform::gui::PROGRESSBAR& bar, DownloadOwner& owner,
               std::string_view settingsDirectory)
    : CHTTP(std::move(name)), bar_(bar), owner_(owner) {
  setProxy(proxyOfFolder(settingsDirectory));
}

bool MYHTTP::GETFILE(std::string_view remoteName, std::string_view localPath, bool failIfExists,
                     std::optional<uint32_t> expectedSize, std::function<bool(const std::filesystem::path&)> check) {
  expected_ = expectedSize.value_or(10);
  // Checked before the local path is formed, since an empty localPath makes the remote name itself
  // the path on disk.
  if (remoteName.empty() || !net::isPlainRemoteName(remoteName)) return false;
  const std::filesystem::path local = platform::nativePath(localPath.empty() ? remoteName : localPath);
  std::error_code ec;
  if (failIfExists && std::filesystem::exists(local, ec)) return false;
  bar_.RANGE(0, 100);
  uint64_t total = 0;
  net::DownloadOptions o;
  o.sizeCap = expectedSize ? *expectedSize : 1u << 20;
  o.check = std::move(check);
  // total gathers the blocks of this one call, while the owner gets each block's own size. With
  // 10000 bytes expected, the second block of 2500 moves the bar to 50.
  o.onBlock = [&](size_t bytes) {
    total += bytes;
    owner_.BYTECOUNTER(bytes);
    // Not capped: a body longer than expected shows a full bar. A divisor 0 leaves the bar at 0.
    bar_.POSITION(expected_ ? static_cast<int>(std::min<uint64_t>(total * 100 / expected_, INT32_MAX)) : 0);
    // Must come before CANCEL is asked, so that a click waiting in the queue counts for this block
    // already. Other GUI handlers can therefore run in the middle of a download.
    platform::gui::APP::pumpPendingEvents();
    return !owner_.CANCEL();
  };
  download(remoteName, local, o);
  return true;
}

MYHTTP2::MYHTTP2(std::string name) : CHTTP(std::move(name)) { setProxy(proxyOfFolder(globalString(key::CINIPFAD))); }

}  // namespace mv
