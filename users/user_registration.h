// User registration: which Windows user works on which data folder, and the enciphering of the data
// tied to the first user who arrives and the last who leaves. The user table "MerovistaUser.dbf" of
// the school root holds one record per user name (USER, CHECKED_IN, PFAD); "MerovistaUser.INI" of
// each data folder the informative count UserZahl and the data lock Zugang.
//
// How the transitions stay safe between workstations:
//  - Log-in, log-out and switch hold the transition lock of their data folders (transition_lock.h)
//    from the registration to the end of any enciphering, so they happen one after another.
//  - A running program holds a live lock on its registration for its whole work period
//    (data/user_count.h); every count takes only live registrations, and each transition signs off
//    the registrations on its folder that nobody holds (a workstation that was killed or switched off).
//    One user name on two workstations stays registered until both have left.
//  - The last one out enciphers only when no live registration is left on the folder and the pupil
//    and text tables can be had exclusively (CHECKDBFS); the first one in deciphers. A run that a
//    stopped workstation left unfinished is finished first (enciphering.h).
//  - Every write of the user table takes the record's lock.
#pragma once

#include <functional>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv {

class WINSHELL;

// Creates the user table when it is missing and upgrades one whose PFAD is not 500 characters wide,
// keeping its records; then packs it when nobody else has it open (otherwise the pack is skipped: it
// is housekeeping).
void CHECKMEROVISTAUSERDBF();

// The log-in of this workstation's user (CUSERNAME) on the data folder (CDATPFAD). False when the
// program must end: the user cancelled the wait for the data lock, the registration failed, or the
// data lie enciphered while others are registered ("Warnung"); the user has been told, and the
// registration just written has been signed off again.
bool ANMELDUNG();
// The log-out: signs this workstation off, may offer the backup, and enciphers the data when this was
// the last live registration. Never stops the shut-down; every failure is told.
void ABMELDUNG();

// UserZahl of the folder's "MerovistaUser.INI" (path ends in a separator): mode 1 minus one unless it
// is 0, mode 2 plus one.
void ANABMELDEN_SWITCH(int mode, std::string_view path);
// Every record of CUSERNAME: CHECKED_IN false, PFAD empty.
void ABMELDEN();
// Every record of CUSERNAME: CHECKED_IN true, PFAD path. A user without a record stays without one.
void ANMELDEN(std::string_view path);
// The registration switch of a period activation (data/user_count.h): deciphers `to`, moves the counts,
// this user's registration and its live lock from `from` to `to`, and enciphers `from` when nobody is
// left on it. A failure (a folder held by another workstation's transition, a file that cannot be
// deciphered) is told and leaves the registration on `from`.
platform::Status switchRegistrationFolders(std::string_view from, std::string_view to);

// The backup that the last user out is offered ([Setup] "Sicherung" 0 of "Merovista.INI"). Without
// one, the question is not asked.
void setLogoutBackup(std::function<void()> backup);
// Drops this program's live registration (the end of the work period).
void dropLiveRegistration();
// True while this program holds a live registration.
bool holdsLiveRegistration();

}  // namespace mv
