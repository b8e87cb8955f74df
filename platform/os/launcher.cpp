// The desktop launcher over dbus-send and xdg-open (see launcher.h).
#include "platform/os/launcher.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/os/process.h"

namespace mv::platform {

namespace fs = std::filesystem;

namespace {

Launcher* g_replacement = nullptr;

std::string absoluteNative(std::string_view file) {
  fs::path native = nativePath(file);
  std::error_code ec;
  fs::path absolute = fs::absolute(native, ec);
  return (ec ? native : absolute).lexically_normal().string();
}

Status startFound(const std::string& program, const std::vector<std::string>& arguments, bool wait,
                  int* exitCode = nullptr) {
  const std::string path = findOnPath(program);
  if (path.empty()) return Status::error("Das Programm \"" + program + "\" wurde nicht gefunden.");
  ProcessOptions options;
  options.wait = wait;
  Result<int> started = startProcess(path, arguments, options);
  if (!started) return started.status();
  if (exitCode) *exitCode = *started;
  return Status::ok();
}

}  // namespace

Status Launcher::openAddress(std::string_view address) {
  return startFound("xdg-open", {std::string(address)}, /*wait=*/false);
}

Status Launcher::openAddressWatched(std::string_view address, std::function<void()>) { return openAddress(address); }

Status Launcher::openWithDefaultWatched(std::string_view file, std::function<void()>) { return openWithDefault(file); }

namespace {

// "xdg-open" with the one argument, watched: an exit with a failure within kOpenerFailureWindowSeconds
// of the start calls failedLater (it found no program for the address or the file).
Status openWatched(const std::string& argument, std::function<void()> failedLater) {
  const std::string path = findOnPath("xdg-open");
  if (path.empty()) return Status::error("Das Programm \"xdg-open\" wurde nicht gefunden.");
  ProcessOptions options;
  const auto started = std::chrono::steady_clock::now();
  options.ended = [started, failedLater = std::move(failedLater)](int code) {
    if (code != 0 && failedLater &&
        std::chrono::steady_clock::now() - started < std::chrono::seconds(kOpenerFailureWindowSeconds))
      failedLater();
  };
  Result<int> run = startProcess(path, {argument}, options);
  return run ? Status::ok() : run.status();
}

}  // namespace

Status DesktopLauncher::openAddressWatched(std::string_view address, std::function<void()> failedLater) {
  return openWatched(std::string(address), std::move(failedLater));
}

Status DesktopLauncher::openWithDefaultWatched(std::string_view file, std::function<void()> failedLater) {
  return openWatched(absoluteNative(file), std::move(failedLater));
}

Launcher& launcher() {
  static DesktopLauncher desktop;
  return g_replacement ? *g_replacement : desktop;
}

void setLauncher(Launcher* replacement) { g_replacement = replacement; }

std::string fileUri(std::string_view nativePath) { return "file://" + escapeUriPath(nativePath); }

std::string findOnPath(std::string_view program) {
  if (program.find('/') != std::string_view::npos) return std::string(program);
  const char* path = std::getenv("PATH");
  std::string_view rest(path ? path : "/usr/bin:/bin");
  while (true) {
    const size_t colon = rest.find(':');
    const std::string folder(rest.substr(0, colon));
    if (!folder.empty()) {
      const fs::path candidate = fs::path(folder) / std::string(program);
      std::error_code ec;
      if (fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    if (colon == std::string_view::npos) return "";
    rest.remove_prefix(colon + 1);
  }
}

Status DesktopLauncher::showSelectedAndWait(const std::string& nativeFile) {
  int code = -1;
  const Status called =
      startFound("dbus-send",
                 {"--session", "--print-reply", "--reply-timeout=10000", "--dest=org.freedesktop.FileManager1",
                  "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
                  "array:string:" + fileUri(nativeFile), "string:"},
                 /*wait=*/true, &code);
  if (called && code == 0) return Status::ok();
  // No file manager on the bus: its folder, without the selection.
  return startFound("xdg-open", {fs::path(nativeFile).parent_path().string()}, /*wait=*/true);
}

Status DesktopLauncher::showSelected(std::string_view file) {
  const std::string native = absoluteNative(file);
  if (findOnPath("dbus-send").empty() && findOnPath("xdg-open").empty())
    return Status::error("Es ist kein Dateimanager eingerichtet (dbus-send und xdg-open fehlen).");
  std::thread([native] { (void)showSelectedAndWait(native); }).detach();
  return Status::ok();
}

Status DesktopLauncher::openWithDefault(std::string_view file) {
  return startFound("xdg-open", {absoluteNative(file)}, /*wait=*/false);
}

}  // namespace mv::platform
