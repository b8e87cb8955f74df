// The writes of a settings dialog's save: every key goes to its file in the given order, whatever
// happens to the others, and the first failure is kept, so that the dialog tells the user once that
// the settings were not (all) stored instead of closing as if they had been.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "controls/inifile.h"
#include "platform/runtime/status.h"

namespace mv {

class SettingsWriter {
 public:
  void writeString(const INIFILE& file, std::string_view section, std::string_view key, std::string_view value);
  void writeInt(const INIFILE& file, std::string_view section, std::string_view key, int64_t value);
  bool failed() const { return !first_.isOk(); }
  // After a failure: the warning "Die Einstellungen konnten nicht vollständig gespeichert werden."
  // with the reason of the first failed write (caption "Bitte beachten"). Nothing otherwise.
  void reportFailure() const;

 private:
  void keep(const platform::Status& status);
  platform::Status first_ = platform::Status::ok();
};

}  // namespace mv
