// The path and copy helpers of the administration tool (see admin_paths.h).
#include "tools/admin/admin_paths.h"

#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "platform/os/paths.h"
#include "platform/os/shell_files.h"

namespace mv::xqadmin {

namespace {

// Turns folder texts and school numbers into the paths the tool works with, and hands folder
// lookup and copying on to the core and platform helpers. GETDATENVERZEICHNIS reads CSTAMMVERZ, so
// that global must be set before it is called.
bool isSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string GETROOT(std::string_view path) {
  if (path.empty()) return {};
  // The empty case has returned above, so size() - 1 cannot wrap. For "/" nothing is left here and
  // the result is "".
  std::string_view rest = path.substr(0, path.size() - 1);
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < rest.size(); ++i)
    if (isSeparator(rest[i])) last = i;
  if (last == std::string_view::npos) return {};
  return std::string(rest.substr(0, last + 1));
}

std::string GETFOLDERPATH(int csidl, bool create, const platform::Usual& /*token*/, int /*flags*/) {
  constexpr int kCreateFlag = 0x8000;
  if (create) csidl |= kCreateFlag;
  // The flag may come from either parameter: 0x8023 is passed on as 0x23 and true.
  return GETSPECIALFOLDERPATH(csidl & ~kCreateFlag, (csidl & kCreateFlag) != 0);
}

bool isSchoolNumber(std::string_view verz) {
  return verz.size() == 3 && verz.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string GETDATENVERZEICHNIS(std::string_view verz) {
  // Checked before the path is built, so text such as ".." never becomes part of it.
  if (!isSchoolNumber(verz)) return {};
  const std::string ini = CHECKPATH(globalString(key::CSTAMMVERZ)) + std::string(verz) +
                          std::string(1, platform::kPathSeparator) + "MEROVISTA.INI";
  const std::string data = iniString(ini, "Setup", "Datenverzeichnis");
  return data.empty() ? std::string() : GETROOT(data);
}

std::vector<std::string> STRING2ARRAY(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> out;
  if (delimiter.empty()) return {std::string(text)};
  // Only the first character separates: ", " splits at the comma and leaves the blank in the next
  // element.
  const char d = delimiter[0];
  size_t start = 0;
  // Running to size() itself closes the last element, so "a," gives "a" and "", and an empty text
  // gives one empty element. The end test must stay ahead of text[i].
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == d) {
      out.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

bool SHCOPYDIR(std::string_view source, std::string_view target) {
  platform::FileOpOptions options;
  options.filesOnly = true;
  options.renameOnCollision = true;
  // The caller learns only success or failure; the status details end here.
  return bool(platform::copyFiles({std::string(source)}, target, options).status);
}

}  // namespace mv::xqadmin
