// The records of "Verbal.dbf" of the data folder that the entry window reads and deletes: one text per
// pupil and subject (BARCODE, ID_FACH, memo INHALT with the rich text, NOTE and NIVEAU). A pupil's
// records are found through the order "BARCODE", whose key begins with the eight characters of the
// barcode, and compared with the barcode exactly: a record is the pupil's when its BARCODE equals the
// barcode in all eight characters, and the subject's when its ID_FACH equals the subject id. No
// expression text is built from the barcode, so no barcode can change what is selected.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/status.h"

namespace mv {

class DBGESAMTVERBAL_VO;

// The barcode as the field holds it: eight characters, a shorter one padded with blanks.
std::string verbalKey(std::string_view barcode);
// "Verbal.dbf" opened shared in order "BARCODE"; nullptr when it does not open.
std::unique_ptr<DBGESAMTVERBAL_VO> openVerbalTable();
// The record numbers of every text of exactly that barcode, in the order "BARCODE".
std::vector<int64_t> verbalRecordsOf(DBGESAMTVERBAL_VO& table, std::string_view barcode);

// One pupil's text of one subject.
struct VerbalText {
  bool found = false;
  int64_t recno = 0;
  std::string inhalt;  // the rich text as stored
  std::string note;    // NOTE as stored
  std::string niveau;  // NIVEAU as stored
};
// The first text of the pupil for the subject in the order "BARCODE"; found false (all empty) when
// there is none or the table does not open.
VerbalText readVerbalText(std::string_view barcode, int64_t subjectId);

enum class TextDeletion {
  Deleted,   // the record is marked deleted and committed
  NotFound,  // the pupil has no text of the subject; nothing changed
  Locked,    // another workstation holds the record; nothing changed
  Failed,    // the table did not open or the delete failed (status says why); nothing changed
};
// Deletes the first text of the pupil for the subject under its record lock.
TextDeletion deleteVerbalText(std::string_view barcode, int64_t subjectId, platform::Status* why = nullptr);

enum class TextWrite {
  Written,  // the record is written (or appended) and committed
  Refused,  // compose answered nothing; nothing changed
  Locked,   // another workstation holds the record; nothing changed
  Failed,   // the table did not open or the write failed (status says why)
};
// Writes the pupil's text of the subject: the first such record in the order "BARCODE" under its
// record lock, else an appended record with BARCODE and ID_FACH. compose is given the record as it is
// stored now, read under the lock (found false when a record is to be appended), and answers the new
// INHALT, or nothing to leave the record as it is; it may clear grades. NIVEAU and NOTE are written
// when grades is set.
// INHALT, NIVEAU and NOTE are written without surrounding blanks.
TextWrite writeVerbalText(std::string_view barcode, int64_t subjectId,
                          const std::function<std::optional<std::string>(const VerbalText& stored, bool& grades)>& compose,
                          bool grades, std::string_view niveau, std::string_view note,
                          platform::Status* why = nullptr);

}  // namespace mv
