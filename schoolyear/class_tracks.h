// The tracks of the classes and the classes for external candidates ("Schulfremde"):
//  - the nine tracks a class can be given (track name BILDGANG, track id ID_BILD, school type ART);
//  - the three kinds of classes for external candidates ("HS", "RS", "WRS"), each with its fixed class
//    id, name, track, level, report form and placeholder pupil; at most one class of each kind exists;
//  - CHECKSCHULFREMDER, the guard that keeps such a class's track;
//  - createExternalClass, which makes the class and its placeholder pupil together. It holds the class
//    table's file lock while it asks CHECKSCHULFREMDE again, appends the class and the pupil (the pupil's
//    barcode taken under the pupil table's header lock), so two workstations cannot both make the class
//    of one kind and no two pupils share a barcode. When the pupil cannot be made, the class record is
//    taken back, so a class never stands without its placeholder.
// Boxes: CHECKSCHULFREMDER and CHECKSCHULFREMDE show their warnings; createExternalClass shows no box of
// its own and returns why it failed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/all_declarations.h"
#include "platform/runtime/status.h"

namespace mv {

struct ClassTrack {
  const char* button;   // PSHGS ...
  const char* caption;  // the button's text
  const char* name;     // BILDGANG
  int32_t id;           // ID_BILD
  const char* art;      // ART
};
// The nine tracks in the order of their buttons.
inline constexpr ClassTrack kClassTracks[] = {
    {"PSHGS", "Grundschule", "Grundschule", 590, "1"},
    {"PSHHS", "HS/WRS", "Hauptschule", 592, "2"},
    {"PSHWRS", "Werkrealschule", "Werkrealschule", 9268, "2"},
    {"PSHRS", "Realschule", "Realschule", 594, "3"},
    {"PSHSO", "Förderschule", "Förderschule", 41, "4"},
    {"PSHGY8", "Gymnaisum (8-jährig)", "Gymnasium, 8-jährig", 597, "5"},
    {"PSHGY9", "Gymnaisum (9-jährig)", "Gymnasium, 9-jährig", 596, "5"},
    {"PSHGMS1", "Gemeinschaftsschule Primar", "Gemeinschaftsschule Primarstufe", 9290, "7"},
    {"PSHGMS2", "Gemeinschaftsschule Sekundar", "Gemeinschaftsschule Sekundarstufe", 9291, "7"},
};

struct ExternalClassKind {
  const char* kind;  // "HS", "RS", "WRS"
  int32_t classId;
  const char* name;  // KLASSE and ES_KLASSE
  const char* track;
  int32_t trackId;
  int32_t baseId;
  int32_t level;
  int32_t formId;
  const char* art;
  const char* form;  // FORMULAR
  const char* placeholderSurname;
  const char* question;  // asked before the class is made
};
// The three kinds; nullptr for another text.
const ExternalClassKind* externalClassKind(std::string_view kind);

// The first name of every placeholder pupil.
inline constexpr std::string_view kPlaceholderFirstName = "Max";

// True, after the warning "Bei einer Schulfremden-Klasse kann der Bildungsgang nicht geändert werden."
// ("Bitte beachten"), when the id is one of the fixed ids of the classes for external candidates.
bool CHECKSCHULFREMDER(int64_t classId);

// Appends the placeholder pupil of the kind to pupils (the open pupil table): the kind's class id and
// form, the placeholder's names, "m", SPRACHE1 "Englisch", and the next barcode taken under the header
// lock. The record is committed and its lock given back. Returns the barcode.
platform::Result<std::string> SCHULFREMDER(DBSCHUELER_VO& pupils, std::string_view kind);

enum class ExternalClassOutcome { Created, Refused, Failed };
struct ExternalClassResult {
  ExternalClassOutcome outcome = ExternalClassOutcome::Failed;
  int64_t recno = 0;       // the new class record (Created)
  std::string barcode;     // the placeholder's barcode (Created)
  platform::Status status; // why it failed (Failed)
};
// Makes the class of the kind and its placeholder pupil as the file comment says. Refused when the
// kind is unknown or CHECKSCHULFREMDE, asked under the lock, refuses (it showed its warning).
ExternalClassResult createExternalClass(std::string_view kind);

// The text of the box after a class was made.
std::string externalClassCreatedText(std::string_view kind);

}  // namespace mv
