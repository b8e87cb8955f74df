// The assessment sheet commands of the shell that the assessment grid sends (assessment_print.h):
// BEURTEILUNG (the designer on "Raster.lst") and BEURTEILUNG_DRUCK (mode 1 the preview, else the
// printer). Each tells a missing "Raster.lst" of the forms folder ("Die Ausgabedatei für den Ausdruck
// fehlt.\r\nAusdruck nicht möglich!", "Hinweis") before anything is built, then builds and fills
// "Beurt_Print.dbf" for the pupil, runs the designer or the print and releases the table's hold on
// every way out. Runs on the GUI thread.
#pragma once

#include <string_view>

namespace mv {

class WINSHELL;

void printAssessmentSheet(WINSHELL* shell, std::string_view barcode, int mode);
void designAssessmentSheet(WINSHELL* shell, std::string_view barcode);
// Puts both into the assessment grid's print road.
void provideAssessmentSheetCommands();

}  // namespace mv
