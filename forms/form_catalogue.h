// The writes and checks of the report form catalogue "Formulare.dbf" and of the project files of the
// forms folder that the catalogue window and the editing dialog share, asking and telling nothing:
//  - a new catalogue row gets its form id under the catalogue's file lock: the id is the highest id of
//    every record plus one, deleted records included, and it is checked again after the append, so two
//    workstations adding at the same moment never draw the same id and an id whose form was deleted
//    (and may still be carried by classes and pupils) is never given out again;
//  - a project file name is a bare name inside the forms folder: no folder, no drive, no "..", none of
//    the characters CHECKVALIDFILENAME refuses; names are found there without regard to case;
//  - a typed ".crd" or ".lbl" is taken off before the kind's extension is put on, so "ABC.CRD.CRD" is
//    never made;
//  - a template copy never replaces a file, and the row of a copied form is written only after the
//    copy succeeded;
//  - how many classes and pupils still carry a form, for the question before its row is deleted.
// Failures of the table engine have gone to the error handler in force; refusals come back as failed
// Status with a German message. All calls belong to the GUI thread (or one thread of a test worker).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv::platform {
class DBSERVER;
}

namespace mv {

// ---- project file names ----

// True for a name the forms folder may hold: not blank, none of / \ : * ? < > and the double quote, no
// "..", no control character.
bool isBareFormFileName(std::string_view name);
// The trimmed name with every trailing ".crd" and ".lbl" (any case) taken off: "abc.crd" → "abc",
// "ABC.CRD.CRD" → "ABC", "Zwei.lbl" → "Zwei".
std::string withoutProjectExtension(std::string_view name);
// The text with every occurrence of each extension taken out, in any letter case, wherever it stands:
// ("A.crd.crd", {".crd"}) → "A", ("X.LBL", {".crd"}) → "X.LBL". The proposals of the editing dialogs.
std::string withoutExtensions(std::string text, std::initializer_list<std::string_view> extensions);
// True when name is bare and a file of that name (any case) lies in the forms folder.
bool formFileExists(std::string_view name);
// The message that refuses a typed file name that is not bare.
std::string badFileNameText(std::string_view name);
// The catalogued name of a new project typed in an editing dialog: the typed text without a typed
// ".crd"/".lbl", followed by extension, in capitals. Refused with the dialogs' warning when it is no bare
// name, or when the forms folder holds it in any case (the wording of a new project, or of a copy of a
// template when fromTemplate).
platform::Result<std::string> newProjectName(std::string_view typed, std::string_view extension, bool fromTemplate);

// Copies the project source of the forms folder to the new name target there. Refused (nothing
// copied) when either is not bare, the source is missing or the target exists in any case.
platform::Status copyFormFile(std::string_view source, std::string_view target);

// ---- catalogue rows ----

// A new row of the catalogue; fields left empty keep the blank value of a new record.
struct NewFormRow {
  std::string BESCHREIB;
  std::string DATEINAME;
  std::string SCHULART;
  int64_t ID_BILD = 0;
  int64_t VON = 0;
  int64_t BIS = 0;
  std::optional<bool> J_ZEUGNIS;
  std::optional<std::string> FONTNAME;
  std::optional<double> FONTSIZE;
};

// Appends row under the catalogue's file lock with a form id never given out before (rules above);
// returns that id. Refused when the catalogue does not open or stays locked by another workstation.
platform::Result<int64_t> appendForm(const NewFormRow& row);

// Appends a row to the open catalogue table (a table with the number field ID_FORM: the report forms,
// the cover or the supplement sheets) under its file lock, with an ID_FORM never given out before (the
// rules above); fill writes the row's other fields. Returns the id; refused (nothing appended) while
// another workstation holds the lock. catalogue names the table in the messages ("Formularkatalog").
// With reservedRange the id skips the delivered range (nextFormId).
platform::Result<int64_t> appendWithNewId(platform::DBSERVER& table, std::string_view catalogue,
                                          const std::function<void(platform::DBSERVER&)>& fill,
                                          bool reservedRange = false);

// Every update of the delivered forms removes the catalogue rows 80000 to 80005 whatever their SYSTEM,
// and one of them (80004) is delivered: a school's own form therefore never takes an id of that range.
inline constexpr int64_t kReservedFormIdFirst = 80000;
inline constexpr int64_t kReservedFormIdLast = 80005;
// The id after highest for a school's own report form: highest + 1, or 80006 in place of the range.
int64_t nextFormId(int64_t highest);

// The highest ID_FORM of every record of the catalogue, deleted ones included; 0 for none.
int64_t highestFormId();

// How many classes of "Klassen.dbf" and pupils of "Schueler.dbf" carry the form id.
struct FormUse {
  int64_t classes = 0;
  int64_t pupils = 0;
};
FormUse formUse(int64_t formId);

// ZUORDNEN: the class of that id gets ID_FORM formId and FORMULAR description, and every pupil of the
// class the form id; all of it or nothing: a pupil that another workstation holds fails the assignment
// with his name (SCHUELERFORMULAREINTRAGEN) and leaves the class and its pupils as they were.
platform::Status assignFormToClass(int64_t classId, int64_t formId, const std::string& description);

}  // namespace mv
