// The shell commands, start-up and shut-down steps and seams of users and network:
//  - commands: CHECKMEROVISTAUSERDBF, ANMELDUNG, ABMELDUNG, LOGAUS and PROTOKOLL (the administrator's
//    "Benutzerprotokoll"), BACKUP, RESTORE, NETZWERK, SCHULEN (no menu item), BENUTZER, XQUSERINFO,
//    NEUPASSWORT (1 teachers, 2 administrator; the menu items send NEUPASSWORT_LEHRKRAFT and
//    NEUPASSWORT_ADMIN), UMZUGSICHERN and UMZUGEINLESEN. SAVENOTEN, SAVEKLASSEN and RESTORENOTEN are
//    called directly by the import (users/moving.h);
//  - start-up steps: PASSWORT (school edition: the password store), LOGIN (both editions: the login
//    dialog), ANMELDUNG (the registration on the data folder), ZUTRITT (the user log); shut-down
//    steps: ABMELDUNG and LOGAUS;
//  - the data lock that the start-up's data-lock wait asks (the transition lock of the data folder,
//    and [Benutzer] "Zugang"), and the registration switch that the activation of a report period
//    calls (data/user_count.h).
#pragma once

namespace mv {

// Registers them; the program's entry calls it once at start-up.
void registerUsersCommands();

}  // namespace mv
