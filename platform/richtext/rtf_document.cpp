// Normalisation and plain-text view of the neutral rich-text document.
#include "platform/richtext/rtf_document.h"

#include <algorithm>
#include <string_view>

namespace mv::platform {

namespace {
constexpr std::string_view kLineBreak = "\xE2\x80\xA8";  // U+2028 in UTF-8
}  // namespace

std::string Paragraph::text() const {
  std::string out;
  for (const Run& r : runs) out += r.text;
  return out;
}

void RtfDocument::normalize() {
  auto fixSize = [](CharFormat& f) { f.halfPoints = std::clamp(f.halfPoints, 1, kMaxHalfPoints); };
  for (Paragraph& p : paragraphs) {
    // One spelling per paragraph format: single spacing is never "multiple", tab stops ascend
    // without duplicates.
    if (p.format.lineSpacing == 0) p.format.lineMultiple = false;
    auto& tabs = p.format.tabs;
    std::stable_sort(tabs.begin(), tabs.end(),
                     [](const TabStop& a, const TabStop& b) { return a.position < b.position; });
    tabs.erase(std::unique(tabs.begin(), tabs.end(),
                           [](const TabStop& a, const TabStop& b) { return a.position == b.position; }),
               tabs.end());
    fixSize(p.markFormat);
    for (Run& r : p.runs) fixSize(r.format);
    std::vector<Run> merged;
    merged.reserve(p.runs.size());
    for (Run& r : p.runs) {
      if (r.text.empty()) continue;
      if (!merged.empty() && merged.back().format == r.format) {
        merged.back().text += r.text;
      } else {
        merged.push_back(std::move(r));
      }
    }
    p.runs = std::move(merged);
    if (!p.runs.empty()) p.markFormat = p.runs.back().format;
  }
  if (paragraphs.empty()) paragraphs.emplace_back();
}

std::string RtfDocument::plainText(std::string_view separator) const {
  std::string out;
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    if (i > 0) out += separator;
    const std::string t = paragraphs[i].text();
    size_t from = 0;
    for (size_t at = t.find(kLineBreak); at != std::string::npos; at = t.find(kLineBreak, from)) {
      out.append(t, from, at - from);
      out += separator;
      from = at + kLineBreak.size();
    }
    out.append(t, from, std::string::npos);
  }
  return out;
}

}  // namespace mv::platform
