// Look-ups of the subject canon "FaecherKanon.dbf" of the data folder and of the grade-index-card
// subjects "NKK\NKK_Faecher.dbf" of the school root: the class filter over the canon, the next subject
// id, a subject's name, the half-year selection, the upkeep of the index-card subjects and their print
// headings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

// "ID_Bild=<track>.and. Stufe=<level>" of the class (numbers without blanks), ".T.=.T." for an unknown
// class id. A filter over the canon that selects the class's subjects.
std::string GETKLASSENFILTER(int64_t classId);
// The highest ID_FACH of the canon plus 1; 1 for an empty canon.
int64_t GETNEXTFACHID();
// BEZEICH of the subject with that ID_FACH (order "ID_Fach"), with its blanks; "" when none has it.
std::string GETFACH(int64_t subjectId);
// Half-year selection: AUSWAHL := AUSWAHL1 of every canon record for n 1, := AUSWAHL2 for n 2. Any
// other n leaves the table untouched (it is not even opened for writing).
void SETFAECHERKANON(int64_t n);
// The start-up step of the selection: while [Setup] "SetFaecherkanon" of the school's "Merovista.ini"
// is 0 or absent, applies the half-year NHALBJAHR and writes 1 there, so it runs once per settings
// file. True when it ran.
bool applyHalfYearSelectionOnce();

// "NKK\NKK_Faecher.dbf" of the school root.
std::string nkkSubjectTablePath();

// One grade-index-card subject as the subject dialog hands it over.
struct NkkSubject {
  int64_t idBild = 0;    // track id
  int64_t idFach = 0;    // subject id
  std::string kurz;      // short name
  std::string bezeich;   // name
  int64_t fachNr = 0;    // position
  int64_t stufe = 0;     // level
  int64_t idProfil = 0;  // base-timetable id
  bool kernfach = false; // core subject
};
// Keeps the index-card subjects in step with the canon. mode "add" appends the subject with BILD_NEU
// true and NOTE_NR = its position (a user-added subject's grade slot, as in the canon); "kill" deletes
// the first record whose ID_BILD, ID_PROFIL, KURZ and BEZEICH equal the subject's (texts compared
// without surrounding blanks); "edit" rewrites the eight fields of that record. Another mode does
// nothing. False when the table did not open or no record matched.
bool REFRESHNKK_FAECHER(const NkkSubject& subject, std::string_view mode);
// In the first record matching subject (ID_BILD, ID_PROFIL, KURZ, BEZEICH as in "kill"), writes
// KURZ := newKurz, BEZEICH := newBezeich and KERNFACH := subject.kernfach. False when none matched.
bool REFRESHNKK_FAECHER_EDIT(const NkkSubject& subject, std::string_view newBezeich, std::string_view newKurz);

// Trimmed KURZ of the track's index-card subjects of the new (true) or old curriculum, in order
// "Note_Nr".
std::vector<std::string> GETKOPF(int64_t trackId, bool newCurriculum);
struct KopfColumn {
  std::string kurz;
  int64_t column = 0;
  friend bool operator==(const KopfColumn&, const KopfColumn&) = default;
};
// {"Verh", 1}, {"Mit", 2}, then {trimmed KURZ, NOTE_NR + 2} per subject as in GETKOPF.
std::vector<KopfColumn> GETKOPF2(int64_t trackId, bool newCurriculum);
// 1 for a core subject (KERNFACH), else 0, one per subject as in GETKOPF, in the same order.
std::vector<int> GETKERNFAECHER(int64_t trackId, bool newCurriculum);

}  // namespace mv
