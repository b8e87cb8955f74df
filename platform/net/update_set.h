// The signed manifest of an update folder and the check of a downloaded set against it.
//
// Beside "version.inf" and "filelist.inf" every update folder on the server holds "Update.sha256", in
// the form `sha256sum` writes and checks (one line per file: 64 lower-case hex digits, two blanks, the
// plain name, a line feed), with lines for "version.inf", "filelist.inf" and every listed file, and
// "Update.sha256.sig": an Ed25519 signature of the manifest's bytes, 64 raw bytes or 128 hex digits,
// under the installation's public update key (64 hex digits).
//
// A set is genuine only when the signature holds, every name is plain and appears once, the manifest
// names exactly "version.inf", "filelist.inf" and the listed files, and each present file has its listed
// size and its manifest hash. Listed files ending in ".pck" may be missing: the download erases them.
// Nothing here writes a file. Strings are UTF-8 std::string.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/os/files.h"
#include "platform/runtime/status.h"

namespace mv::net {

inline constexpr std::string_view kManifestName = "Update.sha256";
inline constexpr std::string_view kSignatureName = "Update.sha256.sig";

// True when signature (64 raw bytes or 128 hex digits, blanks and line ends around them ignored) is a
// valid Ed25519 signature of message under the public key (64 hex digits).
bool verifyDetachedSignature(std::string_view message, std::string_view signature, std::string_view publicKeyHex);

// The SHA-256 of a file as 64 lower-case hex digits; nullopt when it cannot be read.
std::optional<std::string> sha256OfFile(const std::filesystem::path& file);

// The lines of a manifest: name -> hash. nullopt when a line is not of the form above, a name is not
// plain or appears twice.
std::optional<std::map<std::string, std::string>> parseManifest(std::string_view text);

// The entries (name, size text) of a file list "filelist.inf": one "name;size" a line (CR LF or LF,
// each line cut at 2048 characters), both fields trimmed of blanks; a line that does not split into
// exactly two fields at ";" is skipped.
std::vector<std::pair<std::string, std::string>> fileListEntries(std::string_view text);
// The numeric value of a size text: its leading decimal digits after blanks, 0 when there are none.
uint64_t sizeValue(std::string_view text);

// The files of a set as a check reads them, by their local names.
class SetFiles {
 public:
  virtual ~SetFiles() = default;
  virtual bool has(const std::string& name) const = 0;
  virtual std::optional<uint64_t> size(const std::string& name) const = 0;
  // 64 lower-case hex digits; nullopt when the file cannot be read.
  virtual std::optional<std::string> sha256(const std::string& name) const = 0;
  // The bytes of a small file (manifest, signature, file list); nullopt when missing or larger than cap.
  virtual std::optional<std::string> smallFile(const std::string& name, uint64_t cap) const = 0;
};

// A manifest whose signature held.
class SignedManifest {
 public:
  // Reads manifest and signature (1 MB at most each) and checks the signature; nullopt when either is
  // missing, malformed or the signature does not hold.
  static std::optional<SignedManifest> load(const std::filesystem::path& manifest,
                                            const std::filesystem::path& signature, std::string_view publicKeyHex);
  // The same on bytes already read.
  static std::optional<SignedManifest> fromBytes(std::string_view manifest, std::string_view signature,
                                                 std::string_view publicKeyHex);
  bool lists(const std::string& name) const { return hashes_.count(name) > 0; }
  // Whether the file has the hash the manifest gives for name (and, when size is given, that size).
  bool matches(const std::string& name, const std::filesystem::path& file,
               std::optional<uint64_t> size = std::nullopt) const;
  // The same for the file of a set listed under name, found under file.
  bool matches(const std::string& name, const SetFiles& files, const std::string& file,
               std::optional<uint64_t> size = std::nullopt) const;
  const std::map<std::string, std::string>& hashes() const { return hashes_; }

 private:
  std::map<std::string, std::string> hashes_;
};

// The outcome of a set check: ok, or the German reason (naming the file).
struct UpdateSetCheck {
  bool ok = false;
  std::string failure;
};

// A set read once into sealed copies (platform/os/files.h): whatever a check, a version read or an
// unpacking reads of it afterwards are the very bytes that were read, whatever happens to the folder.
class SealedSet : public SetFiles {
 public:
  // Reads from folder the manifest, its signature, versionFile, "filelist.inf" and every other file
  // the manifest names, each found in any letter case, plain files only, each opened once and at most
  // maxBytes long. Files that are not there are left out (the check says what is missing); a file
  // that cannot be read fails.
  static platform::Result<SealedSet> read(const std::filesystem::path& folder, std::string_view versionFile,
                                          uint64_t maxBytes);
  // The copy of the file of that local name; null when the set has none.
  const platform::SealedCopy* file(const std::string& name) const;
  bool has(const std::string& name) const override { return file(name) != nullptr; }
  std::optional<uint64_t> size(const std::string& name) const override;
  std::optional<std::string> sha256(const std::string& name) const override;
  std::optional<std::string> smallFile(const std::string& name, uint64_t cap) const override;

 private:
  std::map<std::string, platform::SealedCopy> files_;
};

// Checks a set under the key. versionFile is the local name of the file the manifest lists as
// "version.inf" (the forms update renames it); requiredFile, when given, must be one of the listed files
// and present (the updater to be started).
UpdateSetCheck verifyUpdateSet(const SetFiles& files, std::string_view publicKeyHex,
                               std::string_view versionFile = "version.inf", std::string_view requiredFile = {});
// The same for the downloaded set in folder (with trailing separator or not).
UpdateSetCheck verifyUpdateSet(const std::filesystem::path& folder, std::string_view publicKeyHex,
                               std::string_view versionFile = "version.inf", std::string_view requiredFile = {});

}  // namespace mv::net
