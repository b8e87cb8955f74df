// libcurl's process-wide set-up. curl_global_init is not thread-safe and must run once before any
// handle is made; every transfer of the program calls ensureCurlGlobal() first.
#pragma once

namespace mv::net {

// Initialises libcurl once per process (later calls return at once); false when libcurl refused.
bool ensureCurlGlobal();

}  // namespace mv::net
