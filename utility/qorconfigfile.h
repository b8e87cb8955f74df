// QORCONFIGFILE: the common interface of the configuration stores (INI file, WIN.INI, registry). A value is
// addressed by a section and an entry and kept as text; this base adds typed values and binary blocks on
// top of the text primitives GETSTRING / WRITESTRING / SETSTRING that each store supplies.
//
// Text encoding of typed values: a date as eight digits YYYYMMDD, a logic value as ".T." or ".F.", a
// number as its decimal text, a text as itself; a binary block as two hexadecimal digits per byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"
#include "platform/runtime/usual.h"

namespace mv {

// The value kinds GETVALUE converts to.
enum class ConfigKind { Text, Date, Logic, Long, Byte, ShortInt, Word, DWord, Real4, Real8, Float, Other };

class QORCONFIGFILE {
 public:
  virtual ~QORCONFIGFILE() = default;

  // Primitives. The base reads "" and writes nothing (successfully).
  // defaultValue missing means one blank, which the reader returns as "".
  virtual std::string GETSTRING(std::string_view section, std::string_view entry,
                                std::optional<std::string_view> defaultValue = std::nullopt);
  virtual platform::Status WRITESTRING(std::string_view section, std::string_view entry, std::string_view value);
  virtual platform::Status SETSTRING(std::string_view section, std::string_view entry, std::string_view value);

  std::string GETSTRINGUPPER(std::string_view section, std::string_view entry,
                             std::optional<std::string_view> defaultValue = std::nullopt);
  // The stored text converted to kind (default: the kind of defaultValue; nil means text). The default goes
  // to GETSTRING in its text encoding. Text: as read; date: YYYYMMDD or the empty date; logic: true
  // exactly for ".T." in either case; numbers: the decimal number the text begins with; other: nil.
  platform::Usual GETVALUE(std::string_view section, std::string_view entry,
                           const platform::Usual& defaultValue = {}, std::optional<ConfigKind> kind = std::nullopt);
  platform::Status WRITEVALUE(std::string_view section, std::string_view entry, const platform::Usual& value);
  platform::Status SETVALUE(std::string_view section, std::string_view entry, const platform::Usual& value);
  // Writes the bytes as hexadecimal text (upper-case digits).
  platform::Status WRITEBINARY(std::string_view section, std::string_view entry, std::span<const uint8_t> block);
  // Fills exactly block.size() bytes from the hexadecimal text (either case): a missing pair gives 0, a
  // single last digit its value, a character that is no hex digit 0. Gives the text read.
  std::string GETBINARY(std::string_view section, std::string_view entry, std::span<uint8_t> block);

  // The text encoding of a value (table above); "" for arrays, objects, symbols and nil.
  static std::string valueText(const platform::Usual& value);
};

// The strings of a buffer of zero-terminated names, up to the first empty one, never past the end.
std::vector<std::string> PSZLISTTOARRAY(std::string_view buffer);

}  // namespace mv
