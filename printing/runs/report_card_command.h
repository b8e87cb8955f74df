// What the report-card print command ZEUGNISDRUCKSTART does after its print choice "Zeugnisdruck"
// (DLGDRUCKZEUGNIS of the report forms, which hands its results to FormServices::printReportCards):
// the pupils' forms of the class, the form choice when they carry several, the refusals, the print
// table built and filled, exactly one run, and the start window of the mode again.
//
//  - a class id of 0: "Die gewählte Klasse hat die ID Null. Das darf nicht sein." ("Bitte beachten"),
//    then the start window;
//  - a level-9 community-school class: "Lernentwicklungsberichte der Stufe 9 können nur aus dem
//    Eingabefenster heraus ausgedruckt werden." ("Bitte beachten"); kind 1 then prints from the
//    community-school table, kinds 2 and 3 from the plain one;
//  - pupils without a form: "Bei n Schülern ist noch kein Zeugnisformular eingetragen." ("Bitte
//    nachtragen"); when no pupil has a form nothing starts (form id 0 is never offered or printed);
//  - several forms: "Formularwahl" (DLGMULTIFORMULAR); OK prints the chosen form's pupils, anything
//    else (Abbruch, the close box, Escape) ends the command without the start window;
//  - the chosen form's catalogue entry (GETFORMULAR, after the choice) gives the font and print
//    setting of the print, in memory; [TEMP] is written for outside tools;
//  - the form "LEB.LST" (any case): "Lernentwicklungsberichte können nur aus dem Eingabefenster heraus
//    ausgedruckt werden." ("Info"), and the command ends without the start window;
//  - kind 1 checks the print settings first (CHECKVORGABEN); a refusal ends the command there;
//  - kind 1 runs ZEUGNISDRUCK on CREATEZEUGDBF(_GMS) + FILLZEUGNISDBF(_GMS); kinds 2 and 3 run
//    ZEUGNISDRUCK_EINDRUCK on CREATEZEUGDBF + FILLZEUGNISDBF_EINDRUCK (kind 3: nothing imprinted).
// The print table is released after the run. All calls belong to the GUI thread.
#pragma once

#include <optional>
#include <vector>

#include "forms/form_services.h"
#include "printing/print_forms.h"

namespace mv {

class WINSHELL;

// The command after the print choice's "Drucken".
void printReportCards(WINSHELL& shell, const ReportCardChoice& choice);

// The form to print on of a class's forms (not empty): the only one, else the choice "Formularwahl"
// (DLGMULTIFORMULAR); nothing when the choice did not end with OK.
std::optional<PupilForms::Form> oneOfTheForms(WINSHELL& shell, const std::vector<PupilForms::Form>& forms);

// The start window of the mode again: ZEIGESTARTFENSTERADMIN in administrator mode, else
// ZEIGESTARTFENSTER.
void showStartWindow(WINSHELL& shell);

}  // namespace mv
