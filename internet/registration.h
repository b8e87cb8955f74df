// The shell commands and window classes of the internet services, help and mail: HELPINDEX opens the
// help file of the program folder in the program the system has for it; MAILVERSAND opens the message
// dialog DLGMAIL; INETUPDATE the program update over the internet (program_update.h) and
// INETUPDATE_TSR the teacher edition's (teacher_update.h),
// INETUPDATEFORMULARE the forms update (forms_update.h); CHECKUPDATESTART, CHECKUPDATE and
// CHECKUPDATEFORMULARESTART the start-up look-ups, which it also provides as the start-up steps of
// the same names (startup_checks.h); the news, manual, web pages, remote support, change lists and
// service exit (help_commands.h), with the start-up step CHECKXQNACHRICHTEN; VOLLUPDATE the full data
// update after an installation (full_update.h), also the start-up step of that name.
// The windows register here once they are built.
#pragma once

namespace mv {

// Registers them with the command registry; the program's entry calls it once at start-up.
void registerInternetCommands();

}  // namespace mv
