// The print table of a pupil's assessment sheet, "Beurt_Print.dbf" of the data folder with the order
// "Print" (R_ID+RANG) in "Beurt_Print.cdx": one record per ticked statement row of the pupil.
//  - CREATEDBF_BEURTEILUNG deletes and creates the table (12 fields; RText 150 wide, as the
//    catalogue's statement, so no statement is cut) and lists both files in "ToDelete.dbf".
//  - FILLDBF_BEURTEILUNG(barcode) appends the pupil's rows of "Beurteilung_S.dbf" (the trimmed barcode
//    compared in code, no filter text) and gives each its rubric and statement from "Beurteilung.dbf":
//    the statement of the same R_ID and RANG of the pupil's track (BGANG_ID = the track of the pupil's
//    class), else the first of that R_ID and RANG, else both stay empty.
// The table is held for the run: the create refuses (box "Hinweis") while another workstation has it
// open, and the returned hold keeps it open until the run releases it. All calls belong to the GUI
// thread.
#pragma once

#include <memory>
#include <string_view>

#include "printing/print_table.h"

namespace mv {

// The hold of the created table; empty when it was refused or the table engine failed.
std::shared_ptr<PrintTableHold> CREATEDBF_BEURTEILUNG();
// The records appended.
int FILLDBF_BEURTEILUNG(std::string_view barcode);

}  // namespace mv
