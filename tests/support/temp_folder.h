// A fresh, empty folder per test below the test program's working folder, removed afterwards, and the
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

class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    // short, so that paths built below it stay within the width of path fields
    path_ = std::filesystem::absolute("tmp_" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1)));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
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
