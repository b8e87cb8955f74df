// The user log (see user_log.h).
#include "users/user_log.h"

#include <QTime>

#include <chrono>
#include <thread>

#include "core/common/fileutils.h"
#include "core/messages/messages.h"
#include "core/settings/globals.h"
#include "core/shell/winshell.h"
#include "core/startup/directories.h"
#include "data/all_declarations.h"
#include "data/school_files.h"
#include "datacheck/structure_check.h"
#include "platform/os/files.h"
#include "platform/os/nocase.h"
#include "platform/report/project_file.h"
#include "platform/report/report_codes.h"
#include "platform/report/rpreport.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::Usual;

using platform::Date;
using platform::Status;

namespace {

// With 100 slots the header is record 1 and the slots are records 2 to 101, so a full log's header
// names record 102 as the next one.
constexpr int64_t kCapacity = 100;
// Together with the pause below, this bounds any wait to about two seconds (40 times 50 ms).
constexpr int kLockTries = 40;
constexpr int kLockPauseMs = 50;
// Five blanks, the width of "hh:mm". An end time that trims to nothing marks a work period as
// still open, which is what ZUTRITT looks for in the previous record.
const char* const kBlankTime = "     ";

// The start this program wrote, to know its own record at log-out.
struct WorkPeriod {
  // 0 means that no start has been written. Work periods begin at record 2, so a fresh WorkPeriod
  // can never match a record in LOGAUS.
  int64_t record = 0;
  Date date;
  std::string time;
  std::string user;
};
// One instance for the whole program: ZUTRITT fills it, LOG_ANL clears it and LOGAUS compares it
// with the stored record.
WorkPeriod& thisPeriod() {
  static WorkPeriod period;
  return period;
}

std::string logPath() { return inSchoolRoot(userLogTable()); }
std::string now() { return QTime::currentTime().toString(QStringLiteral("hh:mm")).toStdString(); }
void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(kLockPauseMs)); }

bool lockRecord(platform::DBSERVER& t, int64_t recno) {
  for (int i = 0; i < kLockTries; ++i) {
    if (t.RLOCK(recno)) return true;
    pause();
  }
  return false;
}

uint16_t headerNumber(const std::string& text) { return static_cast<uint16_t>(platform::VAL(text).asInteger()); }

// A new log in an empty table: the header and capacity empty slots.
Status fill(DBMEROVISTA_LOG_VO& t, int64_t capacity) {
  // The first append has to become record 1, as all other code looks for the header there. The
  // caller must therefore pass an empty table.
  Status s = t.APPEND();
  if (s) {
    t.STZEIT(platform::PADL("2", 5));
    t.EZEIT(platform::PADL(std::to_string(capacity), 5));
  }
  // Stops at the first append that fails. With a capacity of 100 the table ends up with 101
  // records.
  for (int64_t i = 0; s && i < capacity; ++i) s = t.APPEND();
  if (s) s = t.COMMIT();
  t.UNLOCK();
  return s;
}

std::string notWritten(const std::string& why) { return "Das Benutzerprotokoll kann nicht geschrieben werden:\r\n" + why; }

}  // namespace

std::string weekdayName(int dayOfWeek) {
  // Days count from 1 for Sunday, so 2 gives "Montag". The empty entry at index 0 only shifts the
  // names, and numbers outside 1 to 7 give an empty text.
  static const char* const kNames[] = {"", "Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
  return dayOfWeek >= 1 && dayOfWeek <= 7 ? kNames[dayOfWeek] : "";
}

Status LOG_ANL(int64_t capacity) {
  const std::string path = logPath();
  // Two workstations that find no log at once make one.
  auto guard = platform::FileLock::acquire(platform::lockFileFor(platform::nativePath(path)), true);
  const platform::DbStruct declared = FIELDDESC2STRUCT(DBMEROVISTA_LOG_VO::fieldDesc());
  Status s;
  if (platform::fileExists(std::string_view(path))) {
    // The old log goes only while nobody else has it open.
    std::unique_ptr<DBMEROVISTA_LOG_VO> t;
    for (int i = 0; i < kLockTries && !t; ++i) {
      // Opened exclusively, which fails while another workstation has the log open. A failed
      // object is dropped, so t is still null after the loop when no try succeeded.
      t = std::make_unique<DBMEROVISTA_LOG_VO>(Usual(path), Usual(false), Usual(false));
      if (!t->USED()) {
        t.reset();
        pause();
      }
    }
    if (!t)
      return Status::error("Das Benutzerprotokoll ist an einem anderen Arbeitsplatz geöffnet und kann jetzt nicht neu "
                           "angelegt werden.");
    // A log with the declared structure is emptied in place, and one with different fields is
    // created again from the declaration.
    if (AEQUAL(structArray(t->DBSTRUCT()), structArray(declared))) {
      s = t->ZAP();
      if (s) s = fill(*t, capacity);
    } else {
      // The exclusive open has to end before DBCREATE can replace the same file.
      t->CLOSE();
      t.reset();
      s = platform::DBSERVER::DBCREATE(path, declared);
      if (s) {
        DBMEROVISTA_LOG_VO fresh(Usual(path), Usual(false), Usual(false));
        s = fresh.USED() ? fill(fresh, capacity) : fresh.STATUS();
      }
    }
  } else {
    s = platform::DBSERVER::DBCREATE(path, declared);
    if (s) {
      DBMEROVISTA_LOG_VO fresh(Usual(path), Usual(false), Usual(false));
      s = fresh.USED() ? fill(fresh, capacity) : fresh.STATUS();
    }
  }
  if (!s) return s;
  // A log-out after this goes to record 2 and finds no start there, so it takes the restarted
  // branch of LOGAUS. Both values change only after success; a failure leaves the running work
  // period tied to its old record.
  SETGLOBAL(key::ANMELDUNGRECORD, int64_t{2});
  thisPeriod() = WorkPeriod{};
  return Status::ok();
}

void ZUTRITT(std::string_view user) {
  if (!platform::fileExists(std::string_view(logPath()))) {
    Status s = LOG_ANL(kCapacity);
    if (!s) {
      SHOWATTENTION(notWritten(s.message()), "Benutzerprotokoll");
      return;
    }
  }
  bool full = false, previousOpen = false;
  {
    DBMEROVISTA_LOG_VO t(Usual(logPath()), Usual(true), Usual(false));
    if (!t.USED()) return;  // its failure went to the error handler
    // The header stays locked until the UNLOCK below, from reading the next record number to
    // writing its successor.
    if (t.RECCOUNT() < 1 || !lockRecord(t, 1)) {
      SHOWATTENTION(notWritten("Der Kopf des Protokolls ist gesperrt oder fehlt."), "Benutzerprotokoll");
      return;
    }
    t.GOTO(1);
    // A damaged header (no number, or one before the first slot) counts as a new log's.
    const int64_t next = std::max<int64_t>(2, headerNumber(t.STZEIT()));
    const int64_t capacity = headerNumber(t.EZEIT());
    // With a capacity of 100, the log-in that reads 102 is the first to find no free slot. The one
    // after it reads 103, so this notice comes once and not at every later log-in.
    full = next == capacity + 2;
    Status s;
    while (s && t.RECCOUNT() < next) {
      // Keeping the locks matters here: an append that released them would free the header, and
      // another log-in could read the same number.
      s = t.APPEND(/*releaseLocks=*/false);
      if (s) s = t.COMMIT();
    }
    const std::string name = platform::LEFT(user, 15);
    // The name is kept trimmed because LOGAUS compares it with the trimmed field.
    WorkPeriod period{next, Date::today(), now(), platform::ALLTRIM(name)};
    if (s && t.GOTO(next) && lockRecord(t, next)) {
      t.SDATUM(period.date);
      t.STZEIT(period.time);
      // The end is cleared explicitly, since a log-out after a restart of the log may have left an
      // end in this slot.
      t.EDATUM(Date());
      t.EZEIT(kBlankTime);
      t.BENUTZER(name);
      t.TAG(weekdayName(period.date.dayOfWeek()));
      s = t.COMMIT();
    } else if (s) {
      // Reached when the record can't be found or locked; an earlier append failure keeps its own
      // message.
      s = Status::error("Der Eintrag " + std::to_string(next) + " ist gesperrt.");
    }
    if (s) {
      // Set only once the slot is stored, so that LOGAUS never takes a failed entry for its own.
      SETGLOBAL(key::ANMELDUNGRECORD, next);
      thisPeriod() = period;
      t.GOTO(next - 1);
      // For the first slot, the previous record is the header, whose EZEIT holds the capacity and
      // not blanks, so a new log raises no warning.
      previousOpen = platform::ALLTRIM(t.EZEIT()).empty();
      t.GOTO(1);
      // The header moves on last, after the slot has been committed. If an earlier step fails, the
      // next log-in uses the same number again.
      t.STZEIT(platform::PADL(std::to_string(next + 1), 5));
      s = t.COMMIT();
    }
    t.UNLOCK();
    if (!s) {
      SHOWATTENTION(notWritten(s.message()), "Benutzerprotokoll");
      return;
    }
  }
  if (full) SHOWINFO("Das Benutzerprotokoll sollte\r\nausgedruckt und gelöscht werden!", "Benutzerprotokoll");
  if (previousOpen)
    SHOWINFO("1. Programm wurde letztes Mal nicht korrekt beendet!\r\n-> Datenreorganisation eventuell notwendig.\r\n\r\n"
             "ODER:\r\n\r\n2. Benutzerprotokoll ist voll!\r\n-> Benutzerprotokoll ausdrucken / löschen.",
             "Hinweis");
}

void LOGAUS() {
  if (!platform::fileExists(std::string_view(logPath()))) {
    Status s = LOG_ANL(kCapacity);
    if (!s) return;  // the end of the work period is not worth a box at shut-down
  }
  // The lower limit keeps an unset or zero value from pointing at the header in record 1.
  const int64_t record = std::max<int64_t>(2, globalInteger(key::ANMELDUNGRECORD));
  DBMEROVISTA_LOG_VO t(Usual(logPath()), Usual(true), Usual(false));
  if (!t.USED() || !t.GOTO(record) || t.EOF() || !lockRecord(t, record)) return;
  const WorkPeriod& mine = thisPeriod();
  const bool restarted = platform::ALLTRIM(t.STZEIT()).empty();
  // The record number alone proves nothing: after a restart elsewhere, another user's log-in may
  // sit in the same slot. Date, time and user must match as well.
  const bool own = mine.record == record && t.SDATUM() == mine.date && t.STZEIT() == mine.time &&
                   platform::ALLTRIM(t.BENUTZER()) == mine.user;
  if (restarted || own) {
    t.EDATUM(Date::today());
    t.EZEIT(now());
    // STZEIT stays empty, so the record has an end and a marker but no start.
    if (restarted) t.BENUTZER("--> Protokoll");
    // As above: the end of the work period is not worth a box at shut-down; the record keeps its start.
    (void)t.COMMIT();
  }
  t.UNLOCK();
}

void PROTOKOLL(WINSHELL& shell) {
  namespace report = platform::report;
  const std::string root = schoolRoot();
  const std::string user = globalString(key::CUSERNAME);
  if (!platform::fileExists(std::string_view(logPath()))) {
    SHOWINFO("Es ist noch kein Benutzerprotokoll vorhanden.", "Benutzerprotokoll");
    return;
  }
  // The preview reads this copy, so the log itself is not held open while the user looks at the
  // pages.
  if (!_SHCOPY2(logPath(), inSchoolRoot(userLogPrintCopy()))) {
    SHOWATTENTION("Das Benutzerprotokoll kann nicht für den Druck kopiert werden.", "Benutzerprotokoll");
    return;
  }
  const QString reportFile = QString::fromStdString(reportFolder() + std::string(userLogReport()));
  report::RPREPORT rp(&shell, reportFile, QString::fromStdString(root),
                      {{QStringLiteral("XQ1LOG.DBF"), QStringLiteral("XQ1LOG.DBF")}});
  if (!rp.ISVALID()) {
    SHOWATTENTION("Das Benutzerprotokoll kann nicht gedruckt werden:\r\n" + rp.problem().toStdString(), "Benutzerprotokoll");
    rp.CLOSE();
    return;
  }
  // The header is left out, and so are the slots no work period has used yet: they would print as
  // pages of empty rows.
  rp.FILTEREXPRESSION(QStringLiteral("recno()>1 .and. !empty(STZEIT+EZEIT+BENUTZER)"));
  rp.PRINTERDEVICE().SETPRINTERTODEFAULT();
  rp.SETVARIABLEVALUE(QStringLiteral("ComputerName"), Usual(user));
  rp.PRINTPREVIEW(QString::fromUtf8("Benutzerprotokoll drucken"), QStringLiteral("Protok.PRN"),
                  QString::fromStdString("Benutzerprotokoll: " + user), QString::fromUtf8("Es wird gedruckt..."));
  rp.CLOSE();
  if (ASKCHOICE("Soll das Benutzerprotokoll gelöscht werden?\r\nEin neues wird wieder angelegt.", "Benutzerprotokoll", 2)) {
    // This fails while another workstation has the log open; the old records then stay, and the
    // user is told.
    Status s = LOG_ANL(kCapacity);
    if (!s) SHOWATTENTION(s.message(), "Benutzerprotokoll");
  }
}

}  // namespace mv
