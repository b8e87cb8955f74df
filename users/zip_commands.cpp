// The zip commands (see zip_commands.h).
#include "users/zip_commands.h"

#include <QApplication>
#include <chrono>
#include <memory>

#include "core/messages/dlganzeige.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/settings/installation.h"
#include "platform/zip/folder_zip.h"

namespace mv {

using platform::Status;
namespace zip = platform::zip;

namespace {

std::function<bool(const std::string&)>& progressHook() {
  static std::function<bool(const std::string&)> hook;
  return hook;
}

// The wait window and the wait cursor of one command, while a QApplication runs; the window lets
// pending window messages run now and then while the component works.
class Waiting {
 public:
  Waiting(platform::gui::WINDOW* owner, const char* caption, std::string_view text)
      : text_(std::string(text) + " Bitte warten...") {
    if (!QApplication::instance()) return;
    window_ = std::make_unique<DLGANZEIGE>(owner);
    window_->CAPTION(QString::fromUtf8(caption));
    window_->SHOW();
    window_->ANZEIGE(text_);
    SANDUHR(0);
  }
  ~Waiting() {
    if (!window_) return;
    window_->ENDDIALOG();
    SANDUHR(1);
  }
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;

  zip::FolderProgress progress() {
    return [this](const std::string& entry, uint64_t, uint64_t) {
      const auto now = std::chrono::steady_clock::now();
      if (window_ && now - shown_ > std::chrono::milliseconds(100)) {
        shown_ = now;
        window_->ANZEIGE(text_);
      }
      return progressHook() ? progressHook()(entry) : false;
    };
  }

 private:
  std::string text_;
  std::unique_ptr<DLGANZEIGE> window_;
  std::chrono::steady_clock::time_point shown_ = std::chrono::steady_clock::now();
};

Status statusOf(const zip::FolderResult& r) {
  if (r.ok()) return Status::ok();
  return Status::error(r.detail, 0, static_cast<int>(r.outcome));
}

// A setting that must be a whole number above 0; 0 for anything else (the default then).
uint64_t wholeNumberAboveZero(const std::string& text) {
  if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoull(text);
}

// The installation's limits of an unpack; the engine's defaults where none is set.
zip::UnpackLimits unpackLimits() {
  const InstallationSettings installation = installationSettings();
  zip::UnpackLimits limits;
  if (const uint64_t entries = wholeNumberAboveZero(installation.zipMaxEntries); entries > 0) limits.maxEntries = entries;
  if (const uint64_t ratio = wholeNumberAboveZero(installation.zipMaxRatio); ratio > 0 && ratio <= UINT32_MAX) {
    limits.maxRatio = static_cast<uint32_t>(ratio);
  }
  return limits;
}

Status pack(platform::gui::WINDOW* owner, const char* caption, const platform::Symbol& passwordKey,
            std::string_view folder, std::string_view archive, std::string_view text) {
  Waiting waiting(owner, caption, text);
  return statusOf(zip::FolderZip(folder, archive, globalString(passwordKey), waiting.progress()));
}

Status unpack(platform::gui::WINDOW* owner, const char* caption, const platform::Symbol& passwordKey,
              std::string_view archive, std::string_view folder, std::string_view text) {
  Waiting waiting(owner, caption, text);
  return statusOf(zip::FolderUnZip(archive, folder, globalString(passwordKey), false, waiting.progress(), unpackLimits()));
}

}  // namespace

Status ZIPPEN(platform::gui::WINDOW* owner, std::string_view folder, std::string_view archive, std::string_view,
              std::string_view text) {
  return pack(owner, "Sicherheitskopie", key::ZIPPW, folder, archive, text);
}

Status UNZIPPEN(platform::gui::WINDOW* owner, std::string_view archive, std::string_view folder, std::string_view,
                std::string_view text) {
  return unpack(owner, "Sicherheitskopie", key::ZIPPW, archive, folder, text);
}

Status ZIPPENEXPORT(platform::gui::WINDOW* owner, std::string_view folder, std::string_view archive, std::string_view,
                    std::string_view text) {
  return pack(owner, "Daten exportieren", key::ZIPPWEXPORT, folder, archive, text);
}

Status UNZIPPENEXPORT(platform::gui::WINDOW* owner, std::string_view archive, std::string_view folder,
                      std::string_view, std::string_view text) {
  return unpack(owner, "Daten importieren", key::ZIPPWEXPORT, archive, folder, text);
}

Status testBackupArchive(std::string_view archive) {
  return statusOf(zip::FolderTest(archive, globalString(key::ZIPPW)));
}

void setZipCommandProgressForTesting(std::function<bool(const std::string& entry)> progress) {
  progressHook() = std::move(progress);
}

}  // namespace mv
