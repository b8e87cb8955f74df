// Helpers shared by the index file tests: a fresh folder per test and small key builders.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/table/cdx_bag.h"
#include "tests/support/temp_folder.h"

namespace mv::platform::cdxtest {

// A fresh, empty folder below the temporary folder, removed afterwards.
class CdxFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::mv::testing::freshTestFolder("mv_cdx_");
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string file(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

inline CdxTagInfo tagSpec(std::string name, std::string keyExpr, int keyLen,
                          CdxKeyType type = CdxKeyType::Character) {
  CdxTagInfo t;
  t.name = std::move(name);
  t.keyExpr = std::move(keyExpr);
  t.keyLen = keyLen;
  t.keyType = type;
  return t;
}

// Every (key, recno) of the tag in cursor order, or a failure text as the only key.
inline std::vector<std::pair<std::string, uint32_t>> walkAll(CdxBag& bag, const std::string& tag) {
  std::vector<std::pair<std::string, uint32_t>> out;
  auto c = bag.cursor(tag);
  if (!c) return {{"FEHLER: " + c.status().message(), 0}};
  Status s = c->first();
  while (s && c->valid()) {
    out.emplace_back(std::string(c->key()), c->recno());
    s = c->next();
  }
  if (!s) return {{"FEHLER: " + s.message(), 0}};
  return out;
}

}  // namespace mv::platform::cdxtest
