// The proxy that the current user's system settings name for web access, as "host:port" (the form the
// program's own proxy setting takes). On this desktop the system setting is the environment variable
// "http_proxy", else "HTTP_PROXY" (a set, non-blank value means the proxy is enabled). The value is
// cut to its server part: a scheme ("http://"), credentials ("user:password@") and a path or trailing
// "/" are dropped, so a password that the variable carries never reaches the program's settings.
// Nothing here logs or reports the value.
#pragma once

#include <string>
#include <string_view>

namespace mv::platform {

// The server part of a proxy address: "http://user:pw@proxy:3128/" gives "proxy:3128", "proxy:8080"
// stays; blanks around it are dropped; "" for a blank value or one without a host.
std::string proxyServerPart(std::string_view address);

// The system's proxy as "host:port" (or "host" when it names no port); "" when none is enabled.
std::string systemProxy();

}  // namespace mv::platform
