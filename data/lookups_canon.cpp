// Look-ups of the subject canon and the grade-index-card subjects.
#include "data/lookups_canon.h"

#include <algorithm>
#include <functional>

#include "core/settings/globals.h"
#include "core/settings/inifiles.h"
#include "core/settings/settingsfiles.h"
#include "data/lookup_tables.h"
#include "platform/runtime/strings.h"
#include "data/school_files.h"
#include "data/tables.h"

namespace mv {

using platform::ALLTRIM;
using platform::DBSERVER;
using platform::NTRIM;
using platform::Usual;


std::string GETKLASSENFILTER(int64_t classId) {
  auto c = seekClass(classId);
  if (!c) return ".T.=.T.";
  return "ID_Bild=" + NTRIM(Usual(c->ID_BILD)) + ".and. Stufe=" + NTRIM(Usual(c->STUFE));
}

int64_t GETNEXTFACHID() {
  // Every record is read, so the answer does not depend on the index being present and current.
  auto canon = openDeclared<DBFAECHERKANON_VO>(canonTablePath(), true);
  int64_t highest = 0;
  if (canon)
    forEachRecord(*canon, [&](DBSERVER&) {
      highest = std::max<int64_t>(highest, canon->ID_FACH());
      return true;
    });
  return highest + 1;
}

std::string GETFACH(int64_t subjectId) {
  auto canon = openDeclaredWithOrder<DBFAECHERKANON_VO>(canonTablePath(), "ID_Fach", true);
  if (!canon || !canon->SEEK(Usual(subjectId)) || !canon->FOUND()) return {};
  return canon->BEZEICH();
}

void SETFAECHERKANON(int64_t n) {
  if (n != 1 && n != 2) return;
  auto canon = openDeclared<DBFAECHERKANON_VO>(canonTablePath());
  if (!canon) return;
  DBFAECHERKANON_VO& c = *canon;
  using Selection = bool (DBFAECHERKANON_VO::*)() const;
  const Selection source = n == 1 ? Selection(&DBFAECHERKANON_VO::AUSWAHL1) : Selection(&DBFAECHERKANON_VO::AUSWAHL2);
  forEachRecord(c, [&](DBSERVER&) {
    const bool wanted = (c.*source)();
    if (c.AUSWAHL() != wanted) c.AUSWAHL(wanted);
    return true;
  });
}

bool applyHalfYearSelectionOnce() {
  const std::string ini = schoolIniFile();
  if (iniInt(ini, "Setup", "SetFaecherkanon") != 0) return false;
  SETFAECHERKANON(globalInteger(key::NHALBJAHR));
  iniWriteInt(ini, "Setup", "SetFaecherkanon", 1);
  return true;
}

// ---- grade-index-card subjects ----

std::string nkkSubjectTablePath() { return joinPath(indexCardFolder(), indexCardSubjectTable()); }

namespace {

void writeSubject(DBNKK_FAECHER_VO& t, const NkkSubject& s) {
  t.ID_BILD(static_cast<int32_t>(s.idBild));
  t.ID_FACH(static_cast<int32_t>(s.idFach));
  t.KURZ(s.kurz);
  t.BEZEICH(s.bezeich);
  t.FACH_NR(static_cast<int32_t>(s.fachNr));
  t.STUFE(static_cast<int32_t>(s.stufe));
  t.ID_PROFIL(static_cast<int32_t>(s.idProfil));
  t.KERNFACH(s.kernfach);
}

// Runs change on the first record matching the subject's track, profile, short name and name; false
// when the table did not open or nothing matched.
bool changeFirstMatch(const NkkSubject& s, const std::function<void(DBNKK_FAECHER_VO&)>& change) {
  auto table = openDeclared<DBNKK_FAECHER_VO>(nkkSubjectTablePath());
  if (!table) return false;
  DBNKK_FAECHER_VO& t = *table;
  const std::string kurz = ALLTRIM(s.kurz), bezeich = ALLTRIM(s.bezeich);
  bool matched = false;
  forEachRecord(t, [&](DBSERVER&) {
    matched = t.ID_BILD() == s.idBild && t.ID_PROFIL() == s.idProfil && ALLTRIM(t.KURZ()) == kurz &&
              ALLTRIM(t.BEZEICH()) == bezeich;
    if (matched) {
      change(t);
      t.COMMIT();
    }
    return !matched;
  });
  return matched;
}

}  // namespace

bool REFRESHNKK_FAECHER(const NkkSubject& subject, std::string_view mode) {
  if (mode == "add") {
    auto table = openDeclared<DBNKK_FAECHER_VO>(nkkSubjectTablePath());
    if (!table || !table->APPEND()) return false;
    writeSubject(*table, subject);
    table->NOTE_NR(static_cast<int32_t>(subject.fachNr));
    table->BILD_NEU(true);
    return static_cast<bool>(table->COMMIT());
  }
  if (mode == "kill") return changeFirstMatch(subject, [](DBNKK_FAECHER_VO& t) { t.DELETE(); });
  if (mode == "edit") return changeFirstMatch(subject, [&](DBNKK_FAECHER_VO& t) { writeSubject(t, subject); });
  return false;
}

bool REFRESHNKK_FAECHER_EDIT(const NkkSubject& subject, std::string_view newBezeich, std::string_view newKurz) {
  return changeFirstMatch(subject, [&](DBNKK_FAECHER_VO& t) {
    t.KURZ(newKurz);
    t.BEZEICH(newBezeich);
    t.KERNFACH(subject.kernfach);
  });
}

namespace {
// Visits the track's index-card subjects of one curriculum in order "Note_Nr".
void forTrackSubjects(int64_t trackId, bool newCurriculum, const std::function<void(const DBNKK_FAECHER_VO&)>& visit) {
  auto table = openDeclaredWithOrder<DBNKK_FAECHER_VO>(nkkSubjectTablePath(), "Note_Nr", true);
  if (!table) return;
  table->SETFILTER(
      [trackId, newCurriculum](const platform::ExprRecord& r) {
        return r.fieldGet(r.fieldPos("ID_BILD")).asInteger() == trackId &&
               r.fieldGet(r.fieldPos("BILD_NEU")).asLogic() == newCurriculum;
      },
      "ID_bild=" + NTRIM(Usual(trackId)) + ".and. Bild_Neu=" + (newCurriculum ? ".T." : ".F."));
  forEachRecord(*table, [&](DBSERVER&) {
    visit(*table);
    return true;
  });
}
}  // namespace

std::vector<std::string> GETKOPF(int64_t trackId, bool newCurriculum) {
  std::vector<std::string> heads;
  forTrackSubjects(trackId, newCurriculum, [&](const DBNKK_FAECHER_VO& t) { heads.push_back(ALLTRIM(t.KURZ())); });
  return heads;
}

std::vector<KopfColumn> GETKOPF2(int64_t trackId, bool newCurriculum) {
  std::vector<KopfColumn> columns{{"Verh", 1}, {"Mit", 2}};
  forTrackSubjects(trackId, newCurriculum, [&](const DBNKK_FAECHER_VO& t) {
    columns.push_back({ALLTRIM(t.KURZ()), t.NOTE_NR() + 2});
  });
  return columns;
}

std::vector<int> GETKERNFAECHER(int64_t trackId, bool newCurriculum) {
  std::vector<int> flags;
  forTrackSubjects(trackId, newCurriculum, [&](const DBNKK_FAECHER_VO& t) { flags.push_back(t.KERNFACH() ? 1 : 0); });
  return flags;
}

}  // namespace mv
