// The writes and checks behind the class form assignment, asking and telling nothing:
//  - the filter of the forms that fit a class (track, current, level range, period kind), as a typed
//    predicate with the filter text the catalogue windows have always shown beside it;
//  - the form id of every pupil of a class (SCHUELERFORMULAREINTRAGEN / SCHUELERFORMULARLOESCHEN),
//    the print options of every class (the write of ZENTRIEREN) and the check that a class carries a
//    form before single pupils get one (CHECKKLASSENEINTRAG);
//  - the fixed forms of community-school classes of levels 9 and 10 by half-year and the final
//    qualification each pupil has chosen.
// A pupil write touches only records whose ID_KLASSE is the class id and reaches every pupil of the class
// or none: all of them are locked before the first is written, and a pupil that another workstation
// holds fails the write with "Der Schüler <Zuname>, <Vorname> wird an einem anderen Arbeitsplatz
// bearbeitet. ..." (nothing written). The class record's own write goes in between (beforeWrite), so
// that it is not written either when a pupil is held. All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/status.h"

namespace mv::platform {
class DBSERVER;
}

namespace mv {

// The period kind of the forms list: the pressed radio button.
enum class FormPeriod { Both, Interim, Annual, None };

// Which filter text a change of the forms list writes (their terms stand in different orders).
enum class FilterWay { ClassRow, AnnualButton, InterimButton, BothButton };

// "ID_Bild=" + track.
std::string trackFilterText(int64_t track);
// The text of the forms filter for track and level: for a class row the track term, ".and. Aktuell=.T.",
// the level terms and the period term of period; for a button the terms in that button's order.
std::string formsFilterText(int64_t track, int64_t level, FilterWay way, FormPeriod period);
// Sets on forms (a server of "Formulare.dbf") the filter that keeps the rows of track whose AKTUELL is
// true, whose VON is at most and BIS at least level, and whose J_ZEUGNIS fits period (Both and None: any),
// with text as its text; the table goes to its first row.
void setFormsFilter(platform::DBSERVER& forms, int64_t track, int64_t level, FormPeriod period, std::string text);
// Only the track: ID_BILD equal to track.
void setTrackFilter(platform::DBSERVER& forms, int64_t track);

// ID_FORM := formId in every pupil of "Schueler.dbf" whose ID_KLASSE is classId, or in none; *written
// gets the count. beforeWrite (when given) runs once every pupil is locked; its failure writes nothing.
platform::Status SCHUELERFORMULAREINTRAGEN(int64_t classId, int64_t formId, int64_t* written = nullptr,
                                           const std::function<platform::Status()>& beforeWrite = {});
platform::Status SCHUELERFORMULARLOESCHEN(int64_t classId);
// ZENTRIERT and WAPPEN of every class of "Klassen.dbf".
platform::Status storeClassOptions(bool zentriert, bool wappen);
// False when the first record of server (a class table) with that ID_KLASSE has ID_FORM 0, else true
// (also when no record has the id). The server's record and its grids stay where they were: the walk
// runs with the notifications suspended.
bool CHECKKLASSENEINTRAG(platform::DBSERVER& server, int64_t classId);

// The trimmed KLASSE of the first record of the cached class list with that id; nullopt when the cache
// holds none (or there is no cache).
std::optional<std::string> cachedClassName(int64_t classId);

// ---- community-school levels 9 and 10 ----

// The fixed forms of a level and half-year: hs for the HS qualification (GMS_ELT_N 1 at level 9, 3 at
// level 10), rs for the RS qualification (4, level 10 only), other for every other pupil; nullopt for
// any other level or half-year.
struct SpecialLevelForms {
  int64_t hs = 0;
  int64_t rs = 0;  // 0 at level 9
  int64_t other = 0;
  std::vector<int64_t> ids() const;  // the distinct ids, hs first
};
std::optional<SpecialLevelForms> specialLevelForms(int64_t level, int64_t halfYear);

struct SpecialLevelCounts {
  int64_t hs = 0;
  int64_t rs = 0;
  int64_t others = 0;
};
// Gives every pupil of the class the form of forms for its GMS_ELT_N at that level.
platform::Result<SpecialLevelCounts> writeSpecialLevelForms(int64_t classId, int64_t level,
                                                            const SpecialLevelForms& forms,
                                                            const std::function<platform::Status()>& beforeWrite = {});

}  // namespace mv
