// Tools of the staged work (see staged_tables.h).
#include "teacheredition/staged_tables.h"

#include "core/settings/globals.h"
#include "platform/table/dbserver.h"

namespace mv {

// Checks that a table can be read with the fields a run needs, gathers table failures quietly, and
// redirects the data folder for a while. checkTableFields creates its TableFailures before opening
// the table, so failures of opening and closing end up in the returned text; the first cause found
// is returned.
std::string checkTableFields(const std::string& path, const std::string& shown, const std::vector<RequiredField>& fields) {
  TableFailures failures;
  platform::DBSERVER table(path, false, true);
  if (!table.USED()) {
    const std::string cause = failures.failed() ? failures.text() : table.STATUS().message();
    return "Die Datei " + shown + " lässt sich nicht lesen" + (cause.empty() ? std::string() : ": " + cause);
  }
  const platform::DbStruct layout = table.DBSTRUCT();
  for (const RequiredField& f : fields) {
    // FIELDPOS counts from 1, layout from 0.
    const int pos = table.FIELDPOS(f.name);
    if (pos <= 0) return "In der Datei " + shown + " fehlt das Feld " + f.name + ".";
    if (layout[static_cast<size_t>(pos - 1)].type != f.type)
      return "In der Datei " + shown + " hat das Feld " + f.name + " nicht die Art " + std::string(1, f.type) + ".";
  }
  table.CLOSE();
  return failures.failed() ? "Die Datei " + shown + " lässt sich nicht lesen: " + failures.text() : std::string();
}

// The handler captures this, so the object must stay where it was built. failure_ is declared
// before handler_ and therefore outlives it.
TableFailures::TableFailures()
    : handler_([this](const platform::Failure& f) {
        if (!failure_) failure_ = f;
        return platform::FailureAnswer::Fail;
      }) {}

std::string TableFailures::text() const {
  if (!failure_) return "";
  // The file by its name: the folder is a staging folder of the program's own.
  const size_t cut = failure_->file.find_last_of("/\\");
  const std::string name = cut == std::string::npos ? failure_->file : failure_->file.substr(cut + 1);
  return failure_->description + (name.empty() ? "" : " (" + name + ")");
}

// old_ is read before the body overwrites the global, so nested objects restore correctly in
// reverse order.
StagedDataFolder::StagedDataFolder(const std::string& folder) : old_(globalString(key::CDATPFAD)) {
  SETGLOBAL(key::CDATPFAD, platform::Usual(folder));
}
StagedDataFolder::~StagedDataFolder() { SETGLOBAL(key::CDATPFAD, platform::Usual(old_)); }

}  // namespace mv
