// The zip engine's entry points and the seam the tests use (see engine.h).
#include "platform/zip/engine.h"

#include <zip.h>

#include "platform/zip/run.h"

namespace mv::platform::zip {

namespace {

// Builds a fresh table on each call, so the real functions stay obtainable while a replacement is
// installed.
EngineFunctions realEngine() {
  EngineFunctions e;
  e.zipExec = &ZipDllExec;
  e.unzExec = &UnzDllExec;
  e.zipVersion = &GetZipDllVersion;
  e.unzVersion = &GetUnzDllVersion;
  return e;
}

// Built on first use, so a caller running during static initialisation still finds it filled.
EngineFunctions& current() {
  static EngineFunctions functions = realEngine();
  return functions;
}

}  // namespace

ExecResult ZipDllExec(const ZipParams& params) {
  return params.deleteEntries ? detail::deleteRun(params) : detail::addRun(params);
}

ExecResult UnzDllExec(const UnzipParams& params) { return detail::extractRun(params); }

uint32_t GetZipDllVersion() { return kEngineVersion; }
uint32_t GetUnzDllVersion() { return kEngineVersion; }

// Asks the library linked at run time, which can differ from the header's version macro.
std::string libzipVersion() { return zip_libzip_version(); }

// The reference is to the live table, so a caller that keeps it sees later replacements.
const EngineFunctions& engine() { return current(); }

// previous_ copies the table before the body changes it.
ScopedEngineForTesting::ScopedEngineForTesting(EngineFunctions replacement) : previous_(current()) {
  const EngineFunctions real = realEngine();
  // An empty member falls back to the real function, not to previous_: a nested scope that sets
  // only zipExec also undoes an outer scope's unzExec until it ends.
  current().zipExec = replacement.zipExec ? std::move(replacement.zipExec) : real.zipExec;
  current().unzExec = replacement.unzExec ? std::move(replacement.unzExec) : real.unzExec;
  current().zipVersion = replacement.zipVersion ? std::move(replacement.zipVersion) : real.zipVersion;
  current().unzVersion = replacement.unzVersion ? std::move(replacement.unzVersion) : real.unzVersion;
}

// Restores the whole table, so nested scopes must end in reverse order.
ScopedEngineForTesting::~ScopedEngineForTesting() { current() = previous_; }

}  // namespace mv::platform::zip
