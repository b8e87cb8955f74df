// The memo pass over the verbal table (see memo_fill.h).
#include "datacheck/memo_fill.h"

#include <QString>

#include "controls/dlgprogress.h"
#include "data/tables.h"
#include "datacheck/step_tables.h"

namespace mv {

namespace {

bool onlyBlanks(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

MemoFill fillEmptyMemos(const std::string& verbalPath, DLGPROGRESS& progress) {
  if (findTable(verbalPath).empty()) return MemoFill::Missing;
  auto verbal = openDeclaredTable<DBGESAMTVERBAL_VO>(verbalPath, /*exclusive=*/true);
  if (!verbal) return MemoFill::Held;
  DBGESAMTVERBAL_VO& v = *verbal;
  bool all = true;
  if (v.FIELDPOS("INHALT") > 0) {
    progress.COUNT(static_cast<uint32_t>(v.RECCOUNT()));
    uint64_t n = 0;
    const auto empty = [&v](platform::DBSERVER&) {
      const std::string text = v.INHALT();
      return onlyBlanks(text) && text != " ";
    };
    for (v.GOTOP(); !v.EOF(); v.SKIP()) {
      progress.UPDATE(++n, QStringLiteral("Memo-Felder"));
      if (empty(v) && !rewriteRecord(v, empty, [&v](platform::DBSERVER&) { v.INHALT(" "); })) all = false;
    }
  }
  all = v.CLOSE().isOk() && all;
  return all ? MemoFill::Filled : MemoFill::Failed;
}

}  // namespace mv
