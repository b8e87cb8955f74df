// The record dialog of the report form catalogue (see dlgaddformular.h).
#include "forms/dlgaddformular.h"

#include <filesystem>
#include <system_error>

#include "core/common/fileutils.h"
#include "core/messages/messages.h"
#include "data/lookups_classes.h"
#include "data/school_files.h"
#include "datacheck/structure_check.h"
#include "forms/form_catalogue.h"
#include "platform/os/nocase.h"
#include "platform/os/paths.h"
#include "platform/runtime/strings.h"

namespace mv {

namespace gui = platform::gui;
using platform::Usual;

namespace {

// Converts UTF-8 text to the QString the controls take; toStdString in the getters below is the
// way back.
QString q(const std::string& text) { return QString::fromStdString(text); }

// Levels are compared as numbers, because as text "10" would sort before "9". Blanks around the
// digits are dropped first.
int64_t levelOf(const std::string& text) { return platform::VAL(platform::ALLTRIM(text)).asInteger(); }

// True when the folder part of a program-form path is the forms folder (an empty folder part counts
// as the forms folder: a bare name lies there).
bool inTheFormsFolder(const std::string& path) {
  const platform::PathParts parts = platform::splitPath(path);
  if (parts.drive.empty() && parts.folder.empty()) return true;
  std::error_code a, b;
  // weakly_canonical resolves "..", links and relative parts, and also accepts a path whose tail
  // does not exist, so two spellings of one folder compare equal. The error_code overload reports
  // a failure in a or b instead of throwing.
  const auto folder = std::filesystem::weakly_canonical(platform::nativePath(parts.drive + parts.folder), a);
  const auto forms = std::filesystem::weakly_canonical(platform::nativePath(formsFolder()), b);
  // A folder that cannot be resolved counts as outside, which leads takeChosenFile to the copy
  // question instead of taking the file as already in place.
  return !a && !b && folder.lexically_normal() == forms.lexically_normal();
}

}  // namespace

DLGADDFORMULAR::DLGADDFORMULAR(gui::WINDOW* owner) : DLGADDFORMULAR_VO(owner) {
  handle("PSHOK", &DLGADDFORMULAR::PSHOK);
  handle("PSHCANCEL", &DLGADDFORMULAR::PSHCANCEL);
  for (const std::string& name : GETBILDUNGSGANG()) CMBBILDGANG().ADDITEM(q(name));
  // Position 0 means no entry: list positions start at 1. The track thus starts unchosen, and
  // PSHOK insists on a choice.
  CMBBILDGANG().SELECTITEM(0);
  SLEBESCHREIB().TEXTLIMIT(100);
  // Two digit places for each level; PSHOK then only has to compare their order.
  SLEVON().PICTURE("99");
  SLEBIS().PICTURE("99");
  // The pattern is set here, before the caller assigns anything.
  SLEDATEI().FILTERDESCRIPTION(Usual("Zeugnisformulare"));
  setPattern(false);
}

// The list must be filled in exactly this order, because BILDGANG and SCHULART translate a list
// position back into a place in GETBILDUNGSGAENGE.
std::vector<std::string> DLGADDFORMULAR::GETBILDUNGSGANG() {
  std::vector<std::string> names;
  for (const Bildungsgang& b : GETBILDUNGSGAENGE()) names.push_back(b.name);
  return names;
}

// The pattern goes into the edit's text as well as its filter. The "*." in the text is the mark
// that no file is chosen yet: BUTTONCLICK looks for it, and DATEI() then yields "*", which PSHOK
// refuses.
void DLGADDFORMULAR::setPattern(bool label) {
  const std::string pattern = label ? "*.lbl" : "*.crd";
  SLEDATEI().TEXTVALUE(q(formsFolder() + pattern));
  SLEDATEI().FILTER(Usual(pattern));
}

void DLGADDFORMULAR::BUTTONCLICK(gui::ControlEvent& event) {
  DLGADDFORMULAR_VO::BUTTONCLICK(event);
  // Until a file is chosen the pattern follows the two-reports box.
  if (SLEDATEI().TEXTVALUE().contains(QStringLiteral("*."))) setPattern(CHKSPALTEN().CHECKED());
}

// ---- properties ----

std::string DLGADDFORMULAR::BESCHREIBUNG() const { return SLEBESCHREIB().TEXTVALUE().toStdString(); }
void DLGADDFORMULAR::BESCHREIBUNG(const std::string& text) { SLEBESCHREIB().TEXTVALUE(q(text)); }

std::string DLGADDFORMULAR::DATEI() const { return FILEBASENAME(SLEDATEI().TEXTVALUE().toStdString()); }
// Disabling the edit does more than block typing: PSHOK asks ISENABLED and skips takeChosenFile
// for a fixed file. The box is only ever ticked here; for a name without ".LBL" it keeps its
// state.
void DLGADDFORMULAR::DATEI(const std::string& file) {
  SLEDATEI().TEXTVALUE(q(file));
  if (platform::UPPER(file).find(".LBL") != std::string::npos) CHKSPALTEN().CHECKED(true);
  CHKSPALTEN().DISABLE();
  SLEDATEI().DISABLE();
}

bool DLGADDFORMULAR::SPALTEN() const { return CHKSPALTEN().CHECKED(); }

int64_t DLGADDFORMULAR::BILDGANG() const { return GETBILDUNGSGANGID(CMBBILDGANG().CURRENTITEMNO()); }
// An id that is not among the tracks leaves the selection as it was.
void DLGADDFORMULAR::BILDGANG(int64_t track) {
  const std::vector<Bildungsgang> tracks = GETBILDUNGSGAENGE();
  for (size_t i = 0; i < tracks.size(); ++i) {
    if (tracks[i].id == track) {
      // The vector counts from 0 and the list from 1, so tracks[2] is entry 3.
      CMBBILDGANG().SELECTITEM(static_cast<int>(i) + 1);
      return;
    }
  }
}

// Reads the tracks afresh and uses the list position as index: entry 3 gives tracks[2]. With no
// entry chosen, or a position beyond the tracks just read, the result is empty.
std::string DLGADDFORMULAR::SCHULART() const {
  const std::vector<Bildungsgang> tracks = GETBILDUNGSGAENGE();
  const int n = CMBBILDGANG().CURRENTITEMNO();
  return n >= 1 && n <= static_cast<int>(tracks.size()) ? tracks[n - 1].schoolType : std::string();
}

// False also while neither radio button is pressed; PSHOK demands one of the two, so after OK
// false means the interim report.
bool DLGADDFORMULAR::ZEUGNIS() const { return RBDZEUGNIS().PRESSED(); }
void DLGADDFORMULAR::ZEUGNIS(bool annual) {
  if (annual) {
    RBDZEUGNIS().PRESSED(true);
  } else {
    RBDINFO().PRESSED(true);
  }
}

std::string DLGADDFORMULAR::VON() const { return SLEVON().TEXTVALUE().toStdString(); }
void DLGADDFORMULAR::VON(const std::string& level) { SLEVON().TEXTVALUE(q(level)); }
std::string DLGADDFORMULAR::BIS() const { return SLEBIS().TEXTVALUE().toStdString(); }
void DLGADDFORMULAR::BIS(const std::string& level) { SLEBIS().TEXTVALUE(q(level)); }

// ---- OK ----

void DLGADDFORMULAR::PSHOK() {
  // The text is trimmed for the test only, so a description of blanks is refused while
  // BESCHREIBUNG() still returns the text as typed.
  if (platform::ALLTRIM(BESCHREIBUNG()).empty()) {
    SHOWATTENTION("Die Beschreibung des neuen Zeugnisformulares darf nicht leer sein.", "Hinweis");
    return;
  }
  // "*" is the base name of the untouched pattern, such as "*.crd".
  if (DATEI() == "*") {
    SHOWATTENTION("Sie müssen die Datei des Zeugnisformulars noch angeben.", "Hinweis");
    return;
  }
  if (CMBBILDGANG().CURRENTITEMNO() == 0) {
    SHOWATTENTION("Sie müssen den Bildungsgang für das neue Zeugnisformular noch angeben.", "Hinweis");
    return;
  }
  // Equal levels pass, so 7 to 7 describes a form for a single level, while 10 to 9 is refused.
  if (levelOf(VON()) > levelOf(BIS())) {
    SHOWATTENTION("Fehler bei den Angaben der Stufen.", "Hinweis");
    SLEVON().SETFOCUS();
    return;
  }
  if (!RBDZEUGNIS().PRESSED() && !RBDINFO().PRESSED()) {
    SHOWATTENTION("Sie müssen einen Zeugnisabschnitt noch angeben.", "Hinweis");
    return;
  }
  // Comes last because it may copy a file: nothing is written to the forms folder while another
  // entry is still wrong. A refusal returns before ENDDIALOG and keeps the dialog open.
  if (SLEDATEI().ISENABLED() && !takeChosenFile()) return;
  ENDDIALOG(1);
}

// Tests the name first, then the disk, and copies only when both are in order. The two-reports box
// is set at the very end, so a refusal leaves it untouched.
bool DLGADDFORMULAR::takeChosenFile() {
  const std::string path = platform::ALLTRIM(SLEDATEI().TEXTVALUE().toStdString());
  const platform::PathParts parts = platform::splitPath(path);
  const std::string name = parts.name + parts.extension;
  // Upper case for the comparison only: "Klasse5.Lbl" is accepted, and name keeps its spelling.
  const std::string extension = platform::UPPER(parts.extension);
  if (extension != ".CRD" && extension != ".LBL") {
    SHOWATTENTION("Die Datei " + name + " ist kein Zeugnisformular.\r\n"
                  "Zeugnisformulare haben die Endung .crd (ein Zeugnis je Blatt) oder .lbl (zwei Zeugnisse auf einem Blatt).",
                  "Hinweis");
    return false;
  }
  // The name has to pass before inFormsFolder joins it to the folder in the steps below.
  if (!isBareFormFileName(name)) {
    SHOWATTENTION(badFileNameText(name), "Hinweis");
    return false;
  }
  const bool inside = inTheFormsFolder(path);
  // A file inside is looked up by its name in the forms folder, so a bare name like "a.crd" does
  // not depend on the current directory. A file outside is looked up by the path as typed.
  if (!platform::fileExists(inside ? inFormsFolder(name) : path)) {
    SHOWATTENTION("Die Datei " + path + " ist nicht vorhanden.", "Hinweis");
    return false;
  }
  if (!inside) {
    // Asked before the copy, so that a form already in the folder is not overwritten.
    if (formFileExists(name)) {
      SHOWATTENTION("Im Formularverzeichnis gibt es schon eine Datei " + name +
                        ".\r\nWählen Sie diese Datei dort aus oder geben Sie der neuen Datei einen anderen Namen.",
                    "Hinweis");
      return false;
    }
    if (!ASKCHOICE("Die Datei " + path + " liegt nicht im Formularverzeichnis.\r\n"
                   "Soll sie in das Formularverzeichnis kopiert werden?",
                   "Abfrage", 1))
      return false;
    // The copy must report success and the file must then be found in the forms folder; either
    // failure refuses.
    if (!_SHCOPY2(path, inFormsFolder(name)) || !formFileExists(name)) {
      SHOWATTENTION("Die Datei " + path + " konnte nicht in das Formularverzeichnis kopiert werden.", "Hinweis");
      return false;
    }
    // The edit now names the copy, so a later OK would find the file inside and not ask again.
    // DATEI() stays the same, as only the folder changed.
    SLEDATEI().TEXTVALUE(q(inFormsFolder(name)));
  }
  // The kind follows the file: the catalogue then names the file as it lies in the forms folder.
  CHKSPALTEN().CHECKED(extension == ".LBL");
  return true;
}

}  // namespace mv
