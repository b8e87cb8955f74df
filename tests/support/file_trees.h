// Folder trees as the tests compare them: every entry below a folder with its bytes, and the names
// that differ between two such trees, for the checks that a command left everything as it was.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/strings.h"
#include "tests/support/temp_folder.h"

namespace mv::testing {

// The names of the entries directly in folder.
inline std::set<std::string> namesIn(const std::filesystem::path& folder) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

// Every file and folder below root with its bytes ("<folder>" for folders), by relative path; with
// withoutLive the live files of a data folder left out: its "MerovistaUser.INI" (directly in root) and
// the lock files (".lck", ".lock") anywhere.
inline std::map<std::string, std::string> tree(const std::filesystem::path& root, bool withoutLive = false) {
  std::map<std::string, std::string> out;
  if (!std::filesystem::exists(root)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = e.path().lexically_relative(root).string();
    if (withoutLive && (platform::UPPER(name) == "MEROVISTAUSER.INI" || name.ends_with(".lck") || name.ends_with(".lock")))
      continue;
    out[name] = e.is_directory() ? "<folder>" : readFile(e.path());
  }
  return out;
}

// The names whose bytes differ between two trees (missing on one side included), for short messages.
inline std::vector<std::string> differing(const std::map<std::string, std::string>& a,
                                          const std::map<std::string, std::string>& b) {
  std::vector<std::string> out;
  for (const auto& [k, v] : a)
    if (!b.count(k) || b.at(k) != v) out.push_back(k);
  for (const auto& [k, v] : b)
    if (!a.count(k)) out.push_back(k + " (new)");
  return out;
}

}  // namespace mv::testing
