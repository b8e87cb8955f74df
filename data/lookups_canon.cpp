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

namespace mv {

using platform::ALLTRIM;
using platform::DBSERVER;
using platform::NTRIM;
using platform::Usual;


std::string GETKLASSENFILTER(int64_t classId) {
  auto c = lookup::seekClass(classId);
  if (!c) return ".T.=.T.";
  return "ID_Bild=" + NTRIM(Usual(c->ID_BILD)) + ".and. Stufe=" + NTRIM(Usual(c->STUFE));
}

int64_t GETNEXTFACHID() {
  // Every record is read, so the answer does not depend on the index being present and current.
  auto canon = lookup::openShared(canonTablePath(), true);
  int64_t highest = 0;
  if (canon)
    lookup::forEachRecord(*canon, [&](DBSERVER& t) {
      highest = std::max(highest, lookup::fieldInt(t, "ID_FACH"));
      return true;
    });
  return highest + 1;
}

std::string GETFACH(int64_t subjectId) {
  auto canon = lookup::openWithOrder(canonTablePath(), "ID_Fach", true);
  if (!canon || !canon->SEEK(Usual(subjectId)) || !canon->FOUND()) return {};
  return lookup::fieldText(*canon, "BEZEICH");
}

void SETFAECHERKANON(int64_t n) {
  if (n != 1 && n != 2) return;
  auto canon = lookup::openShared(canonTablePath());
  if (!canon) return;
  const char* source = n == 1 ? "AUSWAHL1" : "AUSWAHL2";
  lookup::forEachRecord(*canon, [&](DBSERVER& t) {
    bool wanted = lookup::fieldLogic(t, source);
    if (lookup::fieldLogic(t, "AUSWAHL") != wanted) t.FIELDPUT("AUSWAHL", Usual(wanted));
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

void writeSubject(DBSERVER& t, const NkkSubject& s) {
  t.FIELDPUT("ID_BILD", Usual(s.idBild));
  t.FIELDPUT("ID_FACH", Usual(s.idFach));
  t.FIELDPUT("KURZ", Usual(s.kurz));
  t.FIELDPUT("BEZEICH", Usual(s.bezeich));
  t.FIELDPUT("FACH_NR", Usual(s.fachNr));
  t.FIELDPUT("STUFE", Usual(s.stufe));
  t.FIELDPUT("ID_PROFIL", Usual(s.idProfil));
  t.FIELDPUT("KERNFACH", Usual(s.kernfach));
}

// Runs change on the first record matching the subject's track, profile, short name and name; false
// when the table did not open or nothing matched.
bool changeFirstMatch(const NkkSubject& s, const std::function<void(DBSERVER&)>& change) {
  auto table = lookup::openShared(nkkSubjectTablePath());
  if (!table) return false;
  const std::string kurz = ALLTRIM(s.kurz), bezeich = ALLTRIM(s.bezeich);
  bool matched = false;
  lookup::forEachRecord(*table, [&](DBSERVER& t) {
    matched = lookup::fieldInt(t, "ID_BILD") == s.idBild && lookup::fieldInt(t, "ID_PROFIL") == s.idProfil &&
              ALLTRIM(lookup::fieldText(t, "KURZ")) == kurz && ALLTRIM(lookup::fieldText(t, "BEZEICH")) == bezeich;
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
    auto table = lookup::openShared(nkkSubjectTablePath());
    if (!table || !table->APPEND()) return false;
    writeSubject(*table, subject);
    table->FIELDPUT("NOTE_NR", Usual(subject.fachNr));
    table->FIELDPUT("BILD_NEU", Usual(true));
    return static_cast<bool>(table->COMMIT());
  }
  if (mode == "kill") return changeFirstMatch(subject, [](DBSERVER& t) { t.DELETE(); });
  if (mode == "edit") return changeFirstMatch(subject, [&](DBSERVER& t) { writeSubject(t, subject); });
  return false;
}

bool REFRESHNKK_FAECHER_EDIT(const NkkSubject& subject, std::string_view newBezeich, std::string_view newKurz) {
  return changeFirstMatch(subject, [&](DBSERVER& t) {
    t.FIELDPUT("KURZ", Usual(newKurz));
    t.FIELDPUT("BEZEICH", Usual(newBezeich));
    t.FIELDPUT("KERNFACH", Usual(subject.kernfach));
  });
}

namespace {
// Visits the track's index-card subjects of one curriculum in order "Note_Nr".
void forTrackSubjects(int64_t trackId, bool newCurriculum, const std::function<void(DBSERVER&)>& visit) {
  auto table = lookup::openWithOrder(nkkSubjectTablePath(), "Note_Nr", true);
  if (!table) return;
  table->SETFILTER(
      [trackId, newCurriculum](const platform::ExprRecord& r) {
        return r.fieldGet(r.fieldPos("ID_BILD")).asInteger() == trackId &&
               r.fieldGet(r.fieldPos("BILD_NEU")).asLogic() == newCurriculum;
      },
      "ID_bild=" + NTRIM(Usual(trackId)) + ".and. Bild_Neu=" + (newCurriculum ? ".T." : ".F."));
  lookup::forEachRecord(*table, [&](DBSERVER& t) {
    visit(t);
    return true;
  });
}
}  // namespace

std::vector<std::string> GETKOPF(int64_t trackId, bool newCurriculum) {
  std::vector<std::string> heads;
  forTrackSubjects(trackId, newCurriculum, [&](DBSERVER& t) { heads.push_back(ALLTRIM(lookup::fieldText(t, "KURZ"))); });
  return heads;
}

std::vector<KopfColumn> GETKOPF2(int64_t trackId, bool newCurriculum) {
  std::vector<KopfColumn> columns{{"Verh", 1}, {"Mit", 2}};
  forTrackSubjects(trackId, newCurriculum, [&](DBSERVER& t) {
    columns.push_back({ALLTRIM(lookup::fieldText(t, "KURZ")), lookup::fieldInt(t, "NOTE_NR") + 2});
  });
  return columns;
}

std::vector<int> GETKERNFAECHER(int64_t trackId, bool newCurriculum) {
  std::vector<int> flags;
  forTrackSubjects(trackId, newCurriculum, [&](DBSERVER& t) { flags.push_back(lookup::fieldLogic(t, "KERNFACH") ? 1 : 0); });
  return flags;
}

}  // namespace mv
