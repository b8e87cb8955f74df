// Fixture of the declaration tests: a fresh school tree per test (root with data, forms, wording and
// NKK folders under an installation root), the settings-store keys pointing at it, and the settings
// store restored afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/settings/globals.h"
#include "data/tables.h"
#include "tests/support/temp_folder.h"

namespace mv::testing {

using platform::Usual;

class SchoolTree : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = freshTestFolder("mvdecl_");
    for (const char* sub : {"001/MRVDaten", "001/Formulare", "001/Formulierungen", "001/NKK", "elsewhere"})
      std::filesystem::create_directories(base_ / sub);
    SETGLOBAL(key::CINIPFAD, Usual(dir("001")));
    SETGLOBAL(key::CDATPFAD, Usual(dir("001/MRVDaten")));
    SETGLOBAL(key::CFORMPFAD, Usual(dir("001/Formulare")));
  }
  void TearDown() override {
    AXITGLOBAL();
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }
  // A folder below the tree as the settings store holds it: ending in one separator.
  std::string dir(const std::string& sub) const { return (base_ / sub / "").lexically_normal().string(); }
  std::string file(const std::string& sub) const { return (base_ / sub).lexically_normal().string(); }

  std::filesystem::path base_;
};

}  // namespace mv::testing
