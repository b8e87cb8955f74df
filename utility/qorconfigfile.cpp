// The typed layer of the configuration stores over the text primitives (see qorconfigfile.h).
#include "utility/qorconfigfile.h"

#include <charconv>

#include "platform/runtime/date.h"
#include "platform/runtime/strings.h"
#include "utility/value2hex.h"

namespace mv {

using platform::Status;
using platform::Usual;

std::string QORCONFIGFILE::GETSTRING(std::string_view, std::string_view, std::optional<std::string_view>) {
  return {};
}
Status QORCONFIGFILE::WRITESTRING(std::string_view, std::string_view, std::string_view) { return Status::ok(); }
Status QORCONFIGFILE::SETSTRING(std::string_view section, std::string_view entry, std::string_view value) {
  return WRITESTRING(section, entry, value);
}

std::string QORCONFIGFILE::GETSTRINGUPPER(std::string_view section, std::string_view entry,
                                          std::optional<std::string_view> defaultValue) {
  return platform::UPPER(GETSTRING(section, entry, defaultValue));
}

std::string QORCONFIGFILE::valueText(const Usual& value) {
  switch (value.type()) {
    case platform::UsualType::Date: return platform::DTOS(value.asDate());
    case platform::UsualType::Logic: return value.asLogic() ? ".T." : ".F.";
    case platform::UsualType::Integer: return std::to_string(value.asInteger());
    case platform::UsualType::Float: {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, value.asFloat());
      return std::string(buf, r.ptr);
    }
    case platform::UsualType::String: return value.asString();
    default: return {};
  }
}

Usual QORCONFIGFILE::GETVALUE(std::string_view section, std::string_view entry, const Usual& defaultValue,
                              std::optional<ConfigKind> kind) {
  Usual dflt = defaultValue.isNil() ? Usual(" ") : defaultValue;
  if (!kind) {
    switch (dflt.type()) {
      case platform::UsualType::String: kind = ConfigKind::Text; break;
      case platform::UsualType::Date: kind = ConfigKind::Date; break;
      case platform::UsualType::Logic: kind = ConfigKind::Logic; break;
      case platform::UsualType::Integer: kind = ConfigKind::Long; break;
      case platform::UsualType::Float: kind = ConfigKind::Float; break;
      default: kind = ConfigKind::Other; break;
    }
  }
  std::string text = GETSTRING(section, entry, valueText(dflt));
  switch (*kind) {
    case ConfigKind::Text: return text;
    case ConfigKind::Date: return platform::STOD(text);
    case ConfigKind::Logic: return platform::UPPER(text) == ".T.";
    case ConfigKind::Long:
    case ConfigKind::Byte:
    case ConfigKind::ShortInt:
    case ConfigKind::Word:
    case ConfigKind::DWord: return platform::VAL(text).asInteger();
    case ConfigKind::Real4:
    case ConfigKind::Real8:
    case ConfigKind::Float: return platform::VAL(text).asFloat();
    case ConfigKind::Other: return {};
  }
  return {};
}

Status QORCONFIGFILE::WRITEVALUE(std::string_view section, std::string_view entry, const Usual& value) {
  return WRITESTRING(section, entry, valueText(value));
}

Status QORCONFIGFILE::SETVALUE(std::string_view section, std::string_view entry, const Usual& value) {
  return WRITEVALUE(section, entry, value);
}

Status QORCONFIGFILE::WRITEBINARY(std::string_view section, std::string_view entry, std::span<const uint8_t> block) {
  std::string text;
  text.reserve(block.size() * 2);
  for (uint8_t b : block) text += hexByte(b);
  return WRITESTRING(section, entry, text);
}

std::string QORCONFIGFILE::GETBINARY(std::string_view section, std::string_view entry, std::span<uint8_t> block) {
  std::string text = GETSTRING(section, entry, "");
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
  };
  for (size_t i = 0; i < block.size(); ++i) {
    size_t at = 2 * i;
    if (at + 1 < text.size()) {
      block[i] = static_cast<uint8_t>(digit(text[at]) * 16 + digit(text[at + 1]));
    } else if (at < text.size()) {
      block[i] = static_cast<uint8_t>(digit(text[at]));
    } else {
      block[i] = 0;
    }
  }
  return text;
}

std::vector<std::string> PSZLISTTOARRAY(std::string_view buffer) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < buffer.size()) {
    size_t end = buffer.find('\0', pos);
    std::string_view s = buffer.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (s.empty()) break;
    out.emplace_back(s);
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  return out;
}

}  // namespace mv
