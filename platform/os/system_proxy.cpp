// The system proxy from the environment (see system_proxy.h).
#include "platform/os/system_proxy.h"

#include <cstdlib>

namespace mv::platform {

namespace {

std::string_view trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string proxyServerPart(std::string_view address) {
  std::string_view s = trimmed(address);
  if (const size_t scheme = s.find("://"); scheme != std::string_view::npos) s.remove_prefix(scheme + 3);
  // The authority ends at the first "/", "?" or "#"; what follows is no part of the server.
  if (const size_t end = s.find_first_of("/?#"); end != std::string_view::npos) s = s.substr(0, end);
  // Credentials stand before the last "@" of the authority.
  if (const size_t at = s.rfind('@'); at != std::string_view::npos) s.remove_prefix(at + 1);
  s = trimmed(s);
  if (s.empty() || s.front() == ':') return std::string();
  return std::string(s);
}

std::string systemProxy() {
  for (const char* name : {"http_proxy", "HTTP_PROXY"}) {
    const char* value = std::getenv(name);
    if (value && !trimmed(value).empty()) return proxyServerPart(value);
  }
  return std::string();
}

}  // namespace mv::platform
