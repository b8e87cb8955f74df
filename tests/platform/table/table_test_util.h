// Helpers of the record-layer tests: a fresh folder per test, a failure recorder, and small builders
// of tables and raw header bytes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/table/dbserver.h"
#include "platform/table/failure.h"
#include "platform/table/table_settings.h"
#include "tests/support/temp_folder.h"

namespace mv::platform::tabletest {

class TableFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::mv::testing::freshTestFolder("mv_dbf_");
    setDeletedHidden(false);
    setExclusiveDefault(false);
    setKeyCollation(CdxCollation::Machine);
  }
  void TearDown() override {
    DBSERVER::closeAll();
    setDeletedHidden(false);
    setKeyCollation(CdxCollation::Machine);
    std::filesystem::remove_all(dir_);
  }
  std::string file(const std::string& name) const { return (dir_ / name).string(); }

  std::string readBytes(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void writeBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  std::filesystem::path dir_;
};

// Records every failure raised while it lives.
class FailureRecorder {
 public:
  FailureRecorder()
      : scope_([this](const Failure& f) {
          seen.push_back(f);
          return FailureAnswer::Fail;
        }) {}
  std::vector<Failure> seen;

 private:
  ScopedErrorHandler scope_;
};

inline DbStruct pupilLikeStruct() {
  return {{"BARCODE", 'C', 8, 0},  {"ZUNAME_S", 'C', 50, 0}, {"ID_KLASSE", 'N', 8, 0},
          {"SCHNITT", 'N', 5, 2},  {"GEB_DATUM", 'D', 8, 0}, {"LOB", 'L', 1, 0},
          {"BEMERKUNG", 'M', 10, 0}};
}

}  // namespace mv::platform::tabletest
