// The text format dialog (see dlgtextformat.h).
#include "texts/dlgtextformat.h"

#include <memory>

#include "core/messages/dlganzeige.h"
#include "core/messages/messages.h"
#include "data/school_files.h"
#include "datacheck/step_tables.h"
#include "platform/gui/boxes.h"
#include "platform/runtime/strings.h"
#include "platform/table/dbserver.h"

namespace mv {

namespace gui = platform::gui;

namespace {

// Runs the format dialog for the verbal texts around one stored font, which storedVerbalFont reads
// and PSHFONT writes. Both apply buttons take the font from the store and not from the two fields,
// so a choice that could not be saved is not given to texts. PSHSINGLEAPPLY changes the sample
// field alone, while PSHALLAPPLY hands the table to rewriteTextsInFont and turns the outcome into
// a report. HEIMLICH uses the same rewrite for the exam texts and returns its outcome to the
// caller.
constexpr const char* kNoFont =
    "Es ist noch keine Schrift eingestellt. Bitte wählen Sie zuerst über „Ändern“ eine Schrift mit ihrer Größe.";

// The stored font when it can be given to texts; otherwise the refusal is shown.
bool usableStoredFont(VerbalFont& font) {
  font = storedVerbalFont();
  if (isUsableFont(font)) return true;
  SHOWINFO(kNoFont, "Info");
  return false;
}

}  // namespace

// The failed opening is tested first, because the counts say nothing then. With 120 records and 1
// held the message says 119 of 120 and takes the singular forms; with 3 held it says 117 and takes
// the plural.
std::string allTextsReport(const FontRewrite& outcome) {
  if (!outcome.opened)
    return "Die verbalen Beurteilungen (Verbal.dbf) konnten nicht geöffnet werden. Es wurde kein Text geändert.";
  if (outcome.held == 0) return "ALLEN Texten wurde die eingestellte Schriftart und -größe zugeordnet.";
  const bool one = outcome.held == 1;
  return std::to_string(outcome.records - outcome.held) + " von " + std::to_string(outcome.records) +
         " Texten wurde die eingestellte Schriftart und -größe zugeordnet. " + std::to_string(outcome.held) +
         (one ? " Text wurde" : " Texte wurden") + " gerade an einem anderen Arbeitsplatz bearbeitet und " +
         (one ? "blieb" : "blieben") + " unverändert; bitte wenden Sie die Schrift später noch einmal auf alle Texte an.";
}

DLGTEXTFORMAT::DLGTEXTFORMAT(gui::WINDOW* owner) : DLGTEXTFORMAT_VO(owner) {
  handle("PSHFONT", &DLGTEXTFORMAT::PSHFONT);
  handle("PSHSINGLEAPPLY", &DLGTEXTFORMAT::PSHSINGLEAPPLY);
  handle("PSHALLAPPLY", &DLGTEXTFORMAT::PSHALLAPPLY);
  handle("PSHCLOSE", &DLGTEXTFORMAT::PSHCLOSE);
  const VerbalFont font = storedVerbalFont();
  SLEFONTSIZE().TEXTVALUE(QString::number(font.points));
  SLEFONT().TEXTVALUE(QString::fromStdString(font.face));
  SHOWTEXT();
}

void DLGTEXTFORMAT::SHOWTEXT() {
  std::string text;
  // A table that does not open, has no field INHALT or holds no row leaves text empty. The sample
  // field is set all the same, so an older sample cannot remain.
  if (std::unique_ptr<platform::DBSERVER> verbal = openTable(verbalTablePath())) {
    verbal->GOTOP();
    const int field = verbal->FIELDPOS("INHALT");
    if (field > 0 && !verbal->EOF()) {
      const platform::Usual v = verbal->FIELDGET(field);
      if (v.isString()) text = v.asString();
    }
    verbal->CLOSE();
  }
  RICHEDIT().RTFVALUE(text);
}

void DLGTEXTFORMAT::PSHFONT() {
  gui::STANDARDFONTDIALOG chooser(this);
  if (chooser.SHOW() && chooser.FONT().PUNKTE() > 0) {
    SLEFONT().TEXTVALUE(chooser.FONT().FONTNAME());
    SLEFONTSIZE().TEXTVALUE(QString::number(chooser.FONT().PUNKTE()));
  }
  // The size is read back from the field, so a choice and a cancel take the same path. The field
  // starts at 0 when no font is stored, and a cancel then ends here without storing.
  const int points = static_cast<int>(platform::VAL(SLEFONTSIZE().TEXTVALUE().toStdString()).asInteger());
  if (points <= 0) return;
  if (!storeVerbalFont({SLEFONT().TEXTVALUE().toStdString(), points}))
    SHOWATTENTION("Die Schrift konnte nicht in den Einstellungen (Merovista.ini) gespeichert werden.", "Info");
}

void DLGTEXTFORMAT::PSHSINGLEAPPLY() {
  VerbalFont font;
  if (!usableStoredFont(font)) return;
  RICHEDIT().applyFont(font.face, font.points);
}

void DLGTEXTFORMAT::PSHALLAPPLY() {
  VerbalFont font;
  if (!usableStoredFont(font)) return;
  if (!ASKCHOICE("Sollen ALLE gespeicherten Texte der verbalen Beurteilungen die Schrift \"" + font.face + "\", " +
                     std::to_string(font.points) + " Punkt, erhalten?\r\n\r\nFett- und Kursivschrift sowie die "
                     "Absätze bleiben erhalten.",
                 "Abfrage", 2))
    return;
  FontRewrite outcome;
  {
    DLGANZEIGE wait(this);
    wait.CAPTION(QString::fromUtf8("Bitte warten..."));
    wait.SHOW();
    wait.ANZEIGE("Die Texte erhalten die eingestellte Schrift.");
    // The callback holds wait by reference, so the rewrite has to run inside this block. It
    // changes the shown text at 200, 400 and so on, which spares the window an update per record.
    outcome = rewriteTextsInFont(verbalTablePath(), font, [&wait](int64_t done) {
      if (done % 200 == 0) wait.ANZEIGE(std::to_string(done) + " Texte bearbeitet ...");
    });
    wait.ENDDIALOG();
  }
  if (outcome.opened) RICHEDIT().RTFVALUE(outcome.lastText);
  if (outcome.opened && outcome.held == 0)
    SHOWINFO(allTextsReport(outcome), "Info");
  else
    SHOWATTENTION(allTextsReport(outcome), "Info");
}

void DLGTEXTFORMAT::PSHCLOSE() { ENDDIALOG(0); }

platform::Result<FontRewrite> DLGTEXTFORMAT::HEIMLICH(int examType) {
  const std::string table = examTextTablePath(examType);
  if (table.empty()) return platform::Status::error("Unbekannte Prüfungsart " + std::to_string(examType) + ".");
  // The + 1 keeps the separator, which the other overload needs. A path without one gives npos + 1
  // = 0 and so an empty folder.
  return HEIMLICH(examType, table.substr(0, table.find_last_of("/\\") + 1));
}

platform::Result<FontRewrite> DLGTEXTFORMAT::HEIMLICH(int examType, const std::string& folder) {
  const std::string path = examTextTablePath(examType);
  if (path.empty()) return platform::Status::error("Unbekannte Prüfungsart " + std::to_string(examType) + ".");
  // Only the file name is taken from the standard path. The two parts are joined as they are, so
  // folder must end with its separator.
  const std::string table = folder + path.substr(path.find_last_of("/\\") + 1);
  FontRewrite outcome = rewriteTextsInFont(table, examTextFont());
  if (!outcome.opened)
    return platform::Status::error("Die Prüfungstexte (" + table + ") konnten nicht geöffnet werden.");
  return outcome;
}

}  // namespace mv
