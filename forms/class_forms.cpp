// The writes and checks of the class form assignment (see class_forms.h).
#include "forms/class_forms.h"

#include <algorithm>
#include <functional>

#include "data/all_declarations.h"
#include "data/lookup_tables.h"
#include "data/lookups_classes.h"
#include "platform/runtime/strings.h"
#include "data/school_files.h"
#include "platform/table/dbserver.h"

namespace mv {

using platform::DBSERVER;
using platform::ExprRecord;
using platform::Result;
using platform::Status;
using platform::Usual;

namespace {

// Selects the forms that fit a class and writes form ids to its pupils. The filter conditions
// exist twice, as text and as a typed predicate, so a change to one needs the same change in the
// other. The ID_FORM writes all run through writePupils, which asks a callback for each pupil's
// value: a fixed id, 0 to clear, or a choice by qualification. An optional further write runs
// between locking the pupils and changing them.
std::string levelTerms(int64_t level) {
  const std::string n = std::to_string(level);
  return ".and. Von<=" + n + ".and. Bis>=" + n;
}

std::string periodTerm(FormPeriod period) {
  switch (period) {
    case FormPeriod::Interim: return ".and. J_Zeugnis=.F.";
    case FormPeriod::Annual: return ".and. J_Zeugnis=.T.";
    default: return "";
  }
}

// A position of 0 or less, as for a field the table lacks, reads as 0 here and as false in
// logicAt, so the filters need no check of their own.
int64_t numberAt(const ExprRecord& r, int pos) { return pos > 0 ? r.fieldGet(pos).asInteger() : 0; }
bool logicAt(const ExprRecord& r, int pos) { return pos > 0 && r.fieldGet(pos).asLogic(); }

std::string lockedPupilText(const DBSCHUELER_VO& pupil) {
  return "Der Schüler " + platform::ALLTRIM(pupil.ZUNAME_S()) + ", " + platform::ALLTRIM(pupil.VORNAME_S()) +
         " wird an einem anderen Arbeitsplatz bearbeitet.\r\nDas Formular wurde deshalb keinem Schüler der Klasse "
         "zugeordnet. Bitte versuchen Sie es später noch einmal.";
}

// Writes ID_FORM of every pupil of the class, or of none: every pupil of the class is locked first (a
// pupil that another workstation holds is named and nothing is written), then beforeWrite runs (the
// class record's own write), then the pupils are written and committed. A write that fails midway
// puts back the pupils written before it. The count of pupils written.
Result<int64_t> writePupils(int64_t classId, const std::function<Usual(const DBSCHUELER_VO&)>& value,
                            const std::function<Status()>& beforeWrite = {}) {
  auto pupils = openDeclared<DBSCHUELER_VO>(pupilTablePath());
  if (!pupils) return Status::error("Die Schülerdatei konnte nicht geöffnet werden.");
  std::vector<int64_t> records;
  Status s;  // ok until a step fails
  for (bool more = pupils->GOTOP(); more && !pupils->EOF(); more = pupils->SKIP(1)) {
    if (pupils->ID_KLASSE() != classId) continue;
    // The break leaves the table on the held pupil, which is the one the message names. Nothing
    // has been written yet at this point.
    if (!pupils->RLOCK(pupils->RECNO())) {
      s = Status::error(lockedPupilText(*pupils));
      break;
    }
    records.push_back(pupils->RECNO());
  }
  // A walk that ended early without a failed lock would leave pupils unlocked and unwritten, so it
  // counts as a failure before any write.
  if (s && !pupils->EOF()) s = pupils->STATUS();  // the walk itself stopped
  // Also runs when the class has no pupils; the result is then a count of 0.
  if (s && beforeWrite) s = beforeWrite();
  std::vector<std::pair<int64_t, Usual>> before;
  for (int64_t r : records) {
    if (!s) break;
    if (!pupils->GOTO(r)) {
      s = pupils->STATUS();
      break;
    }
    // The old id has to be read before FIELDPUT overwrites it. It joins the list only after the
    // commit, so if the third of three pupils fails, the first two are put back.
    const Usual old = Usual(static_cast<int64_t>(pupils->ID_FORM()));
    s = pupils->FIELDPUT("ID_FORM", value(*pupils));
    if (s) s = pupils->COMMIT();
    if (s) before.emplace_back(r, old);
  }
  if (!s) {
    // Best effort: the pupils already written get their former form again.
    for (const auto& [r, old] : before)
      if (pupils->GOTO(r) && pupils->FIELDPUT("ID_FORM", old)) (void)pupils->COMMIT();
  }
  pupils->UNLOCK();
  const Status closed = pupils->CLOSE();
  // A failed write is reported ahead of a failed close, since it is the earlier cause.
  if (!s) return s;
  if (!closed) return closed;
  return static_cast<int64_t>(records.size());
}

}  // namespace

std::string trackFilterText(int64_t track) { return "ID_Bild=" + std::to_string(track); }

// Only ClassRow uses period; the buttons carry their own period term. Track 3, level 9 and
// AnnualButton give "ID_Bild=3.and. J_Zeugnis=.T..and. Aktuell=.T..and. Von<=9.and. Bis>=9".
std::string formsFilterText(int64_t track, int64_t level, FilterWay way, FormPeriod period) {
  const std::string bild = trackFilterText(track);
  switch (way) {
    case FilterWay::AnnualButton: return bild + ".and. J_Zeugnis=.T." + ".and. Aktuell=.T." + levelTerms(level);
    case FilterWay::InterimButton: return bild + ".and. J_Zeugnis=.F." + levelTerms(level) + ".and. Aktuell=.T.";
    case FilterWay::BothButton: return bild + levelTerms(level) + ".and. Aktuell=.T.";
    case FilterWay::ClassRow: break;
  }
  return bild + ".and. Aktuell=.T." + levelTerms(level) + periodTerm(period);
}

void setFormsFilter(DBSERVER& forms, int64_t track, int64_t level, FormPeriod period, std::string text) {
  const int bild = forms.FIELDPOS("ID_BILD"), aktuell = forms.FIELDPOS("AKTUELL"), von = forms.FIELDPOS("VON"),
            bis = forms.FIELDPOS("BIS"), jahr = forms.FIELDPOS("J_ZEUGNIS");
  // The predicate captures the positions, track, level and period by value, so it stays valid
  // after this function returns. At level 9 a current form of the track with VON 5 and BIS 9
  // passes the range test, one with VON 10 does not.
  forms.SETFILTER(
      [=](const ExprRecord& r) {
        if (numberAt(r, bild) != track || !logicAt(r, aktuell)) return false;
        if (numberAt(r, von) > level || numberAt(r, bis) < level) return false;
        if (period == FormPeriod::Annual) return logicAt(r, jahr);
        if (period == FormPeriod::Interim) return !logicAt(r, jahr);
        return true;
      },
      std::move(text));
  forms.GOTOP();
}

void setTrackFilter(DBSERVER& forms, int64_t track) {
  const int bild = forms.FIELDPOS("ID_BILD");
  forms.SETFILTER([=](const ExprRecord& r) { return numberAt(r, bild) == track; }, trackFilterText(track));
  forms.GOTOP();
}

Status SCHUELERFORMULAREINTRAGEN(int64_t classId, int64_t formId, int64_t* written,
                                 const std::function<Status()>& beforeWrite) {
  Result<int64_t> n = writePupils(classId, [formId](const DBSCHUELER_VO&) { return Usual(formId); }, beforeWrite);
  if (!n) return n.status();
  // Set only on success; after a failure the caller's variable keeps its former value.
  if (written) *written = *n;
  return Status::ok();
}

// Clearing means writing 0, the value CHECKKLASSENEINTRAG takes as no form.
Status SCHUELERFORMULARLOESCHEN(int64_t classId) { return SCHUELERFORMULAREINTRAGEN(classId, 0); }

Status storeClassOptions(bool zentriert, bool wappen) {
  auto classes = openDeclared<DBKLASSEN_VO>(classTablePath());
  if (!classes) return Status::error("Die Klassendatei konnte nicht geöffnet werden.");
  Status failed;
  forEachRecord(*classes, [&](DBSERVER&) {
    failed = classes->FIELDPUT("ZENTRIERT", Usual(zentriert));
    if (failed) failed = classes->FIELDPUT("WAPPEN", Usual(wappen));
    return failed.isOk();
  });
  const Status closed = classes->CLOSE();
  // A Status tests true when it is ok, so failed is true here if the writes went through. The
  // result of the close then counts; otherwise the write error is returned.
  return failed ? closed : failed;
}

std::optional<std::string> cachedClassName(int64_t classId) {
  auto cache = classCache();
  if (!cache) return std::nullopt;
  for (cache->GOTOP(); !cache->EOF(); cache->SKIP()) {
    if (cache->FIELDGET(1).asInteger() == classId) return platform::ALLTRIM(cache->FIELDGET(2).asString());
  }
  return std::nullopt;
}

bool CHECKKLASSENEINTRAG(DBSERVER& server, int64_t classId) {
  const int64_t recno = server.RECNO();
  server.SUSPENDNOTIFICATION();
  bool result = true;
  for (server.GOTOP(); !server.EOF(); server.SKIP()) {
    // A record of the class that has a form does not end the walk; it goes on until one with
    // ID_FORM 0 turns up or the table ends.
    if (server.FIELDGET("ID_KLASSE").asInteger() == classId && server.FIELDGET("ID_FORM").asInteger() == 0) {
      result = false;
      break;
    }
  }
  // Going back before the notifications resume keeps the walk hidden from whatever listens to the
  // server.
  server.GOTO(recno);
  server.RESETNOTIFICATION();
  return result;
}

// Zero stands for no form and is left out. Level 10 in the first half-year holds 71499, 71499,
// 71502 and gives 71499, 71502.
std::vector<int64_t> SpecialLevelForms::ids() const {
  std::vector<int64_t> out;
  for (int64_t id : {hs, rs, other})
    if (id != 0 && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  return out;
}

std::optional<SpecialLevelForms> specialLevelForms(int64_t level, int64_t halfYear) {
  if (level == 9 && halfYear == 1) return SpecialLevelForms{71504, 0, 71000};
  if (level == 9 && halfYear == 2) return SpecialLevelForms{73026, 0, 71001};
  if (level == 10 && halfYear == 1) return SpecialLevelForms{71499, 71499, 71502};
  if (level == 10 && halfYear == 2) return SpecialLevelForms{73024, 80004, 71539};
  return std::nullopt;
}

// The callback picks the form and counts in the same step, so the counts are returned only when
// the whole write succeeded. A choice that does not belong to the level falls to the other form: 3
// at level 9 counts under others, as does 1 at level 10. The rs form is reached only at level 10,
// so its 0 at level 9 is never written.
Result<SpecialLevelCounts> writeSpecialLevelForms(int64_t classId, int64_t level, const SpecialLevelForms& forms,
                                                  const std::function<Status()>& beforeWrite) {
  SpecialLevelCounts counts;
  Result<int64_t> n = writePupils(classId, [&](const DBSCHUELER_VO& pupil) {
    const int32_t choice = pupil.GMS_ELT_N();
    if (level == 9 && choice == 1) {
      ++counts.hs;
      return Usual(forms.hs);
    }
    if (level == 10 && choice == 3) {
      ++counts.hs;
      return Usual(forms.hs);
    }
    if (level == 10 && choice == 4) {
      ++counts.rs;
      return Usual(forms.rs);
    }
    ++counts.others;
    return Usual(forms.other);
  }, beforeWrite);
  if (!n) return n.status();
  return counts;
}

}  // namespace mv
