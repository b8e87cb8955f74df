#include "utility/qorstringlist.h"

#include <utility>

#include "platform/runtime/arrays.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::Status;
using platform::Usual;

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string tabsToSpaces(std::string s) {
  for (char& c : s) {
    if (c == '\t') c = ' ';
  }
  return s;
}

}  // namespace

QORSTRINGLIST::QORSTRINGLIST(const Usual& text, bool expandTabs) : expandTabs_(expandTabs) {
  if (text.isString()) TEXTVALUE(text.asString());
}

std::string QORSTRINGLIST::cleanLine(const Usual& line, bool tabs) const {
  std::string s = platform::ASSTRING(line);
  // Removing one pair can join a CR and an LF into a new one ("\r\r\n\n"): repeat until none is left.
  while (s.find(kCrLf) != std::string::npos) s = platform::STRTRAN(s, kCrLf, "");
  return tabs ? tabsToSpaces(std::move(s)) : s;
}

Status QORSTRINGLIST::ADD(Usual value) { return QORARRAY::ADD(Usual(platform::ASSTRING(value))); }

Status QORSTRINGLIST::APPEND() { return ADD(Usual(std::string())); }

Usual QORSTRINGLIST::FILLUSING(const Usual& text) {
  Usual former(TEXTVALUE());
  if (text.isString()) TEXTVALUE(text.asString());
  return former;
}

Usual QORSTRINGLIST::CURRENT(Usual line) { return QORARRAY::CURRENT(Usual(cleanLine(line, expandTabs_))); }

Status QORSTRINGLIST::INS(Usual line, int64_t position) {
  return QORARRAY::INS(Usual(cleanLine(line, false)), position);
}

std::string QORSTRINGLIST::TEXTVALUE() {
  std::string text;
  const size_t count = COUNT();
  for (size_t i = 1; i <= count; ++i) {
    text += platform::ASSTRING(GET(static_cast<int64_t>(i)));
    text += kCrLf;
  }
  return text;
}

void QORSTRINGLIST::TEXTVALUE(std::string_view text) {
  const std::string source = expandTabs_ ? tabsToSpaces(std::string(text)) : std::string(text);
  Usual lines = Usual::makeArray();
  std::string_view rest = source;
  for (size_t at = rest.find(kCrLf); at != std::string_view::npos; at = rest.find(kCrLf)) {
    lines.arrayAppend(Usual(rest.substr(0, at)));
    rest.remove_prefix(at + kCrLf.size());
  }
  if (!platform::EMPTY(Usual(rest))) lines.arrayAppend(Usual(rest));
  CONTENTS(lines);
  TEXTVALUE();
}

size_t QORSTRINGLIST::SCANLOWER(std::string_view text) {
  const Usual wanted(platform::LOWER(text));
  const auto equalInLowerCase = [&](const Usual& line) {
    return platform::ordinaryEquals(Usual(platform::LOWER(platform::ASSTRING(line))), wanted);
  };
  return SCAN(equalInLowerCase, 1);
}

}  // namespace mv
