// The report printing's side of printing from the report-card entry window: fills
// entryPrintServices() (entry/printing/entry_print.h) with the grade list of one class, the choice
// dialogs of the print engine layer, the pupils' forms, the print table's build and fill and the
// report-card run.
//
// The pupils and records to print travel in structured form and become conditions on the pupils'
// and the print table's fields; no filter text is ever evaluated.
#pragma once

namespace mv {

// Called once at start-up by the registration of the report printing's runs.
void provideEntryPrintServices();

}  // namespace mv
