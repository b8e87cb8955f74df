// Secrets of the installation (program passwords, archive passwords) must never reach the error log,
// the error dialog or a printed error report. maskSecrets replaces every occurrence of a known secret
// in a text with asterisks. Known secrets are the current values of the store keys CWP, ZIPPW and
// ZIPPWEXPORT (trimmed) and every value handed to addSecret (e.g. the configured default password).
#pragma once

#include <string>
#include <string_view>

namespace mv {

// The mask that stands for a secret in texts that leave the program.
inline constexpr std::string_view kSecretMask = "********";

// Adds value (trimmed) to the secrets; blank values are ignored.
void addSecret(std::string_view value);
// Forgets the values given to addSecret (the store keys stay secret).
void clearAddedSecrets();
// text with every occurrence of every known secret replaced by kSecretMask; longer secrets are
// replaced first, so a secret that contains another one is masked whole.
std::string maskSecrets(std::string_view text);

}  // namespace mv
