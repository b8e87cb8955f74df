// QORREGISTRY: export of a key tree to REGEDIT4 text (see qorregistry.h).
#include "utility/qorregistry.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/strings.h"
#include "utility/qorfilebin.h"
#include "utility/value2hex.h"

namespace mv {

namespace {

// A name or text inside double quotes: each backslash doubled, then each quote as \".
std::string inQuotes(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// The cast to uint8_t keeps bytes from 0x80 up from turning into negative values before the hex
// conversion. Commas stand between bytes alone, so empty data gives an empty text.
std::string hexBytes(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out.push_back(',');
    out += platform::LOWER(hexByte(static_cast<uint8_t>(bytes[i])));
  }
  return out;
}

// A REG_SZ goes out as a quoted text only when that reads back byte for byte: one terminating zero and
// no other zero, CR or LF.
bool quotable(std::string_view data) {
  // The length 3 is spelled out because the set begins with a zero byte; taken as a plain C string
  // it would be empty and the search would find nothing. The empty test has to come before back().
  return !data.empty() && data.back() == '\0' && data.substr(0, data.size() - 1).find_first_of(std::string_view("\0\r\n", 3)) == std::string_view::npos;
}

// The forms are tried from the most readable to the most general. A REG_SZ that is not quotable,
// or a DWORD whose data is not 4 bytes long, falls through to the last line, which writes the type
// number and the raw bytes.
std::string dataPart(uint32_t type, const std::string& data) {
  if (type == platform::kRegSz && quotable(data)) return inQuotes(std::string_view(data).substr(0, data.size() - 1));
  if (type == platform::kRegDword && data.size() == 4) {
    // The first byte is the lowest, whatever the byte order of the machine: 10 01 00 00 in hex
    // gives 0x110, which is 272.
    const uint32_t v = uint32_t(uint8_t(data[0])) | uint32_t(uint8_t(data[1])) << 8 |
                       uint32_t(uint8_t(data[2])) << 16 | uint32_t(uint8_t(data[3])) << 24;
    return "dword:" + platform::LOWER(VALUE2HEX(platform::Usual(static_cast<int64_t>(v))));
  }
  if (type == platform::kRegBinary) return "hex:" + hexBytes(data);
  return "hex(" + shortHex(type) + "):" + hexBytes(data);
}

}  // namespace

// A value whose type cannot be read gives an empty text. The unnamed default value is written as @
// without quotes.
std::string QORREGISTRY::_EXPORTENTRYTOSTRING(std::string_view section, std::string_view name) {
  const uint32_t type = GETDATATYPE(section, name);
  if (lastError_ != 0) return {};
  const std::string data = GETDATABYTES(section, name).value_or(std::string());
  const std::string namePart = name.empty() ? "@" : inQuotes(platform::utf8ToCp1252(name));
  return namePart + "=" + dataPart(type, data);
}

// The key line comes first, then one line for each value, then a blank line that parts this key
// from the next. With an empty path the brackets hold the root name alone.
void QORREGISTRY::_EXPORTSECTIONTOFILE(std::string_view section, QORFILEBIN& file) {
  const std::string path = BUILDSUBKEY(section);
  const std::string keyLine = "[" + USEKEYSTRING() + (path.empty() ? "" : "\\" + platform::utf8ToCp1252(path)) + "]";
  const std::vector<std::string> names = GETENTRIES(section);
  if (!file.ISOPEN()) return;
  file.WRITELINE(keyLine);
  for (const std::string& name : names) file.WRITELINE(_EXPORTENTRYTOSTRING(section, name));
  file.WRITELINE("");
}

bool QORREGISTRY::EXPORTTOFILE(std::string_view section, std::string_view file) {
  QORFILEBIN f(file);
  return EXPORTTOFILE(section, f);
}

// Calls itself for each subkey, so a key stands in the file before its children. The call that
// finds the file closed creates it, writes the header and closes it again; nested calls find it
// open and add just their own section. A file handed in open gets no header and stays open.
bool QORREGISTRY::EXPORTTOFILE(std::string_view section, QORFILEBIN& file) {
  if (!KEYEXIST(section)) return false;
  const bool opensFile = !file.ISOPEN();
  if (opensFile) {
    file.CREATE();
    if (!file.ISOPEN()) return false;
    file.WRITELINE("REGEDIT4");
    file.WRITELINE("");
  }
  _EXPORTSECTIONTOFILE(section, file);
  bool ok = file.ERRORCODE() == 0;
  if (ok) {
    for (const std::string& name : GETSECTIONS(section)) {
      // A failure below ends the loop with break, not return, so that the outermost call still
      // reaches the CLOSE.
      if (!EXPORTTOFILE(joinKeyPath(section, name), file)) {
        ok = false;
        break;
      }
    }
  }
  if (opensFile) file.CLOSE();
  return ok;
}

}  // namespace mv
