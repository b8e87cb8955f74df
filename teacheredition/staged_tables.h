// Small tools of the teacher edition's staged work: checking that a table of an outside set opens
// with the fields a run reads, and collecting the table engine's failures of a section quietly, so
// that the run stops with its own message instead of the error dialog.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/table/failure.h"

namespace mv {

// A field a run reads: its name and kind ('C', 'N', 'M', 'L', …).
struct RequiredField {
  const char* name;
  char type;
};

// "" when the table at path (native) opens read-only and has every field with its kind; otherwise
// the cause in German, naming the table by shown.
std::string checkTableFields(const std::string& path, const std::string& shown, const std::vector<RequiredField>& fields);

// Keeps the first failure of the table engine raised while it lives and answers each one with Fail.
class TableFailures {
 public:
  TableFailures();
  bool failed() const { return failure_.has_value(); }
  // The first failure's description with its file's name (not its folder), "" without one.
  std::string text() const;

 private:
  std::optional<platform::Failure> failure_;
  platform::ScopedErrorHandler handler_;
};

// Puts CDATPFAD (and the table default folder) on folder while it lives, so that the services that
// read the data folder (the class cache) read a staged copy; the old values come back at the end.
class StagedDataFolder {
 public:
  explicit StagedDataFolder(const std::string& folder);
  ~StagedDataFolder();
  StagedDataFolder(const StagedDataFolder&) = delete;
  StagedDataFolder& operator=(const StagedDataFolder&) = delete;

 private:
  std::string old_;
};

}  // namespace mv
