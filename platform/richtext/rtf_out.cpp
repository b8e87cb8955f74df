// RtfOut: escaping of body text for the RTF writer and the text helpers.
#include "platform/richtext/rtf_out.h"

#include <cstdio>

#include "platform/runtime/codepage.h"

namespace mv::platform {

void RtfOut::word(std::string_view name) {
  out_ += '\\';
  out_ += name;
  pending_ = true;
}

void RtfOut::word(std::string_view name, int param) {
  word(name);
  out_ += std::to_string(param);
}

void RtfOut::raw(std::string_view syntax) {
  out_ += syntax;
  pending_ = false;
}

void RtfOut::endWord() {
  if (pending_) out_ += ' ';
  pending_ = false;
}

void RtfOut::plain(char c) {
  endWord();
  out_ += c;
}

void RtfOut::text(std::string_view s, bool lineEndsAsPar) {
  char buf[16];
  for (size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const size_t len = utf8CharAt(s, i, &cp);
    if (lineEndsAsPar && (cp == U'\r' || cp == U'\n')) {
      i += (cp == U'\r' && i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
      word("par");
      continue;
    }
    i += len;
    switch (cp) {
      case U'\\': raw("\\\\"); continue;
      case U'{': raw("\\{"); continue;
      case U'}': raw("\\}"); continue;
      case U'\t': word("tab"); continue;
      case 0x2028: word("line"); continue;
      case 0x00A0: raw("\\~"); continue;
      case 0x00AD: raw("\\-"); continue;
      case 0x2011: raw("\\_"); continue;
      default: break;
    }
    if (cp < 0x20) continue;
    if (cp < 0x80) {
      plain(static_cast<char>(cp));
      continue;
    }
    if (const int b = codePointToCp1252(cp); b >= 0) {
      std::snprintf(buf, sizeof buf, "\\'%02x", b);
      raw(buf);
      continue;
    }
    // \uN takes a signed 16-bit number; characters beyond the BMP go as a surrogate pair.
    auto unit = [&](unsigned u) {
      std::snprintf(buf, sizeof buf, "\\u%d?", static_cast<int>(static_cast<int16_t>(u)));
      raw(buf);
    };
    if (cp >= 0x10000) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
  }
}

}  // namespace mv::platform
