// The tables of the free table browser's tests, the outside reader of their values (dbfread), and the
// second workstation of the two-workstation test: started as "test_startwindows --workstation edit
// <school root> <data folder> <report> <held file> <go file> <value>", it opens the browser over
// "Schueler.dbf", starts an edit of the first pupil's first name (taking its lock), writes the held
// file, waits for the go file, types the value, ends the edit and reports "written" (or what failed).
#pragma once

#include <string>

namespace mv::testing {

// "Schueler.dbf": ZUNAME C 20, VORNAME C 20, AKTIV L; rows Abel/Anna/true, Berg/Ben/false.
void writeFreeBrowserPupils(const std::string& file);
// "BESTAND.DBF" with its production index "Bestand.cdx" holding the order "Bereich".
void writeFreeBrowserStock(const std::string& file);

bool haveDbfread();
// A character field of a record (0-based) as dbfread reads it, blanks at the end removed.
std::string dbfreadField(const std::string& file, int record, const std::string& field);

int runFreeBrowserWorkstation(int argc, char** argv);

}  // namespace mv::testing
