// The zip archive object: construction, properties and messages (see qorzipfile.h).
#include "utility/zip/qorzipfile.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/os/nocase.h"
#include "platform/runtime/codepage.h"

namespace mv {

namespace fs = std::filesystem;

namespace {

// The archive's name as the object keeps it: the full native path, "" for none.
std::string fullPath(const std::string& archive) {
  // Without this return an empty name could become the current folder's path and no longer mean
  // "no archive".
  if (archive.empty()) return {};
  fs::path native = platform::nativePath(archive);
  std::error_code ec;
  // With an error code the call does not throw; a failure gives an empty path, which the object
  // takes as no archive.
  if (native.is_relative()) native = fs::absolute(native, ec);
  return native.lexically_normal().string();
}

// Counts UTF-8 characters, not bytes, by stepping over each character's full length.
size_t characters(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); i += platform::utf8CharAt(text, i)) ++count;
  return count;
}

}  // namespace

// The order matters: the directory read comes last, so that it finds the code-page rule and the
// owner already set. The owner can therefore receive events before this constructor returns, and
// UNATTENDED is still off at that point.
QORZIPFILE::QORZIPFILE(const std::string& archive, QORZIPOWNER* owner) : zipSpec_(fullPath(archive)) {
  COMPRESSIONLEVEL(platform::Usual(9));
  CODEPAGE(platform::Usual(platform::Symbol("AUTO")));
  OWNER(owner);
  UPDATECONTENTS();
}

QORZIPFILE::~QORZIPFILE() = default;

std::string QORZIPFILE::FILENAME() const { return zipSpec_; }

std::string QORZIPFILE::FILENAME(const std::string& archive) {
  zipSpec_ = fullPath(archive);
  UPDATECONTENTS();
  // Read again after the update, because a failed read clears the name; the caller sees "" then.
  return zipSpec_;
}

uint32_t QORZIPFILE::ZIPDLLVERSION() const { return platform::zip::engine().zipVersion(); }

uint32_t QORZIPFILE::UNZIPDLLVERSION() const { return platform::zip::engine().unzVersion(); }

QORARRAY& QORZIPFILE::FILESARG(const QORARRAY& names) {
  filesArg_.CONTENTS(names);
  return filesArg_;
}

uint16_t QORZIPFILE::COMPRESSIONLEVEL(const platform::Usual& level) {
  // Clamping happens in 64 bits before the narrowing, so 70000 becomes 9 and not 4464. A value
  // that is no number leaves the level as it was.
  if (level.isNumber()) compressionLevel_ = static_cast<uint16_t>(std::clamp<int64_t>(level.asInteger(), 0, 9));
  return compressionLevel_;
}

// The comment is kept as stored bytes and converted on each call, so a later change of CODEPAGE
// shows here without a new read.
std::string QORZIPFILE::ZIPCOMMENT() const { return _CONVERTCODEPAGE(zipComment_); }

// Changing the rule does not read the directory again: the names in CONTENTS keep their earlier
// conversion until UPDATECONTENTS runs. Set the rule before FILENAME to have it apply to a new
// archive.
platform::Symbol QORZIPFILE::CODEPAGE(const platform::Usual& rule) {
  if (rule.isSymbol()) {
    const platform::Symbol s = rule.asSymbol();
    if (s == platform::Symbol("AUTO") || s == platform::Symbol("NONE") || s == platform::Symbol("OEM")) codePage_ = s;
  }
  return codePage_;
}

const std::string& QORZIPFILE::SFXFULLPATH(const std::string& path) {
  if (!path.empty() && platform::fileExists(path)) sfxFullPath_ = path;
  return sfxFullPath_;
}

const std::string& QORZIPFILE::PASSWORD(const std::string& password) {
  // The limit is in characters, so 256 two-byte letters (512 bytes) still pass. An empty password
  // passes too and clears the old one.
  if (characters(password) <= platform::zip::kMaxPassword) password_ = password;
  return password_;
}

platform::zip::NameRule QORZIPFILE::nameRule() const {
  if (codePage_ == platform::Symbol("NONE")) return platform::zip::NameRule::None;
  if (codePage_ == platform::Symbol("OEM")) return platform::zip::NameRule::Oem;
  return platform::zip::NameRule::Auto;
}

std::string QORZIPFILE::_CONVERTCODEPAGE(std::string_view text) const {
  return platform::zip::decodeEntryText(text, false, nameRule(), hostVersionNo_, madeByVersion_);
}

void QORZIPFILE::notifyDirUpdate() {
  if (owner_) owner_->ONQORZIPDIRUPDATE();
}

void QORZIPFILE::sendMessage(int32_t number, const std::string& text) {
  if (owner_) owner_->ONQORZIPMESSAGE(number, text);
}

std::string QORZIPFILE::_LOADZIPSTR(uint32_t number, const std::string& fallback) const {
  std::string text = QORLOADSTRING(number);
  return text.empty() ? fallback : text;
}

QORZIPFILE& QORZIPFILE::_SHOWZIPMESSAGE(uint32_t number, const std::string& extra) {
  const std::string text =
      _LOADZIPSTR(number, "No String Table bound to executable\r\nMissing String ID is: " + std::to_string(number)) + extra;
  // Stored before the box and the event, so an owner that asks for MESSAGE or ERRCODE while
  // handling the event gets this message.
  message_ = text;
  errCode_ = static_cast<int32_t>(number);
  if (!unattended_) QORMESSAGESTOP(text, messageCaption_);
  sendMessage(0, text);
  return *this;
}

QORZIPFILE& QORZIPFILE::_SHOWEXCEPTIONERROR(const QORZIPFILEERROR& error) {
  // LDISPLAYMSG holds back the box only; the owner, ERRCODE and MESSAGE still receive the error.
  if (error.LDISPLAYMSG && !unattended_) QORMESSAGESTOP(error.DESCRIPTION, messageCaption_);
  sendMessage(0, error.DESCRIPTION);
  errCode_ = error.NRESIDENT;
  message_ = error.DESCRIPTION;
  return *this;
}

bool QORZIPFILE::COPY(const std::string& target) {
  if (zipSpec_.empty() || target.empty()) return false;
  std::error_code ec;
  // An existing target is replaced. The error code turns a failed copy into false instead of an
  // exception.
  return fs::copy_file(zipSpec_, platform::nativePath(target), fs::copy_options::overwrite_existing, ec) && !ec;
}

std::optional<QCursor> QORCURSORWAIT() {
  // The cast also fails for an application object without a GUI, which has no cursor to set.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return std::nullopt;
  std::optional<QCursor> former;
  // Copied before the new cursor is set, since the pointer refers to Qt's own entry. Qt stacks
  // override cursors, so every call that sets one needs its own restoreOverrideCursor.
  if (const QCursor* c = QGuiApplication::overrideCursor()) former = *c;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  return former;
}

// set_ records whether a cursor was pushed, so the destructor takes off just that one and nested
// scopes unwind in order.
ZipWaitCursor::ZipWaitCursor() : set_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
  if (set_) QORCURSORWAIT();
}

ZipWaitCursor::~ZipWaitCursor() {
  if (set_) QGuiApplication::restoreOverrideCursor();
}

std::string QORFILEEXTENSION(std::string_view path) {
  // Searching from the end lets the last dot win: "a.tar.gz" gives ".gz", while "a.b/c" meets the
  // separator first and gives "". The index runs one ahead of the character so that the unsigned
  // counter stops at 0 without wrapping.
  for (size_t i = path.size(); i > 0; --i) {
    const char c = path[i - 1];
    if (c == '.') return std::string(path.substr(i - 1));
    if (c == '\\' || c == '/' || c == ':') return {};
  }
  return {};
}

}  // namespace mv
