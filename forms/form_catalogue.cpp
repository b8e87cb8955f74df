// The catalogue writes and project-file checks of the report forms (see form_catalogue.h).
#include "forms/form_catalogue.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "core/common/fileutils.h"
#include "core/common/utilities.h"
#include "data/all_declarations.h"
#include "data/lookup_tables.h"
#include "data/school_files.h"
#include "forms/class_forms.h"
#include "platform/os/nocase.h"
#include "platform/runtime/strings.h"

namespace mv {

using platform::Result;
using platform::Status;
using platform::Usual;

namespace {

// How long an append waits for another workstation's append to end.
constexpr int kLockTries = 50;
// The first attempt costs no wait, so a table that stays locked is given up after 49 pauses, 49 ×
// 40 ms = 1.96 s. The calling thread sleeps during that time, which on the GUI thread means that
// no window reacts.
constexpr auto kLockPause = std::chrono::milliseconds(40);
// How often an id is drawn again when a program that takes no lock appended the same one meanwhile.
constexpr int kIdTries = 5;

// The length is compared first because text.size() - end.size() would wrap around for a text
// shorter than the ending.
bool endsWithNoCase(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && platform::UPPER(text.substr(text.size() - end.size())) == platform::UPPER(end);
}

// The highest ID_FORM of every record (deleted ones included) of an open catalogue, and how many
// records carry id (0: not counted).
int64_t highestId(platform::DBSERVER& forms, int64_t id = 0, int* carrying = nullptr) {
  // Starting from 0 makes an empty table answer 0, so the first id drawn there is 1.
  int64_t highest = 0;
  const int64_t last = forms.LASTREC();
  // Going by record number reaches each record whatever the index order. The walk leaves the table
  // on its last record, so a caller that still needs its own row has to go back to it.
  for (int64_t r = 1; r <= last; ++r) {
    forms.GOTO(r);
    const int64_t value = fieldInt(forms, "ID_FORM");
    highest = std::max(highest, value);
    // The count is only added to, so the caller sets it to 0 before each call.
    if (carrying && value == id) ++*carrying;
  }
  return highest;
}

bool lockWithRetries(platform::DBSERVER& table) {
  bool locked = table.FLOCK();
  for (int tries = 1; !locked && tries < kLockTries; ++tries) {
    std::this_thread::sleep_for(kLockPause);
    locked = table.FLOCK();
  }
  return locked;
}

}  // namespace

// The rules are applied to the trimmed name, so callers must trim as well before they use it. A
// ".." is refused anywhere, even inside a name such as "a..b".
bool isBareFormFileName(std::string_view name) {
  const std::string n = platform::ALLTRIM(name);
  if (n.empty() || !CHECKVALIDFILENAME(n) || n.find("..") != std::string::npos) return false;
  // The bytes are compared as unsigned char: where char is signed, an umlaut byte would be
  // negative and would count as a control character.
  return std::none_of(n.begin(), n.end(), [](unsigned char c) { return c < 0x20; });
}

std::string withoutProjectExtension(std::string_view name) {
  // Blanks are trimmed again after each cut, so an extension hidden behind them is found too: "Abc
  // .lbl .crd" becomes "Abc .lbl" and then "Abc". A name that is nothing but an extension ends up
  // empty.
  std::string n = platform::ALLTRIM(name);
  while (endsWithNoCase(n, ".crd") || endsWithNoCase(n, ".lbl")) n = platform::TRIM(n.substr(0, n.size() - 4));
  return n;
}

std::string withoutExtensions(std::string text, std::initializer_list<std::string_view> extensions) {
  for (std::string_view ext : extensions) {
    // The search starts from the front after each removal, because a removal can join a new match:
    // "a.c.crdrd" becomes "a.crd" and then "a". An extension must not be empty, since an empty one
    // would be found again without end. The position comes from the capitalised copy, so it fits
    // the text only while UPPER keeps the length.
    for (size_t at = platform::UPPER(text).find(platform::UPPER(ext)); at != std::string::npos;
         at = platform::UPPER(text).find(platform::UPPER(ext)))
      text.erase(at, ext.size());
  }
  return text;
}

bool formFileExists(std::string_view name) {
  // The name check comes first, so a name with a folder or drive never leads to a look outside the
  // forms folder.
  return isBareFormFileName(name) && platform::fileExists(inFormsFolder(platform::ALLTRIM(name)));
}

std::string badFileNameText(std::string_view name) {
  return "Der Dateiname \"" + platform::ALLTRIM(name) +
         "\" ist ungültig.\r\nErlaubt ist nur ein Dateiname im Formularverzeichnis, ohne Ordner, ohne Laufwerk und "
         "ohne \"..\".";
}

Result<std::string> newProjectName(std::string_view typed, std::string_view extension, bool fromTemplate) {
  const std::string base = withoutProjectExtension(typed);
  const std::string name = platform::UPPER(base + std::string(extension));
  // The base is checked on its own because the extension would hide that it is blank: a typed
  // ".crd" leaves "" and would otherwise pass as ".CRD".
  if (!isBareFormFileName(base) || !isBareFormFileName(name)) return Status::error(badFileNameText(typed));
  if (formFileExists(name))
    return Status::error(fromTemplate ? "Die Formulardatei " + name +
                                            " existiert bereits\r\nund kann nicht überschreiben werden.\r\n\r\n"
                                            "Ändern Sie den Dateinamen ab."
                                      : "Die Formulardatei " + name +
                                            " existiert bereits und kann nicht überschreiben werden.\r\n"
                                            "Ändern Sie den Dateinamen ab.");
  return name;
}

Status copyFormFile(std::string_view source, std::string_view target) {
  if (!isBareFormFileName(source)) return Status::error(badFileNameText(source));
  if (!isBareFormFileName(target)) return Status::error(badFileNameText(target));
  const std::string from = platform::ALLTRIM(source), to = platform::ALLTRIM(target);
  // Both names have passed the check by now, so a false answer here can only mean that the file
  // was not found, and the message may say so.
  if (!formFileExists(from))
    return Status::error("Die Vorlage " + from + " ist im Formularverzeichnis nicht vorhanden.");
  if (formFileExists(to)) return Status::error("Die Formulardatei " + to + " existiert bereits.");
  // A copy counts as done only when the target can also be found in the forms folder afterwards;
  // callers rely on this before they write a catalogue row for it.
  if (!_SHCOPY(inFormsFolder(from), inFormsFolder(to)) || !formFileExists(to))
    return Status::error("Die Vorlage " + from + " konnte nicht nach " + to + " kopiert werden.");
  return Status::ok();
}

// With highest 79998 the id is 79999. With 79999 the next number, 80000, lies in the range and
// 80006 is returned; 80005 also gives 80006, and 80006 gives 80007.
int64_t nextFormId(int64_t highest) {
  const int64_t id = highest + 1;
  return id >= kReservedFormIdFirst && id <= kReservedFormIdLast ? kReservedFormIdLast + 1 : id;
}

Result<int64_t> appendWithNewId(platform::DBSERVER& table, std::string_view catalogue,
                                const std::function<void(platform::DBSERVER&)>& fill, bool reservedRange) {
  auto next = [reservedRange](int64_t highest) { return reservedRange ? nextFormId(highest) : highest + 1; };
  if (!lockWithRetries(table))
    return Status::error("Der " + std::string(catalogue) + " wird gerade an einem anderen Arbeitsplatz ergänzt.\r\n"
                         "Bitte versuchen Sie es gleich noch einmal.");
  // The highest id is read only once the lock is held, and the lock is kept until the last COMMIT.
  // Otherwise two workstations could read the same highest id and both add one to it.
  int64_t id = next(highestId(table));
  Status s = table.APPEND(/*releaseLocks=*/false);  // the file lock stays
  if (!s) {
    table.UNLOCK();
    return Status::error("Der Eintrag kann im Moment nicht in den " + std::string(catalogue) + " aufgenommen werden. " +
                         s.message());
  }
  // The record number is kept because the check below walks through the whole table and loses the
  // new row.
  const int64_t recno = table.RECNO();
  table.FIELDPUT("ID_FORM", Usual(id));
  // fill runs while the new record is current and after its id is set, so it must neither move the
  // record pointer nor write ID_FORM.
  fill(table);
  s = table.COMMIT();
  // Checked again: a program that appends without the lock may have taken the same id meanwhile.
  for (int tries = 0; s && tries < kIdTries; ++tries) {
    // The new row is already written and counts itself, so 1 means the id is unique and 2 or more
    // means that another row has it too.
    int carrying = 0;
    const int64_t highest = highestId(table, id, &carrying);
    if (carrying <= 1) break;
    // If both programs read 500 as the highest id, both rows carry 501. This walk then finds 501
    // as the highest, and the row moves on to 502.
    id = next(highest);
    table.GOTO(recno);
    table.FIELDPUT("ID_FORM", Usual(id));
    s = table.COMMIT();
  }
  // Success and a failed COMMIT both pass through here, so the lock is released before either
  // result is returned.
  table.UNLOCK();
  if (!s)
    return Status::error("Der Eintrag konnte nicht in den " + std::string(catalogue) + " geschrieben werden. " +
                         s.message());
  return id;
}

Result<int64_t> appendForm(const NewFormRow& row) {
  auto forms = openDeclared<DBFORMULARE_VO>(formsTablePath());
  if (!forms) return Status::error("Der Formularkatalog Formulare.dbf kann nicht geöffnet werden.");
  // The lambda ignores its parameter and writes through forms, which is the same table object and
  // offers the typed field methods.
  Result<int64_t> id = appendWithNewId(*forms, "Formularkatalog", [&](platform::DBSERVER&) {
    forms->BESCHREIB(Usual(row.BESCHREIB));
    forms->DATEINAME(Usual(row.DATEINAME));
    forms->SCHULART(Usual(row.SCHULART));
    forms->ID_BILD(Usual(row.ID_BILD));
    forms->VON(Usual(row.VON));
    forms->BIS(Usual(row.BIS));
    // Only an absent value is skipped: a J_ZEUGNIS that is set to false is still written.
    if (row.J_ZEUGNIS) forms->J_ZEUGNIS(Usual(*row.J_ZEUGNIS));
    if (row.FONTNAME) forms->FONTNAME(Usual(*row.FONTNAME));
    if (row.FONTSIZE) forms->FONTSIZE(Usual(*row.FONTSIZE));
  }, /*reservedRange=*/true);
  forms->CLOSE();
  return id;
}

int64_t highestFormId() {
  auto forms = openDeclared<DBFORMULARE_VO>(formsTablePath(), true);
  // A catalogue that does not open gives 0 as well, so 0 does not prove that it is empty.
  return forms ? highestId(*forms) : 0;
}

// A table that is missing or does not open leaves its count at 0.
FormUse formUse(int64_t formId) {
  FormUse use;
  if (auto classes = openDeclaredIfExists<DBKLASSEN_VO>(classTablePath(), true))
    forEachRecord(*classes, [&](platform::DBSERVER&) {
      // The callback returns true for each record so that the walk goes on to the end.
      if (classes->ID_FORM() == formId) ++use.classes;
      return true;
    });
  if (auto pupils = openDeclaredIfExists<DBSCHUELER_VO>(pupilTablePath(), true))
    forEachRecord(*pupils, [&](platform::DBSERVER&) {
      if (pupils->ID_FORM() == formId) ++use.pupils;
      return true;
    });
  return use;
}

Status assignFormToClass(int64_t classId, int64_t formId, const std::string& description) {
  auto classes = openDeclaredWithOrder<DBKLASSEN_VO>(classTablePath(), "ID_Klasse");
  if (!classes) return Status::error("Die Klassendatei konnte nicht geöffnet werden.");
  // A class that is not found is no failure here: the class write is skipped and the pupils are
  // still handled.
  const bool found = classes->SEEK(Usual(classId)) && classes->FOUND() && !classes->EOF();
  // The former values are read before anything is written, since they are what the undo below puts
  // back.
  const int32_t oldId = found ? classes->ID_FORM() : 0;
  const std::string oldName = found ? classes->FORMULAR() : std::string();
  bool classWritten = false;
  // The class is written once every pupil is locked, so that a held pupil leaves the class as it was.
  Status s = SCHUELERFORMULAREINTRAGEN(classId, formId, nullptr, [&]() -> Status {
    if (!found) return Status::ok();
    classes->ID_FORM(static_cast<int32_t>(formId));
    classes->FORMULAR(description);
    const Status written = classes->COMMIT();
    // This stays false when the class's own COMMIT fails, so the undo below runs only for a class
    // row that was really written.
    classWritten = written.isOk();
    return written;
  });
  if (!s && classWritten) {
    // A pupil write failed after the class was written: the class gets its former form again.
    classes->ID_FORM(oldId);
    classes->FORMULAR(oldName);
    (void)classes->COMMIT();  // best effort; the failure told is the pupils'
  }
  const Status closed = classes->CLOSE();
  // The first failure wins; the result of closing matters only when the assignment itself
  // succeeded.
  return s ? closed : s;
}

}  // namespace mv
