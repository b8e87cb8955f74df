// The print runs of the two fixed list projects: the assessment sheet of one pupil ("Raster.lst" of the
// forms folder over "Beurt_Print.dbf" of the data folder, order "Print") and the wording list of one
// text kind ("MRVTexte.lst" of the report folder over the wording table "MRVTexte.dbf" of the
// wording folder). Both run the list protocol of report_engine.h on the shell's job, with the progress
// box titled "Vorschau" and the progress text "Printing", into the preview or straight to the printer.
//
// Rules they keep:
//  - Without the shell's job they say so (jobOrNotice) and print nothing.
//  - A start that fails, and every later engine code but 0 and the cancel (-99), is told through
//    LLFEHLERMELDUNG; a cancel ends the run without a message.
//  - The print is ended and the table closed on every way out; a preview is shown (and its files
//    deleted) only after a sound run into the preview, never after printer output.
//  - The progress counts the rows the run prints (the rows of the text kind, not the whole table).
//  - The wording list's rows are chosen by comparing TEXTE_ID as a number, not through a filter text;
//    the shell command's filter text "Texte_ID=<n>" is read as that number and nothing else.
// All calls belong to the GUI thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printengine/report_data.h"
#include "printengine/report_engine.h"

namespace mv {

class WINSHELL;

// LLPRINTBEURTEILUNG(destination): 1 into the preview, any other value to the printer. The caller has
// built and filled "Beurt_Print.dbf" for the pupil. The outcome of the run (started false: no job or
// the start failed).
PrintOutcome LLPRINTBEURTEILUNG(WINSHELL& shell, int destination);

// The twenty internal values of a list print (WINSHELL:GETLLARRAY): ten empty texts, five "FALSE",
// five "0", a new array on every call.
std::vector<std::string> defaultInternalValues();

// LLDEFINEDATA_VERBAL: the current row of the wording table, every field under its bare name (list
// fields with listFields, else variables), converted as LLDEFINEDATA converts; then, as variables,
// the school's address lines "Schuladresse.Zeile1".."Zeile7" and "Schuladresse.Etikett_Zeile1".."3"
// ([Schuladresse] "Zeile1".. and "EtikettZeile1".. of "XQSystem.ini" in the data folder),
// "Sonstiges.Schuljahr", "Sonstiges.Klasse" (always ""), "Sonstiges.Klassenlehrer", "Sonstiges.Heading"
// ([Setup] "Schuljahr", [TEMP] "Klassenlehrer" and "Heading" of "VELMARK.ini" in the school root), and
// "Intern.cWert01".."cWert10" (text), "Intern.lWert11".."lWert15" (logic), "Intern.nWert16".."nWert20"
// (number) from internalValues. An empty internalValues is the default array; a shorter one takes the
// default for the entries it lacks and the shortfall goes to the error log. Structure arrays that are
// not the table's own are refused (false, error log). The settings files are read on every call.
bool LLDEFINEDATA_VERBAL(platform::report::ReportJob& job, bool listFields, const TableStructure& structure,
                         const platform::DBSERVER& table, const std::vector<std::string>& internalValues);

// LLPRINTLIST_VERBAL: the wordings of text kind (TEXTE_ID) as the list project projectFile of the
// report folder, a bare file name (".lst" added when it has no extension; any other name is refused
// with a message). internalValues as LLDEFINEDATA_VERBAL takes them.
PrintOutcome LLPRINTLIST_VERBAL(WINSHELL& shell, int64_t textKind, std::string_view projectFile,
                                const std::vector<std::string>& internalValues, bool preview = true);

// The text kind of the wording library's filter text "Texte_ID=<n>" (any case, blanks around the
// parts), n from 1 to 12; 0 for any other text.
int64_t textKindOfFilter(std::string_view filter);

// The shell commands for the windows below this layer, with their arguments in a Usual:
//  "LLPRINTLIST_VERBAL" {filter text, project file, -, -, internal values (array of texts), -, preview
//  flag (missing: true)}; "LLPRINTBEURTEILUNG" destination (a number).
void registerListPrintCommands();

}  // namespace mv
