// Reading printed PDF files back by word position (pdftotext -bbox), and keeping their pages as PNG
// artefacts (pdftoppm), for the tests that check where a value stands on a printed form.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/core/shell_fixture.h"
#include "tests/support/outside_tool.h"

namespace mv::testing {

// One word of a page, its box in millimetres from the page's top-left corner.
struct PdfWord {
  int page = 0;  // from 1
  std::string text;
  double left = 0, top = 0, right = 0, bottom = 0;
  double centreX() const { return (left + right) / 2; }
  double centreY() const { return (top + bottom) / 2; }
};

// Every word of the PDF in reading order ("" text or no words when it cannot be read).
inline std::vector<PdfWord> pdfWords(const std::filesystem::path& pdf) {
  const std::string html = commandOutput("pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null");
  std::vector<PdfWord> words;
  const std::regex item(
      R"re(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  constexpr double kMmPerPoint = 25.4 / 72;
  int page = 0;
  for (auto it = std::sregex_iterator(html.begin(), html.end(), item); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (!m[1].matched) {
      ++page;
      continue;
    }
    PdfWord w;
    w.page = page;
    w.left = std::stod(m[1]) * kMmPerPoint;
    w.top = std::stod(m[2]) * kMmPerPoint;
    w.right = std::stod(m[3]) * kMmPerPoint;
    w.bottom = std::stod(m[4]) * kMmPerPoint;
    w.text = m[5];
    for (auto [entity, plain] : {std::pair<const char*, const char*>{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"},
                                 {"&quot;", "\""}, {"&apos;", "'"}}) {
      for (size_t at; (at = w.text.find(entity)) != std::string::npos;) w.text.replace(at, std::strlen(entity), plain);
    }
    words.push_back(std::move(w));
  }
  return words;
}

// The words of the same line as word (its vertical centre within the other's box), left to right.
inline std::vector<PdfWord> lineOf(const std::vector<PdfWord>& words, const PdfWord& word) {
  std::vector<PdfWord> line;
  for (const PdfWord& w : words) {
    if (w.page == word.page && word.centreY() > w.top && word.centreY() < w.bottom) line.push_back(w);
  }
  std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
  return line;
}

// The first word with exactly that text on the page (0: any page); nullptr when there is none.
inline const PdfWord* findWord(const std::vector<PdfWord>& words, const std::string& text, int page = 0) {
  for (const PdfWord& w : words)
    if (w.text == text && (page == 0 || w.page == page)) return &w;
  return nullptr;
}

// Keeps every page of the PDF as <name>-<n>.png in the artefact folder; the number of pages written.
inline int keepPagesAsPng(const std::filesystem::path& pdf, const std::string& name) {
  const std::filesystem::path base = artefactFolder() / name;
  auto ours = [&](const std::filesystem::path& p) {
    return p.filename().string().rfind(name + "-", 0) == 0 && p.extension() == ".png";
  };
  for (const auto& entry : std::filesystem::directory_iterator(artefactFolder()))
    if (ours(entry.path())) std::filesystem::remove(entry.path());
  commandOutput("pdftoppm -r 60 -png '" + pdf.string() + "' '" + base.string() + "' 2>/dev/null");
  int pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(artefactFolder())) pages += ours(entry.path());
  return pages;
}

}  // namespace mv::testing
