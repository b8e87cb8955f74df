// The user log "Merovista_Log.dbf" of the school root: every work period with its user, the day and
// the times of its start and end. Record 1 is the header (STZEIT: the record the next log-in writes,
// EZEIT: the capacity, both right-aligned in 5 characters); a new log has 100 empty slots after it,
// which work periods fill in order; after them the table grows by one record per log-in.
// ANMELDUNGRECORD holds the record of the running work period.
//
// Between workstations:
//  - ZUTRITT reads and writes the header under the header record's lock, so two log-ins never take
//    the same slot; it writes its slot under that record's lock. The boxes come after the locks are
//    given back.
//  - LOGAUS writes the end only into its own record under its lock: the record this work period's
//    log-in wrote, or a record without a start when the log was started anew meanwhile (then marked
//    "--> Protokoll"). A record that another workstation's log-in has taken since (the log was started
//    anew elsewhere) is left alone.
//  - A new log is made only while nobody else has the log open; otherwise LOG_ANL says so and the old
//    log stays.
// The teacher edition keeps no user log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/status.h"

namespace mv {

class WINSHELL;

// Starts a new, empty log of capacity slots; ANMELDUNGRECORD becomes 2.
platform::Status LOG_ANL(int64_t capacity);
// Records the start of a work period of user (cut to 15 characters), after the log-in.
void ZUTRITT(std::string_view user);
// Writes the end of the work period, at shut-down.
void LOGAUS();
// The menu command "Benutzerprotokoll": prints the log (its copy "XQ1Log.dbf" without the header and
// the unused slots) on the report "!PROTOK1.RPT" of the report folder into the preview, then offers to
// start a new log. A missing or damaged report is told.
void PROTOKOLL(WINSHELL& shell);

// Writes the program's own layout of "!PROTOK1.RPT" (a list report over the log's fields) into
// folder, replacing one that is there.
platform::Status writeUserLogReport(std::string_view folder);

// The German name of the weekday of date ("Montag" ... "Sonntag"), "" for the empty date.
std::string weekdayName(int dayOfWeek);

}  // namespace mv
