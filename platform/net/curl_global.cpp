#include "platform/net/curl_global.h"

#include <curl/curl.h>

namespace mv::net {

bool ensureCurlGlobal() {
  // A function-local static runs its initialiser once, even when threads race for it.
  static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ok;
}

}  // namespace mv::net
