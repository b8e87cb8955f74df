// libcurl, loaded when the first transfer needs it instead of at the program's start: the library and
// the thirty it pulls in (TLS, HTTP/2, Kerberos, LDAP, …) took about ten milliseconds of every start,
// a sixth of the time to the login window, and most starts transfer nothing.
//
// The calls go through mv::net::curl, whose functions carry libcurl's names without the "curl_" (the
// program does not link libcurl, so a direct call of libcurl's own would not link). ensureCurlGlobal()
// loads the library and runs curl_global_init once; it must have answered true before any of them is
// called.
#pragma once

#include <curl/curl.h>

#include <string>

namespace mv::net {

// Loads libcurl and initialises it once per process (later calls return at once; threads may race for
// it); false when the library cannot be loaded or refused its set-up, curlLoadError() then says why.
bool ensureCurlGlobal();
// Why ensureCurlGlobal() answers false, in German; "" when it answers true (loads the library first).
const std::string& curlLoadError();

namespace curl {

struct Functions {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_version_info) version_info;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_reset) easy_reset;
  decltype(&::curl_easy_perform) easy_perform;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_easy_escape) easy_escape;
  decltype(&::curl_free) free;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
  decltype(&::curl_url) url;
  decltype(&::curl_url_cleanup) url_cleanup;
  decltype(&::curl_url_set) url_set;
  decltype(&::curl_url_get) url_get;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
};

// The loaded library's functions; only after ensureCurlGlobal() answered true.
const Functions& functions();

inline curl_version_info_data* version_info(CURLversion v) { return functions().version_info(v); }
inline CURL* easy_init() { return functions().easy_init(); }
inline void easy_cleanup(CURL* h) { functions().easy_cleanup(h); }
inline void easy_reset(CURL* h) { functions().easy_reset(h); }
inline CURLcode easy_perform(CURL* h) { return functions().easy_perform(h); }
inline const char* easy_strerror(CURLcode code) { return functions().easy_strerror(code); }
inline char* easy_escape(CURL* h, const char* text, int length) {
  return functions().easy_escape(h, text, length);
}
inline void free(void* p) { functions().free(p); }
inline curl_slist* slist_append(curl_slist* list, const char* text) {
  return functions().slist_append(list, text);
}
inline void slist_free_all(curl_slist* list) { functions().slist_free_all(list); }
inline CURLU* url() { return functions().url(); }
inline void url_cleanup(CURLU* u) { functions().url_cleanup(u); }
inline CURLUcode url_set(CURLU* u, CURLUPart part, const char* text, unsigned int flags) {
  return functions().url_set(u, part, text, flags);
}
inline CURLUcode url_get(CURLU* u, CURLUPart part, char** text, unsigned int flags) {
  return functions().url_get(u, part, text, flags);
}
// The option's value goes on as the variadic argument libcurl reads (long, pointer, curl_off_t or
// function pointer), promoted as in a direct call.
template <class T>
CURLcode easy_setopt(CURL* h, CURLoption option, T value) {
  return functions().easy_setopt(h, option, value);
}
template <class T>
CURLcode easy_getinfo(CURL* h, CURLINFO info, T out) {
  return functions().easy_getinfo(h, info, out);
}

}  // namespace curl

}  // namespace mv::net
