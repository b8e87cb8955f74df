// The shell commands, window classes and start-up steps of the school-year setup:
//  - commands: FAECHERKANON (subject canon), NOTENWORTE (grade words) and ZEUGNISABSCHNITTE (report
//    periods), each opening its window after the checks it needs; KILLKLASSE and KILLEINGABEN
//    (deletion_commands.h); KILLEINGABE, KILLVERBAL, KILLALL; HOLEKLASSEN and GETFORMULARVERSION;
//  - window classes: the class choosers and the deletion dialogs;
//  - the class-level setup: grade types, tracks, teachers, languages and report dates
//    (class_setup_commands.h);
//  - start-up steps: GETFORMULARVERSION (three times), HOLEKLASSEN and the teacher edition's LGMS.
// This is the pattern of every feature folder: the commands whose work the folder does, their checks
// and messages, and its window classes live here, and app/ calls the registration once.
#pragma once

namespace mv {

// Registers them with the command and step registries; the program's entry calls it once at start-up.
void registerSchoolYearCommands();

}  // namespace mv
