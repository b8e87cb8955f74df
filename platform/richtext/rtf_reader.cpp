// RTF reader. One pass over the bytes with a stack of group states; every index is checked against
// the input size before use. Destinations that carry no body text (font and colour tables excepted,
// which are read) are skipped as a whole, braces counted, "\binN" data stepped over by its length.
// Group nesting deeper than kMaxDepth shares the state of the deepest level, so a hostile text
// cannot make the stack grow without bound.
#include "platform/richtext/rtf_reader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "platform/runtime/codepage.h"

namespace mv::platform {

namespace {

constexpr size_t kMaxDepth = 256;
constexpr size_t kMaxWordLength = 32;
constexpr int kMaxTwips = 31680;
// More tab stops than any line can use; the cap also keeps a hostile text from copying a huge tab
// list into each of its paragraphs.
constexpr size_t kMaxTabs = 64;

void appendCodePoint(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
    return;
  }
  // Number of continuation bytes and the lead byte's marker.
  const int extra = cp < 0x800 ? 1 : cp < 0x10000 ? 2 : 3;
  static constexpr std::array<unsigned char, 4> kLead = {0x00, 0xC0, 0xE0, 0xF0};
  out.push_back(static_cast<char>(kLead[extra] | (cp >> (6 * extra))));
  for (int k = extra - 1; k >= 0; --k) out.push_back(static_cast<char>(0x80 | ((cp >> (6 * k)) & 0x3F)));
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class Dest { Body, Skip, FontTable, ColorTable };

struct State {
  Dest dest = Dest::Body;
  int font = -1;  // -1: the default font (\deff)
  int halfPoints = 24;
  bool bold = false, italic = false, underline = false, strike = false, hidden = false;
  int color = 0;  // index into the colour table; 0 and unknown indexes are automatic
  int uc = 1;
  ParaFormat para;
  TabKind pendingTab = TabKind::Left;
};

// Destinations whose content is not body text.
bool isSkippedDestination(std::string_view w) {
  static constexpr std::array<std::string_view, 52> kNames = {
      "stylesheet", "info", "pict", "object", "objdata", "header", "headerl", "headerr", "headerf",
      "footer", "footerl", "footerr", "footerf", "footnote", "annotation", "atnauthor", "atnid",
      "fldinst", "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl",
      "filetbl", "pgdsctbl", "themedata", "colorschememapping", "datastore", "latentstyles", "pn",
      "shp", "shpinst", "nonshppict", "template", "userprops", "docvar", "bkmkstart", "bkmkend",
      "xe", "tc", "txe", "rxe", "private", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc",
      "aftncn", "formfield", "datafield"};
  return std::find(kNames.begin(), kNames.end(), w) != kNames.end();
}

// Control words that stand for one character.
char32_t specialCharacter(std::string_view w) {
  static const std::map<std::string_view, char32_t> kChars = {
      {"tab", U'\t'},       {"line", 0x2028},     {"emdash", 0x2014},    {"endash", 0x2013},
      {"emspace", 0x2003},  {"enspace", 0x2002},  {"qmspace", 0x2005},   {"bullet", 0x2022},
      {"lquote", 0x2018},   {"rquote", 0x2019},   {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
      {"zwj", 0x200D},      {"zwnj", 0x200C},     {"cell", U'\t'},       {"nestcell", U'\t'}};
  auto it = kChars.find(w);
  return it == kChars.end() ? 0 : it->second;
}

class Parser {
 public:
  Parser(std::string_view in, RtfTextEncoding enc) : in_(in), enc_(enc) {}

  RtfDocument parseRtf(RtfReadInfo& info);
  RtfDocument parsePlain();

 private:
  State& st() { return stack_.back(); }
  void openGroup();
  bool closeGroup();  // false when the outer group closed
  void controlWord(std::string_view word, bool hasParam, int param);
  void controlSymbol(char c);
  void character(char32_t cp);
  void endParagraph();
  CharFormat currentFormat() const;
  void finishFontName();

  std::string_view in_;
  RtfTextEncoding enc_;
  std::vector<State> stack_;
  size_t overflowDepth_ = 0;  // groups opened beyond kMaxDepth
  bool groupStart_ = false;   // the next token is the first of a group
  int ucSkip_ = 0;            // fallback characters still to skip after \uN
  char32_t highSurrogate_ = 0;

  int deff_ = 0;
  std::map<int, std::string> fonts_;
  int fontEntry_ = 0;
  std::string fontName_;
  std::vector<std::optional<RtfColor>> colors_;
  RtfColor colorEntry_;
  bool colorEntrySet_ = false;

  RtfDocument doc_;
  Paragraph para_;
  bool paraHasText_ = false;
};

CharFormat Parser::currentFormat() const {
  const State& s = stack_.back();
  CharFormat f;
  auto it = fonts_.find(s.font < 0 ? deff_ : s.font);
  if (it != fonts_.end()) f.font = it->second;
  f.halfPoints = s.halfPoints;
  f.bold = s.bold;
  f.italic = s.italic;
  f.underline = s.underline;
  f.strike = s.strike;
  if (s.color > 0 && static_cast<size_t>(s.color) < colors_.size()) f.color = colors_[s.color];
  return f;
}

void Parser::character(char32_t cp) {
  // Pair UTF-16 surrogates from \uN; a lone surrogate becomes the replacement character and a
  // high surrogate without its partner is dropped.
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    highSurrogate_ = cp;
    return;
  }
  if (cp >= 0xDC00 && cp <= 0xDFFF)
    cp = highSurrogate_ ? 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (cp - 0xDC00) : 0xFFFD;
  highSurrogate_ = 0;
  State& s = st();
  if (s.dest == Dest::FontTable) {
    if (cp == U';') finishFontName();
    else if (cp >= 0x20 && cp != 0x2028 && cp != 0x2029) appendCodePoint(fontName_, cp);  // names are one line
    return;
  }
  if (s.dest == Dest::ColorTable) {
    if (cp == U';') {
      colors_.push_back(colorEntrySet_ ? std::optional<RtfColor>(colorEntry_) : std::nullopt);
      colorEntry_ = RtfColor();
      colorEntrySet_ = false;
    }
    return;
  }
  if (s.dest != Dest::Body || s.hidden) return;
  if (cp < 0x20 && cp != U'\t') return;  // control characters (also from \uN or \'xx) carry no text
  CharFormat f = currentFormat();
  if (para_.runs.empty() || para_.runs.back().format != f) para_.runs.push_back(Run{std::move(f), {}});
  appendCodePoint(para_.runs.back().text, cp);
  paraHasText_ = true;
}

void Parser::finishFontName() {
  // Font names end with ';'; blanks around the name are not part of it.
  size_t a = fontName_.find_first_not_of(' '), b = fontName_.find_last_not_of(' ');
  if (a != std::string::npos) fonts_[fontEntry_] = fontName_.substr(a, b - a + 1);
  fontName_.clear();
}

void Parser::endParagraph() {
  if (st().dest != Dest::Body) return;
  para_.format = st().para;
  para_.markFormat = currentFormat();
  doc_.paragraphs.push_back(std::move(para_));
  para_ = Paragraph();
  paraHasText_ = false;
}

void Parser::openGroup() {
  ucSkip_ = 0;
  if (stack_.size() >= kMaxDepth) {
    ++overflowDepth_;
  } else {
    stack_.push_back(stack_.back());
  }
  groupStart_ = true;
}

bool Parser::closeGroup() {
  ucSkip_ = 0;
  groupStart_ = false;
  if (overflowDepth_ > 0) {
    --overflowDepth_;
    return true;
  }
  if (st().dest == Dest::FontTable && !fontName_.empty()) finishFontName();
  if (stack_.size() <= 2) return false;  // stack_[0] is a sentinel, [1] the outer group
  stack_.pop_back();
  return true;
}

void Parser::controlSymbol(char c) {
  switch (c) {
    case '\\': case '{': case '}': character(static_cast<unsigned char>(c)); break;
    case '~': character(0x00A0); break;
    case '-': character(0x00AD); break;
    case '_': character(0x2011); break;
    case '\r': case '\n': endParagraph(); break;
    case '*':
      if (groupStart_) st().dest = Dest::Skip;
      break;
    default: break;  // \| \: and unknown symbols carry nothing we show
  }
}

void Parser::controlWord(std::string_view w, bool hasParam, int param) {
  State& s = st();
  const bool first = groupStart_;
  groupStart_ = false;
  if (first && s.dest != Dest::Skip) {
    if (w == "fonttbl") { s.dest = Dest::FontTable; return; }
    if (w == "colortbl") { s.dest = Dest::ColorTable; return; }
    if (isSkippedDestination(w)) { s.dest = Dest::Skip; return; }
  }
  if (s.dest == Dest::Skip) return;
  const int p = hasParam ? param : 1;
  // Lengths beyond 22 inches (the largest page any word processor offers) are damage; they are
  // cut there so that no layout has to cope with them.
  const int len = std::clamp(hasParam ? param : 0, -kMaxTwips, kMaxTwips);
  const bool on = !hasParam || param != 0;
  if (w == "u" && hasParam) {  // also in font names
    character(static_cast<char32_t>(param < 0 ? param + 65536 : param) & 0xFFFF);
    ucSkip_ = s.uc;
    return;
  }
  if (w == "uc") { s.uc = std::clamp(p, 0, 16); return; }
  if (s.dest == Dest::FontTable) {
    if (w == "f") fontEntry_ = p;
    return;
  }
  if (s.dest == Dest::ColorTable) {
    const uint8_t v = static_cast<uint8_t>(std::clamp(p, 0, 255));
    if (w == "red") { colorEntry_.red = v; colorEntrySet_ = true; }
    else if (w == "green") { colorEntry_.green = v; colorEntrySet_ = true; }
    else if (w == "blue") { colorEntry_.blue = v; colorEntrySet_ = true; }
    return;
  }
  if (const char32_t cp = specialCharacter(w)) { character(cp); return; }
  if (w == "par" || w == "row" || w == "nestrow" || w == "sect" || w == "page") { endParagraph(); return; }
  if (w == "deff") { deff_ = p; return; }
  if (w == "deflang") { doc_.defaultLanguage = p; return; }
  // Character format.
  if (w == "plain") {
    s.font = -1; s.halfPoints = 24; s.color = 0;
    s.bold = s.italic = s.underline = s.strike = s.hidden = false;
  }
  else if (w == "f") s.font = p;
  else if (w == "fs") s.halfPoints = hasParam && param > 0 ? std::min(param, kMaxHalfPoints) : 24;
  else if (w == "b") s.bold = on;
  else if (w == "i") s.italic = on;
  else if (w == "ulnone") s.underline = false;
  else if (w == "ul" || (w.size() > 2 && w.substr(0, 2) == "ul" && w != "ulc")) s.underline = on;
  else if (w == "strike" || w == "striked") s.strike = on;
  else if (w == "v") s.hidden = on;
  else if (w == "cf") s.color = p;
  // Paragraph format.
  else if (w == "pard") s.para = ParaFormat();
  else if (w == "ql") s.para.alignment = Alignment::Left;
  else if (w == "qc") s.para.alignment = Alignment::Center;
  else if (w == "qr") s.para.alignment = Alignment::Right;
  else if (w == "qj" || w == "qd") s.para.alignment = Alignment::Justify;
  else if (w == "li" || w == "lin") s.para.leftIndent = len;
  else if (w == "ri" || w == "rin") s.para.rightIndent = len;
  else if (w == "fi") s.para.firstIndent = len;
  else if (w == "sb") s.para.spaceBefore = len;
  else if (w == "sa") s.para.spaceAfter = len;
  else if (w == "sl") s.para.lineSpacing = len;
  else if (w == "slmult") s.para.lineMultiple = on;
  else if (w == "tqr") s.pendingTab = TabKind::Right;
  else if (w == "tqc") s.pendingTab = TabKind::Center;
  else if (w == "tqdec") s.pendingTab = TabKind::Decimal;
  else if (w == "tx" && hasParam) {
    auto& tabs = s.para.tabs;
    auto at = std::lower_bound(tabs.begin(), tabs.end(), len,
                               [](const TabStop& t, int pos) { return t.position < pos; });
    if (at != tabs.end() && at->position == len) at->kind = s.pendingTab;
    else if (tabs.size() < kMaxTabs) tabs.insert(at, TabStop{len, s.pendingTab});
    s.pendingTab = TabKind::Left;
  }
}

RtfDocument Parser::parseRtf(RtfReadInfo& info) {
  info = RtfReadInfo();
  info.isRtf = true;
  stack_.assign(1, State());  // sentinel below the outer group
  const size_t n = in_.size();
  size_t i = in_.find('{');  // isRtfText made sure there is one, after blanks only
  size_t wordEnd = SIZE_MAX;  // where the last control word without delimiter ended
  bool started = false;
  bool closed = false;
  size_t end = n;
  while (i < n) {
    const char c = in_[i];
    if (c == '{') {
      openGroup();
      started = true;
      ++i;
      continue;
    }
    if (c == '}') {
      const int skip = ucSkip_;
      if (!started || !closeGroup()) {
        ucSkip_ = skip;  // as it stood before the outer closing brace
        closed = started;
        end = i;
        break;
      }
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') { ++i; continue; }
    const bool skipping = ucSkip_ > 0;
    if (c != '\\') {
      char32_t cp = 0;
      size_t len = 1;
      if (enc_ == RtfTextEncoding::Cp1252) cp = cp1252ToCodePoint(static_cast<unsigned char>(c));
      else len = utf8CharAt(in_, i, &cp);
      i += len;
      groupStart_ = false;
      if (skipping) { --ucSkip_; continue; }
      if (cp == U'\t' || cp >= 0x20) character(cp);
      continue;
    }
    // Backslash: control word, control symbol or hex escape.
    if (i + 1 >= n) { end = i; break; }  // a lone backslash at the end carries nothing
    const char d = in_[i + 1];
    if (isLetter(d)) {
      const size_t wordStart = i;
      size_t j = i + 1;
      while (j < n && isLetter(in_[j])) ++j;
      std::string_view word = in_.substr(i + 1, std::min(j - i - 1, kMaxWordLength));
      bool hasParam = false, negative = false;
      int64_t value = 0;
      if (j + 1 < n && in_[j] == '-' && isDigit(in_[j + 1])) { negative = true; ++j; }
      while (j < n && isDigit(in_[j])) {
        hasParam = true;
        value = std::min<int64_t>(value * 10 + (in_[j] - '0'), INT_MAX);
        ++j;
      }
      const int param = static_cast<int>(negative ? -value : value);
      if (j < n && in_[j] == ' ') {
        ++j;
        wordEnd = SIZE_MAX;
      } else {
        wordEnd = j;
      }
      i = j;
      if (word == "bin") {
        groupStart_ = false;
        const size_t skip = hasParam && param > 0 ? static_cast<size_t>(param) : 0;
        if (skip > n - i) {  // binary data cut off by the end: the text ends before it
          end = wordStart;
          break;
        }
        i += skip;
        continue;
      }
      if (skipping && word != "u") { --ucSkip_; groupStart_ = false; continue; }
      if (skipping) ucSkip_ = 0;
      controlWord(word, hasParam, param);
      continue;
    }
    if (d == '\'') {
      if (i + 3 >= n) { end = i; break; }  // cut-off escape at the end
      const int hi = hexValue(in_[i + 2]), lo = hexValue(in_[i + 3]);
      i += 4;
      groupStart_ = false;
      if (hi < 0 || lo < 0) continue;
      if (skipping) { --ucSkip_; continue; }
      character(cp1252ToCodePoint(static_cast<unsigned char>(hi * 16 + lo)));
      continue;
    }
    i += 2;
    if (skipping && d != '*') { --ucSkip_; groupStart_ = false; continue; }
    controlSymbol(d);
    groupStart_ = false;
  }
  info.bodyEnd = end;
  info.endsInControlWord = wordEnd == end;
  info.openGroups = closed ? 0 : static_cast<int>(stack_.size() - 1 + overflowDepth_);
  info.openInDestination = !closed && st().dest != Dest::Body;
  info.openParagraphHasText = paraHasText_;
  info.endsHidden = stack_.size() > 1 && stack_[1].hidden;
  info.skipPending = ucSkip_ > 0;
  if (paraHasText_ || doc_.paragraphs.empty()) {
    para_.format = stack_.back().para;
    para_.markFormat = currentFormat();
    doc_.paragraphs.push_back(std::move(para_));
  }
  doc_.normalize();
  return std::move(doc_);
}

RtfDocument Parser::parsePlain() {
  const size_t n = in_.size();
  Paragraph p;
  std::string text;
  auto flush = [&] {
    if (!text.empty()) p.runs.push_back(Run{CharFormat(), std::move(text)});
    doc_.paragraphs.push_back(std::move(p));
    p = Paragraph();
    text.clear();
  };
  for (size_t i = 0; i < n;) {
    const char c = in_[i];
    if (c == '\r' || c == '\n') {
      i += (c == '\r' && i + 1 < n && in_[i + 1] == '\n') ? 2 : 1;
      flush();
      continue;
    }
    char32_t cp = 0;
    size_t len = 1;
    if (enc_ == RtfTextEncoding::Cp1252) cp = cp1252ToCodePoint(static_cast<unsigned char>(c));
    else len = utf8CharAt(in_, i, &cp);
    i += len;
    if (cp == U'\t' || cp >= 0x20) appendCodePoint(text, cp);
  }
  flush();
  doc_.normalize();
  return std::move(doc_);
}

}  // namespace

bool isRtfText(std::string_view text) {
  size_t i = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  return text.substr(i, 5) == "{\\rtf";
}

RtfDocument readRtf(std::string_view text, RtfReadInfo* info, RtfTextEncoding encoding) {
  Parser parser(text, encoding);
  RtfReadInfo local;
  RtfReadInfo& out = info ? *info : local;
  if (!isRtfText(text)) {
    out = RtfReadInfo();
    out.bodyEnd = text.size();
    return parser.parsePlain();
  }
  return parser.parseRtf(out);
}

}  // namespace mv::platform
