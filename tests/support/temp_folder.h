// A fresh, empty folder per test below the system's temporary folder, removed afterwards, and the
// byte-exact file helpers the tests share.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace mv::testing {

// The whole content of a file, byte for byte; empty when it cannot be read.
inline std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the bytes as the file's whole content, creating missing folders.
inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A new empty folder named tag + process + counter below the system's temporary folder. Its path is
// short and does not depend on where the build lies, so data paths built below it fit the width of the
// tables' path fields (user list, school list) wherever the tests run.
inline std::filesystem::path freshTestFolder(const std::string& tag) {
  static std::atomic<int> counter{0};
  std::filesystem::path base = std::filesystem::temp_directory_path();
  if (base.string().size() > 40) base = "/tmp";  // a long TMPDIR would bring the checkout's problem back
  const std::filesystem::path p = base / (tag + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1)));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

class TempFolder {
 public:
  TempFolder() : path_(freshTestFolder("mv_")) {}
  ~TempFolder() {
    std::error_code ec;
    // a test may have taken the owner's rights away
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // The folder as the program writes it: with one trailing separator.
  std::string withSep() const { return (path_ / "").string(); }

  static void write(const std::filesystem::path& p, const std::string& bytes) { writeFile(p, bytes); }
  static std::string read(const std::filesystem::path& p) { return readFile(p); }

 private:
  std::filesystem::path path_;
};

}  // namespace mv::testing
