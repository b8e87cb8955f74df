// The teacher's print of the wording library, one text kind at a time, so the prepared sentences lie
// on paper beside the entry window: the list report "MRVTexte.rpt" of the wording folder (the folder
// "Formulierungen" beside the data folder, where the class package puts the wording table) over
// "MRVTexte.dbf", restricted by "Texte_ID=" + kind, under the kind's heading in the report variable
// "cHEADER", into the preview "Formulierungen drucken".
//
// What it guarantees: a missing or unreadable report file (the report not valid) opens no preview
// and shows nothing of its own; the report is closed on every way out. A kind outside 1..11 prints
// nothing. The wording table is only read.
#pragma once

#include <array>
#include <string_view>

#include "data/school_files.h"

namespace mv {

class WINSHELL;

// One print command of the menu "Drucken" > "Formulierungshilfen": its event, its text kind and the
// heading of its print.
struct WordingPrintKind {
  std::string_view command;
  int kind;
  std::string_view heading;
};
inline constexpr std::array<WordingPrintKind, 11> kWordingPrintKinds = {{
    {"DRUCK_HINWEISE", 1, "Bemerkungen"},
    {"DRUCK_VERBAL1", 2, "Verbale Beurteilung Datei 1"},
    {"DRUCK_VERBAL2", 3, "Verbale Beurteilung Datei 2"},
    {"DRUCK_AGS", 4, "AGs / EBAs"},
    {"DRUCK_VERHALTEN1", 5, "GS 1: Bereich Verhalten"},
    {"DRUCK_VERHALTEN2", 6, "GS 2: Bereich Verhalten"},
    {"DRUCK_ARBEITEN1", 7, "GS 1: Bereich Arbeiten"},
    {"DRUCK_ARBEITEN2", 8, "GS 2: Bereich Arbeiten"},
    {"DRUCK_LERNEN1", 9, "GS 1: Bereich Lernen"},
    {"DRUCK_LERNEN2", 10, "GS 2: Bereich Lernen"},
    {"DRUCK_PROJEKT", 11, "Projektprüfung (HS)"},
}};

// The teacher edition's wording report in the wording folder.
inline constexpr std::string_view kWordingReportFile = wordingReportFile();

// WINSHELL:REPORTDRUCKEN(text kind).
void REPORTDRUCKEN(WINSHELL& shell, int kind);

}  // namespace mv
