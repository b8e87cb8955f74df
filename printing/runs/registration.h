// The report printing's runs in the shell (they sit above the print engine layer and the report
// forms, whose seams they fill):
//  - the report-card print command: FormServices::printReportCards of the print choice that
//    ZEUGNISDRUCKSTART opens ("Drucken - Zeugnisse" of the administrator menu);
//  - the shell command ZEUGNISDRUCKVORSCHAU {form file, print table[, font name, font size, print
//    setting]} that the form dialogs and the setup checklist send, with the class parameters of the
//    table's class (classParametersOfTable) and the form's values given (else the catalogue's);
//  - the reprint window's preview (ReprintServices::preview);
//  - the grade-list commands NOTENLISTESTART, NOTENLISTEN, NOTENLISTEDIREKT (grade_list_runs.h).
//  - the sample tables of the forms and the reprint window (createSampleTable, createCoverSample,
//    createSupplementSample; sample_table.h) and the sheet print (printSheets; sheet_print.h);
//  - the assessment grid's print road (BEURTEILUNG, BEURTEILUNG_DRUCK; assessment_sheet_print.h);
//  - the grade index card: NOTENKKSTART, NOTENKK and the print behind NOTENKKDRUCK (index_card_run.h);
//  - the print services of the report-card entry window (entry_print_services.h);
//  - the teacher edition's ZEUGNISDRUCKSTART_TSR and NOTENLISTESTART_TSR (teacher_print_runs.h).
#pragma once

namespace mv {

// Registers them; the program's entry calls it once at start-up, after the report forms.
void registerReportPrintCommands();

}  // namespace mv
