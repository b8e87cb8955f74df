// The declaration generator refuses faulty declaration files with a message naming the file and
// writes nothing for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"

namespace {

int generate(const std::filesystem::path& out, const std::string& declText) {
  std::filesystem::create_directories(out);
  {
    std::ofstream f(out / "kaputt.json");
    f << declText;
  }
  std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3 " : "python3 ";
  std::string cmd = python + std::string(MEROVISTA_SOURCE_DIR) + "/data/gen/gen_declarations.py '" +
                    (out / "gen").string() + "' '" + (out / "kaputt.json").string() + "' 2>/dev/null";
  return std::system(cmd.c_str());
}

TEST(Generator, RefusesFaultyDeclarationFiles) {
  const std::string good =
      R"({"class": "DBKAPUTT", "name": "dbKaputt_vo", "defaultFile": "K.dbf", "file": "K.dbf", "accessors": "typed",
          "fields": [["A", "C", 1, 0]], "indexes": []})";
  const std::pair<const char*, std::string> cases[] = {
      {"not JSON", "{"},
      {"unknown type", std::string(good).replace(good.find("\"C\""), 3, "\"X\"")},
      {"field name too long", std::string(good).replace(good.find("\"A\""), 3, "\"ABCDEFGHIJK\"")},
      {"unknown accessors", std::string(good).replace(good.find("typed"), 5, "weird")},
      {"exception for an undeclared field", std::string(good).insert(1, R"("exceptions": {"B": {"caption": "x"}}, )")},
      {"folder unknown", std::string(good).insert(1, R"("folder": "mars", )")},
  };
  const mv::testing::TempFolder folder;
  const std::filesystem::path base = folder.path() / "generator_faults";
  std::filesystem::remove_all(base);
  for (const auto& [what, text] : cases) {
    std::filesystem::remove_all(base);
    EXPECT_NE(generate(base, text), 0) << what;
    EXPECT_FALSE(std::filesystem::exists(base / "gen" / "dbkaputt_vo.h")) << what;
  }
  // A file named after another class is refused; the good file is taken.
  std::filesystem::remove_all(base);
  EXPECT_NE(generate(base, std::string(good).replace(good.find("DBKAPUTT"), 8, "DBANDERS")), 0);
  std::filesystem::remove_all(base);
  EXPECT_EQ(generate(base, good), 0);
  EXPECT_TRUE(std::filesystem::exists(base / "gen" / "dbkaputt_vo.h"));
  std::filesystem::remove_all(base);
}

}  // namespace
