// The checks of the wording library at start-up and after a restore: the conversion of the older
// per-area tables into an empty wording table, the first filling of the tables of text kinds and areas,
// and the numbering of the areas with their numbers copied into the wordings.
//
// Invariants:
//  - The conversion writes only into a wording table that holds no record at all (deleted ones
//    included), and only while it holds the table's file lock, so two workstations cannot both convert.
//  - The kind and area tables are filled only while empty, under their file lock.
//  - Wordings are rewritten under their record lock with the wording index open, so the index stays
//    current; the index is rebuilt as a whole only when the table can be had exclusively.
#pragma once

#include <string>

namespace mv {

// The name of text kind 1 to 12 in "Def_Texte.dbf" ("" outside that range).
std::string textKindName(int kind);

// Converts every per-area table present in the wording folder into an empty "MRVTexte.dbf", kind by
// kind, and renames each converted file to its name, "_" and today's date (DD.MM.YYYY). A file whose
// new name is taken keeps its name. Returns the number of wordings converted.
int CHECK_FORMULIERUNGEN();

// The same conversion under its second name.
int CHECK_FORMULIERUNGEN2();

// Converts a wording table of the oldest layout (its third field is not NOTE) into the layout with NOTE:
// TEXTE_ID N2, BEREICHNR C2, NOTE C1, RANG C2, BEREICH C30 and TEXTE C156 (wider when the old TEXTE
// is), with the order "RANG" on str(Texte_ID,2,0)+BEREICHNR+NOTE+RANG, every wording carried over. The
// table is held exclusively and replaced as a whole; true when it was converted.
bool CHECKNOTENFELD();

// Fills an empty "Def_Texte.dbf" with the twelve text kinds and an empty "Def_Bereiche.dbf" with one
// area per run of equal area numbers of each kind's wordings (order "RANG"); a kind without wordings
// gets one area with a blank name. Area ids run on over all kinds.
void CHECK_DEFBEREICHE();

// When an area of "Def_Bereiche.dbf" (wording folder of the school root) lacks its number, numbers the
// areas of every kind 001, 002, ... by area id; then writes each area's number into the wordings of its
// kind whose trimmed area name begins with the area's trimmed name (the last such area wins) and
// rebuilds the wording index when the table can be had exclusively.
void CHECKDEFBEREICHE();

}  // namespace mv
