// The forms of GetAffixword and the export against unmunch (hunspell-tools) on an ISO-8859-1 rule and
// word file that keeps to what both read alike: single-group or literal conditions, no prefix strips or prefix conditions,
// words with suffix flags only or prefix flags only, no capital I in an affix. Per word, the word and
// its forms must be the set unmunch prints for it; the export holds exactly those lines.
#include "spellcheck/engine/affix_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "spellcheck/engine/message_seam.h"
#include "spellcheck/engine/text.h"
#include "tests/support/outside_tool.h"
#include "tests/support/temp_folder.h"

namespace mv::spellcheck {
namespace {

namespace fs = std::filesystem;

const std::string kData = std::string(MEROVISTA_SOURCE_DIR) + "/tests/spellcheck/data/";


std::vector<std::string> splitLines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find(end, from)) != std::string::npos; from = at + end.size()) {
    lines.push_back(text.substr(from, at - from));
  }
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

// What unmunch prints for one dictionary line (bytes, ISO-8859-1).
std::set<std::string> unmunch(const std::string& dicLine, const fs::path& work) {
  const fs::path dic = work / "one.dic";
  {
    std::ofstream out(dic, std::ios::binary);
    out << "1\n" << dicLine << "\n";
  }
  const std::string command = "unmunch '" + dic.string() + "' '" + kData + "affix_oracle.aff' 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  for (size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  if (pipe) {
    EXPECT_EQ(pclose(pipe), 0) << command;
  }
  const auto lines = splitLines(output, "\n");
  return {lines.begin(), lines.end()};
}

TEST(AffixOracleTest, FormsAndExportAgreeWithUnmunch) {
  MV_REQUIRE_TOOL(!mv::testing::programOnPath("unmunch").empty(), "unmunch (Debian hunspell-tools)");
  AffixTable rules;
  ASSERT_TRUE(rules.ParseAffixText(fromCp1252(mv::testing::readFile(kData + "affix_oracle.aff"))));
  rules.setUppercaseI(true);
  const auto dicLines = splitLines(mv::testing::readFile(kData + "affix_oracle.dic"), "\n");
  ASSERT_GT(dicLines.size(), 30u);
  const mv::testing::TempFolder workFolder;
  const fs::path work = workFolder.path();

  CHive store;
  size_t expectedLines = 0;
  std::multiset<std::string> expectedExport;
  for (size_t i = 1; i < dicLines.size(); ++i) {  // line 0 holds the count
    const std::string& line = dicLines[i];
    const size_t slash = line.find('/');
    const std::u16string word = fromCp1252(line.substr(0, slash));
    const std::u16string flags = slash == std::string::npos ? u"" : fromCp1252(line.substr(slash + 1));
    store.Add(flags, Variant(word));

    std::set<std::string> ours = {toCp1252(word)};
    for (char16_t f : flags) {
      const std::string forms = toCp1252(rules.GetAffixword(word, std::u16string(1, f)));
      for (const std::string& form : splitLines(forms, ",")) {
        if (!form.empty()) ours.insert(form);
      }
    }
    const std::set<std::string> theirs = unmunch(line, work);
    EXPECT_EQ(ours, theirs) << toUtf8(fromCp1252(line));
    expectedLines += theirs.size();
    expectedExport.insert(theirs.begin(), theirs.end());
  }

  MessageSeam previous = SetMessageSeam([](const std::u16string&, const std::u16string&) {});
  const int64_t written = rules.buildallwordsfile(store, work.string());
  SetMessageSeam(std::move(previous));
  EXPECT_EQ(written, static_cast<int64_t>(expectedLines));
  const std::string file = mv::testing::readFile(work / "spellwords.txt");
  ASSERT_GE(file.size(), 2u);
  EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
  const auto lines = splitLines(file, "\r\n");
  EXPECT_EQ(std::multiset<std::string>(lines.begin(), lines.end()), expectedExport);
  EXPECT_EQ(lines.front(), "Hund");
  EXPECT_NE(file.find("B\xE4ren\r\n"), std::string::npos) << "umlauts as single bytes";
}

}  // namespace
}  // namespace mv::spellcheck
