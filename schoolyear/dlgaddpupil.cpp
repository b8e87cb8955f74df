// The pupil master-data dialog and the chooser before it (see dlgaddpupil.h).
#include "schoolyear/dlgaddpupil.h"

#include "core/messages/messages.h"
#include "platform/runtime/strings.h"
#include "data/lookups_classes.h"
#include "schoolyear/class_grid.h"
#include "schoolyear/pupil_values.h"

namespace mv {

DLGADDPUPIL::DLGADDPUPIL(platform::gui::WINDOW* owner) : DLGADDPUPIL_VO(owner) {
  handle("PSHGESCHLECHT", &DLGADDPUPIL::PSHGESCHLECHT);
  handle("PSHRELUNTER", &DLGADDPUPIL::PSHRELUNTER);
  handle("PSHNIVEAU", &DLGADDPUPIL::PSHNIVEAU);
  handle("PSHGMSRUECKMELDUNG", &DLGADDPUPIL::PSHGMSRUECKMELDUNG);
  handle("PSHOK", &DLGADDPUPIL::PSHOK);
  handle("PSHCANCEL", &DLGADDPUPIL::PSHCANCEL);
  fillReligionKinds(CMBRELU_ART());
  CAPTION("Schüler hinzufügen");
  // No sex preset: a preset one would be stored for every pupil whose sex was not chosen.
  GESCHLECHT("");
  RELUNTER("---");
}

// The sex is the one value OK insists on; blanks alone count as missing. Returning without
// ENDDIALOG keeps the dialog open with everything entered so far.
void DLGADDPUPIL::PSHOK() {
  if (platform::ALLTRIM(GESCHLECHT()).empty()) {
    SHOWINFO(kSexMissingText, "Hinweis");
    return;
  }
  ENDDIALOG(1);
}

void DLGADDPUPIL::POSTINIT() {
  DLGADDPUPIL_VO::POSTINIT();
  keepOpeningSize(*this);
}

// The mv:: prefix is essential: the member hides the free function of the same name, so an
// unqualified call would call itself without end.
std::vector<std::string> DLGADDPUPIL::GETRELU_ART() { return mv::GETRELU_ART(); }

// This changes only the text shown. The level and career buttons go by classId_, which has to be
// set separately.
void DLGADDPUPIL::KLASSE(const std::string& name) { TXTKLASSE().CAPTION(QString::fromStdString(name)); }

std::string DLGADDPUPIL::SPRACHE(int n) const {
  const platform::gui::SINGLELINEEDIT* edits[] = {&SLESPRACHE1(), &SLESPRACHE2(), &SLESPRACHE3(), &SLESPRACHE4()};
  // Languages are numbered from 1 and the array from 0, so 3 reads SLESPRACHE3 at index 2. Numbers
  // such as 0 or 5 give an empty text here and are ignored by the setter.
  return n >= 1 && n <= 4 ? text(*edits[n - 1]) : std::string();
}

void DLGADDPUPIL::SPRACHE(int n, const std::string& v) {
  platform::gui::SINGLELINEEDIT* edits[] = {&SLESPRACHE1(), &SLESPRACHE2(), &SLESPRACHE3(), &SLESPRACHE4()};
  if (n >= 1 && n <= 4) setText(*edits[n - 1], v);
}

// The value is stored in any case, but the caption changes only when careerText knows a text for
// it. Otherwise the earlier caption stays.
void DLGADDPUPIL::GMS_SCHULLAUFBAHN(int value) {
  career_ = value;
  if (const std::string shown = careerText(value); !shown.empty())
    TXTGMSRUECKMELDUNG().CAPTION(QString::fromStdString(shown));
}

void DLGADDPUPIL::PSHGESCHLECHT() {
  // An empty value is not "weibl.", so the first click gives "weibl." and later clicks alternate.
  // No click leads back to the empty state that PSHOK refuses.
  GESCHLECHT(GESCHLECHT() == "weibl." ? "männl." : "weibl.");
  releaseValueButton(oDCPSHGESCHLECHT());
}

void DLGADDPUPIL::PSHRELUNTER() {
  RELUNTER(nextReligionInstruction(RELUNTER()));
  releaseValueButton(oDCPSHRELUNTER());
}

void DLGADDPUPIL::PSHNIVEAU() {
  // The school type is compared as text. In any other type the level stays as it is, but the
  // button is released all the same.
  if (GETSCHULART(classId_) != "3")
    SHOWINFO("Eingabe nur für REALSCHULE möglich!", "Info");
  else
    NIVEAU(nextLevel(NIVEAU()));
  releaseValueButton(oDCPSHNIVEAU());
}

void DLGADDPUPIL::PSHGMSRUECKMELDUNG() {
  if (GETSCHULART(classId_) != "7") {
    SHOWINFO("Eingabe nur für GMS (Stufen 9 und 10) möglich!", "Info");
  } else if (const int64_t level = GETSTUFE(classId_); level != 9 && level != 10) {
    // GETSTUFE is asked only once the type is known to be "7". Level 8 ends here with this notice,
    // while 9 and 10 go on to the branch below, where level is still in scope.
    SHOWINFO("Eingabe nur für GMS Klassenstufen 9 und 10 möglich!", "Info");
  } else {
    // The next step is found from the caption on screen, not from career_. Both are then set from
    // the same step, and changing one without the other would let the stored value drift from the
    // one shown.
    const CareerStep next = nextCareer(static_cast<int>(level), TXTGMSRUECKMELDUNG().CAPTION().toStdString());
    career_ = next.value;
    TXTGMSRUECKMELDUNG().CAPTION(QString::fromStdString(next.text));
  }
  releaseValueButton(oDCPSHGMSRUECKMELDUNG());
}

DLGSCHUELERDATENWAHL::DLGSCHUELERDATENWAHL(platform::gui::WINDOW* owner) : DLGSCHUELERDATENWAHL_VO(owner) {
  handle("PSHOK", &DLGSCHUELERDATENWAHL::PSHOK);
  handle("PSHCANCEL", &DLGSCHUELERDATENWAHL::PSHCANCEL);
  // Editing is preselected, so OK without another click makes ERGEBNIS return "2".
  RADIOBUTTONGROUP1().VALUE(platform::Usual("RBDEDIT"));
}

// The result hangs on the radio buttons' names, so renaming a button without changing the text
// here would yield the empty string, as when none is pressed.
std::string DLGSCHUELERDATENWAHL::ERGEBNIS() const {
  const std::string pressed = RADIOBUTTONGROUP1().VALUE().asString();
  if (pressed == "RBDADD") return "1";
  if (pressed == "RBDEDIT") return "2";
  if (pressed == "RBDKILL") return "3";
  return "";
}

}  // namespace mv
