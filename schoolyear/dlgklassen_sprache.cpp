// The class-wide entry of languages and religion (see dlgklassen_sprache.h).
#include "schoolyear/dlgklassen_sprache.h"

#include "core/messages/messages.h"
#include "data/lookups_classes.h"
#include "platform/runtime/strings.h"
#include "schoolyear/class_cache.h"
#include "schoolyear/class_grid.h"
#include "schoolyear/pupil_values.h"

namespace mv {

using platform::ALLTRIM;

// Gathers languages, religion and its kind from the controls and writes them to the pupils of one
// class. PSHEINGABEN drives this: entries() turns the controls into a ClassEntries, the checks and
// the question follow, and writeClassEntries does the storing. The controls themselves are the
// only state between two writes.
DLGKLASSEN_SPRACHE::DLGKLASSEN_SPRACHE(platform::gui::WINDOW* owner) : DLGKLASSEN_SPRACHE_VO(owner) {
  handle("PSHRELUNTER", &DLGKLASSEN_SPRACHE::PSHRELUNTER);
  handle("PSHEINGABEN", &DLGKLASSEN_SPRACHE::PSHEINGABEN);
  handle("PSHCLOSE", &DLGKLASSEN_SPRACHE::PSHCLOSE);
  fillClassList(CMBKLASSE());
  CMBKLASSE().SELECTITEM(0);
  fillReligionKinds(CMBRELU_ART());
}

void DLGKLASSEN_SPRACHE::POSTINIT() {
  DLGKLASSEN_SPRACHE_VO::POSTINIT();
  keepOpeningSize(*this);
}

// The mv:: prefix is needed here and in the next method: without it the name would find the member
// itself and the call would recurse without end.
std::vector<std::string> DLGKLASSEN_SPRACHE::GETKLASSEN() { return mv::GETKLASSEN(); }
std::vector<std::string> DLGKLASSEN_SPRACHE::GETRELU_ART() { return mv::GETRELU_ART(); }

void DLGKLASSEN_SPRACHE::PSHRELUNTER() {
  // The caption is the only place the religion is kept: the next value is worked out from the
  // current one, and entries() reads it back from here.
  TXTRELUNTER().CAPTION(QString::fromStdString(nextClassReligion(TXTRELUNTER().CAPTION().toStdString())));
  releaseValueButton(oDCPSHRELUNTER());
}

int64_t DLGKLASSEN_SPRACHE::chosenClassId() const { return classIdAtPosition(CMBKLASSE().CURRENTITEMNO()); }

ClassEntries DLGKLASSEN_SPRACHE::entries() const {
  ClassEntries e;
  platform::gui::SINGLELINEEDIT* edits[] = {&SLESPRACHE1(), &SLESPRACHE2(), &SLESPRACHE3(), &SLESPRACHE4()};
  for (int i = 0; i < 4; ++i) e.languages[i] = ALLTRIM(edits[i]->TEXTVALUE().toStdString());
  e.religion = ALLTRIM(TXTRELUNTER().CAPTION().toStdString());
  const int kind = CMBRELU_ART().CURRENTITEMNO();
  // List positions count from 1 but the stored kind from 0, so position 1 gives 0 and position 4
  // gives 3. Since 0 is a real kind, position 0 or a blank entry leaves religionKind untouched
  // instead of writing 0.
  if (kind > 0 && !ALLTRIM(CMBRELU_ART().CURRENTITEM().toStdString()).empty()) e.religionKind = kind - 1;
  return e;
}

void DLGKLASSEN_SPRACHE::PSHEINGABEN() {
  // Entries and class id are read once, so the checks and the write work on the same values.
  const ClassEntries e = entries();
  const int64_t classId = chosenClassId();
  if (e.empty()) {
    SHOWINFO("Es gibt nichts zum Eintragen!");
    return;
  }
  // No write reaches a class the user did not choose.
  if (classId == 0) {
    SHOWINFO("Bitte wählen Sie zuerst eine Klasse aus.", "Hinweis");
    return;
  }
  if (!ASKCHOICE("Sollen diese Eingaben wirklich bei ALLEN Schülern der ausgewählten Klasse eingetragen werden?",
                 "Abfrage", 2))
    return;
  const platform::Result<ClassWriteCount> done = writeClassEntries(classId, e);
  if (!done) {
    SHOWATTENTION(done.status().message(), "Hinweis");
    return;
  }
  // A write that succeeded can still report locked pupils; their text then replaces the success
  // message.
  if (done->locked > 0) {
    SHOWATTENTION(lockedPupilsText(*done), "Hinweis");
    return;
  }
  SHOWINFO("Gewünschte Eintragungen wurden vorgenommen!");
}

void DLGKLASSEN_SPRACHE::PSHCLOSE() { ENDDIALOG(1); }

}  // namespace mv
