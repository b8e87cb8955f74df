// The teacher edition's two print commands of its menu "Drucken": the report cards of its class and
// the grade lists. They choose what to print and check that printing can work; the print tables and
// the runs are the school's (report_card_runs.h, grade_list_runs.h), which work on the teacher's
// folders through the path keys of the settings store.
//
// ZEUGNISDRUCKSTART_TSR, without a print choice: the complete report cards of the first class of the
// class cache (GLKLASSENDBF, refreshed first; the teacher's drive holds the classes of its package).
// The checks run in this order, each ending the command before a print table is made:
//  - no class in the cache: "Es wurden noch keine Klassen eingelesen!" ("Info");
//  - the forms of the class's pupils (HOLEFORMULARVONSCHUELER, which warns about pupils without a
//    form): none: "Der Klasse <name> wurde noch kein Zeugnisformular zugeordnet! …" ("Hinweis");
//    several: "Formularwahl" (DLGMULTIFORMULAR), where anything but OK ends the command silently;
//  - the form "LEB.LST" (any case): "Lernentwicklungsberichte können nur aus dem Eingabefenster heraus
//    ausgedruckt werden." ("Info");
//  - a form file that the forms folder (CFORMPFAD) does not hold, an empty name or a name that is no
//    plain file name: "Die Formulardatei ist im Formularverzeichnis nicht vorhanden.\r\nZeugnisdruck
//    nicht möglich!" ("Hinweis");
//  - CHECKVORGABEN (school name lines, report date of "Tessaron.ini"), which names what is missing;
//  - class id 0: "Die gewählte Klasse hat die ID Null. Das darf nicht sein." ("Bitte beachten").
// Then CREATEZEUGDBF, FILLZEUGNISDBF with the pupils of the chosen form and ZEUGNISDRUCK; the print
// table is released after the run. No start window follows.
//
// NOTENLISTESTART_TSR: [Setup] "AllowDesigner" of "Tessaron.ini" in CINIPFAD; 1 asks "Liste
// drucken?\r\nNein -> Designer" ("Abfrage", Yes preset): Yes NOTENLISTEN mode 1, No mode 2; any other
// value (or none) prints (mode 1) without asking. No start window follows.
#pragma once

#include <string_view>

namespace mv {

class WINSHELL;

inline constexpr std::string_view kNoClassReadText = "Es wurden noch keine Klassen eingelesen!";

void ZEUGNISDRUCKSTART_TSR(WINSHELL& shell);
void NOTENLISTESTART_TSR(WINSHELL& shell);

// Registers both as shell commands.
void registerTeacherPrintCommands();

}  // namespace mv
