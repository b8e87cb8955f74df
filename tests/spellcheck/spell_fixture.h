// Small helpers of the spell checker's tests: a folder of the test's own, whole-file bytes, and a
// catcher that reads the engine's messages instead of showing them.
#pragma once

#include "spellcheck/engine/message_seam.h"
#include "spellcheck/engine/text.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mv::spellcheck {

namespace fs = std::filesystem;

struct MessageCatcher {
  MessageCatcher() {
    previous = SetMessageSeam([this](const std::u16string& text, const std::u16string& title) {
      texts.push_back(toUtf8(text));
      titles.push_back(toUtf8(title));
    });
  }
  ~MessageCatcher() { SetMessageSeam(std::move(previous)); }
  std::vector<std::string> texts;
  std::vector<std::string> titles;
  MessageSeam previous;
};

// This test process's own temporary folder (removed when the process ends), so two runs of the
// tests at once never share a folder.
inline const fs::path& processFolder() {
  static const mv::testing::TempFolder folder;
  return folder.path();
}

// An empty folder below the process's own folder.
inline fs::path freshFolder(const std::string& name) {
  const fs::path dir = processFolder() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

inline std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// UTF-8 test text as the code page 1252 bytes the files hold.
inline std::string cp1252(const std::string& utf8) { return toCp1252(fromUtf8(utf8)); }

// A path as the store takes it.
inline std::u16string storePath(const fs::path& file) { return fromUtf8(file.string()); }

}  // namespace mv::spellcheck
