#include "platform/net/curl_global.h"

#include <dlfcn.h>

namespace mv::net {

namespace {

// libcurl's run-time name (its ABI has kept this name since 2006); the one the headers belong to.
constexpr const char* kLibrary = "libcurl.so.4";

struct Loaded {
  curl::Functions functions{};
  std::string error;
};

template <class F>
bool find(void* library, const char* name, F& out, std::string& error) {
  out = reinterpret_cast<F>(::dlsym(library, name));
  if (!out && error.empty()) error = std::string("Die Funktion ") + name + " fehlt in " + kLibrary + ".";
  return out != nullptr;
}

Loaded load() {
  Loaded l;
  // Kept loaded for the rest of the process, as a linked library would be.
  void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = ::dlerror();
    l.error = std::string("Die Internet-Bibliothek ") + kLibrary + " kann nicht geladen werden" +
              (why ? std::string(": ") + why : std::string()) + ".";
    return l;
  }
  curl::Functions& f = l.functions;
  std::string& e = l.error;
  const bool all = find(library, "curl_global_init", f.global_init, e) &&
                   find(library, "curl_version_info", f.version_info, e) &&
                   find(library, "curl_easy_init", f.easy_init, e) &&
                   find(library, "curl_easy_cleanup", f.easy_cleanup, e) &&
                   find(library, "curl_easy_reset", f.easy_reset, e) &&
                   find(library, "curl_easy_perform", f.easy_perform, e) &&
                   find(library, "curl_easy_strerror", f.easy_strerror, e) &&
                   find(library, "curl_easy_escape", f.easy_escape, e) && find(library, "curl_free", f.free, e) &&
                   find(library, "curl_slist_append", f.slist_append, e) &&
                   find(library, "curl_slist_free_all", f.slist_free_all, e) && find(library, "curl_url", f.url, e) &&
                   find(library, "curl_url_cleanup", f.url_cleanup, e) && find(library, "curl_url_set", f.url_set, e) &&
                   find(library, "curl_url_get", f.url_get, e) &&
                   find(library, "curl_easy_setopt", f.easy_setopt, e) &&
                   find(library, "curl_easy_getinfo", f.easy_getinfo, e);
  if (!all) return l;
  if (f.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    l.error = std::string("Die Internet-Bibliothek ") + kLibrary + " lässt sich nicht einrichten.";
  return l;
}

const Loaded& loaded() {
  // A function-local static runs its initialiser once, even when threads race for it; curl_global_init
  // is not thread-safe and runs inside it.
  static const Loaded* l = new Loaded(load());
  return *l;
}

}  // namespace

bool ensureCurlGlobal() { return loaded().error.empty(); }

const std::string& curlLoadError() { return loaded().error; }

namespace curl {

const Functions& functions() { return loaded().functions; }

}  // namespace curl

}  // namespace mv::net
