// The grade words of the printing benchmarks' schools.
#pragma once

#include <string>

#include "bench/support/declared_table.h"
#include "platform/table/dbserver.h"

namespace mv::bench {

// "NotenWorte.dbf" at file with the six words of whole grades and of verbal grades.
inline void gradeWordsTable(const std::string& file) {
  using platform::Usual;
  declared("DBNOTENWORTE", file);
  const char* words[] = {"sehr gut", "gut", "befriedigend", "ausreichend", "mangelhaft", "ungenügend"};
  platform::DBSERVER t(file, true);
  for (const char* type : {"G", "V"}) {
    for (int g = 1; g <= 6; ++g) {
      t.APPEND();
      t.FIELDPUT("NR", Usual(g));
      t.FIELDPUT("NOTE", Usual(std::to_string(g)));
      t.FIELDPUT("NOTENWORT", Usual(words[g - 1]));
      t.FIELDPUT("NOTENTYP", Usual(type));
    }
  }
}

}  // namespace mv::bench
