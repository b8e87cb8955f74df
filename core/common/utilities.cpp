// Text, path and version helpers. All of them work on UTF-8 text; separators and the characters they
// look for are ASCII, so byte-wise scanning never splits a character.
#include "core/common/utilities.h"

#include <ctime>
#include <cstdio>

#include "platform/runtime/strings.h"

namespace mv {

using platform::ALLTRIM;
using platform::UPPER;

std::string CHECKPATH(std::string_view path) { return platform::withTrailingSeparator(ALLTRIM(path)); }

std::string GETROOT(std::string_view path) { return CHECKPATH(platform::parentFolder(path)); }

std::string GETPATHROOT(std::string_view path) { return platform::pathRoot(path); }

std::string REPLACESLASH(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    switch (c) {
      case '.': case '/': case '\\': case '\'': case ':': case '*': case '"': case '<': case '>':
      case '|':
        c = '_';
        break;
      default:
        break;
    }
  }
  return out;
}

bool CHECKVALIDFILENAME(std::string_view text) {
  return text.find_first_of("/\\:*?<>\"") == std::string_view::npos;
}

char findSonderzeichen(std::string_view text, bool forbidBlanks) {
  std::string t = ALLTRIM(text);
  std::string_view forbidden = forbidBlanks ? std::string_view("/\\?.,;'\"<> ")
                                            : std::string_view("/\\?.,;'\"<>");
  char found = 0;
  for (char c : t) {
    if (forbidden.find(c) != std::string_view::npos) found = c;
  }
  return found;
}

bool MYASCAN(const std::vector<std::string>& items, std::string_view text) {
  const std::string wanted = UPPER(ALLTRIM(text));
  for (const std::string& item : items) {
    if (UPPER(ALLTRIM(item)) == wanted) return true;
  }
  return false;
}

std::vector<std::string> STRING2ARRAYSPEZIAL(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    pieces.push_back(ALLTRIM(text));
    return pieces;
  }
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(ALLTRIM(text.substr(start)));
      return pieces;
    }
    pieces.push_back(ALLTRIM(text.substr(start, at - start)));
    start = at + separator.size();
  }
}

std::vector<std::string> STRING2ARRAY(std::string_view text, char delimiter) {
  return STRING2ARRAYSPEZIAL(text, std::string_view(&delimiter, 1));
}

bool CHECKVERSION(std::string_view offered, std::string_view installed) {
  const std::vector<std::string> a = STRING2ARRAY(offered, '.');
  const std::vector<std::string> b = STRING2ARRAY(installed, '.');
  for (size_t i = 0; i < 3; ++i) {
    double x = i < a.size() ? platform::VAL(a[i]).asFloat() : 0.0;
    double y = i < b.size() ? platform::VAL(b[i]).asFloat() : 0.0;
    if (x > y) return true;
    if (x < y) return false;
  }
  return false;
}

bool CHECKPARAMETER(int64_t number) { return number > 0; }

std::string timestampOf(int year, int month, int day, int hour, int minute, int second) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d_%02d_%02d_%02d", year, month, day, hour, minute, second);
  return buf;
}

namespace {

std::tm localNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

}  // namespace

std::string TIMESTAMP() {
  std::tm t = localNow();
  return timestampOf(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

std::string timeOfDay() {
  std::tm t = localNow();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

}  // namespace mv
