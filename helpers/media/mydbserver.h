// MYDBSERVER: a table server that appends the records of another, differently structured table,
// copying the fields by name. The data exchange takes over pupil and class tables of a transfer this
// way (filter ".T.=.T.", caption "Daten übertragen"). MYAPPENDDB shows the progress box DLGPROGRESS
// (without cancel) while it works; MYAPPENDDB2 does the same silently.
//
// Guarantees:
//  - One record is appended per source record that passes the filter; a source field is copied into
//    the target field of the same name (found without regard to case), source fields without a
//    namesake are skipped and target fields without one stay empty.
//  - A filter text that does not compile appends nothing: the methods answer false and the reason
//    goes to the program's log; the source keeps its previous filter. Otherwise the filter stays set on
//    the source, which stands at its end.
//  - No value is lost silently. A text cut to the target field's width, a number too wide for it, a
//    value converted to the target field's type (text and number, date, logic) and a value that
//    cannot be converted (the field then stays empty) are reported to the program's log (through the
//    core's services) with both tables, the field and both record numbers; the first 100 such notes
//    are listed, the rest counted. A field of another type is converted rather than refused, so the
//    error dialog does not come up once per record.
//  - A failed APPEND or FIELDPUT is raised by the table engine as always; the method then stops at
//    once (no field of an earlier record is overwritten) and answers false.
//  - When the methods return, the appended records are written (COMMIT), so another workstation reads
//    them; the last appended record is the current one and stays locked as APPEND leaves it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/table/dbserver.h"

namespace mv {

class MYDBSERVER : public platform::DBSERVER {
 public:
  // INIT: the arguments of the table server, passed on unchanged.
  using platform::DBSERVER::DBSERVER;

  // Appends the source's records that pass the filter, with the progress box; no caption gives
  // "Lese Daten ein...". True when every passing record was appended.
  bool MYAPPENDDB(platform::DBSERVER& source, std::string_view filter,
                  std::optional<std::string> caption = std::nullopt);
  // The same without the progress box.
  bool MYAPPENDDB2(platform::DBSERVER& source, std::string_view filter);

 private:
  bool append(platform::DBSERVER& source, std::string_view filter, const std::optional<std::string>& caption,
              bool withProgress);
};

}  // namespace mv
