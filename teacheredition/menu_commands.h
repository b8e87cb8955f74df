// The small commands of the teacher edition's menu: the questions and answers on the web ("FAQ zu
// Tessaron") and the reset of the entry window's stored size and position ("Fensterangaben
// zurücksetzen").
//
//  - FAQ opens the edition's information page (teacherInfoPage, an installation setting) without a
//    question; whether the browser opens it is not looked at.
//  - RESTOREORIGINALFENSTER_TSR removes the section [EingabeFenster] of "Tessaron.ini" in CINIPFAD and
//    nothing else, then "Größe und Position der Fenster wurde zurückgesetzt." ("Info"), also when the
//    section was not there. A file that cannot be rewritten is said with its reason instead, so the
//    teacher is not told of a reset that did not happen.
#pragma once

namespace mv {

class WINSHELL;

void FAQ(WINSHELL& shell);
void RESTOREORIGINALFENSTER_TSR(WINSHELL& shell);

}  // namespace mv
