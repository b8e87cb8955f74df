// The download clients of the update machinery on the HTTP session net::CHTTP, and the reader of the
// proxy file "LUMO_PC.ini" ([Lumo_PC] "Proxy", host:port; blanks or none = direct).
//  - MYHTTP serves the update wizard: each file arrives in blocks of 2500 bytes; after every block the
//    owner gets its byte count (BYTECOUNTER), the bar of the current file moves to
//    floor(total × 100 ÷ expected size) (0 when the expected size is 0), the GUI processes its
//    messages and the owner's CANCEL is asked; a cancel stops the transfer and keeps nothing.
//  - MYHTTP2 serves the start-up checks: the session with the proxy of the school, nothing more.
// Both keep the session's rules (net/http_client.h): a file is present after a download only when it
// came complete with a 2xx status; names with path parts are refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "controls/inifile.h"
#include "platform/net/http_client.h"

namespace mv::platform::gui {
class PROGRESSBAR;
}

namespace mv {

// The proxy file's reader: the settings-file class with its name rule (".INI" added to a name
// without ".", a bare name put into the current folder).
class LUMOINIFILE : public INIFILE {
 public:
  explicit LUMOINIFILE(std::string_view fileName) : INIFILE(fileName) {}
};

// The proxy of "LUMO_PC.ini" in the folder (with trailing separator) as written, "" when the file,
// the key or a value other than blanks is missing.
std::string proxyOfFolder(std::string_view folder);

// What MYHTTP needs of its owner, the update wizard.
class DownloadOwner {
 public:
  virtual ~DownloadOwner() = default;
  virtual void BYTECOUNTER(uint64_t bytes) = 0;
  virtual bool CANCEL() const = 0;
};

class MYHTTP : public net::CHTTP {
 public:
  // The session named name with the proxy of settingsDirectory + "LUMO_PC.ini"; bar and owner must
  // outlive it.
  MYHTTP(std::string name, platform::gui::PROGRESSBAR& bar, DownloadOwner& owner, std::string_view settingsDirectory);

  // Downloads the remote name into the local path (an empty path: the remote name). Without an
  // expected size the bar counts 10 bytes as full and the file may have 1 MB; with one the file may
  // have no more than that size. check, when set, decides over the finished file before it takes its
  // name. False only for an empty or refused remote name and when failIfExists finds the local file;
  // whether the file arrived is seen by its presence (lastResult says how it went).
  bool GETFILE(std::string_view remoteName, std::string_view localPath = {}, bool failIfExists = false,
               std::optional<uint32_t> expectedSize = std::nullopt,
               std::function<bool(const std::filesystem::path&)> check = {});
  uint32_t expectedSize() const { return expected_; }

 private:
  platform::gui::PROGRESSBAR& bar_;
  DownloadOwner& owner_;
  uint32_t expected_ = 10;
};

class MYHTTP2 : public net::CHTTP {
 public:
  // The session named name with the proxy of "LUMO_PC.ini" in CINIPFAD.
  explicit MYHTTP2(std::string name);
};

}  // namespace mv
