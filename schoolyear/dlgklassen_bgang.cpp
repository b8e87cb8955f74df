// The tracks of the classes (see dlgklassen_bgang.h).
#include "schoolyear/dlgklassen_bgang.h"

#include "core/messages/messages.h"
#include "data/lookups_classes.h"

namespace mv {

namespace {
// Sets the track of the class under the cursor and makes classes for external candidates, working
// directly on the table behind the grid. The constructor ties the entries of kClassTracks to
// setTrack, while the three external buttons share createExternal. The grid has no table until
// POSTINIT opens it.
constexpr std::string_view kWindowKey = "KlassenBildGangFenster";
}  // namespace

DLGKLASSEN_BGANG::DLGKLASSEN_BGANG(platform::gui::WINDOW* owner) : DLGKLASSEN_BGANG_VO(owner) {
  // The handler holds a reference to the table entry, not a copy, so kClassTracks has to outlive
  // the dialog.
  for (const ClassTrack& track : kClassTracks) registerHandler(track.button, [this, &track] { setTrack(track); });
  handle("PSHSF_HS", &DLGKLASSEN_BGANG::PSHSF_HS);
  handle("PSHSF_RS", &DLGKLASSEN_BGANG::PSHSF_RS);
  handle("PSHSF_WRS", &DLGKLASSEN_BGANG::PSHSF_WRS);
  handle("PSHOK", &DLGKLASSEN_BGANG::PSHOK);
}

void DLGKLASSEN_BGANG::POSTINIT() {
  DLGKLASSEN_BGANG_VO::POSTINIT();
  keepOpeningSize(*this);
  grid_.open(BKLASSEN(), {{"KLASSE", "Klasse"}, {"BILDGANG", "Bildungsgang"}},
             {.resizableColumns = true, .autoWidthColumn = 2});
  restoreWindowGeometry(*this, kWindowKey);
}

void DLGKLASSEN_BGANG::setTrack(const ClassTrack& track) {
  if (!grid_.hasCurrentClass() || CHECKSCHULFREMDER(classes()->ID_KLASSE())) return;
  // Name, id and school type are set in one write, so the three fields stay matched.
  grid_.writeCurrent([&track](DBKLASSEN_VO& c) {
    c.BILDGANG(track.name);
    c.ID_BILD(track.id);
    c.ART(track.art);
  });
}

void DLGKLASSEN_BGANG::createExternal(std::string_view kind) {
  const ExternalClassKind* k = externalClassKind(kind);
  if (!k || !CHECKSCHULFREMDE(kind)) return;
  if (!ASKCHOICE(k->question, "Abfrage", 2)) return;
  const ExternalClassResult made = createExternalClass(kind);
  // Refused ends without a box; only Failed has a message to show.
  if (made.outcome == ExternalClassOutcome::Refused) return;
  if (made.outcome == ExternalClassOutcome::Failed) {
    SHOWATTENTION(made.status.message(), "Hinweis");
    return;
  }
  // The class was not added through the grid, so the grid is refreshed before the cursor goes to
  // the new record number.
  BKLASSEN().REFRESH();
  BKLASSEN().GOTO(made.recno);
  ERFOLGSF(kind);
}

void DLGKLASSEN_BGANG::ERFOLGSF(std::string_view kind) { SHOWINFO(externalClassCreatedText(kind), "Info"); }

void DLGKLASSEN_BGANG::PSHOK() {
  saveWindowGeometry(*this, kWindowKey);
  ENDDIALOG(1);
}

}  // namespace mv
