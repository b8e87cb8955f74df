// The writes of a settings dialog's save (see settings_writer.h).
#include "core/settings/settings_writer.h"

#include "core/messages/messages.h"

namespace mv {

// Stores a failure only while first_ is still ok. Later successes do not clear it and nothing
// resets it, so use a new writer for each save.
void SettingsWriter::keep(const platform::Status& status) {
  if (!status && first_) first_ = status;
}

void SettingsWriter::writeString(const INIFILE& file, std::string_view section, std::string_view key,
                                 std::string_view value) {
  keep(file.WRITESTRING(section, key, value));
}

void SettingsWriter::writeInt(const INIFILE& file, std::string_view section, std::string_view key, int64_t value) {
  keep(file.WRITEINT(section, key, value));
}

// Does nothing after a clean save, so a dialog can call it unconditionally once its last write is
// done.
void SettingsWriter::reportFailure() const {
  if (!failed()) return;
  SHOWATTENTION("Die Einstellungen konnten nicht vollständig gespeichert werden.\r\n" + first_.message(),
                "Bitte beachten");
}

}  // namespace mv
