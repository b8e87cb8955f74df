// The list of secrets and the masking of texts. The store keys are read at each call, so a password
// changed while the program runs is masked from then on.
#include "core/settings/secrets.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/settings/globals.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::Symbol;

namespace {

std::mutex& secretsMutex() {
  static std::mutex* m = new std::mutex;
  return *m;
}

std::vector<std::string>& addedSecrets() {
  static std::vector<std::string>* v = new std::vector<std::string>;
  return *v;
}

}  // namespace

void addSecret(std::string_view value) {
  std::string v = platform::ALLTRIM(value);
  if (v.empty()) return;
  std::lock_guard lock(secretsMutex());
  auto& list = addedSecrets();
  if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(std::move(v));
}

void clearAddedSecrets() {
  std::lock_guard lock(secretsMutex());
  addedSecrets().clear();
}

std::string maskSecrets(std::string_view text) {
  std::vector<std::string> secrets;
  {
    std::lock_guard lock(secretsMutex());
    secrets = addedSecrets();
  }
  for (Symbol k : {key::CWP, key::ZIPPW, key::ZIPPWEXPORT}) {
    std::string v = platform::ALLTRIM(globalString(k));
    if (!v.empty()) secrets.push_back(std::move(v));
  }
  std::sort(secrets.begin(), secrets.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  std::string out(text);
  for (const std::string& s : secrets) {
    for (size_t at = out.find(s); at != std::string::npos; at = out.find(s, at + kSecretMask.size())) {
      out.replace(at, s.size(), kSecretMask);
    }
  }
  return out;
}

}  // namespace mv
