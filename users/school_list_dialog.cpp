// The shared pieces of the schools dialogs (see school_list_dialog.h).
#include "users/school_list_dialog.h"

#include "core/common/utilities.h"
#include "core/messages/messages.h"
#include "core/settings/inifiles.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;
using platform::ALLTRIM;

bool showSchoolList(gui::BBROWSER& grid, platform::DBSERVER& list, int verzWidth, int nameWidth) {
  if (!grid.USE(&list, {"VERZ", "SCHULE"})) return false;
  // GETOPENCOLUMN counts from 1 in the order of the field list given to USE, so 1 is VERZ and 2 is
  // SCHULE. A change to that list also changes these numbers and the one in AUTOWIDTHCOLUMN.
  gui::BDATACOLUMN* verz = grid.GETOPENCOLUMN(1);
  gui::BDATACOLUMN* name = grid.GETOPENCOLUMN(2);
  verz->CAPTION(QString::fromUtf8("Schul-Verzeichnis"));
  verz->WIDTH(verzWidth);
  verz->EDITABLE(false);
  name->CAPTION(QString::fromUtf8("Schulname"));
  if (nameWidth > 0) name->WIDTH(nameWidth);
  name->EDITABLE(true);
  grid.EDITABLE(true);
  grid.ENABLECOLUMNMOVE(false);
  grid.BACKGROUNDLIST({gui::BRUSH(gui::COLOR(197, 240, 255)), gui::BRUSH(gui::COLOR(255, 255, 255))});
  grid.AUTOWIDTHCOLUMN(2);
  grid.REFRESH();
  grid.COLUMNWIDTHAUTO(platform::Symbol("SCHULE"));
  return true;
}

void fillMissingSchoolNames(platform::DBSERVER& list, std::string_view installationRoot) {
  bool changed = false;
  // An empty list never enters the body, and a SKIP that fails ends the loop instead of handling
  // the same record again.
  for (bool more = list.GOTOP(); more && !list.EOF(); more = list.SKIP(1)) {
    if (!ALLTRIM(list.FIELDGET("SCHULE").asString()).empty()) continue;
    const std::string verz = ALLTRIM(list.FIELDGET("VERZ").asString());
    // VERZ becomes part of a path below, so only exactly three digits pass: "004" is looked up,
    // while "4", "04a" or a blank field is left as it is.
    if (verz.size() != 3 || verz.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string ini = CHECKPATH(installationRoot) + verz + std::string(1, platform::kPathSeparator) + "Merovista.INI";
    // The title is cleaned before it is tested, so a "Zusatztitel" of nothing but blanks and
    // brackets counts as empty and "Schulname_Zeile1" is tried next.
    std::string name = titleForSettings(iniString(ini, "Setup", "Zusatztitel"));
    if (name.empty()) name = titleForSettings(iniString(ini, "Setup", "Schulname_Zeile1"));
    if (name.empty()) continue;
    // FIELDPUT stands to the left of the || on purpose: with changed first, the short circuit
    // would skip the store for each entry after the first success.
    changed = list.FIELDPUT("SCHULE", platform::Usual(name)).isOk() || changed;
  }
  // The names are only filled in for the view; one that cannot be stored is looked up again next time.
  if (changed) (void)list.COMMIT();
  // The loop leaves the list behind its last record, where the commands below return at once
  // because of their EOF test; going to the top gives them a current record again.
  list.GOTOP();
}

std::string checkedSchoolNumber(platform::DBSERVER& list) {
  // Without a current record the result is "" and no box appears. Callers have to take "" as the
  // sign to stop, not as a number.
  if (list.EOF()) return {};
  const std::string verz = ALLTRIM(list.FIELDGET("VERZ").asString());
  if (verz.size() == 3 && verz.find_first_not_of("0123456789") == std::string::npos) return verz;
  SHOWATTENTION("Der Eintrag \"" + verz + "\" ist keine dreistellige Schulnummer.\r\nVorgang wird abgebrochen.", "Hinweis");
  return {};
}

bool askNewSchool(std::string_view numberText) {
  const std::string number(numberText);
  return ASKCHOICE("Hiermit kann das Verzeichnis " + number + " für eine neue\r\nSchule angelegt werden.\r\n\r\nSoll das Verzeichnis " +
                       number + " angelegt werden?",
                   "Abfrage", 2);
}

void tellNewSchool(std::string_view numberText, const platform::Status& made) {
  const std::string number(numberText);
  if (!made) {
    SHOWATTENTION("Die Schule " + number + " konnte nicht angelegt werden.\r\n" + made.message(), "INFO");
    return;
  }
  SHOWINFO("Schule " + number + " wurde angelegt!\r\nDen Schulnamen können Sie direkt in der Tabelle eintragen.", "Info");
}

std::string titleForSettings(std::string_view name) {
  std::string out;
  // Removal comes before trimming because it can lay blanks bare: "[ Nord ]" first becomes " Nord
  // " and then "Nord".
  for (char c : name)
    if (c != '\r' && c != '\n' && c != '[' && c != ']') out += c;
  return ALLTRIM(out);
}

void writeSchoolTitle(platform::DBSERVER& list, std::string_view installationRoot, std::string_view question) {
  if (list.EOF() || !ASKCHOICE(question, "Abfrage", 2)) return;
  // The number is tested only after the question was answered with Yes, so an unusable VERZ is
  // reported then, by checkedSchoolNumber itself; nothing more needs to be told here.
  const std::string number = checkedSchoolNumber(list);
  if (number.empty()) return;
  const std::string ini = CHECKPATH(installationRoot) + number + std::string(1, platform::kPathSeparator) + "Merovista.INI";
  // This is the key fillMissingSchoolNames reads first. A blank SCHULE writes an empty title, and
  // that lookup then falls back to "Schulname_Zeile1".
  const platform::Status s = iniWriteString(ini, "Setup", "Zusatztitel", titleForSettings(list.FIELDGET("SCHULE").asString()));
  if (!s) {
    SHOWATTENTION("Der Zusatztitel konnte nicht eingetragen werden.\r\n" + s.message(), "Info");
    return;
  }
  SHOWINFO("Eintrag erfolgte.", "Info");
}

void deleteSchoolEntry(platform::DBSERVER& list, gui::BBROWSER& grid) {
  if (list.EOF()) return;
  if (!ASKCHOICE("Hiermit kann der in der Tabelle ausgewählte Eintrag gelöscht werden.\r\nDas zugehörige Verzeichnis müssen Sie "
                 "manuell löschen.\r\n\r\nSoll der Eintrag gelöscht werden?",
                 "Abfrage", 2))
    return;
  // COMMIT runs only when the mark could be set, so s keeps the first failure and the box below
  // names its cause.
  platform::Status s = list.DELETE();
  if (s) s = list.COMMIT();
  if (!s) {
    // The mark may stand in the buffer only: it is taken back so that the list shows what is stored.
    (void)list.RECALL();
    SHOWATTENTION("Der Eintrag konnte nicht gelöscht werden.\r\n" + s.message(), "Hinweis");
  }
  // Reached after a failure too, so the grid is redrawn from the first record whether or not the
  // entry is gone.
  list.GOTOP();
  grid.REFRESH();
}

void showSchoolPath(platform::DBSERVER& list) {
  if (list.EOF()) return;
  std::string name = ALLTRIM(list.FIELDGET("SCHULE").asString());
  if (name.empty()) name = "(noch kein Schulname eingetragen)";
  const std::string verz = ALLTRIM(list.FIELDGET("VERZ").asString());
  const std::string path = ALLTRIM(list.FIELDGET("PFAD").asString());
  // The path shown is the stored PFAD field; it is not put together from VERZ, so it can be
  // missing although the number is known.
  if (!path.empty())
    SHOWINFO("Die Schule " + name + " (" + verz + ") liegt im Verzeichnis\r\n" + path);
  else
    SHOWINFO("Der Pfad der Schule " + name + " (" + verz + ") ist nicht eingetragen und deshalb unbekannt.");
}

}  // namespace mv
