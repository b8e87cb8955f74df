// The grade-list commands of the shell and their print run: one line per pupil of a class with the
// subjects as columns, the weighted average and the poor grades marked, on the list project
// "Notenliste.lst" of the forms folder (grade_list_table.h, grade_list_averages.h).
//
//  NOTENLISTESTART   the start window's "Klassen-Notenlisten" (and the menu item under "Drucken"):
//                    with [Setup] AllowDesigner 1 of the school's "Merovista.ini" it asks "Liste
//                    drucken?\r\nNein -> Designer" ("Abfrage", Yes preset): Yes prints, No designs;
//                    otherwise it prints without asking; then the start window of the mode again.
//  NOTENLISTEN       (mode 1 print, 2 designer) the class chooser "Klasse(n) wählen"; for every chosen
//                    class in list order: value table, build, fill, average pass, then the print run
//                    (mode 1) or the list designer (mode 2; once per class, nothing printed).
//  NOTENLISTEDIREKT  (class id) the same for one class without the chooser; the order asked ("Soll die
//                    Notenliste sortiert nach dem Durchschnitt ausgegeben werden?", "Abfrage", No
//                    preset; Yes by average), always into the preview.
//  NOTENLISTEDRUCK   the print run of one class.
//
// Refusals: without "Notenliste.lst" in the forms folder "Die Ausgabedatei für die Notenliste
// fehlt.\r\nAusdruck nicht möglich!" ("Hinweis") and nothing opens; without the shell's engine job the
// notice of the job. A class that "Klassen.dbf" does not hold (or an empty class table, after the
// builder's own message) gives "Klasseninfo nicht vorhanden!" ("Abbruch") and ends the command; the
// remaining classes are not listed. The other refusals of the build (a reserved name, a table in use
// elsewhere) end it with their message. The list table is released after each class.
//
// The run: the table in the order of the sort setting ("Bestand1"/"Bestand2") for the order choice
// "1", else "Schnitt" (best average first); more than 39 fields warn "Es können nicht alle Noten auf
// der Liste ausgegeben werden." ("Bitte beachten!") and only the first 25 subject columns print; the
// list protocol (report_engine.h) with option 20, the working folder the school root, the box
// "Vorschau", the progress "Printing"; each line declared with LLDEFINEDATA_LISTE and its own grade and
// mark slots (the weights and cores as handed over); a full page repeats the line once on the next;
// into the preview, or to the printer (0x100) without preview. The start's code and every engine code
// but 0 and the cancel are told through LLFEHLERMELDUNG; the print is ended and the table closed on
// every way out. All calls belong to the GUI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "printengine/designer_commands.h"
#include "printengine/report_engine.h"
#include "printing/grade_list_averages.h"

namespace mv {

class WINSHELL;

inline constexpr std::string_view kGradeListMissingText =
    "Die Ausgabedatei für die Notenliste fehlt.\r\nAusdruck nicht möglich!";
inline constexpr std::string_view kClassInfoMissingText = "Klasseninfo nicht vorhanden!";
inline constexpr std::string_view kTooManyGradesText = "Es können nicht alle Noten auf der Liste ausgegeben werden.";

// The list's declaration data from the slots, the order choice and the threshold.
GradeListData gradeListData(const GradeListSlots& gradeSlots, std::string_view order, double threshold);

// WINSHELL:NOTENLISTEDRUCK(class name, project file, slots, order choice, threshold, without preview).
// The names of the handed slots are the column headings (a slot without one shows the field name).
PrintOutcome NOTENLISTEDRUCK(WINSHELL& shell, std::string_view className, std::string_view projectFile,
                             const GradeListSlots& gradeSlots, std::string_view order, double threshold,
                             bool withoutPreview = false);

void NOTENLISTESTART(WINSHELL& shell);
void NOTENLISTEN(WINSHELL& shell, int mode);
void NOTENLISTEDIREKT(WINSHELL& shell, int64_t classId);

// Registers NOTENLISTESTART, NOTENLISTEN (its mode as the argument, 1 when there is none) and
// NOTENLISTEDIREKT (its class id) as shell commands.
void registerGradeListCommands();

}  // namespace mv
