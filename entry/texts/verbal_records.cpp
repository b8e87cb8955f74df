// The records of "Verbal.dbf" that the entry window reads and deletes (see verbal_records.h).
#include "entry/texts/verbal_records.h"

#include "data/all_declarations.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::Status;
using platform::Usual;

// The key has to fill all eight characters because verbalRecordsOf tests the field for equality
// with it. "1234" gets four blanks, anything after the eighth character is cut, and an empty
// barcode becomes eight blanks. As substr leaves at most eight characters, 8 - key.size() cannot
// fall below zero.
std::string verbalKey(std::string_view barcode) {
  std::string key(barcode.substr(0, 8));
  key.append(8 - key.size(), ' ');
  return key;
}

std::unique_ptr<DBGESAMTVERBAL_VO> openVerbalTable() {
  return openDeclaredWithOrder<DBGESAMTVERBAL_VO>(verbalTablePath(), "BARCODE");
}

std::vector<int64_t> verbalRecordsOf(DBGESAMTVERBAL_VO& table, std::string_view barcode) {
  std::vector<int64_t> records;
  const std::string key = verbalKey(barcode);
  if (!table.SEEK(Usual(key))) return records;
  // The order keeps equal barcodes together, so the walk can stop at the first different one. The
  // numbers are collected before anything else happens, so findText may move the table with GOTO
  // without disturbing the walk.
  for (; !table.EOF() && table.BARCODE() == key; table.SKIP()) records.push_back(table.RECNO());
  return records;
}

namespace {

// The first of the pupil's records whose ID_FACH is the subject; 0 when none. The table stands on it.
int64_t findText(DBGESAMTVERBAL_VO& table, std::string_view barcode, int64_t subjectId) {
  for (int64_t recno : verbalRecordsOf(table, barcode)) {
    table.GOTO(recno);
    if (table.ID_FACH() == subjectId) return recno;
  }
  return 0;
}

}  // namespace

VerbalText readVerbalText(std::string_view barcode, int64_t subjectId) {
  VerbalText text;
  auto table = openVerbalTable();
  if (!table) return text;
  // findText leaves the table on the record it returns, so the fields are read here without
  // another GOTO.
  if (const int64_t recno = findText(*table, barcode, subjectId); recno > 0) {
    text.found = true;
    text.recno = recno;
    text.inhalt = table->INHALT();
    text.note = table->NOTE();
    text.niveau = table->NIVEAU();
  }
  table->CLOSE();
  return text;
}

TextDeletion deleteVerbalText(std::string_view barcode, int64_t subjectId, Status* why) {
  auto table = openVerbalTable();
  if (!table) {
    if (why) *why = Status::error("Die Tabelle der Texte ließ sich nicht öffnen.");
    return TextDeletion::Failed;
  }
  const int64_t recno = findText(*table, barcode, subjectId);
  if (recno == 0) return TextDeletion::NotFound;
  if (!table->RLOCK(recno)) return TextDeletion::Locked;
  table->GOTO(recno);
  Status s = table->DELETE();
  // A failed DELETE skips the commit but not the unlock and the close, and s keeps that error for
  // the caller.
  if (s) s = table->COMMIT();
  table->UNLOCK(recno);
  table->CLOSE();
  if (!s) {
    if (why) *why = s;
    return TextDeletion::Failed;
  }
  return TextDeletion::Deleted;
}

TextWrite writeVerbalText(std::string_view barcode, int64_t subjectId,
                          const std::function<std::optional<std::string>(const VerbalText& stored, bool& grades)>& compose,
                          bool grades, std::string_view niveau, std::string_view note, Status* why) {
  auto table = openVerbalTable();
  if (!table) {
    if (why) *why = Status::error("Die Tabelle der Texte ließ sich nicht öffnen.");
    return TextWrite::Failed;
  }
  VerbalText stored;
  const int64_t recno = findText(*table, barcode, subjectId);
  if (recno > 0) {
    if (!table->RLOCK(recno)) return TextWrite::Locked;
    // Another workstation may have written between findText and RLOCK, so the table is positioned
    // again before the fields are handed to compose.
    table->GOTO(recno);
    stored = {true, recno, table->INHALT(), table->NOTE(), table->NIVEAU()};
  }
  // An existing record stays locked while compose runs. grades goes in by reference, and its value
  // afterwards decides whether NIVEAU and NOTE are written below.
  const std::optional<std::string> inhalt = compose(stored, grades);
  if (!inhalt) {
    if (recno > 0) table->UNLOCK(recno);
    return TextWrite::Refused;
  }
  // A recno of 0 means append, and only then are BARCODE and ID_FACH filled. Each later step needs
  // a good s, so a failed APPEND writes no field.
  Status s = recno > 0 ? Status() : table->APPEND();
  if (s && recno == 0) {
    table->BARCODE(verbalKey(barcode));
    table->ID_FACH(subjectId);
  }
  if (s) {
    table->INHALT(platform::ALLTRIM(*inhalt));
    if (grades) {
      table->NIVEAU(platform::ALLTRIM(niveau));
      table->NOTE(platform::ALLTRIM(note));
    }
    s = table->COMMIT();
  }
  table->UNLOCK();
  table->CLOSE();
  if (!s) {
    if (why) *why = s;
    return TextWrite::Failed;
  }
  return TextWrite::Written;
}

}  // namespace mv
