// The fill of a print without grades (kinds 2 "Ausdruck mit ausgewählten Ausgaben (ohne Noten):" and
// 3 "Blanko-Zeugnis" of the report-card print): the class's pupils of the chosen form as FILLZEUGNISDBF
// appends them, then in every record the grade positions (Verhalten, Mitarbeit, the grade columns),
// the level columns and the verbal subjects' memos and companions emptied, so no grade or text
// reaches the form; without the pupil data chosen also ZUNAME_S, VORNAME_S, GEBURTSORT, RELUNTER and
// BESTE_MSG empty, GEB_DATUM the empty date and PROJEKTDEZ and SCHNITT_HS 0. Barcode and Geschlecht
// stay, so the sort order still groups by sex. All calls belong to the GUI thread.
#pragma once

#include "printing/print_fill.h"

namespace mv {

// FILLZEUGNISDBF_EINDRUCK: pupilData is entry 4 of the imprint choice ("Schülerdaten (Name, Klasse etc.)").
FillOutcome FILLZEUGNISDBF_EINDRUCK(const PrintTable& table, bool pupilData, const PupilCondition& condition = {});

}  // namespace mv
