// Folders a benchmark program makes below the temporary folder, removed when the program ends: at its
// normal end, after a benchmark stopped with an error, and when it is interrupted (SIGINT, SIGTERM,
// SIGHUP). What a benchmark writes for the whole run (a large data folder, its archives) lives in one.
#pragma once

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace mv::bench {

namespace scratch_detail {

struct Registry {
  std::mutex mutex;
  std::vector<std::filesystem::path> folders;
  ~Registry() { removeAll(); }
  void removeAll() {
    std::error_code ec;
    for (const std::filesystem::path& f : folders) std::filesystem::remove_all(f, ec);
    folders.clear();
  }
};

inline Registry& registry() {
  static Registry r;
  return r;
}

// Removes the folders and ends the program by the signal as it would have ended without the handler.
inline void onSignal(int signal) {
  registry().removeAll();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace scratch_detail

// The folder <temporary folder>/<tag><process id>, made (empty) on the first call and removed at the
// program's end; later calls with the same tag give the same folder.
inline std::filesystem::path scratchFolder(const std::string& tag) {
  scratch_detail::Registry& r = scratch_detail::registry();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / (tag + std::to_string(::getpid()));
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const std::filesystem::path& f : r.folders)
    if (f == folder) return folder;
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder);
  if (r.folders.empty())
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, scratch_detail::onSignal);
  r.folders.push_back(folder);
  return folder;
}

}  // namespace mv::bench
